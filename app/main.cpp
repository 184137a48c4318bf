// Q3A Tarvenol: sets up a local Quake III Arena game against bots.
#include <QApplication>
#include <QScreen>
#include <exception>

#include "ui/Dialogs.h"
#include "ui/TForm1.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Q3A Tarvenol"));
  QApplication::setApplicationDisplayName(QStringLiteral("Q3A Tarvenol"));
  // The installed desktop entry, so that the desktop shows the window with its icon.
  QApplication::setDesktopFileName(QStringLiteral("io.github.tarvenol.Q3ATarvenol"));
  try {
    TForm1 window;
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
      QRect frame = window.frameGeometry();
      frame.moveCenter(screen->availableGeometry().center());
      window.move(frame.topLeft());
    }
    window.show();
    window.ReportPictureErrors();
    QApplication::exec();
  } catch (const std::exception& e) {
    Dialogs::showError(nullptr, QString::fromUtf8(e.what()));
  }
  return 0;
}
