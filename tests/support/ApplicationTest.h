#pragma once

#include <QApplication>

// The application object of a GoogleTest program, made on first use and shared by its tests.
inline QApplication& ApplicationTest() {
    static int argc = 1;
    static char nom[] = "ledgora_test";
    static char* argv[] = {nom, nullptr};
    static QApplication application(argc, argv);
    return application;
}
