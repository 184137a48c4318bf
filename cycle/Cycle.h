// SPDX-License-Identifier: MIT
#pragma once
// The map cycle: the one record of what the cycle plays. For the whole cycle
// it holds the rules, the number of maps and the slot on show; for each of the
// kMapSlots slots the map, the red and the blue line-up, Tournament's bot and
// the map's own limits. Maps and bots are kept by name, as the catalogue's
// bytes, so that a catalogue that changes never moves a slot to another map or
// bot. Slots are numbered from 0 (the slot number less one).
//
// A line-up lists its bots in the order they were ticked, each bot once, and
// holds at most its limit under the rules: the red list 16 bots in Free for
// all and 1 in Tournament, each list 8 in the team modes; the individual modes
// have no blue list. A tick over the limit drops the oldest pick.
//
// A bot's own skill level (1..5; 0 is "as Bot Skill") belongs to the bot in
// one list of one slot, ticked or not: a level given before the tick stays
// with the tick, and Tournament's bot, which need not be ticked, shares its
// level with the red list. A bot unticked or dropped over the limit forgets
// its level; a rules switch that clears the line-ups forgets every level.
//
// Tournament's bot is the slot's duel opponent: the red list's highlighted
// bot, kept in every mode and played in Tournament.
//
// Operations on a slot outside 0 .. kMapSlots - 1 change nothing and read
// as an empty slot.
#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "cycle/MapLimits.h"
#include "cycle/MapSlots.h"
#include "cycle/RulesMode.h"

// A slot's two bot lists: red (the only one in Free for all and Tournament)
// and blue.
enum class Team { Red, Blue };

namespace BotLevel {
inline constexpr int kAsGroup = 0;  // plays at "Bot Skill"
inline constexpr int kLowest = 1;
inline constexpr int kHighest = 5;
constexpr bool isOwn(int level) { return level >= kLowest && level <= kHighest; }
}  // namespace BotLevel

// A bot of a line-up with its level.
struct Pick {
  std::string bot;
  int level = BotLevel::kAsGroup;
  bool operator==(const Pick&) const = default;
};

// The most bots a list holds under the rules.
constexpr int lineupLimit(RulesMode rules, Team team) {
  if (isTeamMode(rules)) return 8;
  if (team == Team::Blue) return 0;
  return rules == RulesMode::FreeForAll ? 16 : 1;
}

// What a switch from one rules mode to another changes.
struct RulesChange {
  // Every slot takes the first map the new rules offer. Team Deathmatch and
  // Team Mod offer the same maps: a switch between them keeps every map.
  bool mapsRefilled = false;
  // Every line-up and every level is cleared, and the new limits apply. The
  // line-ups survive a switch between team modes only.
  bool lineupsCleared = false;
  // One list per slot or two: the other group of modes.
  bool layoutChanged = false;
  bool operator==(const RulesChange&) const = default;
};

constexpr RulesChange rulesChange(RulesMode from, RulesMode to) {
  const bool sameMaps = (from == RulesMode::TeamDeathmatch && to == RulesMode::TeamMod) ||
                        (from == RulesMode::TeamMod && to == RulesMode::TeamDeathmatch);
  return {!sameMaps, !(isTeamMode(from) && isTeamMode(to)), isTeamMode(from) != isTeamMode(to)};
}

// What a tick changed.
struct TickResult {
  // The bot joined the line-up: false when it was there already, or for a
  // list the rules do not have.
  bool ticked = false;
  // The oldest pick, dropped because the tick went over the limit.
  std::optional<std::string> dropped;
  bool operator==(const TickResult&) const = default;
};

class Cycle {
 public:
  // Team Deathmatch (the window's own first rules), one map, slot 0 on show,
  // every slot without a map, a bot or a limit of its own.
  Cycle() = default;

  // ---- Rules ---------------------------------------------------------------
  RulesMode rules() const { return FRules; }
  int limit(Team team) const { return lineupLimit(FRules, team); }
  // Switches to `next`, coming from the rules applied now; `offered` is the
  // maps the new rules offer, in catalogue order (the first of them, or none,
  // is every slot's map when the maps are refilled).
  RulesChange switchRules(RulesMode next, const std::vector<std::string>& offered);
  // Applies `rules` in full, whatever applied before (at start and when a
  // setup is loaded): every map refilled, every line-up and level cleared.
  void applyRules(RulesMode rules, const std::vector<std::string>& offered);

  // ---- Maps ----------------------------------------------------------------
  // The number of maps in the cycle, 1 .. kMapSlots: slots 0 .. count - 1
  // are played. Slots beyond it keep everything they hold.
  int mapCount() const { return FMapCount; }
  // Held within 1 .. kMapSlots. When the slot on show falls beyond the
  // count, the last slot in use comes on show.
  void setMapCount(int count);
  int shownSlot() const { return FShown; }
  // Only a slot in use can be shown; false (nothing changes) for another.
  bool showSlot(int slot);
  // The slot's map; empty for none.
  const std::string& map(int slot) const;
  void setMap(int slot, std::string name);
  // The maps of slots 0, 1, … in order (random maps); the slots beyond the
  // names keep theirs.
  void setMaps(const std::vector<std::string>& names);
  const MapLimits& limits(int slot) const;
  // Each limit held within kLimitMinimum .. kLimitMaximum.
  void setLimits(int slot, const MapLimits& limits);

  // ---- Line-ups --------------------------------------------------------------
  // The picks in tick order, oldest first, each with its level.
  std::vector<Pick> lineup(int slot, Team team) const;
  bool isPicked(int slot, Team team, const std::string& bot) const;
  // Adds the bot behind the other picks; over the limit the oldest pick goes
  // and forgets its level. The bot keeps the level it has.
  TickResult tick(int slot, Team team, const std::string& bot);
  // Takes the bot out of the line-up, the picks behind it moving up, and
  // forgets its level; false when it was not picked.
  bool untick(int slot, Team team, const std::string& bot);
  // Both line-ups of the slot emptied and every level of the slot forgotten,
  // Tournament's too; Tournament's bot stays.
  void clearLineups(int slot);
  // The same for every slot.
  void clearAllLineups();

  // ---- Levels ----------------------------------------------------------------
  // The bot's level in that list of that slot, ticked or not.
  int level(int slot, Team team, const std::string& bot) const;
  // Sets a level 1..5, or 0 back to "Bot Skill"; false (nothing changes) for
  // any other value, an empty name or a slot outside the cycle's slots.
  bool setLevel(int slot, Team team, const std::string& bot, int level);

  // ---- Tournament ------------------------------------------------------------
  // The slot's duel opponent with its level (the red list's); empty for none.
  Pick tourney(int slot) const;
  void setTourneyBot(int slot, std::string bot);
  bool setTourneyLevel(int slot, int level);

  // ---- The catalogue ---------------------------------------------------------
  // Follows a catalogue read anew: `maps` are the maps the rules offer and
  // `bots` the bots of the lists (the team-capable ones), both in catalogue
  // order. A slot whose map is not among them takes the first (none when
  // there is none); bots that are not among them leave the line-ups with
  // their levels; a Tournament's bot that is not among them, or none, becomes
  // the first bot. Everything else stays.
  void followCatalogue(const std::vector<std::string>& maps, const std::vector<std::string>& bots);

  bool operator==(const Cycle&) const = default;

 private:
  // One list of a slot: the picks in tick order, and the levels of the bots
  // that have one of their own (1..5), ticked or not.
  struct List {
    std::vector<std::string> picks;
    std::map<std::string, int> levels;
    bool operator==(const List&) const = default;
  };
  struct Slot {
    std::string map;
    List red, blue;
    std::string tourney;
    MapLimits limits;
    bool operator==(const Slot&) const = default;
  };

  static bool valid(int slot) { return slot >= 0 && slot < kMapSlots; }
  List& list(int slot, Team team);
  const List& list(int slot, Team team) const;
  void refillMaps(const std::vector<std::string>& offered);

  RulesMode FRules = RulesMode::TeamDeathmatch;
  int FMapCount = 1;
  int FShown = 0;
  std::array<Slot, kMapSlots> FSlots{};
};
