#pragma once

#include <QMainWindow>
#include <QSize>
#include <QStringList>

#include <functional>
#include <memory>

class QMdiArea;

namespace bench {

// What a bench of the program's windows needs around its benchmarks.
struct WindowBench {
    // The program folder (help, report definitions, dictionary); when given, the program's shared
    // pictures are drawn too.
    const char* data = nullptr;
    // With --apercu, shown on screen for 8 s instead of the benchmarks: opens its window from the
    // arguments that follow --apercu and returns what keeps it alive; nullptr (the run fails) when
    // they are wrong.
    std::function<std::shared_ptr<void>(const QStringList& arguments)> preview = {};
};

// A bench's main: a Qt application (on the offscreen platform unless the environment names one or
// the preview is asked for), then the preview, or the benchmarks and the table of growth.
int RunWindowBenchmarks(int argc, char** argv, const WindowBench& bench);

// A shown main window around a multiple-document area, the program's main window while it lives.
class MainWindow {
public:
    explicit MainWindow(QSize size = {1200, 800});
    ~MainWindow();
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    QMdiArea* zone;

private:
    QMainWindow window_;
};

} // namespace bench
