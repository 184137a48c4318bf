// SPDX-License-Identifier: MIT
#pragma once
// The map cycle as the window holds it, kept as plain data: the number of
// maps, the page on show and each slot's map with its line-ups, every bot by
// name with its own skill level. It is stored in the section [Cycle] of
// KORVENTA.INI (and of every setup file):
//
//   [Cycle]
//   maps=2              number of maps in the cycle
//   shown=1             the map page on show
//   map1=oa_dm1         slot 1's map, by name
//   red1=Sarge 1,Major  slot 1's red (or only) list in tick order; a level 1..5
//                       after a blank, none for a bot that follows "Bot Skill"
//   blue1=              slot 1's blue list, the same way
//   bot1=Tanisha 5      slot 1's Tournament bot (the highlighted one)
//   limits1=1,,8        slot 1's own fraglimit, timelimit and capturelimit; an
//                       empty field (or an empty value) for the Options page's
//   map2=...            and so on for every slot, numbered from 1
//
// In map and bot names a '%', ',', blank or control byte is written as %XX
// (hex), so every name reads back as it was.
// Reading keeps whatever is valid: an unknown key, a slot beyond the window's
// slots or a number that is not one is passed over; a level that is not
// 1..5 leaves the bot at the group's level, and a limit that is not a number
// from kLimitMinimum to kLimitMaximum is the Options page's.
#include <optional>
#include <string>
#include <vector>

#include "cycle/MapLimits.h"

class IniFile;

namespace CycleStore {

struct Bot {
  std::string name;
  int level = 0;  // 1..5 its own, 0 the group's
  bool operator==(const Bot&) const = default;
};

struct Slot {
  std::string map;             // empty: none stored
  std::vector<Bot> red, blue;  // tick order
  Bot tourney;                 // name empty: none
  MapLimits limits;            // the map's own limits
  bool operator==(const Slot&) const = default;
};

struct Cycle {
  int maps = 1;
  int shown = 1;
  std::vector<Slot> bySlot;  // the slots in order, kMapSlots of them
  bool operator==(const Cycle&) const = default;
};

// The section's name.
inline constexpr const char* kSection = "Cycle";

// The stored cycle, or nothing when the file has no [Cycle].
std::optional<Cycle> read(const IniFile& file);
// Writes every key of every slot (empty ones too, so nothing of an earlier
// save stays behind); every other line of the file stays as it was.
void write(IniFile& file, const Cycle& cycle);

// A stored cycle placed in the window's lists: positions instead of names.
struct PlacedBot {
  int item = -1;
  int level = 0;
  bool operator==(const PlacedBot&) const = default;
};
struct PlacedSlot {
  int map = -1;  // -1: the slot keeps the map it has
  std::vector<PlacedBot> red, blue;
  PlacedBot tourney;  // item -1: the highlight stays
  MapLimits limits;
  bool operator==(const PlacedSlot&) const = default;
};
struct Placement {
  int maps = 1;
  int shown = 1;
  std::vector<PlacedSlot> bySlot;
  // Maps and bots that are not in the lists any more, each named once, in
  // the order met.
  std::vector<std::string> dropped;
};
// Each slot's map among `maps` (the slot's list) and its bots among `bots`
// (the items of the bot lists); a list keeps at most its limit of bots
// (blueLimit 0: the rules have no blue lists), each bot once.
Placement place(const Cycle& cycle, const std::vector<std::string>& maps,
                const std::vector<std::string>& bots, int redLimit, int blueLimit);

// The status-bar line for dropped maps and bots; empty when none was.
std::string droppedLine(const std::vector<std::string>& dropped);

// The name coding of the list values.
std::string encodeName(const std::string& name);
std::string decodeName(const std::string& text);

}  // namespace CycleStore
