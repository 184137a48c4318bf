// SPDX-License-Identifier: MIT
#include "app/WindowStart.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>

#include <stdexcept>

#include "ini/IniFile.h"
#include "platform/Platform.h"
#include "ui/FirstStartForm.h"

namespace {
constexpr int kFirstCycleMaps = 3;
}  // namespace

std::unique_ptr<TForm1> StartWindow(const QString& ini, const Installs::Places& places) {
  // Without a home folder there is no place for the catalogue: one box says
  // why, and nothing is made (not even relative to the working folder).
  if (ini.isEmpty() || QFileInfo(ini).isRelative()) {
    const QString why = Platform::homeProblem();
    throw std::runtime_error(
        (why.isEmpty() ? QStringLiteral("The catalogue's folder is not known.") : why)
            .toStdString());
  }
  // KORVENTA.INI is read once: the first start looks at it, and the window's
  // construction takes it, unless the first start has just written it.
  auto catalogue = std::make_shared<const IniFile>(IniFile::load(ini));
  // A new player's catalogue is filled from the installed game first.
  const FirstStartForm::Result first = FirstStartForm::Run(ini, *catalogue, places);
  if (first.outcome != FirstStartForm::Outcome::NotFirst)
    catalogue = std::make_shared<const IniFile>(IniFile::load(ini));
  auto window = std::make_unique<TForm1>(nullptr, TForm1::Startup::Run, std::move(catalogue));
  // A new player's cycle is ready to play: three random maps of the rules,
  // each with the generator's bots.
  FirstStartForm::Prepare(*window, first, kFirstCycleMaps);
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
