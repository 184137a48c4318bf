// SPDX-License-Identifier: MIT
// The stored options without a window: the key table, how texts are read,
// how values are brought into the controls' ranges, and what is written.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <optional>
#include <string>
#include <vector>

#include "platform/Platform.h"
#include "ini/IniFile.h"
#include "settings/Settings.h"

using Settings::Type;

namespace {

// Gathers one section's names in table order and drops the rest, so the result can't show whether
// the section's keys lie next to each other in the table. The index loop in the first test checks
// that.
std::vector<std::string> keyNames(std::string_view section) {
  std::vector<std::string> names;
  for (const Settings::Key& key : Settings::keys())
    if (key.section == section) names.emplace_back(key.name);
  return names;
}

}  // namespace

TEST(SettingsKeys, WrittenInTableOrderWithGameProgramLastInOptionsAndServerLast) {
  // The comparison covers order as well as content: a key added to the table has to be entered
  // here at the same position, with gameprogram kept last.
  const std::vector<std::string> options = {
      "singleModel", "teamModel",  "teamMember", "lastRules",     "whattorand",
      "botskill",    "servername", "message",    "playername",    "baseq3dir",
      "scriptname",  "fraglimit",  "timelimit",  "capturelimit",  "warmup",
      "quadfactor",  "playersperteam", "ram",    "nSameteam",     "nOpponents",
      "samebot",     "crccheck",   "friendlyfire", "doWarmup",    "bot_nochat",
      "recorddemos", "nMaps",       "lastMap1",   "lastMap2",   "lastMap3",      "lastMap4",
      "lastMap5",    "lastMap6",   "lastMap7",   "lastMap8",      "lastMap9",
      "lastMap10",   "startmap",   "gameprogram"};
  const std::vector<std::string> teamMod = {
      "dmflags", "wpflags", "itemreset", "teamreset", "weaponstay", "playerclip",
      "nightmare", "machinegun", "shotgun", "grenade", "rocket", "lightning",
      "railgun", "plasma", "bfg", "fs_game", "wp_manual", "dm_manual"};
  const std::vector<std::string> server = {"where", "program", "port", "password", "internet",
                                           "join"};
  EXPECT_EQ(keyNames("Options"), options);
  EXPECT_EQ(keyNames("TeamMod"), teamMod);
  EXPECT_EQ(keyNames("Server"), server);
  // The sum, 39 + 18 + 6 = 63, catches a key in a section other than these three, which the name
  // lists above would miss. It is an ASSERT because the loop below derives the expected section
  // from the index: 0 to 38 is [Options], 39 to 56 [TeamMod], 57 to 62 [Server].
  ASSERT_EQ(Settings::keys().size(), options.size() + teamMod.size() + server.size());
  // [Options] comes first, as one block, then [TeamMod], then [Server].
  for (std::size_t i = 0; i < Settings::keys().size(); ++i)
    EXPECT_EQ(Settings::keys()[i].section, i < options.size()                  ? "Options"
                                           : i < options.size() + teamMod.size() ? "TeamMod"
                                                                                 : "Server")
        << i;

  // Written into an empty file, the keys come out in that order, in three new
  // sections.
  IniFile file;
  Settings::write(file, Settings::defaults());
  EXPECT_EQ(file.keys("Options"), options);
  EXPECT_EQ(file.keys("TeamMod"), teamMod);
  EXPECT_EQ(file.keys("Server"), server);
  // Position 0 means that no blank line or other text goes ahead of the first section when the
  // file starts out empty.
  EXPECT_EQ(file.bytes().find("[Options]\n"), 0u);
}

TEST(SettingsKeys, TypesAsWritten) {
  IniFile file;
  Settings::Values v = Settings::defaults();
  v.fraglimit = -12;
  v.crccheck = true;
  v.samebot = false;
  v.servername = "  \"x\" ";
  // The array counts from 0 and the keys from 1, so element 9 is stored as lastMap10. The -1 has
  // to be written as it is, not raised to 0.
  v.lastMap[9] = -1;
  v.nMaps = 32;  // a longer cycle than [Options] holds counts as ten there
  Settings::write(file, v);
  EXPECT_EQ(file.value("Options", "nMaps"), "10");
  EXPECT_EQ(file.value("Options", "fraglimit"), "-12");
  EXPECT_EQ(file.value("Options", "crccheck"), "1");
  EXPECT_EQ(file.value("Options", "samebot"), "0");
  EXPECT_EQ(file.value("Options", "lastMap10"), "-1");
  // Looks at the raw bytes because reading a value back can drop the blanks and quotes around it.
  // The text goes out exactly as given, with no quotes added to protect its blanks.
  EXPECT_NE(file.bytes().find("\nservername=  \"x\" \n"), std::string::npos);
  for (const Settings::Key& key : Settings::keys()) {
    const std::string text = file.value(key.section, key.name).value_or("<missing>");
    if (key.type == Type::Bool) {
      EXPECT_TRUE(text == "0" || text == "1") << key.name;
    }
  }
}

TEST(SettingsKeys, DefaultsOfAFirstStart) {
  const Settings::Values v = Settings::read(IniFile::fromBytes("[Maps]\nq3dm1=Arena,1,0,1\n"));
  // Shows that a file without any settings section reads as the defaults. The lines after it pin
  // the actual numbers and texts, since this comparison alone would still hold if a default
  // changed.
  EXPECT_EQ(v, Settings::defaults());
  EXPECT_EQ(v.lastRules, 2);
  EXPECT_EQ(v.whattorand, 1);
  EXPECT_EQ(v.fraglimit, 10);
  EXPECT_EQ(v.capturelimit, 20);
  EXPECT_FALSE(v.doWarmup);
  EXPECT_TRUE(v.itemreset);
  EXPECT_EQ(v.servername, "My(copyright MS) Server");
  EXPECT_EQ(v.baseq3dir, "/usr/local/games/quake3/baseq3");
  EXPECT_EQ(v.gameprogram, Platform::defaultGameProgram().toStdString());
  EXPECT_EQ(v.startmap, 1);
  EXPECT_EQ(v.lastMap, (std::array<int, 10>{}));
  EXPECT_FALSE(v.recorddemos);  // the first start's import writes it ticked
}

// "Record every match" came later: a file written before the key existed
// keeps what it did (nothing recorded), and writing it back adds the key in
// place, every other line kept.
TEST(SettingsKeys, RecordDemosMissingIsUnticked) {
  // The key counts in [Options] alone, so the same line under [TeamMod] leaves the box unticked.
  // "yes" is no number and falls back to the default, which is unticked as well.
  const struct {
    const char* file;
    bool ticked;
  } cases[] = {
      {"", false},
      {"[Options]\nlastRules=3\n", false},
      {"[Options]\nrecorddemos=1\n", true},
      {"[Options]\nrecorddemos=0\n", false},
      {"[Options]\nrecorddemos=yes\n", false},
      {"[TeamMod]\nrecorddemos=1\n", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Settings::read(IniFile::fromBytes(c.file)).recorddemos, c.ticked) << c.file;

  IniFile old = IniFile::fromBytes("[Options]\nlastRules=3\nmine=kept\n[Other]\nx=1\n");
  const Settings::Values v = Settings::read(old);
  Settings::write(old, v);
  EXPECT_EQ(old.value("Options", "recorddemos"), "0");
  EXPECT_EQ(old.value("Options", "mine"), "kept");
  EXPECT_EQ(old.value("Other", "x"), "1");
  // Parses the written bytes afresh instead of asking the object in memory, so the text that would
  // reach the disk is what gets compared.
  EXPECT_EQ(Settings::read(IniFile::fromBytes(old.bytes())), v);
}

// A key left out by the writing or the reading would come back as its default, so a value set here
// reveals that when it differs from the default. The values must also survive storage: nMaps stays
// below the cap of ten, and the message opens with a quote but doesn't end with one, so no pair is
// stripped.
TEST(SettingsKeys, EveryValueComesBackAsWritten) {
  Settings::Values v;
  v.singleModel = 5; v.teamModel = 6; v.teamMember = 1; v.lastRules = 4; v.whattorand = 0;
  v.botskill = -1; v.servername = "S"; v.message = "'M'x"; v.playername = "P";
  v.baseq3dir = "/g/baseq3"; v.scriptname = "s"; v.fraglimit = 1; v.timelimit = 2;
  v.capturelimit = 3; v.warmup = 4; v.quadfactor = 5; v.playersperteam = 6; v.ram = 100;
  v.nSameteam = 7; v.nOpponents = 8; v.samebot = false; v.crccheck = true;
  v.friendlyfire = false; v.doWarmup = true; v.bot_nochat = false; v.nMaps = 9;
  v.lastMap = {1, 2, 3, 4, 5, 6, 7, 8, 9, -1}; v.startmap = 10; v.gameprogram = "/opt/q3";
  v.dmflags = 1000; v.wpflags = 2000; v.itemreset = false; v.teamreset = false;
  v.weaponstay = false; v.playerclip = true; v.nightmare = true; v.machinegun = false;
  v.shotgun = true; v.grenade = true; v.rocket = true; v.lightning = true; v.railgun = true;
  v.plasma = true; v.bfg = true; v.fs_game = "osp"; v.wp_manual = true; v.dm_manual = true;
  v.recorddemos = true;
  IniFile file;
  Settings::write(file, v);
  EXPECT_EQ(Settings::read(IniFile::fromBytes(file.bytes())), v);
}

struct IntegerCase {
  // No value stands for a key that is absent, an empty string for a key with nothing after its
  // equals sign. Numbers treat both alike and take the fallback; texts do not.
  std::optional<std::string> text;
  int fallback;
  int expected;
};

// The whole text must be a number, or the fallback is used; nothing is read up to the first bad
// character, so "12abc" gives 10 and not 12. Leading zeros stay decimal ("007" is 7), hexadecimal
// takes no sign, and 0x1E is 16 + 14 = 30. A number outside 32 bits gives the fallback too,
// neither clamped nor wrapped.
TEST(SettingsReading, Integers) {
  const IntegerCase cases[] = {
      {std::nullopt, 10, 10},
      {"", 10, 10},
      {"30", 10, 30},
      {"-7", 10, -7},
      {"+7", 10, 7},
      {"007", 10, 7},
      {"0x1E", 10, 30},
      {"0X1e", 10, 30},
      {"0x7FFFFFFF", 0, 2147483647},
      {"0x80000000", 5, 5},  // beyond a signed 32-bit number
      {"0x", 10, 10},        // two characters: not hexadecimal, and not decimal
      {"0xG1", 10, 10},
      {"-0x10", 10, 10},
      {"abc", 10, 10},
      {"12abc", 10, 10},
      {"1 2", 10, 10},
      {"1.5", 10, 10},
      {"-", 10, 10},
      {"2147483647", 0, 2147483647},
      {"-2147483648", 0, -2147483647 - 1},
      {"2147483648", 3, 3},
      {"-2147483649", 3, 3},
      {"99999999999999999999", 3, 3},
  };
  for (const IntegerCase& c : cases)
    EXPECT_EQ(Settings::readInteger(c.text, c.fallback), c.expected)
        << (c.text ? *c.text : std::string("<missing>"));
}

TEST(SettingsReading, Bools) {
  EXPECT_TRUE(Settings::readBool("2", false));
  EXPECT_TRUE(Settings::readBool("-1", false));
  EXPECT_TRUE(Settings::readBool("0x10", false));
  EXPECT_FALSE(Settings::readBool("0", true));
  EXPECT_FALSE(Settings::readBool("yes", false));  // not a number: the default
  // Words are not understood: "no" is unreadable as a number and so yields the default, here true.
  EXPECT_TRUE(Settings::readBool("no", true));
  EXPECT_TRUE(Settings::readBool(std::nullopt, true));
  EXPECT_FALSE(Settings::readBool("", false));
}

// The text is first cut to 2047 characters, then loses one pair of matching quotes. A quote, 2045
// letters and a quote make exactly 2047, so the pair is found and removed; with 3000 letters the
// closing quote is cut off and the opening one stays. An empty text is a valid value and does not
// bring in the fallback.
TEST(SettingsReading, Strings) {
  const std::string fallback = "fallback";
  struct Case {
    std::optional<std::string> text;
    std::string expected;
  };
  const std::string a3000(3000, 'a');
  // As UTF-8 this is 6000 bytes, of which 2 * 2047 = 4094 remain; a cut counted in bytes would
  // keep half as many characters and split the last one.
  std::string e3000;  // 3000 characters of two bytes each
  for (int i = 0; i < 3000; ++i) e3000 += "\xC3\xA9";
  // A run of this byte is not valid UTF-8, so each byte counts as one character and 2047 bytes
  // remain.
  const std::string latin3000(3000, '\xE9');
  const Case cases[] = {
      {std::nullopt, fallback},
      {"", ""},
      {"plain text", "plain text"},
      {"\"quoted\"", "quoted"},
      {"'single'", "single"},
      {"\"\"", ""},
      {"\"", "\""},
      {"\"mixed'", "\"mixed'"},
      {"\"\"twice\"\"", "\"twice\""},  // one pair only
      {"\"a\" and \"b\"", "a\" and \"b"},
      {"it's", "it's"},
      {a3000, a3000.substr(0, 2047)},
      {std::string(2047, 'b'), std::string(2047, 'b')},
      {e3000, e3000.substr(0, 2 * 2047)},  // characters, not bytes
      {latin3000, latin3000.substr(0, 2047)},
      // The closing quote lies beyond the 2047 characters: nothing to pair.
      {"\"" + a3000 + "\"", "\"" + a3000.substr(0, 2046)},
      {"\"" + std::string(2045, 'c') + "\"", std::string(2045, 'c')},
  };
  for (const Case& c : cases) {
    const std::string got = Settings::readString(c.text, fallback);
    EXPECT_EQ(got, c.expected) << (c.text ? c.text->substr(0, 40) : std::string("<missing>"));
  }
}

// Section and key names match in any letter case, and blanks around name and value are dropped
// before the value is read, so the padded 0x1E still becomes 30.
TEST(SettingsReading, ReadFromAFileWithOddSpellings) {
  const Settings::Values v = Settings::read(IniFile::fromBytes(
      "[OPTIONS]\r\n"
      "  FRAGLIMIT =  0x1E  \r\n"
      "fraglimit=99\r\n"  // the first occurrence counts
      "servername =   padded name   \r\n"
      "message=\"quoted message\"\r\n"
      "crccheck=2\r\n"
      "samebot=yes\r\n"
      "timelimit=abc\r\n"
      "[teammod]\r\n"
      "fs_game='osp'\r\n"));
  EXPECT_EQ(v.fraglimit, 30);
  EXPECT_EQ(v.servername, "padded name");
  EXPECT_EQ(v.message, "quoted message");
  EXPECT_TRUE(v.crccheck);
  // True here is the default of samebot, not a reading of "yes"; likewise the 15 below is the
  // default that replaces "abc".
  EXPECT_TRUE(v.samebot);
  EXPECT_EQ(v.timelimit, 15);
  EXPECT_EQ(v.fs_game, "osp");
}

TEST(SettingsApplying, IntoTheControlsRanges) {
  // Radio groups: -1 (none) to items - 1.
  EXPECT_EQ(Settings::radioIndex(7, 5), 4);
  EXPECT_EQ(Settings::radioIndex(2, 5), 2);
  EXPECT_EQ(Settings::radioIndex(-1, 5), -1);
  EXPECT_EQ(Settings::radioIndex(-9, 2), -1);
  // The map count as nMaps holds it: 1 to 10.
  EXPECT_EQ(Settings::trackBarPosition(0), 1);
  EXPECT_EQ(Settings::trackBarPosition(25), 10);
  // The lowest int is spelled as a subtraction because 2147483648 does not fit an int, so a minus
  // sign in front of it would act on a wider type.
  EXPECT_EQ(Settings::trackBarPosition(-2147483647 - 1), 1);
  // Spinners: the low 16 bits as a signed number, then the range.
  EXPECT_EQ(Settings::spinnerPosition(512, 56, 256), 256);
  EXPECT_EQ(Settings::spinnerPosition(0, 1, 10000), 1);
  // The order of the two steps shows here: 65541 keeps 5 in its low 16 bits, whereas applying the
  // range first would give 100.
  EXPECT_EQ(Settings::spinnerPosition(65536 + 5, 0, 100), 5);
  EXPECT_EQ(Settings::spinnerPosition(65535, 0, 100), 0);  // -1 in 16 bits
  // 70000 - 65536 = 4464, which lies inside the range and is left alone.
  EXPECT_EQ(Settings::spinnerPosition(70000, 1, 10000), 4464);
  EXPECT_EQ(Settings::spinnerPosition(32768, 0, 10000), 0);  // -32768
  EXPECT_EQ(Settings::spinnerPosition(-65536 + 9, 0, 100), 9);
  EXPECT_EQ(Settings::spinnerPosition(42, 0, 100), 42);
}

// A copy with KORVENTA.INI beside its executable keeps its files there; any
// other keeps them in the user's data folder.
TEST(SettingsFile, BesideTheProgramOnlyWhenItsCatalogueIsThere) {
  QTemporaryDir exe, user;
  // The folders are handed over and compared as plain strings, so both carry the closing slash
  // that the file name is appended to.
  const QString exeFolder = exe.path() + QStringLiteral("/");
  const QString userFolder = user.path() + QStringLiteral("/q3a-tarvenol/");
#ifdef Q_OS_WIN
  // On Windows the program's folder is chosen even though no catalogue has been put there.
  EXPECT_EQ(Platform::dataFolderFor(exeFolder, userFolder), exeFolder);
#else
  // The subfolder in the user's path was never created, so the choice does not depend on its
  // existence.
  EXPECT_EQ(Platform::dataFolderFor(exeFolder, userFolder), userFolder);
  // An empty file is enough: its presence decides, not what it holds. The same call as before must
  // now give the other folder.
  QFile ini(exeFolder + QStringLiteral("KORVENTA.INI"));
  ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
  ini.close();
  EXPECT_EQ(Platform::dataFolderFor(exeFolder, userFolder), exeFolder);
#endif
}
