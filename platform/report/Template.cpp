/*
 * Turns the text of a report template into a Template, one line at a time, and throws at the first
 * line it cannot take. ParseTemplate has SplitLine cut a line into its first word and raw
 * key/value texts, then hands these to the reader for that word. The readers convert the texts
 * through Number, Flag and Choice and assign them over the defaults of the structs. The Template
 * being built is the state carried between lines: an element joins the last band read, so its band
 * line must come first. LoadTemplate puts file reading in front of this and records the folder.
 */
#include "Template.h"

#include "base/Errors.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <functional>

namespace report {

namespace {

// Being [[noreturn]], it lets Flag end in a refusal without a return value, and code after a
// failed test can rely on the test having passed.
[[noreturn]] void Refuse(int line, const QString& what) {
    throw base::Exception(QStringLiteral("Ligne %1 : %2").arg(line).arg(what));
}

// Splits "word key=value key="quoted value"" into the word and its pairs, in order.
QList<std::pair<QString, QString>> SplitLine(const QString& text, int line, QString& word) {
    // One pass from left to right with `i`. The line `text x=5 text="a b"` gives the word `text`
    // and the pairs (x, 5) and (text, a b). A repeated key stays in the list twice; the readers
    // assign in turn, so the last one wins. `word` is appended to, so the caller must pass it
    // empty.
    QList<std::pair<QString, QString>> pairs;
    int i = 0;
    const int n = text.size();
    auto skipBlanks = [&] {
        while (i < n && text[i].isSpace())
            ++i;
    };
    skipBlanks();
    while (i < n && !text[i].isSpace())
        word += text[i++];
    for (;;) {
        skipBlanks();
        if (i >= n)
            break;
        QString key;
        while (i < n && text[i] != u'=' && !text[i].isSpace())
            key += text[i++];
        // The key stops at a blank as well as at "=", so the two must touch: `x =5` is refused,
        // and so is a key that ends the line.
        if (i >= n || text[i] != u'=')
            Refuse(line, QStringLiteral("« = » attendu après « %1 »").arg(key));
        ++i;
        QString value;
        // Quotes count only directly after the "="; further inside a bare value they are ordinary
        // characters. A "=" followed by a blank or by the end of the line gives an empty value.
        if (i < n && text[i] == u'"') {
            ++i;
            bool closed = false;
            while (i < n) {
                const QChar c = text[i++];
                // The character after a backslash is taken as it is, so \" does not close the
                // value and \n gives a plain n. A backslash that ends the line is kept as text,
                // and the value is then refused as unclosed.
                if (c == u'\\' && i < n) {
                    value += text[i++];
                } else if (c == u'"') {
                    closed = true;
                    break;
                } else {
                    value += c;
                }
            }
            if (!closed)
                Refuse(line, QStringLiteral("guillemet non fermé"));
        } else {
            while (i < n && !text[i].isSpace())
                value += text[i++];
        }
        pairs.append({key, value});
    }
    return pairs;
}

double Number(const QString& value, int line, const QString& key) {
    bool ok = false;
    const double x = value.toDouble(&ok);
    if (!ok || x < 0 || x > 10000)
        Refuse(line, QStringLiteral("valeur incorrecte pour %1 : « %2 »").arg(key, value));
    return x;
}

// Compares the text, not a number: "true" and "01" are refused like any other word.
bool Flag(const QString& value, int line, const QString& key) {
    if (value == u"1")
        return true;
    if (value == u"0")
        return false;
    Refuse(line, QStringLiteral("valeur incorrecte pour %1 : « %2 »").arg(key, value));
}

// The lookup respects case, so `Title` does not match `title`. T is the enum or text type that the
// caller's table maps to.
template <class T>
T Choice(const QHash<QString, T>& choices, const QString& value, int line, const QString& key) {
    const auto it = choices.find(value);
    if (it == choices.end())
        Refuse(line, QStringLiteral("valeur incorrecte pour %1 : « %2 »").arg(key, value));
    return *it;
}

// A bare file name: no folder part, not "." nor "..".
QString BareName(const QString& value, int line) {
    if (value.isEmpty() || value == u"." || value == u".." || value.contains(u'/') || value.contains(u'\\'))
        Refuse(line, QStringLiteral("nom de fichier incorrect : « %1 »").arg(value));
    return value;
}

// Writes into the template in place: a key left out keeps its default, or what an earlier page
// line gave it. Number runs before the key is looked at, so an unknown key with a text value is
// reported as a wrong value.
void ReadPage(Template& t, const QList<std::pair<QString, QString>>& pairs, int line) {
    for (const auto& [key, value] : pairs) {
        const double x = Number(value, line, key);
        if (key == u"width")
            t.pageSize.setWidth(x);
        else if (key == u"height")
            t.pageSize.setHeight(x);
        else if (key == u"left")
            t.left = x;
        else if (key == u"top")
            t.top = x;
        else if (key == u"right")
            t.right = x;
        else if (key == u"bottom")
            t.bottom = x;
        else
            Refuse(line, QStringLiteral("clé inconnue « %1 »").arg(key));
    }
    // Must wait for the end of the loop, as the width may follow the margins on the line. Equality
    // is refused too, since it leaves no room to print: width=20 with the default side margins of
    // 10 and 10 gives 20 <= 20.
    if (t.pageSize.width() <= t.left + t.right || t.pageSize.height() <= t.top + t.bottom)
        Refuse(line, QStringLiteral("marges plus grandes que la page"));
}

Band ReadBand(const QList<std::pair<QString, QString>>& pairs, int line) {
    static const QHash<QString, Band::Kind> kinds{{QStringLiteral("title"), Band::Kind::Title},
                                                  {QStringLiteral("pageheader"), Band::Kind::PageHeader},
                                                  {QStringLiteral("pagefooter"), Band::Kind::PageFooter},
                                                  {QStringLiteral("header"), Band::Kind::Header},
                                                  {QStringLiteral("footer"), Band::Kind::Footer},
                                                  {QStringLiteral("groupheader"), Band::Kind::GroupHeader},
                                                  {QStringLiteral("groupfooter"), Band::Kind::GroupFooter},
                                                  {QStringLiteral("masterdata"), Band::Kind::MasterData},
                                                  {QStringLiteral("detaildata"), Band::Kind::DetailData},
                                                  {QStringLiteral("summary"), Band::Kind::Summary}};
    Band band;
    // Band::kind starts as MasterData, so the field alone cannot show that `kind` was left out.
    bool hasKind = false;
    for (const auto& [key, value] : pairs) {
        if (key == u"kind") {
            band.kind = Choice(kinds, value, line, key);
            hasKind = true;
        } else if (key == u"height") {
            band.height = Number(value, line, key);
        } else if (key == u"dataset") {
            band.dataset = value;
        } else if (key == u"key") {
            band.key = value;
        } else if (key == u"masterkey") {
            band.masterKey = value;
        } else {
            Refuse(line, QStringLiteral("clé inconnue « %1 »").arg(key));
        }
    }
    if (!hasKind)
        Refuse(line, QStringLiteral("bande sans « kind »"));
    // These checks follow the loop because `dataset` may stand before `kind`. The loop itself
    // takes `dataset`, `key` and `masterkey` on a band of any kind; the checks only insist on them
    // where the kind needs them.
    const bool data = band.kind == Band::Kind::MasterData || band.kind == Band::Kind::DetailData;
    if (data && band.dataset.isEmpty())
        Refuse(line, QStringLiteral("bande de données sans « dataset »"));
    // An empty value counts as missing: `key=""` is refused just like no key at all.
    if (band.kind == Band::Kind::DetailData && (band.key.isEmpty() || band.masterKey.isEmpty()))
        Refuse(line, QStringLiteral("bande de détail sans « key » ou « masterkey »"));
    if (band.kind == Band::Kind::GroupHeader && band.key.isEmpty())
        Refuse(line, QStringLiteral("en-tête de groupe sans « key »"));
    return band;
}

// One reader serves all the element kinds. The flags below say which keys a kind may use; a key
// meant for another kind, such as `bold` on a chart, falls through to the final refusal.
Element ReadElement(Element::Kind kind, const QList<std::pair<QString, QString>>& pairs, int line) {
    static const QHash<QString, Qt::Alignment> aligns{{QStringLiteral("left"), Qt::AlignLeft},
                                                      {QStringLiteral("center"), Qt::AlignHCenter},
                                                      {QStringLiteral("right"), Qt::AlignRight}};
    // Maps each word to itself: as with `charts` below, the table is only the list of words that
    // Choice accepts, and the element keeps the word as text.
    static const QHash<QString, QString> functions{{QStringLiteral("sum"), QStringLiteral("sum")},
                                                   {QStringLiteral("count"), QStringLiteral("count")}};
    Element e;
    e.kind = kind;
    static const QHash<QString, QString> charts{{QStringLiteral("bar"), QStringLiteral("bar")},
                                                {QStringLiteral("line"), QStringLiteral("line")},
                                                {QStringLiteral("pie"), QStringLiteral("pie")}};
    const bool crossTab = kind == Element::Kind::CrossTab;
    const bool chart = kind == Element::Kind::Chart;
    const bool text = kind == Element::Kind::Text;
    const bool styled = text || crossTab;
    // Keys and fields do not match one to one: `title` is stored in `text`, `category` in `row`
    // and `label` in `rowLabel`. As Number refuses negative values, a line element can only run
    // right and down from its (x, y).
    for (const auto& [key, value] : pairs) {
        if (key == u"x")
            e.x = Number(value, line, key);
        else if (key == u"y")
            e.y = Number(value, line, key);
        else if (key == u"w")
            e.w = Number(value, line, key);
        else if (key == u"h")
            e.h = Number(value, line, key);
        else if (text && key == u"text")
            e.text = value;
        else if (styled && key == u"size")
            e.size = Number(value, line, key);
        else if (styled && key == u"bold")
            e.bold = Flag(value, line, key);
        else if (text && key == u"italic")
            e.italic = Flag(value, line, key);
        else if (text && key == u"border")
            e.border = Flag(value, line, key);
        else if (text && key == u"align")
            e.align = Choice(aligns, value, line, key);
        else if (styled && key == u"mask")
            e.mask = value;
        else if ((crossTab || chart) && key == u"dataset")
            e.dataset = value;
        else if ((crossTab || chart) && key == u"value")
            e.value = value;
        else if ((crossTab || chart) && key == u"title")
            e.text = value;
        else if (chart && key == u"category")
            e.row = value;
        else if (chart && key == u"label")
            e.rowLabel = value;
        else if (chart && key == u"type")
            e.chart = Choice(charts, value, line, key);
        else if (chart && key == u"legend")
            e.legend = Flag(value, line, key);
        else if (crossTab && key == u"row")
            e.row = value;
        else if (crossTab && key == u"column")
            e.column = value;
        else if (crossTab && key == u"rowlabel")
            e.rowLabel = value;
        else if (crossTab && key == u"columnlabel")
            e.columnLabel = value;
        else if (crossTab && key == u"function")
            e.function = Choice(functions, value, line, key);
        else if (crossTab && key == u"cellw")
            e.cellWidth = Number(value, line, key);
        else if (crossTab && key == u"totals")
            e.totals = Flag(value, line, key);
        else if (crossTab && key == u"total")
            e.total = value;
        else if (kind == Element::Kind::Picture && key == u"file")
            e.file = BareName(value, line);
        else
            Refuse(line, QStringLiteral("clé inconnue « %1 »").arg(key));
    }
    if (kind == Element::Kind::Picture && e.file.isEmpty())
        Refuse(line, QStringLiteral("image sans « file »"));
    if (crossTab && (e.dataset.isEmpty() || e.row.isEmpty() || e.column.isEmpty()))
        Refuse(line, QStringLiteral("grille croisée sans « dataset », « row » ou « column »"));
    if (chart && (e.dataset.isEmpty() || e.row.isEmpty() || e.value.isEmpty()))
        Refuse(line, QStringLiteral("graphique sans « dataset », « category » ou « value »"));
    // Counting rows needs no field, so `value` is required for sums only. "sum" is also the
    // default, so a cross-tab that gives neither `function` nor `value` is refused here.
    if (crossTab && e.function == u"sum" && e.value.isEmpty())
        Refuse(line, QStringLiteral("grille croisée sans « value »"));
    return e;
}

} // namespace

// The pointer leads into `elements` and holds only until that list changes. ParseTemplate calls
// this to keep a band to one cross-tab.
const Element* Band::crossTab() const {
    for (const Element& e : elements)
        if (e.kind == Element::Kind::CrossTab)
            return &e;
    return nullptr;
}

// Goes by the order of the file: with two master data bands, only the first can be reached this
// way. The pointer is good until `bands` changes.
const Band* Template::find(Band::Kind kind) const {
    for (const Band& band : bands)
        if (band.kind == kind)
            return &band;
    return nullptr;
}

Template ParseTemplate(const QString& text) {
    static const QHash<QString, Element::Kind> elements{{QStringLiteral("text"), Element::Kind::Text},
                                                        {QStringLiteral("line"), Element::Kind::Line},
                                                        {QStringLiteral("frame"), Element::Kind::Frame},
                                                        {QStringLiteral("picture"), Element::Kind::Picture},
                                                        {QStringLiteral("crosstab"), Element::Kind::CrossTab},
                                                        {QStringLiteral("chart"), Element::Kind::Chart}};
    Template t;
    const QStringList lines = text.split(u'\n');
    for (int i = 0; i < lines.size(); ++i) {
        // Blank and comment lines are counted too, so the number matches the one a text editor
        // shows.
        const int line = i + 1;
        // Trimming also drops the carriage return of Windows line ends, and lets an indented "#"
        // start a comment. A "#" further along belongs to the line's content.
        const QString content = lines[i].trimmed();
        if (content.isEmpty() || content.startsWith(u'#'))
            continue;
        QString word;
        const auto pairs = SplitLine(content, line, word);
        if (word == u"page") {
            ReadPage(t, pairs, line);
        } else if (word == u"band") {
            t.bands.append(ReadBand(pairs, line));
        } else if (elements.contains(word)) {
            if (t.bands.isEmpty())
                Refuse(line, QStringLiteral("élément hors d'une bande"));
            // A reference into the list, valid as long as no band is appended; reading the element
            // leaves the list alone.
            Band& band = t.bands.last();
            const Element e = ReadElement(elements.value(word), pairs, line);
            // Has to come before the append: afterwards crossTab() would find the new element
            // itself and refuse a band's first cross-tab.
            if (e.kind == Element::Kind::CrossTab && band.crossTab())
                Refuse(line, QStringLiteral("une seule grille croisée par bande"));
            band.elements.append(e);
        } else {
            Refuse(line, QStringLiteral("mot inconnu « %1 »").arg(word));
        }
    }
    return t;
}

Template LoadTemplate(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw base::Exception(QStringLiteral("Impossible de lire le fichier \"%1\"").arg(path));
    // Parse errors go up unchanged, so their message gives the line but not the path.
    Template t = ParseTemplate(QString::fromUtf8(file.readAll()));
    // ParseTemplate leaves `folder` empty. The absolute path keeps it valid if the working
    // directory changes later.
    t.folder = QFileInfo(path).absolutePath();
    return t;
}

} // namespace report
