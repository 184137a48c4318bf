// SPDX-License-Identifier: MIT
#pragma once
// The rotation script: console variables that add and kick each map's bots
// and chain the maps through nextmap, so the game plays them in a cycle.
//
// Names, titles and map names are bytes exactly as in the catalogue; the
// script is a list of byte lines (no line ends) that are written unchanged.
//
// Each map's step changes the map first and only then kicks the previous
// map's bots. Kicks that run before "map" in the same command buffer leave
// queued prints and empty player entries for the player's client, which
// replays them once the new map has loaded and so wipes the names of the bots
// that took those slots. "map" keeps connected bots, so kicking them right
// after it is safe.
//
// In team rules the player joins the chosen side on every map: the script
// keeps "team red" (or blue) in `join`, and each map's step hands `vstr join`
// to the client's activeAction, which the client runs once it is in the new
// map. A "team" command sent earlier, while the map still loads, is dropped by
// the server without a word; joining the side one is already on does nothing.
//
// When a map of the cycle has a limit of its own, every map's step sets all
// three limits before its "map": the game keeps a value until it is changed,
// so a map without a limit of its own sets the Options page's back. Without
// any limit of a map's own the steps set none (the command line sets them).
//
// Recording every map sets cl_autoRecordDemo in the script, just before the
// first map starts: the launch's command line has no "+" command to spare.
#include <string>
#include <string_view>
#include <vector>

#include "cycle/MapLimits.h"

// A bot's own levels stand beside its name (same position); a level that is
// missing or not 1..5 means the bot plays at the group's skill.
struct ScriptSlot {
  std::string Map;                // the map's name, as the game knows it
  std::string Title;              // the map's catalogue title
  std::string TourneyBot;         // Tournament: the slot's one opponent
  int TourneyLevel = 0;           // Tournament: that bot's own level, 0 for the group's
  std::vector<std::string> Red;   // bots of the slot (the only list outside team rules), pick order
  std::vector<std::string> Blue;  // team rules: the blue bots, pick order
  std::vector<int> RedLevels;     // each red bot's own level
  std::vector<int> BlueLevels;    // each blue bot's own level
  MapLimits Limits;               // the map's own limits; capture counts in Capture the Flag only
};

struct ScriptInput {
  int Rules = 0;                  // 0 Free for all, 1 Tournament, 2..4 team rules; others: no body
  int Skill = 1;                  // the "Bot Skill" group's level 1..5, for bots without one
  std::vector<ScriptSlot> Slots;  // the maps of the cycle, in order (N = size)
  int StartMap = 1;               // number of the map the cycle starts with
  int Side = 0;                   // team rules: the player's side, 0 red, 1 blue
  int FragLimit = 0;              // the Options page's limits, for maps without their own
  int TimeLimit = 0;
  int CaptureLimit = 0;
  bool RecordDemos = false;       // the player's game records every map (cl_autoRecordDemo 1)
};

std::vector<std::string> buildScript(const ScriptInput& input);

// The comment line that names a map of the cycle: "// <MAP> - <title>". A
// control character of the title is written as a blank: a line end there
// would end the comment and run the rest of the title as a command.
std::string mapCommentLine(const ScriptSlot& slot);

// A map name as the comment lines show it: letters upper-cased byte by byte.
// Names that are valid UTF-8 have their ASCII letters upper-cased and every
// other byte kept; other names are taken as the single-byte Central European
// code page (Windows-1250), whose small letters become capitals.
std::string upperMapName(std::string_view name);
