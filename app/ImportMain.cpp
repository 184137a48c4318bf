// q3a-tarvenol-import: fills the catalogue (KORVENTA.INI and its pictures)
// from the installed game's data folders. The work is done by Import::run;
// this is only the command line around it.
#include <QCoreApplication>
#include <QFile>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "platform/ConsolePlatform.h"
#include "platform/Platform.h"
#include "gamedata/Import.h"

namespace {

const char* const kUsage =
    "Usage: q3a-tarvenol-import [--ini FILE] [--dry-run] [--replace-pictures] [FOLDER...]\n"
    "\n"
    "Reads the maps, bots and pictures of the game's data folders (their pk3\n"
    "archives and loose files, as the engine finds them) and adds what is new to\n"
    "the catalogue. Later folders win over earlier ones, as a home folder does\n"
    "over the base folder.\n"
    "\n"
    "  FOLDER              a game data folder, such as /usr/share/games/openarena/baseoa\n"
    "                      or ~/.q3a/baseq3; none: [Options] baseq3dir of the catalogue\n"
    "  --ini FILE          the catalogue to fill (default: KORVENTA.INI beside this\n"
    "                      program); pictures go into maps/ and players/ beside it\n"
    "  --dry-run           write nothing; print what would be added\n"
    "  --replace-pictures  overwrite pictures that already exist\n"
    "  --help              show this text\n"
    "\n"
    "Exit status: 0 done, 1 nothing usable found or a write failed, 2 bad usage.\n";

// Lines go out as they come; on a terminal a progress line is kept below
// them on standard error, and nothing of it ever goes to a pipe or a file.
class ConsoleOutput : public Import::Output {
 public:
  explicit ConsoleOutput(bool terminal) : FTerminal(terminal) {}
  ~ConsoleOutput() override { progress(std::string()); }

  void print(const std::string& line) override {
    hide();
    std::fprintf(stdout, "%s\n", line.c_str());
    std::fflush(stdout);
    show();
  }
  void problem(const std::string& line) override {
    hide();
    std::fprintf(stderr, "%s\n", line.c_str());
    show();
  }
  void progress(const std::string& text) override {
    if (!FTerminal) return;
    hide();
    FLine = text.substr(0, 70);
    show();
  }

 private:
  void hide() {
    if (FTerminal && !FLine.empty()) std::fputs("\r\033[K", stderr);
  }
  void show() {
    if (FTerminal && !FLine.empty()) std::fputs(FLine.c_str(), stderr);
    std::fflush(stderr);
  }
  bool FTerminal;
  std::string FLine;
};

int usageError(const std::string& text) {
  std::fprintf(stderr, "q3a-tarvenol-import: %s\nTry 'q3a-tarvenol-import --help'.\n",
               text.c_str());
  return 2;
}

// Qt's own warnings (a JPEG it is asked to write, for one) would break into
// the run's lines; every failure is reported by the run itself.
void quietMessages(QtMsgType type, const QMessageLogContext&, const QString& text) {
  if (type == QtCriticalMsg || type == QtFatalMsg)
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

}  // namespace

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  qInstallMessageHandler(quietMessages);

  Import::Options options;
  bool iniGiven = false, optionsDone = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (optionsDone || arg.empty() || arg[0] != '-' || arg == "-") {
      options.folders.push_back(arg);
    } else if (arg == "--") {
      optionsDone = true;
    } else if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (arg == "--dry-run") {
      options.dryRun = true;
    } else if (arg == "--replace-pictures") {
      options.replacePictures = true;
    } else if (arg == "--ini" || arg.rfind("--ini=", 0) == 0) {
      if (iniGiven) return usageError("--ini given twice");
      if (arg == "--ini") {
        if (i + 1 >= argc) return usageError("--ini needs a file");
        options.ini = argv[++i];
      } else {
        options.ini = arg.substr(6);
      }
      if (options.ini.empty()) return usageError("--ini needs a file");
      iniGiven = true;
    } else {
      return usageError("unknown option " + arg);
    }
  }
  if (!iniGiven)
    options.ini =
        QFile::encodeName(Platform::exeFolder() + QStringLiteral("KORVENTA.INI")).toStdString();

  try {
    ConsoleOutput out(Platform::stderrIsTerminal());
    const Import::Outcome outcome = Import::run(options, out);
    out.progress(std::string());
    std::fprintf(stdout, "%s\n", Import::summary(outcome, options.dryRun).c_str());
    return outcome.exitCode();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "q3a-tarvenol-import: %s\n", e.what());
    return 1;
  }
}
