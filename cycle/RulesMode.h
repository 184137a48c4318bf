// SPDX-License-Identifier: MIT
#pragma once
// The rules modes, in the order of the window's "Rules" group: a mode's number
// is its item index there and the value [Options] lastRules stores.
#include <optional>

enum class RulesMode { FreeForAll, Tournament, TeamDeathmatch, CaptureTheFlag, TeamMod };
inline constexpr int kRulesModes = 5;

// The mode of an item index; none outside 0 .. kRulesModes - 1 (no item selected).
constexpr std::optional<RulesMode> rulesMode(int index) {
  if (index < 0 || index >= kRulesModes) return std::nullopt;
  return static_cast<RulesMode>(index);
}

// The item index of a mode.
constexpr int rulesIndex(RulesMode mode) { return static_cast<int>(mode); }

// The team modes (a red and a blue list per map): Team Deathmatch, Capture the
// Flag and Team Mod. Free for all and Tournament are the individual modes.
constexpr bool isTeamMode(std::optional<RulesMode> mode) {
  return mode && *mode >= RulesMode::TeamDeathmatch;
}
