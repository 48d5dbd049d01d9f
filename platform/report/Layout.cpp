#include "Layout.h"

#include "base/Errors.h"
#include "base/NumberMask.h"

#include <QDate>
#include <QDateTime>
#include <QDir>

#include <algorithm>
#include <optional>

namespace report {

namespace {

const QString kTotalPages = QStringLiteral("\x01TotalPages\x01");

bool IsNumber(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

// The rows a reference reads: the current row of the master dataset and the rows of the scope that
// totals add up (the current group, or the whole report).
struct Context {
    const Sources& sources;
    const Dataset* master = nullptr;
    int row = -1;
    int first = 0, last = -1; // scope of the totals, inclusive
    int page = 0;
};

class Resolver {
public:
    explicit Resolver(const Context& c) : c_(c) {}

    QVariant resolve(const QString& reference) const {
        if (reference == u"Page")
            return c_.page;
        if (reference == u"TotalPages")
            return kTotalPages;
        static const QStringList functions{QStringLiteral("sum"), QStringLiteral("count"),
                                           QStringLiteral("min"), QStringLiteral("max"),
                                           QStringLiteral("avg")};
        const int open = reference.indexOf(u'(');
        if (open > 0 && reference.endsWith(u')') && functions.contains(reference.left(open)))
            return total(reference.left(open), reference.mid(open + 1, reference.size() - open - 2));
        if (c_.sources.variables.contains(reference))
            return c_.sources.variables.value(reference);
        const Dataset* dataset = nullptr;
        const QString field = fieldOf(reference, dataset);
        if (!dataset)
            throw base::Exception(QStringLiteral("Référence inconnue « %1 »").arg(reference));
        const int row = dataset == c_.master ? c_.row : 0;
        if (row < 0 || row >= dataset->rowCount())
            return {};
        return dataset->value(row, field);
    }

private:
    // Splits "Dataset.Field" at the dot that follows a known dataset's name.
    QString fieldOf(const QString& reference, const Dataset*& dataset) const {
        for (int dot = reference.indexOf(u'.'); dot > 0; dot = reference.indexOf(u'.', dot + 1)) {
            const Dataset* d = c_.sources.find(reference.left(dot));
            if (!d)
                continue;
            const QString field = d->fieldOf(reference.mid(dot + 1));
            if (field.isEmpty())
                throw base::Exception(QStringLiteral("Champ inconnu « %1 »").arg(reference));
            dataset = d;
            return field;
        }
        dataset = nullptr;
        return {};
    }

    QVariant total(const QString& function, const QString& argument) const {
        const Dataset* dataset = c_.sources.find(argument);
        QString field;
        if (!dataset)
            field = fieldOf(argument, dataset);
        if (!dataset)
            throw base::Exception(QStringLiteral("Référence inconnue « %1 »").arg(argument));
        int first = 0, last = dataset->rowCount() - 1;
        if (dataset == c_.master) {
            first = c_.first;
            last = c_.last;
        }
        if (function == u"count")
            return last - first + 1;
        if (field.isEmpty())
            throw base::Exception(QStringLiteral("Total sans champ « %1 »").arg(argument));
        double sum = 0;
        std::optional<double> low, high;
        int n = 0;
        for (int r = first; r <= last; ++r) {
            const QVariant v = dataset->value(r, field);
            if (v.isNull() || !v.isValid())
                continue;
            const double x = v.toDouble();
            sum += x;
            low = low ? std::min(*low, x) : x;
            high = high ? std::max(*high, x) : x;
            ++n;
        }
        if (function == u"sum")
            return sum;
        if (function == u"avg")
            return n ? QVariant(sum / n) : QVariant();
        if (function == u"min")
            return low ? QVariant(*low) : QVariant();
        return high ? QVariant(*high) : QVariant();
    }

    const Context& c_;
};

// The element's text with its references replaced; `single` gets the value when the whole text is
// one reference.
QString Fill(const Element& e, const Resolver& resolver, QVariant& single) {
    QString out;
    const QString& s = e.text;
    int references = 0;
    bool onlyReference = true;
    for (int i = 0; i < s.size(); ++i) {
        if (s[i] == u'[' && i + 1 < s.size() && s[i + 1] == u'[') {
            out += u'[';
            ++i;
            onlyReference = false;
            continue;
        }
        if (s[i] != u'[') {
            out += s[i];
            onlyReference = false;
            continue;
        }
        const int close = s.indexOf(u']', i + 1);
        if (close < 0)
            throw base::Exception(QStringLiteral("Crochet non fermé dans « %1 »").arg(s));
        const QVariant v = resolver.resolve(s.mid(i + 1, close - i - 1));
        out += v.toString() == kTotalPages ? kTotalPages : Show(v, e.mask);
        single = v;
        ++references;
        i = close;
    }
    if (references != 1 || !onlyReference || single.toString() == kTotalPages)
        single = QVariant();
    return out;
}

class Layout {
public:
    Layout(const Template& t, const Sources& s) : t_(t), c_{s} {
        footer_ = t.find(Band::Kind::PageFooter);
        header_ = t.find(Band::Kind::PageHeader);
        limit_ = t.pageSize.height() - t.bottom - (footer_ ? footer_->height : 0);
    }

    Document run(const QString& title) {
        doc_.pageSize = t_.pageSize;
        doc_.title = title;
        newPage(t_.find(Band::Kind::Title));
        const QList<Band>& bands = t_.bands;
        for (int i = 0; i < bands.size(); ++i)
            if (bands[i].kind == Band::Kind::MasterData)
                list(i);
        c_.master = nullptr;
        if (const Band* band = t_.find(Band::Kind::Summary))
            place(*band, -1, 0, -1);
        finishPage();
        const QString total = QString::number(doc_.pages.size());
        for (Page& page : doc_.pages)
            for (Item& item : page.items)
                item.text.replace(kTotalPages, total);
        return doc_;
    }

private:
    // The master data band at `index` over its dataset, with the bands around it: a header before
    // the rows and a footer after them, a group header (and footer) around each run of rows of a key.
    void list(int index) {
        const QList<Band>& bands = t_.bands;
        const Band& master = bands[index];
        const auto around = [&](int i, Band::Kind kind) -> const Band* {
            return i >= 0 && i < bands.size() && bands[i].kind == kind ? &bands[i] : nullptr;
        };
        const Band* groupHeader = around(index - 1, Band::Kind::GroupHeader);
        const Band* header = around(index - (groupHeader ? 2 : 1), Band::Kind::Header);
        const Band* groupFooter = groupHeader ? around(index + 1, Band::Kind::GroupFooter) : nullptr;
        const Band* footer = around(index + (groupFooter ? 2 : 1), Band::Kind::Footer);
        c_.master = c_.sources.find(master.dataset);
        if (!c_.master)
            throw base::Exception(QStringLiteral("Jeu de données « %1 » inconnu").arg(master.dataset));
        const int rows = c_.master->rowCount();
        QString groupField;
        if (groupHeader) {
            groupField = c_.master->fieldOf(groupHeader->key);
            if (groupField.isEmpty())
                throw base::Exception(QStringLiteral("Champ de groupe inconnu « %1 »").arg(groupHeader->key));
        }
        if (header)
            place(*header, -1, 0, rows - 1);
        for (int r = 0; r < rows;) {
            int end = rows - 1;
            if (groupHeader) {
                end = r;
                const QVariant key = c_.master->value(r, groupField);
                while (end + 1 < rows && c_.master->value(end + 1, groupField) == key)
                    ++end;
                place(*groupHeader, r, r, end);
            }
            for (int i = r; i <= end; ++i)
                place(master, i, r, end);
            if (groupFooter)
                place(*groupFooter, end, r, end);
            r = end + 1;
        }
        if (footer)
            place(*footer, -1, 0, rows - 1);
    }

    // A new page with its header; the first one has the title above the header.
    void newPage(const Band* title = nullptr) {
        doc_.pages.append(Page());
        y_ = t_.top;
        empty_ = true;
        if (title) {
            put(*title, -1, 0, -1, y_);
            y_ += title->height;
        }
        if (header_)
            put(*header_, -1, 0, -1, y_);
        y_ += header_ ? header_->height : 0;
    }

    void finishPage() {
        if (footer_)
            put(*footer_, -1, 0, -1, limit_);
    }

    void place(const Band& band, int row, int first, int last) {
        if (y_ + band.height > limit_ + 1e-9 && !empty_) {
            finishPage();
            newPage();
        }
        put(band, row, first, last, y_);
        y_ += band.height;
        empty_ = false;
    }

    void put(const Band& band, int row, int first, int last, double top) {
        c_.row = row;
        c_.first = first;
        c_.last = last;
        c_.page = static_cast<int>(doc_.pages.size());
        const Resolver resolver(c_);
        Page& page = doc_.pages.last();
        for (const Element& e : band.elements) {
            Item item;
            item.kind = e.kind;
            item.rect = QRectF(t_.left + e.x, top + e.y, e.w, e.h);
            item.size = e.size;
            item.bold = e.bold;
            item.italic = e.italic;
            item.align = e.align;
            item.border = e.border;
            if (e.kind == Element::Kind::Text)
                item.text = Fill(e, resolver, item.value);
            if (e.kind == Element::Kind::Picture)
                item.file = QDir(t_.folder).filePath(e.file);
            page.items.append(item);
        }
    }

    const Template& t_;
    Context c_;
    Document doc_;
    const Band* header_ = nullptr;
    const Band* footer_ = nullptr;
    double limit_ = 0;
    double y_ = 0;
    bool empty_ = true;
};

} // namespace

Document Lay(const Template& t, const Sources& sources, const QString& title) {
    return Layout(t, sources).run(title);
}

QString Show(const QVariant& value, const QString& mask) {
    if (!value.isValid() || value.isNull())
        return {};
    if (value.typeId() == QMetaType::QDate)
        return value.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    if (IsNumber(value))
        return base::FormatFloat(mask, value.toDouble());
    return value.toString();
}

} // namespace report
