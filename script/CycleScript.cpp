// SPDX-License-Identifier: MIT
#include "script/CycleScript.h"

// Copies the cycle's state into the plain inputs of the script and the launch string, so neither
// builder needs the cycle itself.
ScriptInput scriptInput(const Cycle& cycle, const MapTitleOf& titleOf) {
  ScriptInput in;
  in.Rules = rulesIndex(cycle.rules());
  // Slots count from 0 in the cycle but from 1 here: slot 2 on show gives 3.
  in.StartMap = cycle.shownSlot() + 1;
  for (int s = 0; s < cycle.mapCount(); ++s) {
    ScriptSlot slot;
    slot.Map = cycle.map(s);
    slot.Title = titleOf(slot.Map);
    slot.Limits = cycle.limits(s);
    if (cycle.rules() == RulesMode::Tournament) {
      const Pick duel = cycle.tourney(s);
      slot.TourneyBot = duel.bot;
      slot.TourneyLevel = duel.level;
    }
    // Bot and level are pushed together, so equal indexes in the two lists belong together.
    for (const Pick& pick : cycle.lineup(s, Team::Red)) {
      slot.Red.push_back(pick.bot);
      slot.RedLevels.push_back(pick.level);
    }
    for (const Pick& pick : cycle.lineup(s, Team::Blue)) {
      slot.Blue.push_back(pick.bot);
      slot.BlueLevels.push_back(pick.level);
    }
    in.Slots.push_back(std::move(slot));
  }
  return in;
}

void takeCycle(CommandLineInput& input, const Cycle& cycle) {
  input.Rules = rulesIndex(cycle.rules());
  input.Maps = cycle.mapCount();
  // Covers unused slots too, overwriting old counts, because clientSlots takes its maximum over
  // the whole arrays.
  for (int s = 0; s < kMapSlots; ++s) {
    input.RedCount[std::size_t(s)] = int(cycle.lineup(s, Team::Red).size());
    input.BlueCount[std::size_t(s)] = int(cycle.lineup(s, Team::Blue).size());
  }
}
