// SPDX-License-Identifier: MIT
// How many widgets the main window holds once it has started, with the
// bundled sample catalogue and a remembered cycle of 32 maps (Team
// Deathmatch, eight bots a side on every map), and again after every map's
// tab has been shown: the "Maps and bots" page is one set of controls over
// the slot on show, so showing more maps makes no more widgets.
//
//   bench_widgets
// Prints both counts; the exit status is 1 when one reaches the goal of 300.
#include <QApplication>
#include <QFile>
#include <QTabWidget>
#include <cstdio>

#include "bench/startup/LongCycle.h"
#include "ini/IniFile.h"
#include "tests/support/TestSupport.h"
#include "ui/pages/MapsPage.h"

namespace {

constexpr int kGoal = 300;

// The sample catalogue with a remembered 32-map Team Deathmatch cycle.
QByteArray sampleWithLongCycle() {
  IniFile ini = IniFile::load(QStringLiteral(TARVENOL_SAMPLE_INI));
  if (!addLongCycle(ini, 1)) qFatal("the sample catalogue is too small");
  return QByteArray::fromStdString(ini.bytes());
}

int widgets(const QWidget& window) { return int(window.findChildren<QWidget*>().size()) + 1; }

}  // namespace

int main(int argc, char* argv[]) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  TestSupport::Sandbox sandbox;
  sandbox.writeIni(sampleWithLongCycle());
  auto window = TestSupport::makeWindow();
  window->show();
  QApplication::processEvents();
  const int started = widgets(*window);

  window->pages()->setCurrentWidget(window->maps());
  for (int slot = 0; slot < window->cycle().mapCount(); ++slot) {
    TestSupport::showSlot(*window, slot);
    QApplication::processEvents();
  }
  const int allShown = widgets(*window);

  std::printf("widgets after start-up      %d (goal under %d)\n", started, kGoal);
  std::printf("widgets after all 32 maps   %d\n", allShown);
  return started < kGoal && allShown < kGoal ? 0 : 1;
}
