// SPDX-License-Identifier: MIT
#pragma once
// Running a Qt Test program so that ctest tells a skipped program from a
// passed one, and so that the test command, which installs the game, never
// lets a test that needs the game pass by skipping.
#include <QApplication>
#include <QtTest>

namespace TestSupport {

// The exit status ctest reads as "skipped" (every Qt test program's
// SKIP_RETURN_CODE).
inline constexpr int kSkippedStatus = 77;

// Runs the test object as QTest::qExec does and returns its status; when
// nothing failed and every test function that ran was skipped, returns
// kSkippedStatus instead of 0, so that a program that tested nothing is not
// counted as passed.
int execQtTest(QObject* test, int argc, char** argv);

// Whether the run installed the game and every tool the tests with the game
// need (TARVENOL_REQUIRE_GAME=1, set by the test command): such a test then
// fails instead of skipping when something it needs is missing.
bool gameRequired();

}  // namespace TestSupport

// QTEST_MAIN, with the status of TestSupport::execQtTest.
#define TARVENOL_QTEST_MAIN(TestObject)                        \
  int main(int argc, char** argv) {                            \
    QApplication app(argc, argv);                              \
    app.setAttribute(Qt::AA_Use96Dpi, true);                   \
    TestObject tc;                                             \
    QTEST_SET_MAIN_SOURCE_PATH                                 \
    return TestSupport::execQtTest(&tc, argc, argv);           \
  }

// Skips a test that needs the game, a game tool or its data; fails instead
// where the test command has installed them (TestSupport::gameRequired).
#define TARVENOL_SKIP_WITHOUT_GAME(reason)                     \
  do {                                                         \
    if (TestSupport::gameRequired()) QFAIL(reason);            \
    QSKIP(reason);                                             \
  } while (false)
