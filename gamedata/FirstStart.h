// SPDX-License-Identifier: MIT
#pragma once
// A new player's first start: the catalogue is filled from the installed game,
// and the settings point at that game, so that the window opens ready to play.
#include <QString>
#include <string>

#include "gamedata/Import.h"

class IniFile;
#include "gamedata/Installs.h"

namespace FirstStart {

// Whether this is a first start: the catalogue (as read; a missing file reads
// as empty) holds neither maps nor bots.
bool isFirstStart(const IniFile& catalogue);
// The same for the catalogue file at `ini`.
bool isFirstStart(const QString& ini);

// What filling the catalogue from the install takes: the import of its data
// folders that exist, written into `ini` together with the settings that
// point at the game (the base folder is its script folder, the game program
// its program, 128 MB of memory for the game, every match recorded).
Import::Options importOptions(const Installs::Install& install, const std::string& ini);

// Makes the install's script folder when it is missing (the engine makes it
// only once it has run). Returns an empty text when it is there, else what
// is wrong, naming the folder: a file or a link to nothing in its place is
// left alone and said so, and a folder that cannot be made gives the
// system's reason.
QString makeScriptFolder(const Installs::Install& install);

}  // namespace FirstStart
