// SPDX-License-Identifier: MIT
#pragma once
// The cycle's model and its stored form (CycleStore::Cycle, the section
// [Cycle]) meet here: the model is stored as it is, and a stored cycle is
// brought into the model by name. A header of its own: the model and the
// stored form share the name Cycle, so code that names the stored one plainly
// (using CycleStore::Cycle) includes CycleStore.h alone.
#include <string>
#include <vector>

#include "cycle/Cycle.h"
#include "setups/CycleStore.h"

namespace CycleStore {

// The cycle as it is stored: the number of maps, the slot on show, and every
// slot's map, limits and line-ups with their levels; Tournament's bot with its
// level in Tournament only (in the other modes none is stored).
Cycle stored(const ::Cycle& cycle);
// Brings a stored cycle into `cycle`, whose rules are applied already, and
// returns the maps and bots left out (for droppedLine). `maps` are the maps
// the rules offer and `bots` the bots of the lists, both in catalogue order:
// a name not among them is left out, as place() leaves it out. The map
// count, the slot on show (when it is in use), each slot's map (when stored
// and offered), limits, line-ups within the rules' limits with their levels
// and Tournament's bot with its level (when stored) come from the stored
// cycle; every other level of a slot is forgotten, and a slot keeps its map
// and its Tournament's bot where none comes.
std::vector<std::string> load(::Cycle& cycle, const Cycle& stored,
                              const std::vector<std::string>& maps,
                              const std::vector<std::string>& bots);

}  // namespace CycleStore
