// SPDX-License-Identifier: MIT
// q3a-tarvenol-import: fills the catalogue (KORVENTA.INI and its pictures)
// from the installed game's data folders. The work is done by Import::run;
// this is only the command line around it.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ConsolePlatform.h"
#include "platform/CataloguePath.h"
#include "platform/Platform.h"
#include "gamedata/Import.h"
#include "gamedata/Installs.h"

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
    "  --ini FILE          the catalogue to fill; pictures go into maps/ and players/\n"
    "                      beside it (default: the program's own KORVENTA.INI, beside\n"
    "                      this program when one is there, else in\n"
    "                      $XDG_DATA_HOME/q3a-tarvenol, ~/.local/share/q3a-tarvenol)\n"
    "  --dry-run           write nothing; print what would be added\n"
    "  --replace-pictures  overwrite pictures that already exist\n"
    "  --list-games        list the installed games the program knows and exit\n"
    "                      (status 1 when there is none)\n"
    "  -h, --help          show this text\n"
    "  -v, --version       show the program's version\n"
    "\n"
    "Exit status: 0 done, 1 nothing usable found or a write failed, 2 bad usage.\n";

// The length of the valid UTF-8 character at the start of `text`, or 0.
std::size_t utf8Length(std::string_view text) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char c = byte(0);
  std::size_t n = 0;
  char32_t code = 0;
  if (c >= 0xC2 && c <= 0xDF) {
    n = 2;
    code = c & 0x1F;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3;
    code = c & 0x0F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4;
    code = c & 0x07;
  } else {
    return 0;
  }
  if (text.size() < n) return 0;
  for (std::size_t i = 1; i < n; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
    code = (code << 6) | (byte(i) & 0x3F);
  }
  // Overlong forms, UTF-16 surrogates and code points beyond Unicode.
  if ((n == 3 && code < 0x800) || (n == 4 && code < 0x10000) || code > 0x10FFFF ||
      (code >= 0xD800 && code <= 0xDFFF))
    return 0;
  return n;
}

// A line as the terminal may be given it: names and texts from the game's
// files reach the messages, and a control character among them (an escape
// sequence in an archive's name) would clear or retitle the terminal. Every
// C0 and C1 control, DEL and every byte that is not part of a UTF-8
// character is written as \xNN; the rest, escapes made earlier included,
// stays as it is.
std::string terminalSafe(std::string_view line) {
  static const char hex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(line.size());
  auto escape = [&](unsigned char c) {
    out += "\\x";
    out += hex[c >> 4];
    out += hex[c & 15];
  };
  for (std::size_t i = 0; i < line.size();) {
    const auto c = static_cast<unsigned char>(line[i]);
    if (c < 0x80) {
      if (c < 0x20 || c == 0x7F)
        escape(c);
      else
        out += char(c);
      ++i;
      continue;
    }
    const std::size_t n = utf8Length(line.substr(i));
    // U+0080 to U+009F, the C1 controls, are 0xC2 0x80 to 0xC2 0x9F.
    const bool control = n == 2 && c == 0xC2 && static_cast<unsigned char>(line[i + 1]) < 0xA0;
    if (n == 0 || control) {
      for (std::size_t k = 0; k < std::max<std::size_t>(n, 1); ++k)
        escape(static_cast<unsigned char>(line[i + k]));
      i += std::max<std::size_t>(n, 1);
    } else {
      out.append(line.substr(i, n));
      i += n;
    }
  }
  return out;
}

// At most `bytes` bytes of the text, cut between characters.
std::string cutAt(const std::string& text, std::size_t bytes) {
  if (text.size() <= bytes) return text;
  std::size_t end = bytes;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end);
}

// Lines go out as they come; on a terminal a progress line is kept below
// them on standard error, and nothing of it ever goes to a pipe or a file.
// Every text is made safe for the terminal first.
class ConsoleOutput : public Import::Output {
 public:
  explicit ConsoleOutput(bool terminal) : FTerminal(terminal) {}
  ~ConsoleOutput() override { progress(std::string()); }

  void print(const std::string& line) override {
    hide();
    std::fprintf(stdout, "%s\n", terminalSafe(line).c_str());
    std::fflush(stdout);
    show();
  }
  void problem(const std::string& line) override {
    hide();
    std::fprintf(stderr, "%s\n", terminalSafe(line).c_str());
    show();
  }
  void progress(const std::string& text) override {
    if (!FTerminal) return;
    hide();
    FLine = cutAt(terminalSafe(text), 70);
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
  std::fprintf(stderr, "q3a-tarvenol-import: %s\n\n%s", terminalSafe(text).c_str(), kUsage);
  return 2;
}

// An argument as a string holding its bytes one to a character, and back:
// file names reach the import byte for byte, whatever their encoding.
QString fromBytes(const char* arg) { return QString::fromLatin1(arg); }
std::string toBytes(const QString& arg) { return arg.toLatin1().toStdString(); }

// Qt's own warnings (a JPEG it is asked to write, for one) would break into
// the run's lines; every failure is reported by the run itself.
void quietMessages(QtMsgType type, const QMessageLogContext&, const QString& text) {
  if (type == QtCriticalMsg || type == QtFatalMsg)
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

// Every known install that is there: its name, program, data and the folder
// where the game reads the script. Status 1 when there is none.
int listGames() {
  const std::vector<Installs::Install> installs = Installs::findInstalls(Installs::systemPlaces());
  for (const Installs::Install& i : installs) {
    std::string data;
    for (const std::string& folder : i.dataFolders) data += " " + folder;
    std::fprintf(stdout, "%s\n  program: %s\n  data:%s\n  script folder: %s\n",
                 terminalSafe(i.name).c_str(), terminalSafe(i.program).c_str(),
                 terminalSafe(data).c_str(), terminalSafe(i.scriptFolder).c_str());
  }
  if (installs.empty()) {
    // Without a home folder no game's home data is looked at: say why.
    const QString why = Platform::homeProblem();
    std::fprintf(stderr, "No game found.%s%s\n", why.isEmpty() ? "" : " ",
                 terminalSafe(why.toStdString()).c_str());
  }
  return installs.empty() ? 1 : 0;
}

}  // namespace

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  qInstallMessageHandler(quietMessages);

  QStringList args;
  for (int i = 0; i < argc; ++i) args << fromBytes(argv[i]);
  QCommandLineParser parser;
  const QCommandLineOption help = parser.addHelpOption();
  const QCommandLineOption version = parser.addVersionOption();
  const QCommandLineOption ini(QStringLiteral("ini"), QString(), QStringLiteral("FILE"));
  const QCommandLineOption dryRun(QStringLiteral("dry-run"));
  const QCommandLineOption replacePictures(QStringLiteral("replace-pictures"));
  const QCommandLineOption listGamesOption(QStringLiteral("list-games"));
  parser.addOptions({ini, dryRun, replacePictures, listGamesOption});
  if (!parser.parse(args)) return usageError(toBytes(parser.errorText()));
  if (parser.isSet(help)) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (parser.isSet(version)) {
    std::fputs("q3a-tarvenol-import " TARVENOL_VERSION "\n", stdout);
    return 0;
  }
  if (parser.isSet(listGamesOption)) return listGames();

  Import::Options options;
  options.dryRun = parser.isSet(dryRun);
  options.replacePictures = parser.isSet(replacePictures);
  for (const QString& folder : parser.positionalArguments())
    options.folders.push_back(toBytes(folder));
  const QStringList inis = parser.values(ini);
  if (inis.size() > 1) return usageError("--ini given twice");
  if (inis.isEmpty()) {
    // Without a home folder the program's own catalogue has no place.
    if (Platform::dataFolder().isEmpty()) {
      std::fprintf(stderr, "q3a-tarvenol-import: %s\n",
                   terminalSafe(Platform::homeProblem().toStdString()).c_str());
      return 1;
    }
    options.ini = QFile::encodeName(Platform::cataloguePath()).toStdString();
  } else {
    options.ini = toBytes(inis.first());
    if (options.ini.empty()) return usageError("--ini needs a file");
  }

  try {
    ConsoleOutput out(Platform::stderrIsTerminal());
    const Import::Outcome outcome = Import::run(options, out);
    out.progress(std::string());
    std::fprintf(stdout, "%s\n", Import::summary(outcome, options.dryRun).c_str());
    return outcome.exitCode();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "q3a-tarvenol-import: %s\n", terminalSafe(e.what()).c_str());
    return 1;
  }
}
