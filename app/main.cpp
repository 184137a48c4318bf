// Q3A Tarvenol: sets up a local Quake III Arena game against bots.
#include <QApplication>
#include <QScreen>
#include <exception>

#include "gamedata/Installs.h"
#include "platform/Platform.h"
#include "ui/Dialogs.h"
#include "ui/GameImport.h"
#include "ui/TForm1.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Q3A Tarvenol"));
  QApplication::setApplicationDisplayName(QStringLiteral("Q3A Tarvenol"));
  // The installed desktop entry, so that the desktop shows the window with its icon.
  QApplication::setDesktopFileName(QStringLiteral("io.github.tarvenol.Q3ATarvenol"));
  try {
    // A new player's catalogue is filled from the installed game first.
    const FirstStartForm::Result first = FirstStartForm::Run(
        Platform::dataFolder() + QStringLiteral("KORVENTA.INI"), Installs::systemPlaces());
    TForm1 window;
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
      QRect frame = window.frameGeometry();
      frame.moveCenter(screen->availableGeometry().center());
      window.move(frame.topLeft());
    }
    window.show();
    window.ReportPictureErrors();
    FirstStartForm::Tell(&window, first);
    QApplication::exec();
  } catch (const std::exception& e) {
    Dialogs::showError(nullptr, QString::fromUtf8(e.what()));
  }
  return 0;
}
