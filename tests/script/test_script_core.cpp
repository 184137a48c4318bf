// SPDX-License-Identifier: MIT
// The rotation script, the launch arguments, the argument splitter and the
// script file, checked as plain data.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <csignal>
#include <cstring>
#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>

#include "script/ArgSplit.h"
#include "script/CommandLine.h"
#include "script/CycleScript.h"
#include "script/DemoRecording.h"
#include "script/GameLaunch.h"
#include "script/ScriptBuilder.h"
#include "script/ScriptLimits.h"
#include "script/ScriptWriter.h"
#include "tests/support/FileSizeLimit.h"

namespace {

// Puts a line feed behind each entry, the last one too, so an empty entry shows as a blank line
// and a missing or extra entry changes the text. That is why the expected texts below end in "\n".
std::string joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += line + "\n";
  return out;
}

// The base input most tests start from: skill 4, two named maps, no bots, and everything not set
// here at its default. startMap counts from 1 while Slots counts from 0, so startMap 2 means
// Slots[1] and makes the script end in "vstr m2".
ScriptInput twoMaps(int rules, int startMap) {
  ScriptInput in;
  in.Rules = rules;
  in.Skill = 4;
  in.StartMap = startMap;
  in.Slots.resize(2);
  in.Slots[0].Map = "alpha";
  in.Slots[0].Title = "Alpha";
  in.Slots[1].Map = "bravo";
  in.Slots[1].Title = "Bravo Yard";
  return in;
}

// The seven lines that open a two-map script, closing blank included. Tests that index into
// buildScript's result count on this: with two maps the first line after the head is lines[7],
// with one map it is lines[6], since the head holds one comment line per map.
const char* const kHead =
    "//Script created by Q3A Tarvenol.\n"
    "//Enjoy the game!!!\n"
    "\n"
    "//This script circles next set of maps:\n"
    "// ALPHA - Alpha\n"
    "// BRAVO - Bravo Yard\n"
    "\n";

}  // namespace

// Map 1 has two bots, ticked Bolt before Ace, so sorting them would fail here; map 2 has ten, so
// its list splits into eight and two. Empty lists are still written as "", because each step runs
// both lists of its map by name. A step loads its map, kicks the bots of the map before, adds its
// own and then points nextmap at the following step.
TEST(BuildScript, FreeForAllWorkedExample) {
  ScriptInput in = twoMaps(0, 1);
  in.Slots[0].Red = {"Bolt", "Ace"};
  in.Slots[1].Red = {"Ace", "Bolt", "Cobra", "Dart", "Echo", "Flint", "Gale", "Hawk", "Iris", "Jade"};
  const std::vector<std::string> lines = buildScript(in);
  EXPECT_EQ(joined(lines),
            std::string(kHead) +
                "set add_1pri \"addbot Bolt 4;addbot Ace 4;\"\n"
                "set add_1sec \"\"\n"
                "set add_2pri \"addbot Ace 4;addbot Bolt 4;addbot Cobra 4;addbot Dart 4;addbot Echo "
                "4;addbot Flint 4;addbot Gale 4;addbot Hawk 4;\"\n"
                "set add_2sec \"addbot Iris 4;addbot Jade 4;\"\n"
                "\n"
                "set kick_1pri \"kick Bolt;kick Ace;\"\n"
                "set kick_1sec \"\"\n"
                "set kick_2pri \"kick Ace;kick Bolt;kick Cobra;kick Dart;kick Echo;kick Flint;kick "
                "Gale;kick Hawk;\"\n"
                "set kick_2sec \"kick Iris;kick Jade;\"\n"
                "\n"
                "set m1 \"map alpha; vstr kick_2pri; vstr kick_2sec; vstr add_1pri; vstr add_1sec; "
                "set nextmap \"vstr m2\"; \"\n"
                "set m2 \"map bravo; vstr kick_1pri; vstr kick_1sec; vstr add_2pri; vstr add_2sec; "
                "set nextmap \"vstr m1\"; \"\n"
                "\n"
                "vstr m1\n");
  // Six lines belong to each map: its comment, two add lists, two kick lists and its step. Nine
  // are fixed: four opening lines, four blank separators and the closing vstr. Two maps give 6 * 2
  // + 9 = 21.
  EXPECT_EQ(lines.size(), 6u * 2 + 9);
}

// The three team rules must give the same text, so rules does not show in the script itself.
// Starting at map 2 changes the last line alone: m1 and m2 keep their numbers and their order in
// the cycle.
TEST(BuildScript, TeamWorkedExampleForEveryTeamRules) {
  for (int rules : {2, 3, 4}) {
    ScriptInput in = twoMaps(rules, 2);
    in.Slots[0].Red = {"Ace", "Bolt"};
    in.Slots[0].Blue = {"Cobra"};
    in.Slots[1].Red = {"Dart"};
    in.Slots[1].Blue = {"Echo", "Flint"};
    EXPECT_EQ(joined(buildScript(in)),
              std::string(kHead) +
                  "set add_1r \"addbot Ace 4 red;addbot Bolt 4 red;\"\n"
                  "set add_1b \"addbot Cobra 4 blue;\"\n"
                  "set add_2r \"addbot Dart 4 red;\"\n"
                  "set add_2b \"addbot Echo 4 blue;addbot Flint 4 blue;\"\n"
                  "\n"
                  "set kick_1r \"kick Ace;kick Bolt;\"\n"
                  "set kick_1b \"kick Cobra;\"\n"
                  "set kick_2r \"kick Dart;\"\n"
                  "set kick_2b \"kick Echo;kick Flint;\"\n"
                  "\n"
                  "set join \"team red\"\n"
                  "\n"
                  "set m1 \"map alpha; vstr kick_2r; vstr kick_2b; vstr add_1r; vstr add_1b; set "
                  "activeAction vstr join; set nextmap \"vstr m2\"; \"\n"
                  "set m2 \"map bravo; vstr kick_1r; vstr kick_1b; vstr add_2r; vstr add_2b; set "
                  "activeAction vstr join; set nextmap \"vstr m1\"; \"\n"
                  "\n"
                  "vstr m2\n")
        << "rules " << rules;
  }
}

// The player's side is kept once and joined on every map; the individual
// rules have no side and leave activeAction alone.
TEST(BuildScript, PlayerJoinsTheChosenSideInTeamRulesOnly) {
  // Runs both sides under the individual rules too, where the side must leave no trace in the
  // script.
  for (int rules : {0, 1, 2, 3, 4}) {
    for (int side : {0, 1}) {
      ScriptInput in = twoMaps(rules, 1);
      in.Side = side;
      // Gives the Tournament run a bot to name in its steps; the other rules ignore it.
      in.Slots[0].TourneyBot = in.Slots[1].TourneyBot = "Ace";
      const std::string script = joined(buildScript(in));
      const bool team = rules >= 2;
      // The line feeds at both ends of the pattern make it match a whole line, so a join command
      // with anything before or after it would not count.
      EXPECT_EQ(script.find(side == 0 ? "\nset join \"team red\"\n" : "\nset join \"team blue\"\n") !=
                    std::string::npos,
                team)
          << rules << " " << side << "\n" << script;
      // Counts how many steps bind the join. Two maps must give two, one in each step, because a
      // binding in the first step alone would not prove that the second map sets it as well.
      std::size_t steps = 0;
      for (std::size_t at = script.find("set activeAction vstr join; set nextmap");
           at != std::string::npos; at = script.find("set activeAction vstr join", at + 1))
        ++steps;
      EXPECT_EQ(steps, team ? 2u : 0u) << rules << " " << side << "\n" << script;
      // No map or bot name of this input holds "join", so finding the word at all would mean that
      // a part of the team script slipped in.
      if (!team) {
        EXPECT_EQ(script.find("join"), std::string::npos) << script;
      }
    }
  }
}

// A duel has one bot a map, so there are no add and kick lists: the step names the bots directly.
// m1 kicks Bolt, the bot of the map before it in the circle, and then adds Ace; m2 does the
// reverse.
TEST(BuildScript, TournamentWorkedExample) {
  ScriptInput in = twoMaps(1, 1);
  in.Slots[0].TourneyBot = "Ace";
  in.Slots[1].TourneyBot = "Bolt";
  in.Slots[0].Red = {"Hawk"};  // ticks play no part in Tournament
  EXPECT_EQ(joined(buildScript(in)),
            std::string(kHead) +
                "set m1 \"map alpha; kick Bolt; addbot Ace 4; set nextmap \"vstr m2\"; \"\n"
                "set m2 \"map bravo; kick Ace; addbot Bolt 4; set nextmap \"vstr m1\"; \"\n"
                "\n"
                "vstr m1\n");
}

TEST(BuildScript, FreeForAllSplitsAfterEightPicks) {
  const std::vector<std::string> bots = {"B1", "B2", "B3", "B4", "B5",
                                         "B6", "B7", "B8", "B9"};
  // The picks sit on the edges of the split: none, exactly eight, which still leaves the second
  // list empty, and nine, where the ninth bot opens it.
  struct Case {
    std::size_t picks;
    const char* pri;
    const char* sec;
  } cases[] = {
      {0, "set add_1pri \"\"", "set add_1sec \"\""},
      {8, "set add_1pri \"addbot B1 4;addbot B2 4;addbot B3 4;addbot B4 4;addbot B5 4;addbot B6 "
          "4;addbot B7 4;addbot B8 4;\"",
       "set add_1sec \"\""},
      {9, "set add_1pri \"addbot B1 4;addbot B2 4;addbot B3 4;addbot B4 4;addbot B5 4;addbot B6 "
          "4;addbot B7 4;addbot B8 4;\"",
       "set add_1sec \"addbot B9 4;\""},
  };
  for (const Case& c : cases) {
    ScriptInput in = twoMaps(0, 1);
    in.Slots.resize(1);
    // Iterator offsets are signed, hence the cast of the unsigned count. The range takes the first
    // c.picks names, so 9 takes the whole array.
    in.Slots[0].Red.assign(bots.begin(), bots.begin() + long(c.picks));
    const std::vector<std::string> lines = buildScript(in);
    // One map gives 6 + 9 = 15 lines. The check stops the test when the count is wrong, since the
    // fixed indexes below would otherwise read another line or run past the end.
    ASSERT_EQ(lines.size(), 6u + 9) << c.picks;
    EXPECT_EQ(lines[6], c.pri) << c.picks;
    EXPECT_EQ(lines[7], c.sec) << c.picks;
    // The kick lists must split at the same place as the add lists: with nine picks B9 is added by
    // add_1sec and so has to be kicked by kick_1sec.
    EXPECT_EQ(lines[10], c.picks == 9 ? "set kick_1sec \"kick B9;\"" : "set kick_1sec \"\"");
    // One map: it kicks its own bots and comes back to itself.
    EXPECT_EQ(lines[12],
              "set m1 \"map alpha; vstr kick_1pri; vstr kick_1sec; vstr add_1pri; vstr add_1sec; "
              "set nextmap \"vstr m1\"; \"");
  }
}

// One input is changed step by step, so the order of the assignments matters: skill 1 and Ace stay
// in force when Rules goes from 0 to 3 and then to -1.
TEST(BuildScript, SkillOneEmptyBlueAndNoRules) {
  ScriptInput in = twoMaps(0, 1);
  in.Skill = 1;
  in.Slots[0].Red = {"Ace"};
  EXPECT_EQ(buildScript(in)[7], "set add_1pri \"addbot Ace 1;\"");
  in.Rules = 3;
  const std::vector<std::string> team = buildScript(in);
  EXPECT_EQ(team[7], "set add_1r \"addbot Ace 1 red;\"");
  EXPECT_EQ(team[8], "set add_1b \"\"");
  // In a two-map team script the add lists stand at 7 to 10, a blank at 11 and the kick lists from
  // 12, so 13 is the blue kick list of map 1. It is empty but still written.
  EXPECT_EQ(team[13], "set kick_1b \"\"");
  in.Rules = -1;
  // Without rules there are no lists and no steps. What is left is the head, one more blank line
  // and the start command, although no m1 was set.
  EXPECT_EQ(joined(buildScript(in)), std::string(kHead) + "\nvstr m1\n");
}

// Recording every map is one line just before the first map starts, in every
// rules mode; the launch's command line, at the engine's limit of "+"
// commands in Team Mod, stays as it is.
TEST(BuildScript, RecordingEveryMapSetsItBeforeTheFirstMap) {
  for (int rules : {0, 1, 2, 3, 4}) {
    for (int start : {1, 2}) {
      ScriptInput in = twoMaps(rules, start);
      in.Slots[0].Red = in.Slots[1].Red = {"Ace"};
      in.Slots[0].TourneyBot = in.Slots[1].TourneyBot = "Ace";
      // The script without recording serves as the expectation. With the one new line put in, the
      // comparison proves that nothing else moved or changed.
      std::vector<std::string> expected = buildScript(in);
      in.RecordDemos = true;
      const std::vector<std::string> lines = buildScript(in);
      // The insertion below goes in front of the last entry, so the test first makes sure that
      // this entry really is the start command.
      ASSERT_EQ(expected.back(), "vstr m" + std::to_string(start));
      expected.insert(expected.end() - 1, "set cl_autoRecordDemo 1");
      EXPECT_EQ(lines, expected) << rules << " " << start;
    }
  }
  // Both command lines are built before and after the tick, with the other fields untouched, so a
  // difference could come from RecordDemos alone.
  CommandLineInput launch;
  launch.Rules = 4;
  launch.FsGame = "freeze";
  const std::string unticked = buildCommandLine(launch);
  const std::string server = buildServerCommandLine(launch);
  launch.RecordDemos = true;
  EXPECT_EQ(buildCommandLine(launch), unticked);
  EXPECT_EQ(buildServerCommandLine(launch), server);
}

// The game's configuration read for the recording it keeps on: the last line
// that sets cl_autoRecordDemo counts, its value read as the engine's atoi.
TEST(DemoRecording, WhatTheGamesConfigurationSays) {
  // Values count by their leading whole number, and anything but 0 records: "-1" and " 7x" do,
  // "x7" and "0.9" read as 0 and do not. Names match in either case but only as a whole word, and
  // a mention inside a comment, an echo or a bind's quoted text sets nothing. A quote left open
  // still gives its value, a missing value does not.
  const struct {
    const char* config;
    bool records;
  } cases[] = {
      {"", false},
      {"seta cl_autoRecordDemo \"1\"\n", true},
      {"seta cl_autoRecordDemo \"0\"\n", false},
      {"SETA CL_AUTORECORDDEMO \"2\"\r\n", true},
      {"  set\tcl_autoRecordDemo 1 // by hand", true},
      {"cl_autoRecordDemo 1", true},
      {"seta cl_autoRecordDemo \"-1\"", true},
      {"seta cl_autoRecordDemo \" 7x\"", true},
      {"seta cl_autoRecordDemo \"x7\"", false},
      {"seta cl_autoRecordDemo \"0.9\"", false},
      {"seta cl_autoRecordDemo \"1", true},
      {"seta cl_autoRecordDemo", false},
      {"seta cl_autoRecordDemos \"1\"\nseta xcl_autoRecordDemo 1\n// seta cl_autoRecordDemo 1", false},
      {"seta cl_autoRecordDemo \"1\"\nseta cl_autoRecordDemo \"0\"\n", false},
      {"seta cl_autoRecordDemo \"0\"\nseta name \"x\"\nseta cl_autoRecordDemo 1\n", true},
      {"echo cl_autoRecordDemo 1\nbind r \"seta cl_autoRecordDemo 1\"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(configRecordsDemos(c.config), c.records) << c.config;

  QTemporaryDir dir;
  EXPECT_FALSE(folderRecordsDemos(dir.path()));  // no q3config.cfg
  EXPECT_FALSE(folderRecordsDemos(QString()));
  QFile file(dir.path() + "/q3config.cfg");
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("// generated by quake, do not modify\nseta cl_autoRecordDemo \"1\"\n");
  // Closing flushes the buffered text to disk; before that the function could still find an empty
  // file.
  file.close();
  EXPECT_TRUE(folderRecordsDemos(dir.path()));
  EXPECT_TRUE(folderRecordsDemos(dir.path() + "/"));
  // A FIFO in its place is never opened (opening it would wait for a writer).
  ASSERT_TRUE(QFile::remove(file.fileName()));
  // The ordinary file has to go first, because mkfifo fails when the path exists. If the function
  // did open the FIFO for reading, the test would hang here instead of failing, as nobody writes
  // to it.
  ASSERT_EQ(::mkfifo(QFile::encodeName(file.fileName()).constData(), 0600), 0);
  EXPECT_FALSE(folderRecordsDemos(dir.path()));
}

TEST(BuildScript, CommentUpperCasesMapNamesByteForByte) {
  // The upper-case byte is not at one fixed distance: \xe8 becomes \xc8, 0x20 lower, but \x9a
  // becomes \x8a, 0x10 lower. The letters e and a are written as \x65 and \x61 because a hex
  // escape swallows every hex digit that follows it.
  struct Case {
    std::string name, upper;
  } cases[] = {
      {"q3dm17_x", "Q3DM17_X"},
      {"\xe8\x65sk\xe1", "\xc8\x45SK\xc1"},           // single-byte: c caron, a acute
      {"\x9a\xb9\xbf\xf7\xdf", "\x8a\xa5\xaf\xf7\xdf"},  // s caron, a ogonek, z dot; sign and sharp s kept
      {"\xc4\x8d\x61", "\xc4\x8d\x41"},                // valid UTF-8: only ASCII letters change
  };
  for (const Case& c : cases) EXPECT_EQ(upperMapName(c.name), c.upper) << c.name;
  ScriptInput in = twoMaps(1, 1);
  in.Slots.resize(1);
  in.Slots[0].Map = "ma\xe8ka";
  in.Slots[0].TourneyBot = "Ace";
  const std::vector<std::string> lines = buildScript(in);
  // Upper case is for the comment line alone. The step below must keep the name's bytes as given,
  // or the map command would ask for a different name.
  EXPECT_EQ(lines[4], "// MA\xc8KA - Alpha");
  EXPECT_EQ(lines[6], "set m1 \"map ma\xe8ka; kick Ace; addbot Ace 4; set nextmap \"vstr m1\"; \"");
}

TEST(BuildScript, EachBotCarriesItsOwnLevelOrTheGroups) {
  // Free for all: levels follow their bots across the pri/sec split.
  ScriptInput in = twoMaps(0, 1);
  // With one map the cycle's previous map is the map itself, and the lists stand at lines[6] and
  // lines[7].
  in.Slots.resize(1);
  in.Slots[0].Red = {"B1", "B2", "B3", "B4", "B5", "B6", "B7", "B8", "B9", "B10"};
  // Levels go with Red by position and 0 means the group's level, here 4. B8 is the eighth entry
  // and gets 5, the last in the first list; B9 gets 2 and B10, past the end of the levels, gets 4,
  // both in the second list.
  in.Slots[0].RedLevels = {1, 0, 0, 0, 0, 0, 0, 5, 2};  // B10 has none listed
  std::vector<std::string> lines = buildScript(in);
  EXPECT_EQ(lines[6], "set add_1pri \"addbot B1 1;addbot B2 4;addbot B3 4;addbot B4 4;addbot B5 4;"
                      "addbot B6 4;addbot B7 4;addbot B8 5;\"");
  EXPECT_EQ(lines[7], "set add_1sec \"addbot B9 2;addbot B10 4;\"");

  // Team rules: each side its own levels; a value that is no level is the group's.
  in = twoMaps(2, 1);
  in.Slots.resize(1);
  in.Slots[0].Red = {"Ace", "Bolt"};
  in.Slots[0].RedLevels = {0, 3};
  in.Slots[0].Blue = {"Cobra"};
  // 7 is no level, so Cobra must be added with the group's 4 and not with the number as it stands.
  in.Slots[0].BlueLevels = {7};
  lines = buildScript(in);
  EXPECT_EQ(lines[6], "set add_1r \"addbot Ace 4 red;addbot Bolt 3 red;\"");
  EXPECT_EQ(lines[7], "set add_1b \"addbot Cobra 4 blue;\"");

  // Tournament: the duel's bot with its own level, else the group's.
  in = twoMaps(1, 2);
  // Two lower than the base input's skill, so that Bolt, who has no level of his own, shows "2"
  // and Ace's own 5 cannot be mistaken for it.
  in.Skill = 2;
  in.Slots[0].TourneyBot = "Ace";
  in.Slots[0].TourneyLevel = 5;
  in.Slots[1].TourneyBot = "Bolt";
  lines = buildScript(in);
  EXPECT_EQ(lines[7], "set m1 \"map alpha; kick Bolt; addbot Ace 5; set nextmap \"vstr m2\"; \"");
  EXPECT_EQ(lines[8], "set m2 \"map bravo; kick Ace; addbot Bolt 2; set nextmap \"vstr m1\"; \"");
}

// A map's own limits: once any map has one, every map's step starts with all
// three (its own, else the Options page's) in every rules mode; all else
// stays byte for byte. A capturelimit of a map's own counts in Capture the
// Flag only.
TEST(BuildScript, MapsOwnLimitsStartEveryStep) {
  // Stands for a limit the map does not set, which differs from a limit of 0: a zero is written
  // out, while none falls back to the Options page's number.
  const std::optional<int> none;
  struct Case {
    const char* name;
    int rules;
    // The three values are frag, time and capture limit, in that order. {20, 10, 8} in Free for
    // all gives "fraglimit 20; timelimit 10; capturelimit 5; ": its capture limit of 8 gives way
    // to the page's 5 outside Capture the Flag.
    MapLimits own1, own2;
    const char* step1;  // what m1 and m2 start with; "" for nothing
    const char* step2;
  } cases[] = {
      {"Free for all", 0, {}, {20, 10, 8},
       "fraglimit 30; timelimit 15; capturelimit 5; ", "fraglimit 20; timelimit 10; capturelimit 5; "},
      {"Tournament, a time alone", 1, {none, 3, none}, {},
       "fraglimit 30; timelimit 3; capturelimit 5; ", "fraglimit 30; timelimit 15; capturelimit 5; "},
      {"Team Deathmatch, a zero is a limit", 2, {0, none, none}, {},
       "fraglimit 0; timelimit 15; capturelimit 5; ", "fraglimit 30; timelimit 15; capturelimit 5; "},
      {"Capture the Flag", 3, {none, none, 1}, {none, 20, 2},
       "fraglimit 30; timelimit 15; capturelimit 1; ", "fraglimit 30; timelimit 20; capturelimit 2; "},
      {"Team Mod", 4, {7, none, 9}, {},
       "fraglimit 7; timelimit 15; capturelimit 5; ", "fraglimit 30; timelimit 15; capturelimit 5; "},
      {"a capture outside Capture the Flag", 2, {none, none, 9}, {}, "", ""},
      {"no limits of their own", 0, {}, {}, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptInput in = twoMaps(c.rules, 1);
    in.Slots[0].Red = in.Slots[1].Blue = {"Ace"};
    in.Slots[0].TourneyBot = in.Slots[1].TourneyBot = "Ace";
    // Built before the page's limits are filled in. The last two cases expect this same text
    // afterwards, which proves that the page's numbers alone put nothing into the script.
    const std::string plain = joined(buildScript(in));
    in.FragLimit = 30;
    in.TimeLimit = 15;
    in.CaptureLimit = 5;
    in.Slots[0].Limits = c.own1;
    in.Slots[1].Limits = c.own2;
    std::string expected = plain;
    // Puts the expected prefix right behind the opening quote of each step, in front of its map
    // command. An empty prefix leaves the step as it was. The limits have to come first in the
    // step because they are to hold for the map it loads.
    for (const auto& [step, head] : {std::pair{"set m1 \"", c.step1}, std::pair{"set m2 \"", c.step2}}) {
      const std::size_t at = expected.find(step);
      ASSERT_NE(at, std::string::npos);
      expected.insert(at + std::strlen(step), head);
    }
    EXPECT_EQ(joined(buildScript(in)), expected);
  }
  // As the line reads in the script.
  ScriptInput in = twoMaps(3, 1);
  in.Slots[1].Map = "q3dm7";
  in.Slots[1].Limits = {20, 10, 8};
  EXPECT_EQ(buildScript(in)[20].substr(0, 81),
            "set m2 \"fraglimit 20; timelimit 10; capturelimit 8; map q3dm7; vstr kick_1r; vstr");
}

// The cycle gives the script the maps in use with their titles, their own
// limits, the line-ups in tick order with their levels, Tournament's bot with
// its level and the map on show: the script the window's input gives.
TEST(BuildScript, TheCycleGivesItsPartOfTheInput) {
  // A map other than the two gets "?", which would show up in the compared text if the unused
  // third map reached the script.
  const MapTitleOf title = [](const std::string& map) {
    return map == "alpha" ? std::string("Alpha") : map == "bravo" ? std::string("Bravo Yard") : "?";
  };
  Cycle team;  // Team Deathmatch
  team.setMapCount(2);
  // Cycle counts slots from 0 and the script's start map counts from 1, so showing slot 1 must
  // come out as StartMap 2, the second argument of twoMaps below.
  team.showSlot(1);
  team.setMap(0, "alpha");
  team.setMap(1, "bravo");
  team.setMap(2, "charlie");  // not in use
  team.tick(0, Team::Red, "Bolt");
  team.tick(0, Team::Red, "Ace");
  // Ace was ticked second and gets level 3; Bolt has no level of his own. The expected levels are
  // therefore {0, 3}, in tick order like the names.
  team.setLevel(0, Team::Red, "Ace", 3);
  team.tick(0, Team::Blue, "Cobra");
  team.setLevel(0, Team::Blue, "Cobra", 5);
  team.tick(4, Team::Blue, "Dart");  // beyond the count: counted for the server's places only
  team.setLimits(1, {20, std::nullopt, 8});
  team.setTourneyBot(0, "Dart");  // plays in Tournament only
  ScriptInput expected = twoMaps(2, 2);
  expected.Slots[0].Red = {"Bolt", "Ace"};
  expected.Slots[0].RedLevels = {0, 3};
  expected.Slots[0].Blue = {"Cobra"};
  expected.Slots[0].BlueLevels = {5};
  expected.Slots[1].Limits = {20, std::nullopt, 8};
  ScriptInput in = scriptInput(team, title);
  // The skill is not part of what is tested here, so it is copied over; a difference between the
  // two scripts then comes from what the cycle supplied.
  in.Skill = expected.Skill;
  EXPECT_EQ(joined(buildScript(in)), joined(buildScript(expected)));
  EXPECT_EQ(in.Slots.size(), 2u);
  // Slot 0 of the cycle does hold a Tournament bot, Dart, but under team rules the input must
  // leave it out. The script text would not show this, so the field is checked itself.
  EXPECT_EQ(in.Slots[0].TourneyBot, "");

  Cycle duel;
  duel.applyRules(RulesMode::Tournament, {"alpha", "bravo"});
  duel.setMapCount(2);
  // Slot 0 gets no setMap call. The comparison needs it to hold "alpha" from the map list handed
  // to applyRules before.
  duel.setMap(1, "bravo");
  duel.tick(0, Team::Red, "Hawk");
  duel.setTourneyBot(0, "Ace");
  duel.setTourneyLevel(0, 5);
  duel.setTourneyBot(1, "Bolt");
  expected = twoMaps(1, 1);
  expected.Slots[0].TourneyBot = "Ace";
  expected.Slots[0].TourneyLevel = 5;
  expected.Slots[1].TourneyBot = "Bolt";
  // The tick is handed over even though a Tournament script ignores it, so the expectation carries
  // it too without changing the text.
  expected.Slots[0].Red = {"Hawk"};
  expected.Slots[0].RedLevels = {0};
  in = scriptInput(duel, title);
  in.Skill = expected.Skill;
  EXPECT_EQ(joined(buildScript(in)), joined(buildScript(expected)));
  EXPECT_EQ(in.Slots[0].TourneyLevel, 5);

  // The launch arguments count the bots of every slot.
  CommandLineInput launch;
  takeCycle(launch, team);
  EXPECT_EQ(launch.Rules, 2);
  EXPECT_EQ(launch.Maps, 2);
  // Starts at zero for each slot, so the comparison also proves that no other slot was counted.
  // blue[4] is 1 although the cycle has two maps: bots ticked beyond the count still take part in
  // the number of server places.
  std::array<int, kMapSlots> red{}, blue{};
  red[0] = 2;
  blue[0] = 1;
  blue[4] = 1;
  EXPECT_EQ(launch.RedCount, red);
  EXPECT_EQ(launch.BlueCount, blue);
}

// ---- Launch arguments --------------------------------------------------------

namespace {

// A full set of options that later tests change one at a time. Rules 2 becomes g_gametype 3, and
// the two ticked boxes 256 and 128 add up to dmflags 384. Ticked bot chat turns into bot_nochat 0,
// as the game's variable has the opposite sense.
CommandLineInput workedExample() {
  CommandLineInput in;
  in.Rules = 2;
  in.PlayerName = "Marvok";
  in.ServerName = "Frag Hall";
  in.Motd = "Tarvenol rules!";
  in.HunkMegs = 56;
  in.RedCount[0] = 3;
  in.BlueCount[0] = 3;
  // Slot 1 has the most bots, 4 + 4 = 8, against 6 in slot 0. The server needs places for the
  // fullest map and not for the sum: 8 bots, 1 human on the same team and 1 more give
  // sv_maxclients 10.
  in.RedCount[1] = 4;
  in.BlueCount[1] = 4;
  in.SameTeamHumans = 1;
  in.DmBoxes = {{256, true}, {128, true}, {64, false}, {512, false}, {1024, false}};
  in.WpBoxes = {{1, true},   {2, false},  {4, false},  {8, false},
                {16, false}, {32, false}, {64, false}, {128, false}};
  in.Model = "alpha/red";
  in.FriendlyFire = true;
  in.BotChat = true;
  in.QuadFactor = 3;
  in.Warmup = 35;
  in.TimeLimit = 15;
  in.FragLimit = 10;
  in.CaptureLimit = 20;
  return in;
}

const std::string kWorkedLine =
    " +set g_gametype 3 +set name \"Marvok\" +set sv_hostname \"Frag Hall\" +set "
    "g_motd \"Tarvenol rules!\" +set g_teamAutoJoin 0 +set com_hunkmegs 56 +set sv_maxclients 10 "
    "+set dmflags 384 +set wpflags 1 +set model \"alpha/red\" +set headmodel \"alpha/red\" +set "
    "team_model \"alpha/red\" +set team_headmodel \"alpha/red\" +set sv_pure 0 +set g_friendlyFire 1 +set g_quadfactor 3 +set g_doWarmup 0 +set g_warmup 35 +set "
    "timelimit 15 +set fraglimit 10 +set capturelimit 20 +set bot_nochat 0";

}  // namespace

TEST(BuildCommandLine, WorkedExample) { EXPECT_EQ(buildCommandLine(workedExample()), kWorkedLine); }

// Team games dress the player in team_model/team_headmodel; the individual
// rules keep model/headmodel only.
TEST(BuildCommandLine, TeamModelInTeamRulesOnly) {
  // The mod folder is set for each of the rules but appears for 4 alone, so the same input serves
  // them all.
  for (int rules : {-1, 0, 1, 2, 3, 4}) {
    CommandLineInput in = workedExample();
    in.Rules = rules;
    in.FsGame = "freeze";
    const std::string line = buildCommandLine(in);
    // Both patterns run on to the start of sv_pure, so a team model in the wrong rules would break
    // the match, as would any other option put between them.
    const std::string models =
        " +set model \"alpha/red\" +set headmodel \"alpha/red\" +set sv_pure";
    const std::string teamModels =
        " +set model \"alpha/red\" +set headmodel \"alpha/red\" +set team_model \"alpha/red\" "
        "+set team_headmodel \"alpha/red\" +set sv_pure";
    EXPECT_NE(line.find(rules >= 2 ? teamModels : models), std::string::npos) << rules << line;
    EXPECT_EQ(line.find("team_model") != std::string::npos, rules >= 2) << rules;
  }
}

// The engine joins its arguments with blanks (quoting those that hold one),
// splits the result at each "+" outside double quotes and keeps at most 31
// commands: a 32nd is glued onto the 31st. The longest launch, Team Mod with
// every option, through Debian's OpenArena launcher and its seven commands,
// must reach the engine as separate commands, the script's exec last.
TEST(BuildCommandLine, LongestLaunchStaysWithinTheEnginesCommands) {
  // Team Mod adds fs_game to the worked example's 22 settings, which with the exec makes 24
  // commands. The launcher's seven bring that to 31, exactly the limit: one more "+set" in the
  // launch line would glue the exec onto the command before it.
  CommandLineInput in = workedExample();
  in.Rules = 4;
  in.FsGame = "freeze";
  // These names hold both a plus and blanks. The blanks make the joining below put quotes around
  // them, and the quotes keep the plus from starting a command.
  in.PlayerName = "Player + One";
  in.ServerName = "Frag + Hall";
  in.Motd = "Tarvenol + bots";
  in.OpponentHumans = 3;
  in.DmManual = in.WpManual = true;
  in.DmNumber = 1984;
  in.WpNumber = 255;
  in.Pure = in.DoWarmup = true;
  std::vector<std::string> args = {"+set", "com_basegame", "baseoa", "+set", "fs_basepath",
                                   "/usr/lib/openarena", "+set", "com_homepath", ".openarena",
                                   "+set", "com_legacyprotocol", "71", "+set", "com_protocol", "71",
                                   "+set", "sv_master1", "dpmaster.deathmask.net", "+set",
                                   "cl_motd", "0"};
  for (std::string& arg : splitArguments(buildCommandLine(in) + " +exec tarvtest.cfg"))
    args.push_back(std::move(arg));
  std::string commandLine;
  // The splitter has taken the quotes off, so they are put back here in the engine's way, around
  // arguments that hold a blank. Every argument is followed by a blank, which is why the last
  // command is compared as "exec tarvtest.cfg " with one at its end.
  for (const std::string& arg : args)
    commandLine += (arg.find(' ') != std::string::npos ? "\"" + arg + "\"" : arg) + " ";
  std::vector<std::string> commands;
  bool quoted = false;
  // The plus itself is dropped and starts a new command; text before the first one belongs to
  // none. Quotes stay in the text and only switch whether a plus counts.
  for (char c : commandLine) {
    if (c == '"') quoted = !quoted;
    if (c == '+' && !quoted)
      commands.emplace_back();
    else if (!commands.empty())
      commands.back() += c;
  }
  EXPECT_LE(commands.size(), 31u);
  EXPECT_EQ(commands.back(), "exec tarvtest.cfg ");
  // If a plus inside a name had split it, the remainder, such as " One", would stand as a command
  // of its own and fail here.
  for (std::size_t i = 0; i + 1 < commands.size(); ++i)
    EXPECT_EQ(commands[i].rfind("set ", 0), 0u) << commands[i];
}

// A demo is played by its name, in the mod folder it was recorded in; the
// arguments reach the game as separate words.
TEST(BuildDemoCommandLine, ModFolderFirstThenTheDemo) {
  // Without a mod folder fs_game is left out altogether, not set to nothing. With one it precedes
  // +demo, because the demo is looked for in the folder that is set by then.
  const struct {
    std::string fsGame, name, line;
    std::vector<std::string> args;
  } cases[] = {
      {"", "20261215222740-localhost-oa_dm1.dm_71",
       " +demo 20261215222740-localhost-oa_dm1.dm_71",
       {"+demo", "20261215222740-localhost-oa_dm1.dm_71"}},
      {"freeze", "20261215222740-127.0.0.1.27960-oa_dm1.dm_68",
       " +set fs_game freeze +demo 20261215222740-127.0.0.1.27960-oa_dm1.dm_68",
       {"+set", "fs_game", "freeze", "+demo", "20261215222740-127.0.0.1.27960-oa_dm1.dm_68"}},
  };
  for (const auto& c : cases) {
    const std::string line = buildDemoCommandLine(c.fsGame, c.name);
    EXPECT_EQ(line, c.line);
    EXPECT_EQ(splitArguments(line), c.args) << line;
  }
}

TEST(BuildCommandLine, FragmentsThatVary) {
  struct Case {
    const char* what;
    // A plain function pointer is enough because the changes capture nothing. Each works on a
    // fresh copy of the worked example, so no case depends on the one before.
    void (*change)(CommandLineInput&);
    std::string expected;  // a part of the line
  } cases[] = {
      {"free for all", [](CommandLineInput& in) { in.Rules = 0; }, " +set g_gametype 0 +set name"},
      // A Tournament cycle of several maps is played as duels under Free-for-all rules.
      {"tournament, one map", [](CommandLineInput& in) { in.Rules = 1; },
       " +set g_gametype 1 +set name"},
      {"tournament, two maps",
       [](CommandLineInput& in) {
         in.Rules = 1;
         in.Maps = 2;
       },
       " +set g_gametype 0 +set name"},
      {"tournament, ten maps",
       [](CommandLineInput& in) {
         in.Rules = 1;
         in.Maps = 10;
       },
       " +set g_gametype 0 +set name"},
      {"team deathmatch, two maps", [](CommandLineInput& in) { in.Maps = 2; },
       " +set g_gametype 3 +set name"},
      {"no rules", [](CommandLineInput& in) { in.Rules = -1; }, " +set g_gametype -1 +set name"},
      {"ctf", [](CommandLineInput& in) { in.Rules = 3; }, " +set g_gametype 4 +set name"},
      {"team mod",
       [](CommandLineInput& in) {
         in.Rules = 4;
         in.FsGame = "freeze";
       },
       " +set fs_game freeze +set g_gametype 3 +set name \"Marvok\""},
      {"team mod without fs_game", [](CommandLineInput& in) { in.Rules = 4; },
       " +set fs_game  +set g_gametype 3"},
      {"no bots, no humans",
       [](CommandLineInput& in) {
         // With nobody to count the sum would be 1, but the number of places never goes below 8
         // here.
         in.RedCount = {};
         in.BlueCount = {};
         in.SameTeamHumans = 0;
       },
       " +set sv_maxclients 8 "},
      {"16 bots beyond the cycle",
       [](CommandLineInput& in) {
         // Slot 9 becomes the fullest: 16 bots, no humans and 1 more make 17. Slots count whether
         // or not the cycle reaches them.
         in.RedCount[9] = 16;
         in.SameTeamHumans = 0;
       },
       " +set sv_maxclients 17 "},
      {"8 red and 8 blue",
       [](CommandLineInput& in) {
         // 8 red and 8 blue bots of one slot are added together; with the example's one human and
         // 1 more that makes 18.
         in.RedCount[4] = 8;
         in.BlueCount[4] = 8;
       },
       " +set sv_maxclients 18 "},
      {"humans of both sides", [](CommandLineInput& in) { in.OpponentHumans = 3; },
       " +set sv_maxclients 13 "},
      {"dmflags by hand",
       [](CommandLineInput& in) {
         // A number typed by hand replaces the sum of the boxes, which would be 384, and is not
         // added to it. The wpflags boxes keep working on their own.
         in.DmManual = true;
         in.DmNumber = 1;
       },
       " +set dmflags 1 +set wpflags 1 "},
      {"no dmflags box",
       [](CommandLineInput& in) {
         for (auto& box : in.DmBoxes) box.second = false;
       },
       " +set dmflags 0 "},
      {"every box",
       [](CommandLineInput& in) {
         // The boxes are powers of two, so their sum is the flag number: 64 + 128 + 256 + 512 +
         // 1024 = 1984, and 1 up to 128 gives 255.
         for (auto& box : in.DmBoxes) box.second = true;
         for (auto& box : in.WpBoxes) box.second = true;
       },
       " +set dmflags 1984 +set wpflags 255 "},
      {"wpflags by hand",
       [](CommandLineInput& in) {
         in.WpManual = true;
         in.WpNumber = 77;
       },
       " +set wpflags 77 "},
      {"empty name and model",
       [](CommandLineInput& in) {
         // An empty text is still written as a pair of quotes, so that the setting keeps its
         // argument and the next word is not taken for it.
         in.PlayerName.clear();
         in.Model.clear();
       },
       " +set name \"\""},
      {"empty model", [](CommandLineInput& in) { in.Model.clear(); },
       " +set model \"\" +set headmodel \"\" "},
      {"quotes copied", [](CommandLineInput& in) { in.ServerName = "My \"best\" hall"; },
       " +set sv_hostname \"My \"best\" hall\" "},
      {"check boxes on",
       [](CommandLineInput& in) {
         in.Pure = true;
         in.FriendlyFire = false;
         in.DoWarmup = true;
       },
       " +set sv_pure 1 +set g_friendlyFire 0 +set g_quadfactor 3 +set g_doWarmup 1 "},
      {"negative numbers", [](CommandLineInput& in) { in.TimeLimit = -5; }, " +set timelimit -5 "},
      // "Bots are allowed to talk": ticked lets them talk.
      {"bots talk", [](CommandLineInput& in) { in.BotChat = true; }, " +set bot_nochat 0"},
      {"bots silent", [](CommandLineInput& in) { in.BotChat = false; }, " +set bot_nochat 1"},
  };
  for (const Case& c : cases) {
    CommandLineInput in = workedExample();
    c.change(in);
    const std::string line = buildCommandLine(in);
    // Most fragments reach into their neighbours or end in a blank, so a longer number, such as
    // 180 for 18, does not pass by accident.
    EXPECT_NE(line.find(c.expected), std::string::npos) << c.what << "\n" << line;
    EXPECT_EQ(line[0], ' ') << c.what;
  }
}

// ---- Argument splitter -------------------------------------------------------

TEST(SplitArguments, WindowsQuotingRules) {
  // Backslashes are special just before a quote: two stand for one, and an odd one left over makes
  // the quote plain text. Elsewhere they stay as they are. Inside quotes a doubled quote gives one
  // quote and the quoted part goes on, so "a""b" c is a"b and c. An empty pair of quotes is an
  // argument, blanks alone are none.
  struct Case {
    std::string line;
    std::vector<std::string> args;
  } cases[] = {
      {"", {}},
      {"   \t ", {}},
      {" +set name \"Marvok\"", {"+set", "name", "Marvok"}},
      {" +set sv_hostname \"Frag Hall\" +exec bu-hu.cfg",
       {"+set", "sv_hostname", "Frag Hall", "+exec", "bu-hu.cfg"}},
      {"a\tb  c", {"a", "b", "c"}},
      {"+set name \"\" x", {"+set", "name", "", "x"}},
      {"ab\"c d\"ef", {"abc def"}},
      {"\"My \"best\" hall\"", {"My best hall"}},
      {"\"a\"\"b\" c", {"a\"b", "c"}},
      {"\"a\"\"\"", {"a\""}},
      {"a\\\\b c\\d", {"a\\\\b", "c\\d"}},
      {"a\\\"b", {"a\"b"}},
      {"a\\\\\"b c\"", {"a\\b c"}},
      {"a\\\\\\\"b", {"a\\\"b"}},
      {"\"C:\\Quake III\\\\\" x", {"C:\\Quake III\\", "x"}},
      {"\"unterminated run", {"unterminated run"}},
      {"trailing\\", {"trailing\\"}},
  };
  for (const Case& c : cases) EXPECT_EQ(splitArguments(c.line), c.args) << c.line;
}

// ---- Script file and paths ---------------------------------------------------

TEST(ScriptFile, LinesEndInCrLfAndEveryByteSurvives) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("bu-hu.cfg"));
  const std::vector<std::string> lines = {"// MA\xc8KA - T\xe9tre", "", "vstr m1"};
  // An empty string means that the write worked; otherwise it is the reason. The lines hold single
  // bytes above 127, and each must come back as the same byte, not as its UTF-8 form of two.
  ASSERT_EQ(writeScriptFile(path, memoLines(lines)), QString());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), QByteArray("// MA\xc8KA - T\xe9tre\r\n\r\nvstr m1\r\n"));
  std::string all;
  // Includes the zero byte, CR and LF, so the way to the memo text and back has to be one-to-one
  // and must not stop at a zero or turn line ends into others.
  for (int b = 0; b < 256; ++b) all += char(b);
  EXPECT_EQ(memoBytes(memoLine(all)).toStdString(), all);
}

TEST(ScriptFile, FailedWriteLeavesTheOldScript) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("old.cfg"));
  {
    // The inner braces close the file, so the old script is on disk before the new write is tried.
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old\r\n");
  }
  // A file-size limit makes the write fail for every user, root included.
  QString reason;
  {
    // The two lines need 2 * (100 + 2) = 204 bytes and cannot fit into 16. The limit lives in
    // these braces alone, so that it is lifted again before the checks.
    const FileSizeLimit limit(16);
    reason = writeScriptFile(path, memoLines({std::string(100, 'x'), std::string(100, 'y')}));
  }
  EXPECT_FALSE(reason.isEmpty());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), QByteArray("old\r\n"));
  // After the failure the folder must hold the old script and nothing else, so no partly written
  // file may stay beside it.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("old.cfg")});

  // A folder that does not exist.
  EXPECT_FALSE(writeScriptFile(dir.filePath(QStringLiteral("none/x.cfg")), {}).isEmpty());
}

// The separator is an argument, so Windows paths can be checked on any system. The folder keeps
// its closing separator, and one at the end of the base makes no difference. The base's last part
// need not be baseq3, and an empty result means that no folder was found.
TEST(ScriptFile, GameFolderAndPaths) {
  struct Case {
    QString base, folder;
  } cases[] = {
      {QStringLiteral("/games/Quake III Arena/baseq3"), QStringLiteral("/games/Quake III Arena/")},
      {QStringLiteral("/games/Quake III Arena/baseq3/"), QStringLiteral("/games/Quake III Arena/")},
      {QStringLiteral("/games/Quake3"), QStringLiteral("/games/")},
      {QStringLiteral("/baseq3"), QStringLiteral("/")},
      {QStringLiteral("baseq3"), QString()},
      {QStringLiteral("/q3"), QString()},
      {QString(), QString()},
  };
  for (const Case& c : cases) EXPECT_EQ(gameFolderOf(c.base, QLatin1Char('/')), c.folder) << c.base.toStdString();
  EXPECT_EQ(gameFolderOf(QStringLiteral("C:\\Quake III Arena\\baseq3"), QLatin1Char('\\')),
            QStringLiteral("C:\\Quake III Arena\\"));
  EXPECT_EQ(gameFolderOf(QStringLiteral("C:\\"), QLatin1Char('\\')), QString());
  // The separator is added even when the base already ends in one. The doubled slash names the
  // same file, so the expected path keeps it.
  EXPECT_EQ(scriptPath(QStringLiteral("/q/baseq3/"), QStringLiteral("bu-hu"), QLatin1Char('/')),
            QStringLiteral("/q/baseq3//bu-hu.cfg"));
  // A bare program name is looked for in the game folder, while an absolute path is taken as it
  // is.
  EXPECT_EQ(gameProgramPath(QStringLiteral("ioquake3.x86_64"), QStringLiteral("/q")),
            QStringLiteral("/q/ioquake3.x86_64"));
  EXPECT_EQ(gameProgramPath(QStringLiteral("/usr/bin/q3"), QStringLiteral("/q")),
            QStringLiteral("/usr/bin/q3"));
}

TEST(ScriptFile, GameProgramAndItsOwnArguments) {
  QTemporaryDir dir;
  const QString folder = dir.path() + QStringLiteral("/");
  // Real files are needed because the result depends on what exists: "Quake 3" is there and counts
  // as one program with a blank in its name, while "no such" is not and becomes the program "no"
  // with the argument "such".
  for (const char* name : {"ioquake3.x86_64", "Quake 3"}) {
    QFile f(folder + QString::fromLatin1(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  struct Case {
    QString value, program;
    std::vector<std::string> arguments;
  } cases[] = {
      // A whole value that names a file is that program, blanks and all.
      {QStringLiteral("Quake 3"), folder + QStringLiteral("Quake 3"), {}},
      {folder + QStringLiteral("Quake 3"), folder + QStringLiteral("Quake 3"), {}},
      {QStringLiteral("ioquake3.x86_64"), folder + QStringLiteral("ioquake3.x86_64"), {}},
      // Otherwise a program and arguments of its own, split like the launch arguments.
      {QStringLiteral("/usr/bin/flatpak run ws.openarena.OpenArena"),
       QStringLiteral("/usr/bin/flatpak"),
       {"run", "ws.openarena.OpenArena"}},
      {QStringLiteral("/usr/lib/ioquake3/ioquake3 +set fs_basepath \"/usr/share/games/quake3\""),
       QStringLiteral("/usr/lib/ioquake3/ioquake3"),
       {"+set", "fs_basepath", "/usr/share/games/quake3"}},
      {QStringLiteral("ioquake3.x86_64 +set a b"), folder + QStringLiteral("ioquake3.x86_64"),
       {"+set", "a", "b"}},
      // A missing program alone stays as it is, so a warning names it.
      {QStringLiteral("nosuch"), folder + QStringLiteral("nosuch"), {}},
      {QStringLiteral("no such"), folder + QStringLiteral("no"), {"such"}},
  };
  for (const Case& c : cases) {
    const GameCommand command = gameCommand(c.value, folder);
    EXPECT_EQ(command.program, c.program) << c.value.toStdString();
    EXPECT_EQ(command.arguments, c.arguments) << c.value.toStdString();
  }
}

namespace {

// A cycle of `maps` maps whose every name and line-up is as long as asked:
// 16 bots a map outside team rules, eight a side in them.
ScriptInput fullCycle(int rules, int maps, std::size_t mapName, std::size_t title, std::size_t botName) {
  ScriptInput in;
  in.Rules = rules;
  in.Skill = 3;
  // Starts at the last map, so the closing vstr carries the highest step number, with two digits
  // from ten maps on.
  in.StartMap = maps;
  for (int k = 0; k < maps; ++k) {
    ScriptSlot slot;
    const std::string tag = std::to_string(k);
    // The number in front makes the map names differ, and the filling is shortened by its digits
    // to keep the length exact. mapName must be at least as long as the number, since the unsigned
    // subtraction would wrap around.
    slot.Map = tag + std::string(mapName - tag.size(), 'm');
    slot.Title = std::string(title, 't');
    slot.TourneyBot = std::string(botName, 'd');
    slot.TourneyLevel = 5;
    for (int j = 0; j < (rules >= 2 ? 8 : 16); ++j) {
      // The number tells the bots of a map apart, and the last letter tells neighbouring maps
      // apart. For botName 10, bot 3 of an odd map is "3bbbbbbbbx"; a number of two digits makes
      // the name one byte longer. botName must be at least 2.
      const std::string name = std::to_string(j) + std::string(botName - 2, 'b') + (k % 2 ? "x" : "y");
      slot.Red.push_back(name);
      slot.RedLevels.push_back(5);
      if (rules >= 2 && j < 8) {
        // The blue name gains a letter at the end and loses its first digit, so it stays as long
        // as the red one.
        slot.Blue.push_back(name + "B");
        slot.Blue.back().erase(0, 1);
        slot.BlueLevels.push_back(5);
      }
    }
    in.Slots.push_back(slot);
  }
  return in;
}

}  // namespace

// The longest names an import keeps (maps 54 bytes, titles 127, bots 63) on
// 32 maps with full line-ups stay within the game's limits in every rules
// mode, with room for a limits prefix on each map's step.
TEST(ScriptLimits, ThirtyTwoFullMapsOfTheLongestNamesFit) {
  for (int rules = 0; rules < 5; ++rules) {
    SCOPED_TRACE(rules);
    const ScriptInput in = fullCycle(rules, 32, 54, 127, 63);
    const std::vector<std::string> lines = buildScript(in);
    EXPECT_EQ(scriptLimitProblem(in, lines).text, "");
    std::size_t size = 0, longest = 0;
    for (const std::string& line : lines) {
      // The two extra bytes are the CR and LF that the file puts behind each line.
      size += line.size() + 2;
      // Lines that start with "set m" are the steps, and 60 bytes are kept free on them for the
      // limits. A prefix such as "fraglimit 30; timelimit 15; capturelimit 5; " takes 44.
      longest = std::max(longest, line.size() + (line.rfind("set m", 0) == 0 ? 60 : 0));
    }
    EXPECT_LE(longest, kLongestConsoleLine);
    // Beyond fitting, a quarter of the largest file must stay unused.
    EXPECT_LT(size, kLargestScript * 3 / 4);
  }
}

TEST(ScriptLimits, NamesTheMapAndTheLimitTheScriptWouldPass) {
  struct Case {
    const char* name;
    ScriptInput in;
    // Counts from 0, while the message counts from 1, so slot 2 reads "map 3". The value -2 marks
    // the case where the exact map is left open.
    int slot;
    std::string says;
  };
  std::vector<Case> cases;
  {
    ScriptInput in = fullCycle(2, 4, 10, 10, 10);
    // Seven names of 10 bytes and this one pass 1023 in both lists: the shorter one, kick_3b, has
    // 7 * 16 + 906 bytes of commands and 14 around them, 1032 in all.
    in.Slots[2].Blue[7] = std::string(900, 'z');  // add_3b and kick_3b
    cases.push_back({"a bot list's line", in, 2, "line for map 3 of the cycle (2mmmmmmmmm) is "});
  }
  {
    ScriptInput in = fullCycle(0, 6, 10, 10, 10);
    // The comment's fixed part is "// ", the name of 10 bytes and " - ", 16 in all, so the line is
    // 16 + 1100 = 1116 bytes long.
    in.Slots[4].Title = std::string(1100, 't');  // the map's comment line
    cases.push_back({"a title's comment line", in, 4, "line for map 5 of the cycle (4mmmmmmmmm) is 1116 bytes long: the game reads at most 1023 bytes"});
  }
  {
    ScriptInput in = fullCycle(1, 3, 10, 10, 10);
    // m1 adds this bot and m2 kicks it, so both steps grow too long. The report must name map 1.
    in.Slots[0].TourneyBot = std::string(1000, 'd');  // m1 and m2 name it
    cases.push_back({"a duel's step", in, 0, "map 1 of the cycle (0mmmmmmmmm)"});
  }
  {
    // Bots of 100 bytes and titles of 900: about 4,700 bytes a map.
    ScriptInput in = fullCycle(0, 32, 54, 900, 100);
    // No single line is too long here: a comment takes 3 + 54 + 3 + 900 = 960 bytes and a list
    // about 900, so the total is what fails.
    cases.push_back({"the whole file", in, -2, "grows past 131071 bytes, the most the game runs, at its line for map "});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ScriptLimitProblem problem = scriptLimitProblem(c.in, buildScript(c.in));
    EXPECT_NE(problem.text.find(c.says), std::string::npos) << problem.text;
    // The script groups its lines by kind and not by map, so the total is passed somewhere among
    // the kick lists. The test accepts any slot from 20 up instead of tying itself to the exact
    // byte count.
    if (c.slot >= -1) EXPECT_EQ(problem.slot, c.slot);
    else EXPECT_GE(problem.slot, 20);
  }
  // Exactly at the limits: a line of 1023 bytes and nothing more is taken.
  ScriptInput edge = fullCycle(0, 1, 10, 10, 10);
  // The fixed part is 16 bytes, so a title of 1023 - 16 = 1007 fills the line exactly. One more
  // letter makes 1024 and must be reported for slot 0.
  const std::size_t lineFixed = std::string("// 0MMMMMMMMM - ").size();
  edge.Slots[0].Title = std::string(kLongestConsoleLine - lineFixed, 't');
  EXPECT_EQ(scriptLimitProblem(edge, buildScript(edge)).text, "");
  edge.Slots[0].Title += 't';
  EXPECT_EQ(scriptLimitProblem(edge, buildScript(edge)).slot, 0);
}

// A name the game's console would split never reaches a script: the first one
// the script would use is named, with its map, whichever list it is in.
TEST(ScriptNames, NamesTheFirstNameTheConsoleWouldSplit) {
  struct Case {
    const char* name;
    int rules;
    std::function<void(ScriptInput&)> edit;
    std::string refused;  // "" when every name is fine
    bool bot, blue;
    // Counts from 0; the rows without a refused name carry -1, which is not compared.
    int slot;
    std::string why;
  };
  const Case cases[] = {
      {"fine names", 2, [](ScriptInput&) {}, "", false, false, -1, ""},
      {"a map with ';'", 0, [](ScriptInput& in) { in.Slots[1].Map = "oa_dm1;echo PWNED"; },
       "oa_dm1;echo PWNED", false, false, 1, "holds ';'"},
      {"a bot with ';'", 0, [](ScriptInput& in) { in.Slots[2].Red[3] = "Evil;quit"; },
       "Evil;quit", true, false, 2, "holds ';'"},
      {"a bot with '\"'", 3, [](ScriptInput& in) { in.Slots[0].Blue[1] = "Q\"uote"; },
       "Q\"uote", true, true, 0, "holds '\"'"},
      {"a line end", 2, [](ScriptInput& in) { in.Slots[0].Red[0] = "Two\rLines"; },
       "Two\rLines", true, false, 0, "control character"},
      {"a blank", 0, [](ScriptInput& in) { in.Slots[0].Map = "two words"; }, "two words", false,
       false, 0, "blank"},
      {"a comment", 4, [](ScriptInput& in) { in.Slots[1].Red[0] = "a//b"; }, "a//b", true, false,
       1, "\"//\""},
      {"a star comment", 4, [](ScriptInput& in) { in.Slots[1].Red[0] = "a/*b"; }, "a/*b", true,
       false, 1, "\"/*\""},
      {"a byte from 128 up", 1, [](ScriptInput& in) { in.Slots[2].TourneyBot = "Zo\xc3\xab"; },
       "Zo\xc3\xab", true, false, 2, "outside ASCII"},
      // Only what the script uses: Free for all has no blue line-up, the
      // duel only its one bot; a single '/' is no comment.
      {"blue outside team rules", 0, [](ScriptInput& in) { in.Slots[0].Blue = {"Evil;quit"}; },
       "", false, false, -1, ""},
      {"line-ups in Tournament", 1, [](ScriptInput& in) { in.Slots[0].Red[0] = "Evil;quit"; },
       "", false, false, -1, ""},
      {"a single slash", 0, [](ScriptInput& in) { in.Slots[0].Map = "maps/x"; }, "", false,
       false, -1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Three maps of plain names, so the one that the edit puts in is the only candidate for a
    // refusal.
    ScriptInput in = fullCycle(c.rules, 3, 10, 10, 10);
    c.edit(in);
    const ScriptNameProblem problem = scriptNameProblem(in);
    EXPECT_EQ(problem.name, c.refused);
    // Without a refused name there is nothing for the other fields to describe, so they are left
    // unchecked.
    if (c.refused.empty()) continue;
    EXPECT_EQ(problem.bot, c.bot);
    EXPECT_EQ(problem.blue, c.blue);
    EXPECT_EQ(problem.slot, c.slot);
    EXPECT_NE(problem.why.find(c.why), std::string::npos) << problem.why;
  }
}

// A title's line end would end its comment line and run the rest as a
// command: the comment shows it as a blank.
TEST(ScriptNames, ATitleNeverLeavesItsCommentLine) {
  ScriptInput in = fullCycle(0, 2, 10, 10, 10);
  // Each control character turns into exactly one blank, the closing \x01 too, which is why the
  // expected line ends in a blank. The words stay, now as harmless text of the comment.
  in.Slots[1].Title = "Nice\rquit\nmap x\x01";
  const std::vector<std::string> lines = buildScript(in);
  EXPECT_NE(std::find(lines.begin(), lines.end(), "// 1MMMMMMMMM - Nice quit map x "), lines.end());
  // buildScript returns lines without their ends, so a CR or LF inside any of them would become an
  // additional line once the file is written.
  for (const std::string& line : lines) EXPECT_EQ(line.find_first_of("\r\n\x01"), std::string::npos);
}
