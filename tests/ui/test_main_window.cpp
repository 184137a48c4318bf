// The main window as the user first sees it: names, captions, defaults,
// ranges, hints and enabled states, and its small handlers.
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QStatusBar>
#include <QTabWidget>
#include <QtTest>

#include "tests/support/TestSupport.h"

using namespace TestSupport;

class TestMainWindow : public QObject {
  Q_OBJECT
 private slots:
  void init() { FSandbox = std::make_unique<Sandbox>(); }
  void cleanup() { FSandbox.reset(); }
  void windowFrame();
 private:
  std::unique_ptr<Sandbox> FSandbox;
};

void TestMainWindow::windowFrame() {
  auto w = makeWindow();
  QCOMPARE(w->windowTitle(), QStringLiteral("Q3A Tarvenol"));
  QCOMPARE(w->size(), QSize(582, 508));
  QCOMPARE(w->minimumSize(), w->maximumSize());
  QVERIFY(!(w->windowFlags() & Qt::WindowMaximizeButtonHint));
}

QTEST_MAIN(TestMainWindow)
#include "test_main_window.moc"
