// Q3A Tarvenol: sets up a local Quake III Arena game against bots.
#include <QApplication>
#include <exception>

#include "app/WindowStart.h"
#include "gamedata/Installs.h"
#include "platform/Platform.h"
#include "ui/Dialogs.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Q3A Tarvenol"));
  QApplication::setApplicationDisplayName(QStringLiteral("Q3A Tarvenol"));
  // The installed desktop entry, so that the desktop shows the window with its icon.
  QApplication::setDesktopFileName(QStringLiteral("io.github.tarvenol.Q3ATarvenol"));
  try {
    const std::unique_ptr<TForm1> window = StartWindow(
        Platform::dataFolder() + QStringLiteral("KORVENTA.INI"), Installs::systemPlaces());
    QApplication::exec();
  } catch (const std::exception& e) {
    Dialogs::showError(nullptr, QString::fromUtf8(e.what()));
  }
  return 0;
}
