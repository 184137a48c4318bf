// SPDX-License-Identifier: MIT
#pragma once
// Filling the catalogue from the installed game: the maps of its arena files,
// the bots of its bot files and their pictures, read from the game's data
// folders and added to KORVENTA.INI and to the maps/ and players/ folders
// beside it. Nothing here knows about widgets or the terminal.
#include <atomic>
#include <string>
#include <vector>

#include "gamedata/GameCatalogue.h"
#include "gamedata/Merge.h"
#include "gamedata/Pictures.h"

namespace Import {

// ---- A whole run -------------------------------------------------------------------------

struct Options {
  std::string ini;                   // the catalogue file (bytes of its path)
  std::vector<std::string> folders;  // data folders, later ones winning; none: [Options] baseq3dir
  bool dryRun = false;
  bool replacePictures = false;
  // [Options] values written together with the new names, in the same step
  // (the first start points the settings at the game it read). They are
  // written also when there is no new name.
  std::vector<Entry> settings;
  // Set from another thread, it stops the run within a fraction of a second;
  // the run then writes nothing more, takes back the pictures it wrote and
  // leaves the catalogue as it was.
  const std::atomic<bool>* cancel = nullptr;
};

struct Outcome {
  int maps = 0, bots = 0, pictures = 0;  // added or written (would be, in a dry run)
  int skipped = 0;
  // Of the skipped: archives refused (damaged, past a bound), maps and bots
  // refused or not added, and pictures the game has none of or that were
  // refused (each then has a placeholder).
  int archivesRefused = 0, mapsRefused = 0, botsRefused = 0, picturesRefused = 0;
  int placeholders = 0;     // pictures drawn because the game had no usable one
  bool usable = false;      // the game data offered at least one map or bot
  bool failed = false;      // a file could not be written
  bool cancelled = false;   // stopped by options.cancel; nothing was written
  // 0 done, 1 nothing usable found or a write failed.
  int exitCode() const { return failed || !usable ? 1 : 0; }
};

// Reads the game's data, writes the pictures, then, holding the catalogue's
// lock only for this, adds the new names to the catalogue as it is at that
// moment. What it writes or makes belongs to the catalogue's owner.
Outcome run(const Options& options, Output& out);
// "Added 58 maps and 31 bots, wrote 143 pictures; skipped 4 (see above)".
std::string summary(const Outcome& outcome, bool dryRun);

}  // namespace Import
