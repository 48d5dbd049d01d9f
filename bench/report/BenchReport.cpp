// An operation list of 100 000 rows read through the dataset layer, laid out to pages and written
// to PDF, beside the same lines read with SQLite and drawn with QPdfWriter and QPainter::drawText;
// and the time until the first page is painted as the preview does it (the first pages laid out),
// beside reading and painting its lines directly.

#include "support/BenchReport.h"
#include "db/Database.h"
#include "db/Session.h"
#include "db/Table.h"
#include "report/Data.h"
#include "report/Layout.h"
#include "report/Output.h"
#include "report/Template.h"
#include "support/BenchWindows.h"

#include <QApplication>
#include <QDate>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cmath>
#include <stdexcept>

namespace {

// Times a report engine against hand-written drawing of the same table. Folder fills a temporary
// database once per benchmark, before any clock starts. One side goes from Operations, which
// exposes the open table as a dataset, through the parsed template to laid-out pages and then to a
// PDF or an image. The other side goes from ReadBare's rows through DrawBare to a painter. Each
// lambda returns its own elapsed seconds to bench::Compare. The template and DrawBare describe the
// same columns separately, so a change to one needs the same change in the other.
constexpr int kRows = 100000;
// An A4 page with 10 mm margins: a 5 mm line, 55 lines a page below a 5 mm page header.
constexpr double kLineMm = 5;
// The 10 mm top margin plus the 5 mm page header, so the first line starts where the template's
// data band does.
constexpr double kTopMm = 15;
constexpr int kLinesPerPage = 55;
constexpr double kPdfDpi = 300;

using bench::Clock;
using bench::Seconds;

// Sizes are in millimetres and x counts from the left margin. The name Ops and the fields Dt,
// Tiers and Mt must match those Operations gives its dataset.
const char* kTemplate = "page width=210 height=297 left=10 top=10 right=10 bottom=10\n"
                        "band kind=pageheader height=5\n"
                        "text x=0 y=0 w=190 h=5 bold=1 text=\"Opérations\"\n"
                        "band kind=masterdata dataset=Ops height=5\n"
                        "text x=0 y=0 w=25 h=5 text=\"[Ops.Dt]\"\n"
                        "text x=27 y=0 w=110 h=5 text=\"[Ops.Tiers]\"\n"
                        "text x=140 y=0 w=50 h=5 align=right mask=\"#,##0.00\" text=\"[Ops.Mt]\"\n";

// A folder with the table "Ops" of kRows operations, written once with SQLite.
class Folder {
public:
    Folder() {
        db().CreateTable("Ops",
                         {{"Code", db::FieldType::Integer, 0, true},
                          {"Dt", db::FieldType::Date, 0, false},
                          {"Tiers", db::FieldType::String, 80, false},
                          {"Mt", db::FieldType::Float, 0, false}},
                         {{.name = "", .fields = {"Code"}, .primary = true}});
        sqlite3* h = db().Handle();
        // One transaction around all the inserts; without it SQLite would commit each row by
        // itself and the setup would take far longer.
        sqlite3_exec(h, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(h, "INSERT INTO Ops (Code,Dt,Tiers,Mt) VALUES (?,?,?,?)", -1, &s, nullptr);
        for (int i = 0; i < kRows; ++i) {
            // Dates repeat every 1100 rows, from 2021-01-01 to 2024-01-05, and names every 500
            // rows, so each name occurs 200 times.
            const QByteArray dt = QDate(2021, 1, 1).addDays(i % 1100).toString(Qt::ISODate).toUtf8();
            const QByteArray tiers = QStringLiteral("Tiers numéro %1").arg(i % 500).toUtf8();
            sqlite3_bind_int(s, 1, i + 1);
            // SQLITE_TRANSIENT makes SQLite take its own copy, so the statement does not depend on
            // buffers that die at the end of each pass.
            sqlite3_bind_text(s, 2, dt.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(s, 3, tiers.constData(), -1, SQLITE_TRANSIENT);
            // Even rows are positive and odd ones negative, from 1.00 to 1000.99 in size: i = 3
            // gives 111 / 100 + 1, so -2.11. The product i * 37 stays below 3.7 million and fits
            // an int.
            sqlite3_bind_double(s, 4, (i % 2 ? -1 : 1) * (1.0 + (i * 37 % 100000) / 100.0));
            if (sqlite3_step(s) != SQLITE_DONE)
                throw std::runtime_error(sqlite3_errmsg(h));
            // A stepped statement must be reset before new values can be bound to it.
            sqlite3_reset(s);
        }
        sqlite3_finalize(s);
        sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
    }
    // The body runs before dir_ is destroyed, so the databases are closed before the temporary
    // folder is removed. It closes the whole session, not just this folder's database.
    ~Folder() { db::Session::instance().CloseAll(); }
    db::Database& db() { return db::Session::instance().DatabaseFor(dir_.path()); }
    QString path() const { return dir_.path(); }
    QString file(const char* name) const { return dir_.filePath(QString::fromUtf8(name)); }

private:
    QTemporaryDir dir_;
};

// The table read through the dataset layer, as a report dataset.
class Operations {
public:
    explicit Operations(Folder& folder) {
        table_.SetDatabaseName(folder.path());
        table_.SetTableName("Ops");
        table_.Open();
    }
    // The result holds a pointer to ops_, so this object must outlive every layout made from it.
    report::Sources sources() const {
        report::Sources sources;
        sources.datasets = {&ops_};
        return sources;
    }

private:
    db::Table table_;
    // Declared after table_ because it is built from it; at that moment the table is not yet open,
    // as the constructor body runs later.
    const report::DataSetDataset ops_{QStringLiteral("Ops"), table_, {"Dt=Dt", "Tiers=Tiers", "Mt=Mt"}};
};

report::Template ListTemplate() {
    return report::ParseTemplate(QString::fromUtf8(kTemplate));
}

// Reads the rows with SQLite and hands each line's three texts to `line`.
template <class Line> void ReadBare(Folder& folder, int limit, Line&& line) {
    sqlite3* h = folder.db().Handle();
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(h, "SELECT Dt, Tiers, Mt FROM Ops ORDER BY Code LIMIT ?", -1, &s, nullptr);
    sqlite3_bind_int(s, 1, limit);
    for (int i = 0; sqlite3_step(s) == SQLITE_ROW; ++i) {
        const QDate dt = QDate::fromString(
            QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0))), Qt::ISODate);
        // The text pointers SQLite returns last only until the next step, so they are turned into
        // QStrings here, before the callback runs.
        line(i, dt.toString(QStringLiteral("dd/MM/yyyy")),
             QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 1))),
             QString::number(sqlite3_column_double(s, 2), 'f', 2));
    }
    sqlite3_finalize(s);
}

// Draws the lines straight on the painter (scale: device units a millimetre), page by page.
template <class NewPage>
void DrawBare(Folder& folder, QPainter& painter, double scale, int limit, NewPage&& newPage) {
    QFont font(QStringLiteral("DejaVu Sans"));
    // 9 points converted to millimetres, then to device units: at 96 dpi this gives 12 pixels. A
    // pixel size keeps the text in proportion to `scale` whatever resolution the device reports.
    font.setPixelSize(static_cast<int>(std::lround(9 * 25.4 / 72 * scale)));
    painter.setFont(font);
    const auto rect = [scale](double x, double y, double w) {
        return QRectF(x * scale, y * scale, w * scale, kLineMm * scale);
    };
    ReadBare(folder, limit, [&](int i, const QString& dt, const QString& tiers, const QString& mt) {
        const int onPage = i % kLinesPerPage;
        // The caller already has a first page, so row 0 asks for none. Row 55 is the first to do
        // so and is drawn back at 15 mm; 100 000 rows fill 1818 pages and put 10 lines on one
        // more.
        if (i > 0 && onPage == 0)
            newPage();
        const double y = kTopMm + onPage * kLineMm;
        // The left edges 10, 37 and 150 are the template's x of 0, 27 and 140 plus its 10 mm left
        // margin.
        painter.drawText(rect(10, y, 25), Qt::AlignLeft | Qt::AlignVCenter, dt);
        painter.drawText(rect(37, y, 110), Qt::AlignLeft | Qt::AlignVCenter, tiers);
        painter.drawText(rect(150, y, 50), Qt::AlignRight | Qt::AlignVCenter, mt);
    });
}

QImage ScreenPage() {
    QImage image(794, 1123, QImage::Format_RGB32); // A4 at 96 dpi
    // A new QImage has uninitialised pixels, so it needs a background before anything is painted.
    image.fill(Qt::white);
    return image;
}

void BM_ListToPdf(benchmark::State& state) {
    Folder folder;
    bench::Compare(
        state, "100 000 rows laid out and written to PDF", 2.0,
        [&] {
            const auto start = Clock::now();
            // Opening the table is part of the measured time, as are parsing the template and
            // laying out the pages.
            const Operations ops(folder);
            report::WritePdf(report::Lay(ListTemplate(), ops.sources()), folder.file("ours.pdf"));
            return Seconds(start);
        },
        [&] {
            const auto start = Clock::now();
            QPdfWriter pdf(folder.file("bare.pdf"));
            pdf.setResolution(static_cast<int>(kPdfDpi));
            pdf.setPageSize(QPageSize(QPageSize::A4));
            // No margins on the writer, because DrawBare's coordinates start at the paper's corner
            // and already include them.
            pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
            QPainter painter(&pdf);
            DrawBare(folder, painter, kPdfDpi / 25.4, kRows, [&] { pdf.newPage(); });
            // Ending the painter completes the PDF, so it must come before the clock is read for
            // that work to count.
            painter.end();
            return Seconds(start);
        });
}

void BM_FirstPageOnScreen(benchmark::State& state) {
    Folder folder;
    bench::Compare(
        state, "first page of 100 000 rows on screen (goal 200 ms)", 0,
        [&] {
            // What the preview does: the first pages laid out, the first one painted.
            const auto start = Clock::now();
            const Operations ops(folder);
            report::Layouter layouter(ListTemplate(), ops.sources());
            layouter.layOut(2);
            QImage image = ScreenPage();
            QPainter painter(&image);
            report::PaintPage(painter, layouter.document().pages.first(), layouter.document().pageSize,
                              96 / 25.4);
            return Seconds(start);
        },
        [&] {
            const auto start = Clock::now();
            QImage image = ScreenPage();
            QPainter painter(&image);
            // The limit is one page of lines, so the row index stops at 54 and the page callback
            // is never called.
            DrawBare(folder, painter, 96 / 25.4, kLinesPerPage, [] {});
            return Seconds(start);
        });
    state.counters["goal_ms"] = 200;
}

// The argument puts the row count in the benchmark's name; the table's size comes from Folder.
// Manual time leaves the building of the table out of the reported figure.
BENCHMARK(BM_ListToPdf)->Arg(kRows)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_FirstPageOnScreen)->Arg(kRows)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    return bench::RunWindowBenchmarks(argc, argv, {});
}
