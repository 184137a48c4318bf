// SPDX-License-Identifier: MIT
#pragma once
// A private X server (Xvfb) for a test that runs a program with a real
// window: no window manager, ended with the test even when the test is
// killed.
#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace TestSupport {

class VirtualDisplay {
 public:
  // A screen of the given size, such as "320x240x24".
  explicit VirtualDisplay(const QString& screen = QStringLiteral("1024x768x24"));
  ~VirtualDisplay();
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;

  // The display's name (":<n>"), empty when the server did not start.
  QString name() const { return FNumber.isEmpty() ? QString() : QLatin1Char(':') + FNumber; }
  // Runs xdotool on this display: keys and clicks as a player gives them.
  bool xdotool(const QStringList& arguments) const;

 private:
  QProcess FServer;
  QString FNumber;
};

}  // namespace TestSupport
