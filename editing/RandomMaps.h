// SPDX-License-Identifier: MIT
#pragma once
// "Random maps": a map for every slot of the cycle, drawn at random from the
// maps a rules mode offers.
#include <functional>
#include <string>
#include <vector>

#include "cycle/Cycle.h"

namespace RandomMaps {

// A value 0..count-1 from a generator of 0..32767, every value equally
// likely (draws that would favour the low values are drawn again).
int evenly(int count, const std::function<int()>& next);

// The maps of `slots` slots as positions in `offered` (a map list's items).
// Every different map is used once before any map comes again, and a map
// never follows itself when there is another to take. A name listed twice
// counts once (its first position). No maps offered, or no slots: empty.
std::vector<int> draw(const std::vector<std::string>& offered, int slots,
                      const std::function<int()>& next);

// "Random maps": the maps of the cycle's slots in use drawn anew from
// `offered` (the maps of the rules); the bots and the slots beyond the
// cycle's count stay.
void drawMaps(Cycle& cycle, const std::vector<std::string>& offered,
              const std::function<int()>& next);

// The different maps in `offered` (a name listed twice counts once).
int distinctMaps(const std::vector<std::string>& offered);

}  // namespace RandomMaps
