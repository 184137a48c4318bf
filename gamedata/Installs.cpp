// SPDX-License-Identifier: MIT
#include "gamedata/Installs.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QSysInfo>
#include <algorithm>
#include <iterator>

#include "gamedata/GameFiles.h"
#include "platform/Platform.h"

namespace Installs {
namespace {

QString qpath(const std::string& bytes) { return QFile::decodeName(bytes.c_str()); }
std::string bytesOf(const QString& path) { return QFile::encodeName(path).toStdString(); }

bool isFolder(const std::string& path) { return QFileInfo(qpath(path)).isDir(); }

bool isProgram(const std::string& path) {
  const QFileInfo info(qpath(path));
  return info.isFile() && info.isExecutable();
}

// A path inside the game with the engine's matching: letters without regard
// to case, '\' as '/'.
bool isMapFile(std::string_view path) {
  const std::string p = gamePath(path);
  return p.size() > 9 && p.rfind("maps/", 0) == 0 && p.find('/', 5) == std::string::npos &&
         p.compare(p.size() - 4, 4, ".bsp") == 0;
}

bool isArchiveName(const QString& name) {
  return name.endsWith(QLatin1String(".pk3"), Qt::CaseInsensitive);
}

// The first folder named `name` below `top`, at most `depth` levels down.
std::string findFolderNamed(const std::string& top, const QString& name, int depth) {
  if (!isFolder(top)) return std::string();
  std::vector<std::pair<QString, int>> queue{{qpath(top), 0}};
  for (std::size_t i = 0; i < queue.size(); ++i) {
    const auto [folder, level] = queue[i];
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& entry : entries) {
      if (entry.fileName() == name) return bytesOf(entry.filePath());
      if (level + 1 < depth) queue.emplace_back(entry.filePath(), level + 1);
    }
  }
  return std::string();
}

// A flatpak application: installed for the whole system or for the user.
bool flatpakInstalled(const Places& p, const std::string& id, std::string* files = nullptr) {
  const std::string tops[] = {p.root + "/var/lib/flatpak/app/" + id,
                              p.dataHome + "/flatpak/app/" + id};
  for (const std::string& top : tops) {
    if (!isFolder(top)) continue;
    if (files) *files = top + "/current/active/files";
    return true;
  }
  return false;
}

// ioquake3's client as its own installer and a build of its own name it.
std::string ioquake3Program() {
  const QString arch = QSysInfo::currentCpuArchitecture();
  if (arch == QLatin1String("i386")) return "ioquake3.x86";
  return "ioquake3." + arch.toStdString();
}

}  // namespace

Places systemPlaces() {
  Places p;
  // Both absolute, or both empty when the home folder is not known: then no
  // home folder of a game is looked at (nor made).
  p.home = bytesOf(Platform::userHome());
  p.dataHome = bytesOf(Platform::userDataHome());
  return p;
}

std::vector<Install> knownInstalls(const Places& p) {
  std::vector<Install> out;
  const std::string& r = p.root;

  // Debian's ioquake3 with the Quake III data that game-data-packager
  // installs; its wrapper where that is installed, else Debian's engine told
  // where the data is.
  {
    Install i;
    i.name = "Quake III Arena (Debian)";
    i.quake3 = true;
    const std::string wrapper = r + "/usr/games/quake3";
    const std::string engine = r + "/usr/lib/ioquake3/ioquake3";
    i.hasProgram = isProgram(wrapper) || isProgram(engine);
    i.program = isProgram(wrapper) ? wrapper
                                   : engine + " +set fs_basepath " + r + "/usr/share/games/quake3";
    i.scriptFolder = p.home + "/.q3a/baseq3";
    i.dataFolders = {r + "/usr/share/games/quake3/baseq3", i.scriptFolder};
    out.push_back(std::move(i));
  }
  // ioquake3's own installer, or a build of one's own put in its place. Newer
  // ioquake3 keeps the home data in the user's data folder.
  {
    Install i;
    i.name = "Quake III Arena (ioquake3)";
    i.quake3 = true;
    i.program = r + "/usr/local/games/quake3/" + ioquake3Program();
    i.hasProgram = isProgram(i.program);
    const std::string xdgHome = p.dataHome + "/Quake3/baseq3";
    i.scriptFolder = isFolder(xdgHome) ? xdgHome : p.home + "/.q3a/baseq3";
    i.dataFolders = {r + "/usr/local/games/quake3/baseq3", i.scriptFolder};
    out.push_back(std::move(i));
  }
  // ioquake3 from Flathub: the player's own copy of the data in the home
  // folder that the sandbox keeps.
  {
    Install i;
    i.name = "Quake III Arena (ioquake3 Flatpak)";
    i.quake3 = true;
    const std::string id = "org.ioquake3.ioquake3";
    i.program = r + "/usr/bin/flatpak run " + id;
    i.hasProgram = isProgram(r + "/usr/bin/flatpak") && flatpakInstalled(p, id);
    const std::string app = p.home + "/.var/app/" + id;
    const std::string xdgHome = app + "/data/Quake3/baseq3";
    i.scriptFolder = isFolder(xdgHome) ? xdgHome : app + "/.q3a/baseq3";
    i.dataFolders = {i.scriptFolder};
    out.push_back(std::move(i));
  }
  // OpenArena as Debian and Ubuntu package it.
  {
    Install i;
    i.name = "OpenArena (Debian)";
    i.program = r + "/usr/games/openarena";
    i.hasProgram = isProgram(i.program);
    i.scriptFolder = p.home + "/.openarena/baseoa";
    i.dataFolders = {r + "/usr/share/games/openarena/baseoa", i.scriptFolder};
    out.push_back(std::move(i));
  }
  // OpenArena from Flathub: its data inside the installed application, its
  // home inside the sandbox's home folder.
  {
    Install i;
    i.name = "OpenArena (Flatpak)";
    const std::string id = "ws.openarena.OpenArena";
    i.program = r + "/usr/bin/flatpak run " + id;
    i.scriptFolder = p.home + "/.var/app/" + id + "/.openarena/baseoa";
    std::string files;
    i.hasProgram = isProgram(r + "/usr/bin/flatpak") && flatpakInstalled(p, id, &files);
    if (i.hasProgram) {
      const std::string data = findFolderNamed(files, QStringLiteral("baseoa"), 4);
      if (!data.empty()) i.dataFolders.push_back(data);
    }
    i.dataFolders.push_back(i.scriptFolder);
    out.push_back(std::move(i));
  }
  return out;
}

std::vector<Install> findInstalls(const Places& p) {
  std::vector<Install> out;
  if (p.home.empty() || p.home.front() != '/') return out;
  for (Install& i : knownInstalls(p)) {
    if (i.hasProgram && hasGameData(i)) out.push_back(std::move(i));
  }
  std::stable_partition(out.begin(), out.end(), [](const Install& i) { return i.quake3; });
  return out;
}

std::vector<std::string> existingDataFolders(const Install& install) {
  std::vector<std::string> out;
  std::copy_if(install.dataFolders.begin(), install.dataFolders.end(), std::back_inserter(out),
               isFolder);
  return out;
}

bool hasGameData(const Install& install) {
  // The game's own first archive: maps in a home folder make no game.
  return std::any_of(install.dataFolders.begin(), install.dataFolders.end(),
                     [](const std::string& folder) {
                       return QFileInfo(qpath(folder + "/pak0.pk3")).isFile();
                     });
}

bool holdsMap(const std::string& folder) {
  if (!isFolder(folder)) return false;
  const QDir dir(qpath(folder));
  QDirIterator loose(dir.path() + QStringLiteral("/maps"), {QStringLiteral("*.bsp")}, QDir::Files);
  if (loose.hasNext()) return true;
  for (const QFileInfo& entry : dir.entryInfoList(QDir::Files, QDir::Name)) {
    if (!isArchiveName(entry.fileName())) continue;
    std::string error;
    const auto archive = GameArchive::open(bytesOf(entry.filePath()), error);
    if (!archive) continue;
    for (const GameArchive::Member& m : archive->members())
      if (!m.folder && isMapFile(m.name)) return true;
  }
  return false;
}

bool holdsArchives(const std::string& folder) {
  if (!isFolder(folder)) return false;
  const QStringList names = QDir(qpath(folder)).entryList(QDir::Files);
  return std::any_of(names.begin(), names.end(), isArchiveName);
}

const Install* installOfFolder(const std::vector<Install>& installs, const std::string& folder) {
  const QString wanted = QDir::cleanPath(qpath(folder));
  auto same = [&](const std::string& other) { return QDir::cleanPath(qpath(other)) == wanted; };
  for (const Install& i : installs)
    if (same(i.scriptFolder) || std::any_of(i.dataFolders.begin(), i.dataFolders.end(), same))
      return &i;
  return nullptr;
}

}  // namespace Installs
