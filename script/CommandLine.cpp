// SPDX-License-Identifier: MIT
#include "script/CommandLine.h"

#include <algorithm>
#include <optional>

#include "cycle/RulesMode.h"

// Turns the chosen options into the launch string. One routine, commandLine, writes the commands
// for both the player's own game and a dedicated server, so the two differ only where withPlayer
// is asked; clientSlots, flagNumber and gameType work out the numbers it needs.
int clientSlots(const CommandLineInput& in) {
  int largest = 0;
  for (std::size_t s = 0; s < in.RedCount.size(); ++s)
    largest = std::max(largest, in.RedCount[s] + in.BlueCount[s]);
  // A largest line-up of 8 bots and one opposing human give 8 + 0 + 1 + 1 = 10; with neither bots
  // nor other humans the result is 8.
  return std::max(largest, 7) + in.SameTeamHumans + in.OpponentHumans + 1;
}

int flagNumber(bool manual, int number, const std::vector<std::pair<int, bool>>& boxes) {
  if (manual) return number;
  int sum = 0;
  // Boxes with bits 8 and 16 ticked give 24. The bits are added, not or-ed, so each bit may stand
  // in the list only once.
  for (const auto& [bit, ticked] : boxes)
    if (ticked) sum += bit;
  return sum;
}

int gameType(int rules, int maps) {
  const std::optional<RulesMode> mode = rulesMode(rules);
  // An empty mode equals none of these, so it falls through to the last line and the number goes
  // out unchanged.
  if (mode == RulesMode::Tournament) return maps > 1 ? 0 : 1;
  if (mode == RulesMode::TeamDeathmatch || mode == RulesMode::TeamMod) return 3;
  if (mode == RulesMode::CaptureTheFlag) return 4;
  return rules;
}

namespace {

// Writes up to 23 commands. With a launcher's 7 and the script's "+exec" that makes 31, the
// engine's limit, so another command here needs one taken out.
std::string commandLine(const CommandLineInput& in, bool withPlayer) {
  std::string out;
  auto set = [&out](const char* variable, const std::string& value) {
    out += " +set ";
    out += variable;
    out += ' ';
    out += value;
  };
  // The quotes keep a text with blanks together as one value.
  auto setQuoted = [&set](const char* variable, const std::string& value) {
    set(variable, "\"" + value + "\"");
  };
  auto number = [](int n) { return std::to_string(n); };
  auto flag = [](bool on) { return std::string(on ? "1" : "0"); };

  if (rulesMode(in.Rules) == RulesMode::TeamMod) set("fs_game", in.FsGame);
  // A rules number of kRulesModes or above sends no g_gametype at all.
  if (in.Rules < kRulesModes) set("g_gametype", number(gameType(in.Rules, in.Maps)));
  if (withPlayer) setQuoted("name", in.PlayerName);
  setQuoted("sv_hostname", in.ServerName);
  setQuoted("g_motd", in.Motd);
  set("g_teamAutoJoin", "0");
  set("com_hunkmegs", number(in.HunkMegs));
  set("sv_maxclients", number(clientSlots(in)));
  set("dmflags", number(flagNumber(in.DmManual, in.DmNumber, in.DmBoxes)));
  set("wpflags", number(flagNumber(in.WpManual, in.WpNumber, in.WpBoxes)));
  if (withPlayer) {
    setQuoted("model", in.Model);
    setQuoted("headmodel", in.Model);
  }
  // Team games dress the player in the team model.
  if (withPlayer && isTeamMode(rulesMode(in.Rules))) {
    setQuoted("team_model", in.Model);
    setQuoted("team_headmodel", in.Model);
  }
  set("sv_pure", flag(in.Pure));
  set("g_friendlyFire", flag(in.FriendlyFire));
  set("g_quadfactor", number(in.QuadFactor));
  set("g_doWarmup", flag(in.DoWarmup));
  set("g_warmup", number(in.Warmup));
  set("timelimit", number(in.TimeLimit));
  set("fraglimit", number(in.FragLimit));
  set("capturelimit", number(in.CaptureLimit));
  set("bot_nochat", flag(!in.BotChat));
  return out;
}

}  // namespace

std::string buildCommandLine(const CommandLineInput& in) { return commandLine(in, true); }

std::string buildServerCommandLine(const CommandLineInput& in) { return commandLine(in, false); }

std::string buildDemoCommandLine(const std::string& fsGame, const std::string& name) {
  std::string out;
  // "mod" and "duel" give " +set fs_game mod +demo duel".
  if (!fsGame.empty()) out += " +set fs_game " + fsGame;
  return out + " +demo " + name;
}
