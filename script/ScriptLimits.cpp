// SPDX-License-Identifier: MIT
#include "script/ScriptLimits.h"

#include <optional>
#include <string_view>

#include "cycle/ConsoleName.h"
#include "cycle/RulesMode.h"

namespace {

// The slot a script line belongs to: the map's line in the comment list, or
// a variable of that map (add_<k>, kick_<k>, m<k>); -1 for the others.
int slotOfLine(const ScriptInput& in, const std::string& line) {
  // Comment lines hold a map's name and title but no slot number, so each is rebuilt with
  // mapCommentLine and compared whole.
  for (std::size_t s = 0; s < in.Slots.size(); ++s)
    if (line == mapCommentLine(in.Slots[s])) return int(s);
  // For "set add_3pri ..." the head "set add_" matches, the digits give k = 3, and the 0-based
  // slot returned is 2.
  for (const std::string_view head : {"set add_", "set kick_", "set m"}) {
    if (line.compare(0, head.size(), head) != 0) continue;
    int k = 0;
    std::size_t i = head.size();
    // The bound on k keeps a long run of digits from overflowing the int: the loop stops once k
    // passes 1000, so k never exceeds 10009.
    for (; i < line.size() && line[i] >= '0' && line[i] <= '9' && k <= 1000; ++i) k = k * 10 + (line[i] - '0');
    // At least one digit must follow the head, and the number must be that of an existing map;
    // otherwise the next head is tried.
    if (i > head.size() && k >= 1 && k <= int(in.Slots.size())) return k - 1;
  }
  return -1;
}

std::string mapOf(const ScriptInput& in, int slot) {
  // A line of no particular map adds nothing, and the sentence around it still reads well.
  if (slot < 0) return std::string();
  return " for map " + std::to_string(slot + 1) + " of the cycle (" + in.Slots[std::size_t(slot)].Map + ")";
}

}  // namespace

// Walks the lines in order and reports the first breach. A line's own length is tested before it
// is added to the total, so an overlong line is reported as such even if it would also pass the
// script's limit.
ScriptLimitProblem scriptLimitProblem(const ScriptInput& in, const std::vector<std::string>& lines) {
  std::size_t size = 0;
  for (const std::string& line : lines) {
    if (line.size() > kLongestConsoleLine) {
      const int slot = slotOfLine(in, line);
      return {"The script's line" + mapOf(in, slot) + " is " + std::to_string(line.size()) +
                  " bytes long: the game reads at most " + std::to_string(kLongestConsoleLine) +
                  " bytes of a line and would run the rest as commands of their own. "
                  "Choose fewer bots or bots with shorter names for that map.",
              slot};
    }
    // The 2 stands for the CR LF that writeScriptFile puts after every line; the two must agree,
    // or the total no longer matches the file's size.
    size += line.size() + 2;
    // A script of exactly kLargestScript bytes still passes; one byte more is reported, at the
    // line that crossed the limit.
    if (size > kLargestScript) {
      const int slot = slotOfLine(in, line);
      return {"The script grows past " + std::to_string(kLargestScript) +
                  " bytes, the most the game runs, at its line" + mapOf(in, slot) +
                  ": the game would run none of it. Choose fewer maps or fewer bots.",
              slot};
    }
  }
  return {};
}

ScriptNameProblem scriptNameProblem(const ScriptInput& in) {
  const std::optional<RulesMode> rules = rulesMode(in.Rules);
  const bool team = isTeamMode(rules);
  // For other rules buildScript writes no map steps, so no name ends up in a command.
  if (rules != RulesMode::FreeForAll && rules != RulesMode::Tournament && !team) return {};
  for (std::size_t s = 0; s < in.Slots.size(); ++s) {
    const ScriptSlot& slot = in.Slots[s];
    // Wraps the console check for one name of the current slot; an empty optional means that the
    // name can stay.
    const auto refused = [&](const std::string& name, bool bot,
                             bool blue = false) -> std::optional<ScriptNameProblem> {
      // A missing name (no map chosen, no duel bot) is no name to split.
      std::string why = name.empty() ? std::string() : ConsoleName::problem(name);
      if (why.empty()) return std::nullopt;
      return ScriptNameProblem{name, bot, blue, std::move(why), int(s)};
    };
    if (auto problem = refused(slot.Map, false)) return *problem;
    if (rules == RulesMode::Tournament) {
      if (auto problem = refused(slot.TourneyBot, true)) return *problem;
      // A Tournament step uses the duel bot alone, so names left in Red and Blue must not block
      // the script.
      continue;
    }
    for (const std::string& bot : slot.Red)
      if (auto problem = refused(bot, true)) return *problem;
    // Blue is checked in team rules alone, since buildScript ignores it in Free for all.
    if (team)
      for (const std::string& bot : slot.Blue)
        if (auto problem = refused(bot, true, true)) return *problem;
  }
  return {};
}
