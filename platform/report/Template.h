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
//   band kind=title|pageheader|pagefooter|header|groupheader|masterdata|groupfooter|footer|summary
//        height=8 [dataset="Name"] (masterdata) [key="Field"] (groupheader: the group's key field)
//   text x= y= w= h= text="..." [size=9] [bold=1] [italic=1] [align=left|center|right] [border=1]
//        [mask="###,##0.00"]
//   line x= y= w= h=      (from (x, y) to (x + w, y + h))
//   frame x= y= w= h=
//   picture x= y= w= h= file="name.png"   (a bare file name, beside the template)
// A report may list several datasets, one master data band each, with the bands around it: a header
// just before it (or before its group header) and a footer just after it (or after its group footer).
// Elements belong to the band above them, at positions relative to the band. An unknown word, key
// or value is refused with the line number.
struct Element {
    enum class Kind { Text, Line, Frame, Picture };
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
};

struct Band {
    enum class Kind {
        Title,
        PageHeader,
        PageFooter,
        Header,
        GroupHeader,
        MasterData,
        GroupFooter,
        Footer,
        Summary
    };
    Kind kind = Kind::MasterData;
    double height = 0; // millimetres
    QString dataset;   // masterdata
    QString key;       // groupheader
    QList<Element> elements;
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
