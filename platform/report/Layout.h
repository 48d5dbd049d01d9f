#pragma once

#include "Data.h"
#include "Template.h"

#include <QImage>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QVariant>

#include <memory>

namespace report {

// One positioned item of a laid-out page, in millimetres from the page's top left corner.
struct Item {
    Element::Kind kind = Element::Kind::Text;
    QRectF rect;
    QString text;    // the text shown (references replaced)
    QVariant value;  // a text made of one reference: its value (a number for a spreadsheet cell)
    double size = 9; // points
    bool bold = false;
    bool italic = false;
    Qt::Alignment align = Qt::AlignLeft;
    bool border = false;
    QString file; // a picture's full path
    QImage image; // a picture given in memory, shown in place of the file
    // a chart: its type, legend and points (category caption, value); `text` is its title
    QString chart;
    bool legend = false;
    QList<std::pair<QString, double>> points;
};

struct Page {
    QList<Item> items;
};

// The laid-out report: every page, all of one size.
struct Document {
    QSizeF pageSize{210, 297};
    QList<Page> pages;
    QString title;
};

// Lays the template out over the sources: the title band at the top of the first page, the page
// header (below the title) and footer on every page, each master data band once per row of its dataset (with
// its header and footer, the group header and footer around each run of rows of one key, and after each row
// its detail bands once per linked detail row), cross-tabs line by line, the summary at the end. A band that
// does not fit on the page starts a new one. "[TotalPages]" is filled in once every page is known. Throws
// base::Exception for a dataset the template names and the sources do not hold.
Document Lay(const Template& t, const Sources& sources, const QString& title = {});

// The text that stands for the page total in the items of pages laid out before the last one is known.
extern const QString kTotalPages;

class Layout;

// The same layout made a few pages at a time, so that the first pages show before the end of a long
// report. The template and sources are copied; the datasets must stay open and unchanged while it
// lays out. The page totals are filled in once the last page is laid out.
class Layouter {
public:
    Layouter(const Template& t, const Sources& sources, const QString& title = {});
    ~Layouter();
    Layouter(const Layouter&) = delete;
    Layouter& operator=(const Layouter&) = delete;

    // Lays out until `pages` pages are finished or the report ends; true at the end. Throws
    // base::Exception as Lay does.
    bool layOut(int pages);
    bool finished() const;
    // The pages that will not change any more (every page once finished).
    int finishedPages() const;
    // The pages so far: the last one is being filled until the end.
    const Document& document() const;

private:
    std::unique_ptr<Layout> layout_;
};

// A cross-tab element's table over its dataset: the caption line, one line per line value, then the
// totals line when the element has totals. The first cell of each line is its caption; the others are
// numbers, invalid for a cell that no row falls in. Throws base::Exception for an unknown field.
QList<QVariantList> CrossTab(const Element& e, const Dataset& d);

// A chart element's points over its dataset: each category's caption and the sum of the value over
// its rows, in the order of a cross-tab's lines. Throws base::Exception for an unknown field.
QList<std::pair<QString, double>> ChartPoints(const Element& e, const Dataset& d);

// The text of a value as a report shows it: a number through the mask (or as plain as it needs), a
// date as dd/MM/yyyy, a date-time as dd/MM/yyyy hh:mm:ss, Null as nothing.
QString Show(const QVariant& value, const QString& mask);

} // namespace report
