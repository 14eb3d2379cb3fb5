// SPDX-License-Identifier: MIT
// The tests of one folder build into one executable: each file ends with
// TALLYWICK_TEST_MAIN(Class) (or TALLYWICK_GUI_TEST_MAIN for a test that
// needs a QGuiApplication) instead of QTest's own main, and the executable
// runs the class of the file whose name (without ".cpp") is its first
// argument, which ctest gives; the arguments after it are QTest's.
#pragma once

#include <QCoreApplication>
#include <QGuiApplication>
#include <QTest>

namespace tallywick::testing {

using RunTest = int (*)(int argc, char **argv);
/// Adds the test of source `file` to the executable's list; true.
bool registerTest(const char *file, RunTest run);

} // namespace tallywick::testing

// As QTest's own main does it: initMain, the application, then the test.
#define TALLYWICK_TEST_MAIN_WITH(TestObject, Application)                                                  \
    static int tallywickRun##TestObject(int argc, char **argv)                                              \
    {                                                                                                     \
        QTest::Internal::callInitMain<TestObject>();                                                      \
        Application app(argc, argv);                                                                      \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                          \
        TestObject tc;                                                                                    \
        QTEST_SET_MAIN_SOURCE_PATH                                                                        \
        return QTest::qExec(&tc, argc, argv);                                                             \
    }                                                                                                     \
    static const bool tallywickRegistered##TestObject =                                                   \
        tallywick::testing::registerTest(__FILE__, tallywickRun##TestObject);

#define TALLYWICK_TEST_MAIN(TestObject) TALLYWICK_TEST_MAIN_WITH(TestObject, QCoreApplication)
#define TALLYWICK_GUI_TEST_MAIN(TestObject) TALLYWICK_TEST_MAIN_WITH(TestObject, QGuiApplication)
