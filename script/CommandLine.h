// SPDX-License-Identifier: MIT
#pragma once
// The launch arguments: one string of " +set <variable> <value>" commands
// that set up the server, the player and the limits. Texts are bytes and go
// in exactly as they stand (not trimmed, not escaped).
//
// The engine takes at most 31 "+" commands and glues any further one onto the
// 31st; a game's launcher may add its own (Debian's OpenArena adds 7), and the
// script's "+exec" comes last. So the string holds nothing the game would do
// anyway: cl_motd (the master server's message, which the engine asks for by
// default and Debian's OpenArena switches off) is left alone.
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "cycle/MapSlots.h"

struct CommandLineInput {
  int Rules = 0;  // 0..4; -1 when no rules item is selected
  int Maps = 1;   // maps in the cycle
  std::string FsGame, PlayerName, ServerName, Motd;
  int HunkMegs = 0;
  // Bots chosen per map slot, every slot.
  std::array<int, kMapSlots> RedCount{}, BlueCount{};
  int SameTeamHumans = 0, OpponentHumans = 0;
  // dmflags / wpflags: a number typed in by hand, or the bits of the ticked
  // boxes (each box: its bit, ticked or not).
  bool DmManual = false;
  int DmNumber = 0;
  std::vector<std::pair<int, bool>> DmBoxes;
  bool WpManual = false;
  int WpNumber = 0;
  std::vector<std::pair<int, bool>> WpBoxes;
  std::string Model;  // the game's model value of the player's model
  bool Pure = false, FriendlyFire = false, DoWarmup = false;
  bool BotChat = false;  // bots are allowed to talk: sent as bot_nochat 0
  // The player's game records every map: only the joining game's command line
  // carries it (the player's own game has it in the script).
  bool RecordDemos = false;
  int QuadFactor = 0, Warmup = 0, TimeLimit = 0, FragLimit = 0, CaptureLimit = 0;
};

// Client slots: the largest line-up of any slot (at least 7), the human
// players of both sides, and the player.
int clientSlots(const CommandLineInput& input);
// A flag set: the typed number, or the sum of the ticked boxes' bits.
int flagNumber(bool manual, int number, const std::vector<std::pair<int, bool>>& boxes);

// The game type: Tournament with more than one map is played as duels under
// Free-for-all rules, since a Tournament match that ends restarts its own map
// and never runs the cycle's next step.
int gameType(int rules, int maps);

// The player's own game, which is also the server: every option.
std::string buildCommandLine(const CommandLineInput& input);
// A dedicated server's options: the same without the player's own settings
// (name, model, headmodel, team_model, team_headmodel), which stay with the
// player's game that joins it.
std::string buildServerCommandLine(const CommandLineInput& input);

// The launch arguments that play a recorded demo: " +demo <name>", after
// " +set fs_game <mod>" for a demo of a mod folder (`fsGame` not empty). The
// name goes in as it stands: the caller makes sure the console takes it as
// one word.
std::string buildDemoCommandLine(const std::string& fsGame, const std::string& name);
