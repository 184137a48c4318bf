// SPDX-License-Identifier: MIT
#include "tests/support/VirtualDisplay.h"

#include <sys/prctl.h>

#include <QElapsedTimer>
#include <QProcessEnvironment>
#include <csignal>

namespace TestSupport {

// Starts an X server that picks a free display number, reports it on its standard output and is
// ended by the destructor. The constructor blocks until that number arrives, the server exits or
// about 20 seconds pass; xdotool() depends on the number, so check name() for empty first.
VirtualDisplay::VirtualDisplay(const QString& screen) {
  FServer.setProgram(QStringLiteral("Xvfb"));
  FServer.setArguments({QStringLiteral("-displayfd"), QStringLiteral("1"),
                        QStringLiteral("-screen"), QStringLiteral("0"), screen,
                        QStringLiteral("-nolisten"), QStringLiteral("tcp")});
  // The server, and with it whatever runs on it, ends with the test even
  // when the test is killed.
  FServer.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
  FServer.start();
  QElapsedTimer timer;
  timer.start();
  QByteArray output;
  while (FNumber.isEmpty() && timer.elapsed() < 20000 && FServer.state() != QProcess::NotRunning) {
    FServer.waitForReadyRead(500);
    output += FServer.readAllStandardOutput();
    // The number counts only once its newline is in: "12" could arrive as "1" and "2\n".
    if (output.contains('\n')) FNumber = QString::fromLatin1(output.trimmed());
  }
}

VirtualDisplay::~VirtualDisplay() {
  FServer.terminate();
  // A server that has not ended 3 seconds after SIGTERM is killed.
  if (!FServer.waitForFinished(3000)) FServer.kill();
  FServer.waitForFinished(3000);
}

bool VirtualDisplay::xdotool(const QStringList& arguments) const {
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("DISPLAY"), name());
  p.setProcessEnvironment(env);
  p.start(QStringLiteral("xdotool"), arguments);
  return p.waitForFinished(10000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

}  // namespace TestSupport
