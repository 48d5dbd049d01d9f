#pragma once

#include <QCoreApplication>

// The application object that posted events and local sockets need, made once per test program.
inline QCoreApplication& TestApp() {
    static int argc = 1;
    static char name[] = "ui_tests";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}
