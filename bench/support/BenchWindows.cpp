/*
 * Sets up the Qt application that window benchmarks or their preview run in, and a main window
 * that registers itself as the program's own for its lifetime.
 */
#include "support/BenchWindows.h"

#include "LdgrRes.h"
#include "services/Globals.h"
#include "support/BenchReport.h"

#include <QApplication>
#include <QMdiArea>
#include <QTimer>

namespace bench {

int RunWindowBenchmarks(int argc, char** argv, const WindowBench& bench) {
    const bool preview = bench.preview && argc > 1 && QByteArray(argv[1]) == "--apercu";
    // Qt reads the platform name while QApplication is constructed, so it must be set before that.
    if (!preview && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (bench.data)
        qputenv("LEDGORA_DATA", bench.data);
    QApplication application(argc, argv);
    if (bench.data)
        new TdmLdgrRes(&application);
    if (!preview)
        return RunBenchmarks(argc, argv);
    QStringList arguments;
    for (int i = 2; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    // Held until exec returns, so the previewed window outlives the event loop.
    const std::shared_ptr<void> shown = bench.preview(arguments);
    if (!shown)
        return 2;
    QTimer::singleShot(8000, &application, &QApplication::quit);
    return application.exec();
}

MainWindow::MainWindow(QSize size) : zone(new QMdiArea) {
    window_.setCentralWidget(zone);
    window_.resize(size);
    window_.show();
    DefinitFenetrePrincipale(&window_);
}

MainWindow::~MainWindow() {
    // Deleting the area also detaches it from window_, which therefore does not delete it again.
    delete zone;
    DefinitFenetrePrincipale(nullptr);
}

} // namespace bench
