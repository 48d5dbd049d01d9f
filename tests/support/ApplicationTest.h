#pragma once

// A program that links the widgets gets the widgets' application object, the others the core's.
#ifdef QT_WIDGETS_LIB
#include <QApplication>
using TApplicationTest = QApplication;
#else
#include <QCoreApplication>
using TApplicationTest = QCoreApplication;
#endif

// The application object of a GoogleTest program, made on first use and shared by its tests.
inline TApplicationTest& ApplicationTest() {
    static int argc = 1;
    static char nom[] = "ledgora_test";
    static char* argv[] = {nom, nullptr};
    static TApplicationTest application(argc, argv);
    return application;
}
