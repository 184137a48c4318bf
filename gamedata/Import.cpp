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

Outcome run(const Options& options, Output& out) {
  Outcome outcome;
  const qint64 runStart = QDateTime::currentMSecsSinceEpoch();
  const auto stopped = [&] {
    if (!options.cancel || !options.cancel->load()) return false;
    outcome.cancelled = true;
    outcome.maps = outcome.bots = outcome.pictures = 0;
    return true;
  };
  // Absolute from the start: a change of the working folder changes nothing.
  const QString iniPath = QFileInfo(pathOf(options.ini)).absoluteFilePath();
  const QString home = QFileInfo(iniPath).absolutePath() + QLatin1Char('/');

  // The catalogue as it stands, for its [Options] and the dry run. A file
  // that cannot be written in place, and a folder, pipe or device, is
  // refused before anything is read or written.
  CurrentFile start;
  if (const QString why = readCurrentFile(iniPath, start, !options.dryRun); !why.isEmpty()) {
    out.problem(options.ini + ": cannot open the catalogue (" + why.toStdString() + ")");
    outcome.failed = true;
    return outcome;
  }
  const IniFile ini = IniFile::fromBytes(start.bytes.toStdString());
  // Everything written belongs to whoever owns the catalogue (or the folder
  // it goes in), also when the administrator runs the import.
  const std::optional<FileOwner> owner = start.exists ? start.owner : ownerOfPlace(iniPath);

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
  files.setCancel(options.cancel);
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
  if (stopped()) return outcome;

  const Found found = readGameCatalogue(files, out, outcome.skipped);
  outcome.mapsRefused = found.mapsRefused;
  outcome.botsRefused = found.botsRefused;
  if (stopped()) return outcome;
  outcome.usable = !found.maps.empty() || !found.bots.empty();
  if (!outcome.usable) {
    std::string list;
    for (const std::string& folder : folders) list += (list.empty() ? "" : ", ") + folder;
    out.problem("No maps or bots found in " + list);
  }

  // The pictures: each map's levelshot, and each bot model's three portraits.
  const PicturesDone pictures = writePictures(files, found, home, options.dryRun,
                                             options.replacePictures, owner, out, runStart);
  // Once the pictures are all written, the run ends as it would have: the
  // catalogue's step is short.
  if (pictures.cancelled && stopped()) return outcome;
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
    const Additions add = newEntries(ini, found);
    report(add);
    for (const Entry& e : add.maps)
      out.print("would add [Maps] " + shown(e.key) + "=" + shown(e.value));
    for (const Entry& e : add.bots)
      out.print("would add [Bots] " + shown(e.key) + "=" + shown(e.value));
    return outcome;
  }
  if (!outcome.usable && options.settings.empty()) return outcome;

  // The catalogue last, so that it names maps and bots whose pictures are
  // there. Others write it too (the window saves its settings into it, a
  // second import, a hand edit): under the lock, the file as it is now takes
  // the new names, and the whole file is replaced in one step. The lock is
  // held for this alone, not while the archives are read.
  std::string why;
  Additions add;
  if (const QString made = makeFoldersWhy(home, owner); !made.isEmpty()) {
    why = "cannot make its folder " + QFile::encodeName(home).toStdString() + ": " +
          made.toStdString();
  } else {
    CatalogueLock lock(iniPath);
    why = lock.take().toStdString();
    CurrentFile now;
    if (why.empty()) why = readCurrentFile(iniPath, now).toStdString();
    if (why.empty()) {
      add = newEntries(IniFile::fromBytes(now.bytes.toStdString()), found);
      if (!add.maps.empty() || !add.bots.empty() || !options.settings.empty()) {
        std::string bytes = addEntries(now.bytes.toStdString(), add.maps, add.bots);
        if (!options.settings.empty()) {
          IniFile file = IniFile::fromBytes(std::move(bytes));
          for (const Entry& e : options.settings) file.setValue("Options", e.key, e.value);
          bytes = file.bytes();
        }
        why = replaceFile(iniPath, QByteArray(bytes.data(), qsizetype(bytes.size())),
                          now.permissions, now.exists ? now.owner : owner)
                  .toStdString();
      }
    }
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
