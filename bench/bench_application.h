#pragma once

// The one application object of the benchmark program, made on first use: the widgets of the
// models need it, and a process may hold only one.

#include <QApplication>

inline QApplication& bench_application()
{
    static int argc = 1;
    static char name[] = "tovra_bench";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(argc, argv);
    return app;
}
