// SPDX-License-Identifier: MIT
#include "host/ServerPrograms.h"

#include <QFileInfo>
#include <QString>

namespace Host {

namespace {

bool endsWith(const std::string& text, const std::string& end) { return text.ends_with(end); }

}  // namespace

std::string serverProgramFor(const std::string& gameProgram,
                             const std::function<bool(const std::string&)>& exists) {
  if (gameProgram.empty()) return {};
  // A value that names no file but holds a blank is a program followed by
  // arguments of its own (a Flatpak's "flatpak run <id>"): no server known.
  if (gameProgram.find_first_of(" \t") != std::string::npos && !exists(gameProgram)) return {};
  const std::size_t slash = gameProgram.rfind('/');
  const std::string dir = slash == std::string::npos ? std::string() : gameProgram.substr(0, slash + 1);
  const std::string name = gameProgram.substr(dir.size());

  // Debian's launchers, and game-data-packager's for the retail game.
  if (gameProgram == "/usr/games/openarena") return "/usr/games/openarena-server";
  if (gameProgram == "/usr/games/quake3") return "/usr/games/quake3-server";
  if (name == "ioquake3") {
    if (!dir.empty() && exists(dir + "ioq3ded")) return dir + "ioq3ded";
    if (exists("/usr/games/ioq3ded")) return "/usr/games/ioq3ded";
    return "/usr/lib/ioquake3/ioq3ded";
  }
  // ioquake3's installer: "ioquake3.<arch>" beside "ioq3ded.<arch>".
  if (name.starts_with("ioquake3.")) return dir + "ioq3ded" + name.substr(8);

  if (exists(gameProgram + "-server")) return gameProgram + "-server";
  for (const char* server : {"ioq3ded", "ioq3ded.x86_64", "ioq3ded.x86", "ioq3ded.i386", "ioq3ded.arm64",
                             "ioq3ded.aarch64", "ioq3ded.armv7l"})
    if (exists(dir + server)) return dir + server;
  return {};
}

std::string serverProgramFor(const std::string& gameProgram) {
  return serverProgramFor(
      gameProgram, [](const std::string& path) { return QFileInfo(QString::fromStdString(path)).isFile(); });
}

std::string debianPackageOf(const std::string& program) {
  // Only a program under /usr can come from a package.
  if (!program.starts_with("/usr/")) return {};
  if (endsWith(program, "/openarena-server")) return "openarena-server";
  if (endsWith(program, "/quake3-server")) return "quake3-server";
  if (endsWith(program, "/ioq3ded")) return "ioquake3-server";
  return {};
}

}  // namespace Host
