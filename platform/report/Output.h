#pragma once

#include "Layout.h"

#include <QList>
#include <QString>
#include <QVariant>

class QPainter;

namespace report {

// Paints a page with the painter scaled so that one millimetre is `scale` device units.
void PaintPage(QPainter& painter, const Page& page, const QSizeF& pageSize, double scale);

// The text items of a page as rows of cells, top to bottom and left to right: items whose vertical
// centres lie within half a line of each other share a row.
struct Cell {
    double x = 0, w = 0; // millimetres
    QString text;
    QVariant value;
    Qt::Alignment align = Qt::AlignLeft;
};
using Row = QList<Cell>;
QList<Row> Rows(const Page& page);

// The writers. Each writes the whole document through a temporary file of the target's folder that
// replaces the target once complete; a failure leaves the target as it was and throws
// base::Exception with the French message.
void WritePdf(const Document& doc, const QString& path);
// One picture per page in the format of the extension (".png", ".bmp", ...); with several pages,
// "name-2.ext", "name-3.ext", ... beside the first. Returns the files written.
QStringList WriteImages(const Document& doc, const QString& path, int dpi = 150);
// Plain text: one line per row, cells placed at their column (2 mm a character), no empty lines.
void WriteText(const Document& doc, const QString& path);
// Rows of cells separated by ";", quoted when they hold ";", a quote or a line break.
void WriteCsv(const Document& doc, const QString& path);
// An HTML page in UTF-8, one table per page, texts escaped.
void WriteHtml(const Document& doc, const QString& path);
// A spreadsheet (xlsx), one sheet, the rows of every page; numbers as numbers.
void WriteXlsx(const Document& doc, const QString& path);
// Rich text (RTF), one paragraph per row with tab-separated cells, a page break between pages.
void WriteRtf(const Document& doc, const QString& path);

} // namespace report
