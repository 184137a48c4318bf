#include "gamedata/Import.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <optional>
#include <set>

#include "catalogue/IniFile.h"
#include "gamedata/GameFiles.h"
#include "platform/SafeFile.h"
#include "settings/Settings.h"

namespace Import {
namespace {

QString pathOf(const std::string& bytes) { return QFile::decodeName(bytes.c_str()); }

std::string plural(int n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

// ---- A whole run -------------------------------------------------------------------------

Outcome run(const Options& options, Output& out) {
  Outcome outcome;
  const QString iniPath = pathOf(options.ini);
  const QString home = QFileInfo(iniPath).absolutePath() + QLatin1Char('/');

  // The catalogue as it stands. A file that cannot be written in place is
  // refused before anything is written, as the settings save does.
  std::string old;
  std::optional<QFileDevice::Permissions> permissions;
  if (QFileInfo::exists(iniPath)) {
    QFile existing(iniPath);
    const auto mode = options.dryRun ? QIODevice::ReadOnly : QIODevice::ReadWrite;
    if (!existing.open(mode | QIODevice::ExistingOnly)) {
      out.problem(options.ini + ": cannot open the catalogue (" +
                  existing.errorString().toStdString() + ")");
      outcome.failed = true;
      return outcome;
    }
    const QByteArray bytes = existing.readAll();
    old.assign(bytes.constData(), std::size_t(bytes.size()));
    permissions = existing.permissions();
  }
  const IniFile ini = IniFile::fromBytes(old);

  std::vector<std::string> folders = options.folders;
  if (folders.empty()) {
    const std::string base = Settings::read(ini).baseq3dir;
    if (base.empty()) {
      out.problem(options.ini + ": no data folder given, and [Options] baseq3dir is empty");
      return outcome;
    }
    folders.push_back(base);
  }

  // Every archive's directory, in the engine's order.
  GameFiles files(isWanted);
  std::vector<std::string> problems;
  for (const std::string& folder : folders)
    files.addFolder(folder, problems, [&](const std::string& archive, int n, int count) {
      out.progress("Reading " + shown(archive) + " (" + std::to_string(n) + " of " +
                   std::to_string(count) + ")");
    });
  out.progress(std::string());
  for (const std::string& line : problems) out.problem(line);
  outcome.skipped += int(problems.size());

  const Found found = readGameCatalogue(files, out, outcome.skipped);
  outcome.usable = !found.maps.empty() || !found.bots.empty();
  if (!outcome.usable) {
    std::string list;
    for (const std::string& folder : folders) list += (list.empty() ? "" : ", ") + folder;
    out.problem("No maps or bots found in " + list);
  }

  // New names only, compared byte for byte as the program compares them.
  std::vector<Entry> maps, bots;
  {
    const std::vector<std::string> mapKeys = ini.keys("Maps"), botKeys = ini.keys("Bots");
    const std::set<std::string> knownMaps(mapKeys.begin(), mapKeys.end());
    const std::set<std::string> knownBots(botKeys.begin(), botKeys.end());
    for (const Map& map : found.maps)
      if (!knownMaps.count(map.name)) maps.push_back(mapEntry(map));
    for (const Bot& bot : found.bots)
      if (!knownBots.count(bot.name)) bots.push_back(botEntry(bot));
  }

  // The pictures: each map's levelshot, and each bot model's three portraits.
  const PicturesDone pictures =
      writePictures(files, found, home, options.dryRun, options.replacePictures, out);
  outcome.pictures = pictures.written;
  outcome.skipped += pictures.skipped;
  outcome.failed = outcome.failed || pictures.failed;

  // The catalogue last, so that it names maps and bots whose pictures are there.
  outcome.maps = int(maps.size());
  outcome.bots = int(bots.size());
  if (options.dryRun) {
    for (const Entry& e : maps)
      out.print("would add [Maps] " + shown(e.key) + "=" + shown(e.value));
    for (const Entry& e : bots)
      out.print("would add [Bots] " + shown(e.key) + "=" + shown(e.value));
    return outcome;
  }
  if (maps.empty() && bots.empty()) return outcome;
  const std::string bytesOut = addEntries(old, maps, bots);
  std::string why;
  if (!QDir().mkpath(home))
    why = "cannot make its folder";
  else
    why = replaceFile(iniPath, QByteArray(bytesOut.data(), qsizetype(bytesOut.size())), permissions)
              .toStdString();
  if (!why.empty()) {
    out.problem(options.ini + ": cannot write the catalogue (" + why + ")");
    outcome.failed = true;
    outcome.maps = outcome.bots = 0;
  }
  return outcome;
}

std::string summary(const Outcome& o, bool dryRun) {
  std::string text = dryRun ? "Would add " : "Added ";
  text += plural(o.maps, "map", "maps") + " and " + plural(o.bots, "bot", "bots");
  text += dryRun ? ", would write " : ", wrote ";
  text += plural(o.pictures, "picture", "pictures");
  text += "; skipped " + std::to_string(o.skipped);
  if (o.skipped > 0) text += " (see above)";
  return text;
}

}  // namespace Import
