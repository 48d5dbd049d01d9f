/*
 * Turns a laid-out document into files of seven kinds along two paths. PDF and picture files are
 * drawn by PaintPage, which takes page millimetres to device units through one scale factor. The
 * text, CSV, HTML, spreadsheet and RTF writers draw nothing: they ask Rows to regroup a page's
 * text items into rows of cells, so lines, frames, pictures and charts do not reach them. Output
 * goes through SaveThrough, except for the spreadsheet, whose library writes to a named file and
 * so handles its own temporary file and rename.
 */
#include "Output.h"

#include "Chart.h"

#include "base/Errors.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTemporaryFile>

#include <xlsxwriter.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>

namespace report {

namespace {

// Millimetres in a typographic point, so a 12 point text is about 4.23 mm high.
constexpr double kPointMm = 25.4 / 72.0;
constexpr double kCharMm = 2.0;

[[noreturn]] void WriteFailed(const QString& path) {
    throw base::Exception(QStringLiteral("Impossible d'écrire le fichier \"%1\"").arg(path));
}

// Runs `write` on a temporary file of the target's folder and renames it over the target.
void SaveThrough(const QString& path, const std::function<void(QIODevice&)>& write) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        WriteFailed(path);
    // An exception thrown by `write` destroys the QSaveFile uncommitted, which drops the temporary
    // file and leaves the target alone.
    write(file);
    // Commit also fails when an earlier write to the file failed, so the callers need not check
    // each write.
    if (!file.commit())
        WriteFailed(path);
}

void SaveText(const QString& path, const QString& text) {
    SaveThrough(path, [&](QIODevice& out) { out.write(text.toUtf8()); });
}

// Only a field holding a separator, quote or line break is quoted: a;b becomes "a;b", while plain
// text passes unchanged.
QString CsvField(const QString& text) {
    if (!text.contains(u';') && !text.contains(u'"') && !text.contains(u'\n') && !text.contains(u'\r'))
        return text;
    QString quoted = text;
    // Inner quotes are doubled before the outer ones are added, or the outer ones would be doubled
    // too.
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

QString RtfEscape(const QString& text) {
    QString out;
    for (const QChar c : text) {
        if (c == u'\\' || c == u'{' || c == u'}')
            out += u'\\' + QString(c);
        else if (c.unicode() < 128)
            out += c;
        else
            out += QStringLiteral("\\u%1?").arg(static_cast<qint16>(c.unicode()));
    }
    return out;
}

} // namespace

void PaintPage(QPainter& painter, const Page& page, const QSizeF& pageSize, double scale) {
    painter.save();
    painter.fillRect(QRectF(0, 0, pageSize.width() * scale, pageSize.height() * scale), Qt::white);
    QPen pen(Qt::black);
    // Lines are 0.2 mm thick but at least one device unit: about 2.4 units at 300 dpi, and 1
    // rather than 0.76 at 96 dpi.
    pen.setWidthF(std::max(1.0, 0.2 * scale));
    painter.setPen(pen);
    for (const Item& item : page.items) {
        const QRectF r(item.rect.x() * scale, item.rect.y() * scale, item.rect.width() * scale,
                       item.rect.height() * scale);
        switch (item.kind) {
        case Element::Kind::Text: {
            QFont font(QStringLiteral("DejaVu Sans"));
            // The size is set in pixels, from points through millimetres, so that text follows
            // `scale` and not the device's own resolution: 12 points at 300 dpi give 50 pixels. Qt
            // refuses a pixel size of zero, hence the minimum of 1.
            font.setPixelSize(std::max(1, static_cast<int>(std::lround(item.size * kPointMm * scale))));
            font.setBold(item.bold);
            font.setItalic(item.italic);
            painter.setFont(font);
            // A page shown before the last one is laid out does not know the page total yet.
            painter.drawText(r, static_cast<int>(item.align | Qt::AlignVCenter) | Qt::TextSingleLine,
                             item.text.contains(kTotalPages)
                                 ? QString(item.text).replace(kTotalPages, QStringLiteral("…"))
                                 : item.text);
            if (item.border)
                painter.drawRect(r);
            break;
        }
        case Element::Kind::Line:
            // The line is the diagonal of its rectangle, so a height of zero gives a horizontal
            // line and a width of zero a vertical one.
            painter.drawLine(r.topLeft(), r.bottomRight());
            break;
        case Element::Kind::Frame:
            painter.drawRect(r);
            break;
        case Element::Kind::Picture: {
            const QImage image = item.image.isNull() ? QImage(item.file) : item.image;
            // The picture is stretched to the rectangle without keeping its proportions. A file
            // that cannot be read gives a null image and leaves the place blank.
            if (!image.isNull())
                painter.drawImage(r, image);
            break;
        }
        case Element::Kind::CrossTab: // laid out as text items
            break;
        case Element::Kind::Chart:
            PaintChart(painter, item, r);
            break;
        }
    }
    painter.restore();
}

// Holds pointers into page.items while grouping and copies into cells at the end, so the result
// does not depend on the page. Blank texts are dropped and make no cell.
QList<Row> Rows(const Page& page) {
    QList<const Item*> texts;
    for (const Item& item : page.items)
        if (item.kind == Element::Kind::Text && !item.text.trimmed().isEmpty())
            texts.append(&item);
    // With the items in order of their centres, each one needs comparing with the latest row only.
    std::stable_sort(texts.begin(), texts.end(), [](const Item* a, const Item* b) {
        return a->rect.center().y() < b->rect.center().y();
    });
    QList<Row> rows;
    double rowY = -1e9, rowHalf = 0;
    for (const Item* item : texts) {
        const double y = item->rect.center().y();
        // A row is anchored on its first item and does not drift as others join. If that item is
        // centred at 10 mm and is 5 mm high, a centre at 12 joins it and one at 12.6 starts a new
        // row. The half height counts as at least 1 mm, so very flat items still group.
        if (rows.isEmpty() || y - rowY > rowHalf) {
            rows.append(Row());
            rowY = y;
            rowHalf = std::max(1.0, item->rect.height() / 2);
        }
        rows.last().append(Cell{item->rect.x(), item->rect.width(), item->text, item->value, item->align});
    }
    // Cells arrive in order of their vertical centres, which may differ slightly within a row, so
    // the left to right order is made here.
    for (Row& row : rows)
        std::stable_sort(row.begin(), row.end(), [](const Cell& a, const Cell& b) { return a.x < b.x; });
    return rows;
}

void WritePdf(const Document& doc, const QString& path) {
    SaveThrough(path, [&](QIODevice& out) {
        QPdfWriter pdf(&out);
        pdf.setResolution(300);
        pdf.setTitle(doc.title);
        pdf.setPageSize(QPageSize(doc.pageSize, QPageSize::Millimeter));
        // Without margins the painter's origin is the corner of the sheet, as the item positions
        // expect.
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter(&pdf);
        if (!painter.isActive())
            WriteFailed(path);
        // Must match the resolution set above: about 11.81 units per millimetre.
        const double scale = 300 / 25.4;
        for (int i = 0; i < doc.pages.size(); ++i) {
            // The writer opens the first page by itself when painting begins, so a new one is
            // asked for only between pages.
            if (i > 0)
                pdf.newPage();
            PaintPage(painter, doc.pages[i], doc.pageSize, scale);
        }
        // Ending the painter completes the PDF in `out`, which has to happen before SaveThrough
        // commits.
        painter.end();
    });
}

QStringList WriteImages(const Document& doc, const QString& path, int dpi) {
    const QFileInfo info(path);
    const QString format = info.suffix().toUpper();
    const double scale = dpi / 25.4;
    QStringList files;
    for (int i = 0; i < doc.pages.size(); ++i) {
        const QString file =
            i == 0
                ? path
                : info.dir().filePath(
                      QStringLiteral("%1-%2.%3").arg(info.completeBaseName()).arg(i + 1).arg(info.suffix()));
        // A4 at 150 dpi gives 1240 by 1754 pixels. The new image's pixels are undefined until
        // PaintPage fills the page with white.
        QImage image(QSize(static_cast<int>(std::lround(doc.pageSize.width() * scale)),
                           static_cast<int>(std::lround(doc.pageSize.height() * scale))),
                     QImage::Format_RGB32);
        QPainter painter(&image);
        PaintPage(painter, doc.pages[i], doc.pageSize, scale);
        painter.end();
        SaveThrough(file, [&](QIODevice& out) {
            // The format is passed explicitly because it comes from the target's extension, not
            // from the device written to.
            if (!image.save(&out, format.toLatin1().constData()))
                WriteFailed(file);
        });
        files << file;
    }
    return files;
}

void WriteText(const Document& doc, const QString& path) {
    QString text;
    for (const Page& page : doc.pages) {
        for (const Row& row : Rows(page)) {
            QString line;
            for (const Cell& cell : row) {
                int column = static_cast<int>(std::lround(cell.x / kCharMm));
                // A right-aligned text ends at the cell's right edge: with x 100, width 30 and 5
                // characters, it starts at column 65 - 5 = 60. A centred one shares the spare
                // columns: 15 less 5 leaves 10, so it moves 5 to the right.
                if (cell.align & Qt::AlignRight)
                    column = static_cast<int>(std::lround((cell.x + cell.w) / kCharMm)) - cell.text.size();
                else if (cell.align & Qt::AlignHCenter)
                    column += (static_cast<int>(std::lround(cell.w / kCharMm)) - cell.text.size()) / 2;
                // Keeps the padding from going negative: a cell that would touch or overlap the
                // previous text is pushed to one space after it, and the first cell starts at
                // column 0 at the earliest.
                column = std::max(column, line.isEmpty() ? 0 : static_cast<int>(line.size()) + 1);
                line += QString(column - line.size(), u' ') + cell.text;
            }
            text += line + u'\n';
        }
    }
    SaveText(path, text);
}

void WriteCsv(const Document& doc, const QString& path) {
    QString text;
    for (const Page& page : doc.pages)
        for (const Row& row : Rows(page)) {
            QStringList fields;
            // Fields follow each other by order in the row, not by position, so a missing cell
            // shifts the later ones left.
            for (const Cell& cell : row)
                fields << CsvField(cell.text);
            text += fields.join(u';') + u'\n';
        }
    SaveText(path, text);
}

void WriteHtml(const Document& doc, const QString& path) {
    QString html =
        QStringLiteral("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>%1</title>\n"
                       "<style>table{border-collapse:collapse;margin-bottom:2em}"
                       "td{padding:1px 6px;font-family:sans-serif;font-size:10pt}</style>\n"
                       "</head>\n<body>\n")
            .arg(doc.title.toHtmlEscaped());
    for (const Page& page : doc.pages) {
        html += QStringLiteral("<table>\n");
        for (const Row& row : Rows(page)) {
            html += QStringLiteral("<tr>");
            for (const Cell& cell : row) {
                const char* align = (cell.align & Qt::AlignRight)     ? " align=\"right\""
                                    : (cell.align & Qt::AlignHCenter) ? " align=\"center\""
                                                                      : "";
                // Both values go in through a single arg call, so a "%1" inside a cell's text is
                // not taken for a placeholder.
                html += QStringLiteral("<td%1>%2</td>").arg(QLatin1String(align), cell.text.toHtmlEscaped());
            }
            html += QStringLiteral("</tr>\n");
        }
        html += QStringLiteral("</table>\n");
    }
    html += QStringLiteral("</body>\n</html>\n");
    SaveText(path, html);
}

void WriteXlsx(const Document& doc, const QString& path) {
    const QFileInfo info(path);
    // The temporary file reserves a unique name beside the target and is deleted by its destructor
    // if a later step throws. It is closed before the library opens it by name.
    QTemporaryFile temporary(info.dir().filePath(QStringLiteral(".XXXXXX.xlsx")));
    if (!temporary.open())
        WriteFailed(path);
    const QByteArray name = QFile::encodeName(temporary.fileName());
    temporary.close();
    lxw_workbook* workbook = workbook_new(name.constData());
    if (!workbook)
        WriteFailed(path);
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, nullptr);
    lxw_row_t r = 0;
    for (const Page& page : doc.pages)
        for (const Row& row : Rows(page)) {
            lxw_col_t c = 0;
            for (const Cell& cell : row) {
                const QVariant& v = cell.value;
                // A cell that carries a numeric value is written as that number, without the
                // report's mask; the others are written as their shown text.
                if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Int ||
                    v.typeId() == QMetaType::LongLong)
                    worksheet_write_number(sheet, r, c, v.toDouble(), nullptr);
                else
                    worksheet_write_string(sheet, r, c, cell.text.toUtf8().constData(), nullptr);
                ++c;
            }
            ++r;
        }
    // Closing writes the file and frees the workbook, so `workbook` must not be used afterwards.
    if (workbook_close(workbook) != LXW_NO_ERROR)
        WriteFailed(path);
    std::error_code error;
    // The rename stays within one folder and replaces an existing target. The error code form
    // keeps a failure from throwing a standard exception in place of WriteFailed's.
    std::filesystem::rename(name.constData(), QFile::encodeName(path).constData(), error);
    if (error)
        WriteFailed(path);
    // The temporary name no longer exists after the rename, so there is nothing left to delete.
    temporary.setAutoRemove(false);
}

void WriteRtf(const Document& doc, const QString& path) {
    QString rtf = QStringLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 DejaVu Sans;}}\\fs18\n");
    for (int i = 0; i < doc.pages.size(); ++i) {
        if (i > 0)
            rtf += QStringLiteral("\\page\n");
        for (const Row& row : Rows(doc.pages[i])) {
            QString tabs;
            QStringList cells;
            for (const Cell& cell : row) {
                // Each cell gets its own tab stop, in twips (about 56.7 to a millimetre): a left
                // edge at 50 mm gives 2835. A right-aligned cell uses a right tab at its right
                // edge; the others, centred ones included, start at their left edge.
                tabs += QStringLiteral("%1%2")
                            .arg((cell.align & Qt::AlignRight) ? QStringLiteral("\\tqr\\tx")
                                                               : QStringLiteral("\\tx"))
                            .arg(static_cast<int>(std::lround(
                                ((cell.align & Qt::AlignRight) ? cell.x + cell.w : cell.x) * 56.7)));
                cells << RtfEscape(cell.text);
            }
            // \pard clears the previous row's tab stops, so each row has only its own. A tab comes
            // before the first cell too, since that cell also has a stop.
            rtf += QStringLiteral("\\pard%1\\tab %2\\par\n").arg(tabs, cells.join(QStringLiteral("\\tab ")));
        }
    }
    rtf += QStringLiteral("}\n");
    // RtfEscape left only ASCII in the texts, so Latin-1 loses nothing.
    SaveThrough(path, [&](QIODevice& out) { out.write(rtf.toLatin1()); });
}

} // namespace report
