#pragma once

#include <QList>
#include <QSizeF>
#include <QString>

namespace report {

// A report template: page set-up and bands of elements, read from a declarative text file. Nothing
// in a template runs code: an element's text holds references in brackets, "[Dataset.Field]" (a
// field by its alias or its name), "[Variable]", "[Page]", "[TotalPages]" and the declared totals
// "[sum(Dataset.Field)]", "[count(Dataset)]", "[min(...)]", "[max(...)]", "[avg(...)]" over the
// rows of the band's group (or of the whole report in the summary band). "[[" writes a "[".
//
// The file is made of lines; "#" starts a comment line. The first word of a line says what it is,
// followed by key=value pairs (values with blanks in double quotes, "\"" and "\\" inside):
//   page width=210 height=297 left=10 top=10 right=10 bottom=10        (millimetres)
//   band kind=title|pageheader|pagefooter|header|groupheader|masterdata|detaildata|groupfooter|
//        footer|summary height=8 [dataset="Name"] (masterdata, detaildata)
//        [key="Field"] (groupheader: the group's key field; detaildata: the field that links to the master)
//        [masterkey="Field"] (detaildata: the master's field that the key must equal)
//   text x= y= w= h= text="..." [size=9] [bold=1] [italic=1] [align=left|center|right] [border=1]
//        [mask="###,##0.00"]
//   line x= y= w= h=      (from (x, y) to (x + w, y + h))
//   frame x= y= w= h=
//   picture x= y= w= h= file="name.png"   (a bare file name, beside the template)
//   crosstab x= y= w= h= dataset="Name" row="Field" column="Field" [value="Field"]
//        [function=sum|count] [rowlabel="Field"] [columnlabel="Field"] [cellw=25] [totals=1]
//        [title="..."] [total="Total"] [size=9] [bold=1] [mask="###,##0.00"]
//     A table of the dataset's rows: one line per distinct value of `row`, one column per
//     distinct value of `column`, each cell the sum of `value` (or the count of rows) over the rows
//     of that line and column, empty when no row falls there. Lines and columns are in the order of
//     their values (numbers and dates by value, texts alphabetically); `rowlabel` / `columnlabel`
//     name a field shown in place of the value (e.g. column=Month, a number, columnlabel=MonthName).
//     `w` is the width of the first column (the line captions, `title` above them), `cellw` that of
//     each value column, `h` the height of a line. With totals=1 (the default) a last column and a
//     last line, both captioned `total`, hold the line, column and grand totals. The first line
//     holds the column captions and is repeated at the top of a page when the table runs over. Columns
//     that run past the right margin continue in further tables below, each with the first column. A
//     band holds at most one cross-tab; the band grows to the end of the table.
//   chart x= y= w= h= dataset="Name" category="Field" value="Field" [type=bar|line|pie]
//        [label="Field"] [title="..."] [legend=1]
//     A chart of the sum of `value` for each value of `category` over the dataset's rows, in the
//     order of a cross-tab's lines, `label` naming the field shown in place of the category.
// A report may list several datasets, one master data band each, with the bands around it: a header
// just before it (or before its group header) and a footer just after it (or after its group footer).
// Detail data bands follow their master data band (several, one per dataset): after each master row
// come the detail rows whose key equals the master row's masterkey field, in their dataset's order.
// In the master and detail bands, totals over a detail dataset cover the current master row's detail rows.
// Elements belong to the band above them, at positions relative to the band. An unknown word, key
// or value is refused with the line number.
struct Element {
    enum class Kind { Text, Line, Frame, Picture, CrossTab, Chart };
    Kind kind = Kind::Text;
    double x = 0, y = 0, w = 0, h = 0; // millimetres
    QString text;
    double size = 9; // points
    bool bold = false;
    bool italic = false;
    Qt::Alignment align = Qt::AlignLeft;
    bool border = false;
    QString mask;
    QString file;
    // cross-tab
    QString dataset, row, column, value, rowLabel, columnLabel;
    QString function = QStringLiteral("sum");
    QString total = QStringLiteral("Total");
    double cellWidth = 25;
    bool totals = true;
    // chart (dataset, value and rowLabel shared with the cross-tab; the category is `row`)
    QString chart = QStringLiteral("bar");
    bool legend = false;
};

struct Band {
    enum class Kind {
        Title,
        PageHeader,
        PageFooter,
        Header,
        GroupHeader,
        MasterData,
        DetailData,
        GroupFooter,
        Footer,
        Summary
    };
    Kind kind = Kind::MasterData;
    double height = 0; // millimetres
    QString dataset;   // masterdata, detaildata
    QString key;       // groupheader, detaildata
    QString masterKey; // detaildata
    QList<Element> elements;

    // The band's cross-tab; nullptr when it has none.
    const Element* crossTab() const;
};

struct Template {
    QSizeF pageSize{210, 297}; // millimetres
    double left = 10, top = 10, right = 10, bottom = 10;
    QList<Band> bands;
    QString folder; // where the template was read from: pictures are found there

    // The first band of the kind; nullptr when there is none.
    const Band* find(Band::Kind kind) const;
};

// Reads a template from text; throws base::Exception "Ligne %d : ..." on anything it does not know.
Template ParseTemplate(const QString& text);
// Reads the file (UTF-8); throws base::Exception when it cannot be read or parsed.
Template LoadTemplate(const QString& path);

} // namespace report
