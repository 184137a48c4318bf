// SPDX-License-Identifier: MIT
#include "gamedata/Import.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <optional>

#include "ini/IniFile.h"
#include "gamedata/GameFiles.h"
#include "platform/CatalogueLock.h"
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

namespace {

// What a run works on, fixed before anything is read from the game.
struct Plan {
  QString iniPath;  // absolute: a change of the working folder changes nothing
  QString home;     // the catalogue's folder, with a trailing separator
  IniFile ini;      // the catalogue as it stands, for its [Options] and the dry run
  // Everything written belongs to whoever owns the catalogue (or the folder
  // it goes in), also when the administrator runs the import.
  std::optional<FileOwner> owner;
  std::vector<std::string> folders;
};

// The run's plan, or none when it ends here (the outcome says how). A
// catalogue that cannot be written in place, and a folder, pipe or device,
// is refused before anything is read or written.
std::optional<Plan> plan(const Options& options, Output& out, Outcome& outcome) {
  const QString iniPath = QFileInfo(pathOf(options.ini)).absoluteFilePath();
  CurrentFile start;
  if (const QString why = readCurrentFile(iniPath, start, !options.dryRun); !why.isEmpty()) {
    out.problem(options.ini + ": cannot open the catalogue (" + why.toStdString() + ")");
    outcome.failed = true;
    return std::nullopt;
  }
  Plan plan{iniPath, QFileInfo(iniPath).absolutePath() + QLatin1Char('/'),
            IniFile::fromBytes(start.bytes.toStdString()),
            start.exists ? start.owner : ownerOfPlace(iniPath), options.folders};
  if (plan.folders.empty()) {
    const std::string base = Settings::read(plan.ini).baseq3dir;
    if (base.empty()) {
      out.problem(options.ini + ": no data folder given, and [Options] baseq3dir is empty");
      return std::nullopt;
    }
    plan.folders.push_back(base);
  }
  return plan;
}

// Reads every archive's directory of the folders into `files`, in the
// engine's order.
void readFolders(GameFiles& files, const std::vector<std::string>& folders, Output& out,
                 Outcome& outcome) {
  // An archive past the bounds of what may be inflated is refused in one line.
  files.onRefused([&](const std::string& archive, const std::string& why) {
    out.problem(shown(archive) + ": archive refused: " + why);
    ++outcome.skipped;
    ++outcome.archivesRefused;
  });
  std::vector<std::string> problems;
  for (const std::string& folder : folders)
    files.addFolder(folder, problems, [&](const std::string& archive, int n, int count) {
      out.progress("Reading " + shown(archive) + " (" + std::to_string(n) + " of " +
                   std::to_string(count) + ")");
    });
  out.progress(std::string());
  for (const std::string& line : problems) out.problem(line);
  outcome.skipped += int(problems.size());
  outcome.archivesRefused += int(problems.size());
}

// Merges the new maps and bots, and the settings given, into the catalogue.
// Others write it too (the window saves its settings into it, a second
// import, a hand edit): under the lock, the file as it is now takes the new
// names, and the whole file is replaced in one step. The lock is held for this
// alone, not while the archives are read. Returns the reason on failure.
// A cancel seen before the file is replaced leaves it as it was (`cancelled`).
std::string merge(const Plan& plan, const Found& found, const Options& options, Additions& add,
                  bool& cancelled) {
  if (const QString made = makeFoldersWhy(plan.home, plan.owner); !made.isEmpty())
    return "cannot make its folder " + QFile::encodeName(plan.home).toStdString() + ": " +
           made.toStdString();
  CatalogueLock lock(plan.iniPath);
  if (const QString why = lock.take(); !why.isEmpty()) return why.toStdString();
  CurrentFile now;
  if (const QString why = readCurrentFile(plan.iniPath, now); !why.isEmpty())
    return why.toStdString();
  add = newEntries(IniFile::fromBytes(now.bytes.toStdString()), found);
  if (add.maps.empty() && add.bots.empty() && options.settings.empty()) return std::string();
  std::string bytes = addEntries(now.bytes.toStdString(), add.maps, add.bots);
  if (!options.settings.empty()) {
    IniFile file = IniFile::fromBytes(std::move(bytes));
    for (const Entry& e : options.settings) file.setValue("Options", e.key, e.value);
    bytes = file.bytes();
  }
  if (options.cancel && options.cancel->load()) {
    cancelled = true;
    return std::string();
  }
  return replaceFile(plan.iniPath, QByteArray(bytes.data(), qsizetype(bytes.size())),
                     now.permissions, now.exists ? now.owner : plan.owner)
      .toStdString();
}

}  // namespace

Outcome run(const Options& options, Output& out) {
  Outcome outcome;
  const qint64 runStart = QDateTime::currentMSecsSinceEpoch();
  const auto stopped = [&] {
    if (!options.cancel || !options.cancel->load()) return false;
    outcome.cancelled = true;
    outcome.maps = outcome.bots = outcome.pictures = 0;
    return true;
  };

  const std::optional<Plan> planned = plan(options, out, outcome);
  if (!planned) return outcome;
  const Plan& p = *planned;

  GameFiles files(isWanted);
  files.setCancel(options.cancel);
  readFolders(files, p.folders, out, outcome);
  if (stopped()) return outcome;

  const Found found = readGameCatalogue(files, out, outcome.skipped);
  outcome.mapsRefused = found.mapsRefused;
  outcome.botsRefused = found.botsRefused;
  if (stopped()) return outcome;
  outcome.usable = !found.maps.empty() || !found.bots.empty();
  if (!outcome.usable) {
    std::string list;
    for (const std::string& folder : p.folders) list += (list.empty() ? "" : ", ") + folder;
    out.problem("No maps or bots found in " + list);
  }

  // The pictures: each map's levelshot, and each bot model's three portraits.
  const PicturesDone pictures = writePictures(files, found, p.home, options.dryRun,
                                             options.replacePictures, p.owner, out, runStart);
  // A cancel up to the catalogue's replacing takes the new pictures away
  // again: a cancelled run writes nothing.
  const auto removeMade = [&pictures] { removeMadePictures(pictures.made); };
  if (stopped()) {
    removeMade();
    return outcome;
  }
  outcome.pictures = pictures.written;
  outcome.skipped += pictures.skipped;
  outcome.picturesRefused = pictures.refused;
  outcome.placeholders = pictures.placeholders;
  outcome.failed = outcome.failed || pictures.failed;

  auto report = [&](const Additions& add) {
    for (const std::string& note : add.notes) out.problem(options.ini + ": " + note);
    outcome.skipped += int(add.notes.size());
    outcome.maps = int(add.maps.size());
    outcome.bots = int(add.bots.size());
  };
  if (options.dryRun) {
    const Additions add = newEntries(p.ini, found);
    report(add);
    for (const Entry& e : add.maps)
      out.print("would add [Maps] " + shown(e.key) + "=" + shown(e.value));
    for (const Entry& e : add.bots)
      out.print("would add [Bots] " + shown(e.key) + "=" + shown(e.value));
    return outcome;
  }
  if (!outcome.usable && options.settings.empty()) return outcome;

  // The catalogue last, so that it names maps and bots whose pictures are there.
  Additions add;
  bool cancelled = false;
  const std::string why = merge(p, found, options, add, cancelled);
  if (cancelled && stopped()) {
    removeMade();
    return outcome;
  }
  report(add);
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
  if (o.placeholders > 0) text += " (" + plural(o.placeholders, "placeholder", "placeholders") + ")";
  text += "; skipped " + std::to_string(o.skipped);
  if (o.skipped > 0) text += " (see above)";
  return text;
}

}  // namespace Import
