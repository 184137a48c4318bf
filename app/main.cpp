// SPDX-License-Identifier: MIT
// Q3A Tarvenol: sets up a local Quake III Arena game against bots.
#include <QApplication>
#include <QCommandLineParser>
#include <cstdio>
#include <exception>

#include "app/WindowStart.h"
#include "gamedata/Installs.h"
#include "platform/CataloguePath.h"
#include "platform/Platform.h"
#include "ui/Caption.h"
#include "ui/Dialogs.h"

namespace {

const char* const kUsage =
    "Usage: q3a-tarvenol [--help] [--version] [Qt options]\n"
    "\n"
    "Sets up a local Quake III Arena or OpenArena game against bots: pick the\n"
    "rules, a cycle of maps and the bots of each map, and press \"Create & run Q3A\".\n"
    "The catalogue and the options are kept in KORVENTA.INI in\n"
    "$XDG_DATA_HOME/q3a-tarvenol (~/.local/share/q3a-tarvenol), or beside this\n"
    "program when a KORVENTA.INI is there.\n"
    "\n"
    "  -h, --help     show this text\n"
    "  -v, --version  show the program's version\n"
    "\n"
    "Qt's own options (-platform, -style, -display and the others) are accepted.\n"
    "Exit status: 0 the window was closed, 1 the start failed, 2 bad usage.\n";

// The options QApplication takes out of the command line itself. They are
// known here so that only an option neither knows is refused.
const char* const kQtValueOptions[] = {
    "platform", "platformpluginpath", "platformtheme", "plugin", "qmljsdebugger",
    "qwindowgeometry", "qwindowicon", "qwindowtitle", "session", "display",
    "geometry", "style", "stylesheet", "name", "title"};
const char* const kQtFlagOptions[] = {"reverse", "widgetcount", "nograb", "dograb", "sync"};

// Reads the command line before anything needs a display: --help and
// --version print and end the program, so they work without one. Returns the
// exit status, or -1 to go on and open the window.
int readCommandLine(int argc, char* argv[]) {
  if (argc < 2) return -1;
  QStringList args;
  for (int i = 0; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
  QCommandLineParser parser;
  // Qt's options are single-dash words (-platform offscreen).
  parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  const QCommandLineOption help = parser.addHelpOption();
  const QCommandLineOption version = parser.addVersionOption();
  for (const char* name : kQtValueOptions) {
    QCommandLineOption option(QString::fromLatin1(name), QString(), QStringLiteral("value"));
    option.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(option);
  }
  for (const char* name : kQtFlagOptions) {
    QCommandLineOption option(QString::fromLatin1(name));
    option.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(option);
  }
  QString error;
  if (!parser.parse(args))
    error = parser.errorText();
  else if (!parser.positionalArguments().isEmpty())
    error = QStringLiteral("unexpected argument '%1'.").arg(parser.positionalArguments().first());
  if (!error.isEmpty()) {
    std::fprintf(stderr, "q3a-tarvenol: %s\n\n%s", error.toLocal8Bit().constData(), kUsage);
    return 2;
  }
  if (parser.isSet(help)) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (parser.isSet(version)) {
    std::fputs("q3a-tarvenol " TARVENOL_VERSION "\n", stdout);
    return 0;
  }
  return -1;
}

}  // namespace

int main(int argc, char* argv[]) {
  if (const int status = readCommandLine(argc, argv); status >= 0) return status;

  QApplication app(argc, argv);
  QApplication::setApplicationName(programCaption());
  QApplication::setApplicationDisplayName(programCaption());
  QApplication::setApplicationVersion(QStringLiteral(TARVENOL_VERSION));
  // The installed desktop entry, so that the desktop shows the window with its icon.
  QApplication::setDesktopFileName(QStringLiteral("io.github.tarvenol.q3atarvenol"));
  try {
    const std::unique_ptr<TForm1> window = StartWindow(Platform::cataloguePath(), Installs::systemPlaces());
    QApplication::exec();
  } catch (const std::exception& e) {
    // The start failed: the box tells the player, the status tells a script.
    Dialogs::showError(nullptr, QString::fromUtf8(e.what()));
    return 1;
  }
  return 0;
}
