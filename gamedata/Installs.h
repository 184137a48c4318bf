// SPDX-License-Identifier: MIT
#pragma once
// The installs of the game that the program knows: where each keeps its
// program, its data and the home folder in which the engine reads a script.
// Finding them only looks at files; nothing is started or written.
#include <string>
#include <vector>

namespace Installs {

struct Install {
  std::string name;     // "OpenArena (Debian)", as the player is shown it
  std::string program;  // as [Options] gameprogram holds it: a program, maybe followed by arguments
  // The folders the engine reads its data from, in its order: the base data
  // first, the home data folder last (a later folder wins).
  std::vector<std::string> dataFolders;
  // The home data folder: where the engine finds a script given to +exec.
  std::string scriptFolder;
  bool quake3 = false;      // Quake III Arena's own data (not a stand-alone game)
  bool hasProgram = false;  // the program is there
};

// Where the system's and the user's files are. Tests put every system path
// below a folder of their own (root) and use a home of their own.
struct Places {
  std::string root;      // prefixed to every system path; empty for the real system
  std::string home;      // the user's home folder
  std::string dataHome;  // the user's data folder ($XDG_DATA_HOME, normally <home>/.local/share)
};
// The real system's places for the user running the program.
Places systemPlaces();

// Every install the program knows, whether it is there or not, Quake III's
// first: the engine's wrapper or the engine itself already chosen by what is
// installed, and the home folder by what exists.
std::vector<Install> knownInstalls(const Places& places);

// The known installs that are there: their program is there, and so is the
// game's own data, its pak0.pk3 in one of its data folders (for Quake III,
// baseq3/pak0.pk3; for OpenArena, baseoa/pak0.pk3). Maps in the home folder
// alone make no install. Quake III's first. None without a home folder.
std::vector<Install> findInstalls(const Places& places);
bool hasGameData(const Install& install);

// The install's data folders that are there, in the engine's order: what an
// import of the install reads.
std::vector<std::string> existingDataFolders(const Install& install);

// Whether a data folder holds a map: a maps/*.bsp in one of its pk3 archives
// or as a loose file.
bool holdsMap(const std::string& folder);
// Whether a folder holds pk3 archives.
bool holdsArchives(const std::string& folder);

// The install a folder belongs to: the one whose script folder or one of
// whose data folders it is; nullptr when none.
const Install* installOfFolder(const std::vector<Install>& installs, const std::string& folder);

}  // namespace Installs
