// SPDX-License-Identifier: GPL-3.0-or-later
// The main() of a test that opens the program's windows: the program's own set-up first, as
// the program's main() does it, then the test.
#pragma once

#include "app/program.h"

#include <QApplication>
#include <QTest>

#define WINDOW_TEST_MAIN(TestObject)                                                               \
    int main(int argc, char *argv[])                                                               \
    {                                                                                              \
        QApplication app(argc, argv);                                                              \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                   \
        App::Program::SetUp();                                                                     \
        TestObject test;                                                                           \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&test, argc, argv);                                                    \
    }
