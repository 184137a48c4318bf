// SPDX-License-Identifier: MIT
#pragma once
// What the script and the launch arguments take from the cycle.
#include <functional>
#include <string>

#include "cycle/Cycle.h"
#include "script/CommandLine.h"
#include "script/ScriptBuilder.h"

// A map's catalogue title, by its name.
using MapTitleOf = std::function<std::string(const std::string& map)>;

// The script's input as far as the cycle gives it: the rules, the map it
// starts with (the slot on show), and each slot in use with its map, the
// map's title, its own limits, the line-ups with their levels and, in
// Tournament, the slot's bot with its level. The rest (the group's skill,
// the player's side, the Options page's limits) is the caller's.
ScriptInput scriptInput(const Cycle& cycle, const MapTitleOf& titleOf);

// The launch arguments' part of the cycle: the rules, the map count and the
// bots of every slot's line-ups.
void takeCycle(CommandLineInput& input, const Cycle& cycle);
