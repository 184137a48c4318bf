// SPDX-License-Identifier: MIT
#include "tests/support/QtTestRun.h"

#include <QFile>
#include <QTemporaryFile>

namespace TestSupport {

int execQtTest(QObject* test, int argc, char** argv) {
  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  // The results also go to a file in the TAP format, read back below; a run
  // that names its own output is left as it is.
  QTemporaryFile tap;
  const bool ownOutput = arguments.contains(QStringLiteral("-o"));
  if (!ownOutput && tap.open()) {
    arguments << QStringLiteral("-o") << QStringLiteral("-,txt") << QStringLiteral("-o")
              << tap.fileName() + QStringLiteral(",tap");
  }
  const int failed = QTest::qExec(test, arguments);
  if (failed != 0 || ownOutput) return failed;
  QFile results(tap.fileName());
  if (!results.open(QIODevice::ReadOnly)) return failed;
  int passed = 0, skipped = 0;
  for (const QByteArray& line : results.readAll().split('\n')) {
    // "ok 3 - name(row)", "ok 4 - name() # SKIP why". initTestCase and
    // cleanupTestCase that pass test nothing; an initTestCase that skips
    // skips every test.
    if (!line.startsWith("ok ")) continue;
    if (line.contains("# SKIP")) ++skipped;
    else if (!line.contains(" - initTestCase()") && !line.contains(" - cleanupTestCase()")) ++passed;
  }
  return skipped > 0 && passed == 0 ? kSkippedStatus : failed;
}

bool gameRequired() { return qEnvironmentVariableIntValue("TARVENOL_REQUIRE_GAME") != 0; }

}  // namespace TestSupport
