/*
 * Turns a template and its data into pages of positioned items. The constructor of Layout first
 * flattens the bands into a list of steps, one for each band to print with its row and totals
 * scope; run then executes them in order, filling in the references and breaking pages as the
 * bands run out of room. The number of pages is known only at the end, so a marker stands in the
 * texts until then. Lay runs to the end in one go, while Layouter lets the caller advance by
 * pages. Datasets are held by pointer and must outlive the layout.
 */
#include "Layout.h"

#include "base/Errors.h"
#include "base/NumberMask.h"

#include <QDate>
#include <QDateTime>
#include <QDir>

#include <algorithm>
#include <limits>
#include <numeric>
#include <optional>

namespace report {

// Stands for the page count in texts filled before the last page exists; run replaces it at the
// end. The control characters around it keep it apart from ordinary text.
const QString kTotalPages = QStringLiteral("\x01TotalPages\x01");

namespace {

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
    explicit Context(const Sources& s) : sources(s) {}
    const Sources& sources;
    const Dataset* master = nullptr;
    int row = -1;
    // The default scope is empty: last - first + 1 is 0, so totals over the master add up nothing
    // until a band sets its rows.
    int first = 0, last = -1; // scope of the totals, inclusive
    int page = 0;
    // The detail datasets under the current master row: the current row and the master row's rows.
    struct Detail {
        const Dataset* data = nullptr;
        int row = -1;
        QList<int> rows;
    };
    QList<Detail> details;

    const Detail* detail(const Dataset* d) const {
        for (const Detail& detail : details)
            if (detail.data == d)
                return &detail;
        return nullptr;
    }
};

class Resolver {
public:
    explicit Resolver(const Context& c) : c_(c) {}

    // Names are tried in a fixed order: the page references, a total, a variable, then a dataset
    // field. A variable therefore hides a field written the same way, and a name that none of them
    // knows throws.
    QVariant resolve(const QString& reference) const {
        if (reference == u"Page")
            return c_.page;
        if (reference == u"TotalPages")
            return kTotalPages;
        static const QStringList functions{QStringLiteral("sum"), QStringLiteral("count"),
                                           QStringLiteral("min"), QStringLiteral("max"),
                                           QStringLiteral("avg")};
        const int open = reference.indexOf(u'(');
        // For "sum(A.B)" the parenthesis is at 3 and the size is 8, so the argument is the 3
        // characters from 4, "A.B". Function names are matched with their case.
        if (open > 0 && reference.endsWith(u')') && functions.contains(reference.left(open)))
            return total(reference.left(open), reference.mid(open + 1, reference.size() - open - 2));
        if (c_.sources.variables.contains(reference))
            return c_.sources.variables.value(reference);
        const Dataset* dataset = nullptr;
        const QString field = fieldOf(reference, dataset);
        if (!dataset)
            throw base::Exception(QStringLiteral("Référence inconnue « %1 »").arg(reference));
        const Context::Detail* detail = c_.detail(dataset);
        // A dataset that is neither the master nor a detail is read at its first row. A row of -1,
        // as in headers or for a detail in its master's band, gives an empty value.
        const int row = dataset == c_.master ? c_.row : detail ? detail->row : 0;
        if (row < 0 || row >= dataset->rowCount())
            return {};
        return dataset->value(row, field);
    }

private:
    // Splits "Dataset.Field" at the dot that follows a known dataset's name.
    QString fieldOf(const QString& reference, const Dataset*& dataset) const {
        // A dataset's name may itself hold a dot: for "A.B.C" the names "A" and then "A.B" are
        // tried. The first known dataset settles it, and if it lacks the field the reference fails
        // without trying a longer name.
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
        // The argument may be a dataset alone, as in "count(Lignes)"; the other functions need a
        // field and throw without one.
        const Dataset* dataset = c_.sources.find(argument);
        QString field;
        if (!dataset)
            field = fieldOf(argument, dataset);
        if (!dataset)
            throw base::Exception(QStringLiteral("Référence inconnue « %1 »").arg(argument));
        // The scope depends on the dataset's part in the current step: the group or report range
        // for the master, the linked rows for a detail, all rows for any other.
        int first = 0, last = dataset->rowCount() - 1;
        if (dataset == c_.master) {
            first = c_.first;
            last = c_.last;
        }
        const Context::Detail* detail = c_.detail(dataset);
        const QList<int>* rows = detail ? &detail->rows : nullptr;
        const int count = rows ? static_cast<int>(rows->size()) : last - first + 1;
        // Counts rows, whether or not the field is null in them.
        if (function == u"count")
            return count;
        if (field.isEmpty())
            throw base::Exception(QStringLiteral("Total sans champ « %1 »").arg(argument));
        double sum = 0;
        std::optional<double> low, high;
        int n = 0;
        for (int i = 0; i < count; ++i) {
            const int r = rows ? rows->at(i) : first + i;
            const QVariant v = dataset->value(r, field);
            // Nulls take no part in the figures: for 10, null and 20 the average is 15, though the
            // count is 3. With no value at all the sum is 0, while the average, minimum and
            // maximum are empty.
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
        // A doubled "[[" prints one "[". A "]" outside a reference is copied as it stands.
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
    // "[A.B]" alone keeps its typed value beside the text, but "Total [A.B]" or two references do
    // not. The page total has no value either, since it is still a marker here.
    if (references != 1 || !onlyReference || single.toString() == kTotalPages)
        single = QVariant();
    return out;
}

// The identity of a key value: equal keys, whatever their type, give one text.
QString KeyText(const QVariant& v) {
    // A number 5 and a text "5" give the same key, which lets a detail link to its master across
    // types. Null and empty text also fall together.
    return v.typeId() == QMetaType::QDate ? v.toDate().toString(Qt::ISODate) : v.toString();
}

// Numbers and dates by value, anything else by its shown text.
bool KeyLess(const QVariant& a, const QVariant& b) {
    if (IsNumber(a) && IsNumber(b))
        return a.toDouble() < b.toDouble();
    if (a.typeId() == QMetaType::QDate && b.typeId() == QMetaType::QDate)
        return a.toDate() < b.toDate();
    if (a.typeId() == QMetaType::QDateTime && b.typeId() == QMetaType::QDateTime)
        return a.toDateTime() < b.toDateTime();
    return QString::localeAwareCompare(Show(a, {}), Show(b, {})) < 0;
}

// The distinct values of a cross-tab's line or column field, with their captions, in order.
class Axis {
public:
    // Returns the index of the key by order of arrival, the same for each later row with that key.
    // The caption seen first is kept and later ones are ignored.
    int add(const QVariant& key, const QVariant& caption) {
        const QString text = KeyText(key);
        const auto it = index_.constFind(text);
        if (it != index_.constEnd())
            return *it;
        keys_.append(key);
        captions_.append(Show(caption, {}));
        return index_[text] = static_cast<int>(keys_.size()) - 1;
    }
    // Positions in the sorted order of the values, by their index of arrival.
    QList<int> order() const {
        // Each place in the result holds the arrival index of the value shown there: keys arriving
        // as 30, 10, 20 give 1, 2, 0. Callers walk this list and use its entries to reach cells
        // and captions.
        QList<int> byValue(keys_.size());
        std::iota(byValue.begin(), byValue.end(), 0);
        std::stable_sort(byValue.begin(), byValue.end(),
                         [&](int a, int b) { return KeyLess(keys_[a], keys_[b]); });
        return byValue;
    }
    const QString& caption(int i) const { return captions_[i]; }
    int size() const { return static_cast<int>(keys_.size()); }

private:
    QList<QVariant> keys_;
    QStringList captions_;
    QHash<QString, int> index_;
};

// An empty reference is an option left out and gives an empty field; a name that the dataset lacks
// throws.
QString FieldOf(const Dataset& d, const QString& reference) {
    if (reference.isEmpty())
        return {};
    const QString field = d.fieldOf(reference);
    if (field.isEmpty())
        throw base::Exception(QStringLiteral("Champ inconnu « %1.%2 »").arg(d.name(), reference));
    return field;
}

} // namespace

// Groups the rows by line and column key in one pass, then writes them out in sorted order. The
// first line always holds the captions, with the element's text in the corner, even when the
// dataset has no rows; crossTab relies on that line to know the number of columns.
QList<QVariantList> CrossTab(const Element& e, const Dataset& d) {
    const QString rowField = FieldOf(d, e.row), columnField = FieldOf(d, e.column);
    const QString rowLabel = FieldOf(d, e.rowLabel), columnLabel = FieldOf(d, e.columnLabel);
    // An empty value field makes each row count as 1; otherwise the values are summed.
    const QString valueField = e.function == u"count" ? QString() : FieldOf(d, e.value);
    Axis lines, columns;
    QHash<std::pair<int, int>, double> cells;
    for (int r = 0; r < d.rowCount(); ++r) {
        const QVariant lineKey = d.value(r, rowField), columnKey = d.value(r, columnField);
        const int line = lines.add(lineKey, rowLabel.isEmpty() ? lineKey : d.value(r, rowLabel));
        const int column =
            columns.add(columnKey, columnLabel.isEmpty() ? columnKey : d.value(r, columnLabel));
        if (valueField.isEmpty()) {
            cells[{line, column}] += 1;
            continue;
        }
        const QVariant v = d.value(r, valueField);
        // The cell is created before the null check, so a pair of keys whose values are all null
        // shows 0, while a pair that no row has stays empty.
        double& cell = cells[{line, column}];
        if (!v.isNull() && v.isValid())
            cell += v.toDouble();
    }
    const QList<int> lineOrder = lines.order(), columnOrder = columns.order();
    QVariantList captions{e.text};
    for (const int c : columnOrder)
        captions << columns.caption(c);
    if (e.totals)
        captions << e.total;
    QList<QVariantList> table{captions};
    QList<double> columnTotals(columns.size(), 0.0);
    for (const int l : lineOrder) {
        QVariantList line{lines.caption(l)};
        double lineTotal = 0;
        for (int i = 0; i < columnOrder.size(); ++i) {
            const auto it = cells.constFind({l, columnOrder[i]});
            if (it == cells.constEnd()) {
                line << QVariant();
                continue;
            }
            line << *it;
            lineTotal += *it;
            columnTotals[i] += *it;
        }
        if (e.totals)
            line << lineTotal;
        table << line;
    }
    if (e.totals) {
        QVariantList line{e.total};
        double grand = 0;
        for (const double x : columnTotals) {
            line << x;
            grand += x;
        }
        line << grand;
        table << line;
    }
    return table;
}

QList<std::pair<QString, double>> ChartPoints(const Element& e, const Dataset& d) {
    const QString category = FieldOf(d, e.row), label = FieldOf(d, e.rowLabel), value = FieldOf(d, e.value);
    Axis axis;
    QList<double> sums;
    for (int r = 0; r < d.rowCount(); ++r) {
        const QVariant key = d.value(r, category);
        const int i = axis.add(key, label.isEmpty() ? key : d.value(r, label));
        // The index equals the size just when add met a new key, so the sums grow in step with the
        // axis. A category whose values are all null keeps its point, at 0.
        if (i == sums.size())
            sums.append(0);
        const QVariant v = d.value(r, value);
        if (!v.isNull() && v.isValid())
            sums[i] += v.toDouble();
    }
    QList<std::pair<QString, double>> points;
    for (const int i : axis.order())
        points.append({axis.caption(i), sums[i]});
    return points;
}

// The steps, header_ and footer_ point into the bands of t_, and c_ refers to sources_, so both
// copies must stay in place and unchanged as long as the layout lives.
class Layout {
public:
    // The template and sources are kept: the layout may go on after the caller's copies are gone.
    Layout(const Template& t, const Sources& s, const QString& title) : t_(t), sources_(s), c_(sources_) {
        footer_ = t_.find(Band::Kind::PageFooter);
        header_ = t_.find(Band::Kind::PageHeader);
        // The y where the page footer starts and the other bands must end: a page 297 high with a
        // bottom margin of 10 and a footer of 12 gives 275.
        limit_ = t_.pageSize.height() - t_.bottom - (footer_ ? footer_->height : 0);
        doc_.pageSize = t_.pageSize;
        doc_.title = title;
        const QList<Band>& bands = t_.bands;
        for (int i = 0; i < bands.size(); ++i)
            if (bands[i].kind == Band::Kind::MasterData)
                list(i);
        // The summary has no master, so a total in it covers all rows of its dataset.
        if (const Band* band = t_.find(Band::Kind::Summary))
            steps_.push_back({band, nullptr, -1, 0, -1});
    }

    // Places bands until `pages` pages are finished or every band is placed; true at the end, when
    // the page totals are filled in.
    bool run(int pages) {
        if (doc_.pages.isEmpty())
            newPage(t_.find(Band::Kind::Title));
        // The last page is still being filled, so `pages` are finished once one more has been
        // started. The number is a running total, not an increment. A step is never cut short: a
        // long cross-tab can finish more pages than asked.
        while (next_ < steps_.size() && doc_.pages.size() <= pages)
            execute(steps_[next_++]);
        // done_ keeps a further call from printing the last footer again.
        if (next_ == steps_.size() && !done_) {
            finishPage();
            const QString total = QString::number(doc_.pages.size());
            for (Page& page : doc_.pages)
                for (Item& item : page.items)
                    item.text.replace(kTotalPages, total);
            done_ = true;
        }
        return done_;
    }

    bool done() const { return done_; }
    // Until the end the last page is still open and does not count.
    int finishedPages() const { return std::max(0, static_cast<int>(doc_.pages.size()) - (done_ ? 0 : 1)); }
    const Document& document() const { return doc_; }

private:
    // One band to place: its master row and the scope of its totals, the detail rows of the master
    // row (an index into details_) and the detail band's row.
    struct Step {
        const Band* band;
        const Dataset* master;
        int row, first, last;
        int details = -1;
        int detail = -1, detailRow = -1;
    };

    void execute(const Step& step) {
        c_.master = step.master;
        // A copy is taken because the current detail row is written into it; the stored set is
        // shared by the master row's step and those of its detail rows. In the master's own band
        // the detail row stays -1, yet totals over its detail rows already work.
        c_.details = step.details >= 0 ? details_[step.details] : QList<Context::Detail>();
        if (step.detail >= 0)
            c_.details[step.detail].row = step.detailRow;
        place(*step.band, step.row, step.first, step.last);
    }

    // The steps of the master data band at `index` over its dataset, with the bands around it: a
    // header before the rows and a footer after them, a group header (and footer) around each run of
    // rows of a key, the detail bands after each row.
    void list(int index) {
        const QList<Band>& bands = t_.bands;
        const Band& master = bands[index];
        const auto around = [&](int i, Band::Kind kind) -> const Band* {
            return i >= 0 && i < bands.size() && bands[i].kind == kind ? &bands[i] : nullptr;
        };
        // The surrounding bands are recognised by position alone: header, group header, master,
        // details, group footer, footer. Any other band in between breaks the link, and a group
        // footer is looked for only when there is a group header.
        const Band* groupHeader = around(index - 1, Band::Kind::GroupHeader);
        const Band* header = around(index - (groupHeader ? 2 : 1), Band::Kind::Header);
        int next = index + 1;
        QList<const Band*> details;
        while (around(next, Band::Kind::DetailData))
            details.append(&bands[next++]);
        const Band* groupFooter = groupHeader ? around(next, Band::Kind::GroupFooter) : nullptr;
        const Band* footer = around(next + (groupFooter ? 1 : 0), Band::Kind::Footer);
        // linksOf reads the master from here, so it must be set before that call. The steps carry
        // their own master, hence the reset at the end.
        c_.master = dataset(master.dataset);
        const Dataset* data = c_.master;
        const int rows = data->rowCount();
        QString groupField;
        if (groupHeader) {
            groupField = data->fieldOf(groupHeader->key);
            if (groupField.isEmpty())
                throw base::Exception(QStringLiteral("Champ de groupe inconnu « %1 »").arg(groupHeader->key));
        }
        const QList<Links> links = linksOf(details);
        if (header)
            steps_.push_back({header, data, -1, 0, rows - 1});
        for (int r = 0; r < rows;) {
            int end = rows - 1;
            if (groupHeader) {
                // A group is a run of neighbouring rows with equal keys, and nothing is sorted
                // here: keys A, A, B, A make three groups, of rows 0-1, 2 and 3. The group header
                // reads the first row of its run and the group footer the last. Without groups the
                // whole dataset is one run.
                end = r;
                const QVariant key = data->value(r, groupField);
                while (end + 1 < rows && data->value(end + 1, groupField) == key)
                    ++end;
                steps_.push_back({groupHeader, data, r, r, end});
            }
            for (int i = r; i <= end; ++i) {
                if (links.isEmpty()) {
                    steps_.push_back({&master, data, i, r, end});
                    continue;
                }
                // A master row whose key has no match gets an empty list, hence no detail steps
                // and totals over no rows.
                QList<Context::Detail> rowDetails;
                for (const Links& link : links)
                    rowDetails.append(
                        {link.data, -1, link.rows.value(KeyText(data->value(i, link.masterField)))});
                // Steps keep an index and not a pointer, since details_ may move its contents as
                // it grows.
                const int set = static_cast<int>(details_.size());
                details_.push_back(rowDetails);
                steps_.push_back({&master, data, i, r, end, set});
                for (int d = 0; d < links.size(); ++d)
                    for (const int row : std::as_const(rowDetails[d].rows))
                        steps_.push_back({links[d].band, data, i, r, end, set, d, row});
            }
            if (groupFooter)
                steps_.push_back({groupFooter, data, end, r, end});
            r = end + 1;
        }
        if (footer)
            steps_.push_back({footer, data, -1, 0, rows - 1});
        c_.master = nullptr;
    }

    const Dataset* dataset(const QString& name) const {
        const Dataset* d = c_.sources.find(name);
        if (!d)
            throw base::Exception(QStringLiteral("Jeu de données « %1 » inconnu").arg(name));
        return d;
    }

    // A detail band and its dataset's rows by the value of their key.
    struct Links {
        const Band* band = nullptr;
        const Dataset* data = nullptr;
        QString masterField;
        QHash<QString, QList<int>> rows;
    };

    QList<Links> linksOf(const QList<const Band*>& details) const {
        QList<Links> links;
        for (const Band* band : details) {
            Links link{band, dataset(band->dataset), FieldOf(*c_.master, band->masterKey), {}};
            const QString key = FieldOf(*link.data, band->key);
            // The detail rows are sorted by key once, so each master row finds its own without
            // reading the dataset again. They keep the dataset's order within a key.
            for (int r = 0; r < link.data->rowCount(); ++r)
                link.rows[KeyText(link.data->value(r, key))].append(r);
            links.append(link);
        }
        return links;
    }

    // A new page with its header; the first one has the title above the header.
    void newPage(const Band* title = nullptr) {
        // The page is added first, because put writes to the last page and takes the page number
        // from their count.
        doc_.pages.append(Page());
        y_ = t_.top;
        // Stays true after the title and header, which do not count as content for fits.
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

    // The small margin absorbs rounding in the summed heights. On a page without content any band
    // fits: one taller than the page is placed there and runs over, instead of leaving behind a
    // page with nothing but its header and footer.
    bool fits(double height) const { return y_ + height <= limit_ + 1e-9 || empty_; }

    void breakPage() {
        // The footer must go out before the new page exists, as put always writes to the last one.
        finishPage();
        newPage();
    }

    void place(const Band& band, int row, int first, int last) {
        // The break comes before put, because the footer and header set the row and scope in c_ to
        // their own; put then sets them again for this band.
        if (!fits(band.height))
            breakPage();
        const double top = y_;
        put(band, row, first, last, top);
        y_ += band.height;
        empty_ = false;
        if (const Element* e = band.crossTab())
            crossTab(*e, top);
    }

    // The cross-tab's lines from `top` + its y, its caption line again at the top of each new page.
    // Columns that run past the page's right margin go into further tables below, each with the
    // caption column again.
    void crossTab(const Element& e, double top) {
        const QList<QVariantList> table = CrossTab(e, *dataset(e.dataset));
        // The width left for value columns beside the caption column. A page 210 wide with margins
        // of 10, a caption column of 40 at x 0 and cells of 25 leaves 150, so 6 columns a slice;
        // 13 columns then make slices starting at 1, 7 and 13. At least one column is taken, so
        // that the loop moves on even when there is no room.
        const double room = t_.pageSize.width() - t_.right - t_.left - e.x - e.w;
        const qsizetype perSlice =
            std::max<qsizetype>(1, static_cast<qsizetype>((room + 1e-9) / e.cellWidth));
        const qsizetype columns = table[0].size() - 1;
        double y = top + e.y;
        for (qsizetype first = 1; first <= std::max<qsizetype>(columns, 1); first += perSlice) {
            if (first > 1)
                y += e.h; // a blank line between two slices
            QList<QVariantList> slice;
            for (const QVariantList& line : table)
                slice << (QVariantList{line[0]} + line.mid(first, perSlice));
            y = crossSlice(e, slice, y);
        }
        // A table shorter than its band must not pull the next band up into it.
        y_ = std::max(y_, y);
        empty_ = false;
    }

    // The lines of one slice of a cross-tab from y; the y below them.
    double crossSlice(const Element& e, const QList<QVariantList>& table, double y) {
        for (int i = 0; i < table.size(); ++i) {
            if (y + e.h > limit_ + 1e-9) {
                // After a break y_ is just below the new page's header. The caption line is
                // repeated unless the line about to be printed is the caption itself.
                breakPage();
                y = y_;
                if (i > 0) {
                    crossLine(e, table[0], y, true, true);
                    y += e.h;
                }
            }
            crossLine(e, table[i], y, i == 0, i == 0 || (e.totals && i == table.size() - 1));
            y += e.h;
        }
        return y;
    }

    void crossLine(const Element& e, const QVariantList& line, double y, bool caption, bool bold) {
        Page& page = doc_.pages.last();
        double x = t_.left + e.x;
        for (int i = 0; i < line.size(); ++i) {
            Item item;
            item.rect = QRectF(x, y, i == 0 ? e.w : e.cellWidth, e.h);
            item.size = e.size;
            item.bold = e.bold || bold;
            item.align = i == 0 ? Qt::AlignLeft : Qt::AlignRight;
            item.border = true;
            // Captions are printed as they are; the mask and the typed value are for the figures.
            item.text = i == 0 || caption ? line[i].toString() : Show(line[i], e.mask);
            if (i > 0 && !caption)
                item.value = line[i];
            page.items.append(item);
            x += item.rect.width();
        }
    }

    void put(const Band& band, int row, int first, int last, double top) {
        c_.row = row;
        c_.first = first;
        c_.last = last;
        c_.page = static_cast<int>(doc_.pages.size());
        const Resolver resolver(c_);
        Page& page = doc_.pages.last();
        for (const Element& e : band.elements) {
            // A cross-tab can run over several pages, so place lays it out after the band's other
            // elements.
            if (e.kind == Element::Kind::CrossTab)
                continue;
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
            // A relative file name is taken from the template's folder; an absolute one is kept.
            if (e.kind == Element::Kind::Picture)
                item.file = QDir(t_.folder).filePath(e.file);
            if (e.kind == Element::Kind::Chart) {
                item.text = e.text;
                item.chart = e.chart;
                item.legend = e.legend;
                item.points = ChartPoints(e, *dataset(e.dataset));
            }
            page.items.append(item);
        }
    }

    const Template t_;
    const Sources sources_;
    Context c_;
    Document doc_;
    std::vector<Step> steps_;
    std::vector<QList<Context::Detail>> details_;
    size_t next_ = 0;
    bool done_ = false;
    const Band* header_ = nullptr;
    const Band* footer_ = nullptr;
    double limit_ = 0;
    double y_ = 0;
    bool empty_ = true;
};

Document Lay(const Template& t, const Sources& sources, const QString& title) {
    Layout layout(t, sources, title);
    layout.run(std::numeric_limits<int>::max());
    return layout.document();
}

Layouter::Layouter(const Template& t, const Sources& sources, const QString& title)
    : layout_(std::make_unique<Layout>(t, sources, title)) {}

// Defined here, where Layout is complete, as the unique_ptr needs that to destroy it.
Layouter::~Layouter() = default;

bool Layouter::layOut(int pages) {
    return layout_->run(pages);
}

bool Layouter::finished() const {
    return layout_->done();
}

int Layouter::finishedPages() const {
    return layout_->finishedPages();
}

// Before the end the last page may be partly filled and texts may still hold the page total
// marker.
const Document& Layouter::document() const {
    return layout_->document();
}

// The mask applies to numbers alone; dates have a fixed form, and null gives an empty text rather
// than a 0.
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
