#include "app/WindowStart.h"

#include <QGuiApplication>
#include <QScreen>

#include "ui/GameImport.h"

std::unique_ptr<TForm1> StartWindow(const QString& ini, const Installs::Places& places) {
  // A new player's catalogue is filled from the installed game first.
  const FirstStartForm::Result first = FirstStartForm::Run(ini, places);
  auto window = std::make_unique<TForm1>();
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    QRect frame = window->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window->move(frame.topLeft());
  }
  window->show();
  window->ReportPictureErrors();
  FirstStartForm::Tell(window.get(), first);
  return window;
}
