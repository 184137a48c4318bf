// SPDX-License-Identifier: MIT
// Reading the map and bot tables, and deriving portrait paths and model values.
#include <gtest/gtest.h>

#include "catalogue/Catalogue.h"
#include "ini/IniFile.h"

namespace {

// Checks how INI text becomes tables of maps and bots, and how a model text becomes a picture path
// or a model value. The ParseCatalogue tests pass text through IniFile::fromBytes, so no file on
// disk is involved, and compare entries, keys, lines and messages. The ResolveModelText test uses
// a bot table built by hand, apart from the parser.
std::string mapMessage(const std::string& name) {
  return "Map \"" + name +
         "\" doesn't contain enough information in a KORVENTA.INI file! Please edit INI file!";
}
std::string botMessage(const std::string& name) {
  return "Bot \"" + name +
         "\" doesn't contain enough information in a KORVENTA.INI file! Please edit INI file!";
}

TEST(ParseCatalogue, ReadsEntriesInFileOrder) {
  const TCatalogue c = ParseCatalogue(IniFile::fromBytes(
      "[Maps]\n"
      "alpha=Alpha,1,0,1\n"
      "bravo=\"Bravo Yard\",1,1,0\n"
      "charlie=\"Charlie \"\"Old\"\" Keep\",0,0,1\n"
      "delta=Delta,yes,01,\"1 \"\n"
      "[Bots]\n"
      "Ace=1,ace_default\n"
      "Bolt=1,bolt_blue\n"
      "Crow=0,crow_default\n"));
  ASSERT_EQ(c.Maps.size(), 4u);
  const TMapEntry& a = c.Maps[0];
  EXPECT_EQ(a.Name, "alpha");
  EXPECT_EQ(a.Title, "Alpha");
  EXPECT_TRUE(a.ForTeams && !a.ForCtf && a.ForTourney);
  EXPECT_EQ(c.Maps[1].Title, "Bravo Yard");
  EXPECT_TRUE(c.Maps[1].ForTeams && c.Maps[1].ForCtf && !c.Maps[1].ForTourney);
  EXPECT_EQ(c.Maps[2].Title, "Charlie \"Old\" Keep");
  // Only "1" is a true flag.
  EXPECT_FALSE(c.Maps[3].ForTeams || c.Maps[3].ForCtf || c.Maps[3].ForTourney);
  ASSERT_EQ(c.Bots.size(), 3u);
  EXPECT_EQ(c.Bots[0].Name, "Ace");
  EXPECT_TRUE(c.Bots[0].TeamCapable);
  EXPECT_EQ(c.Bots[1].Model, "bolt_blue");
  EXPECT_FALSE(c.Bots[2].TeamCapable);
  // The flags of delta count as false but are no fault: the line has its four items, so it gives
  // no message.
  EXPECT_TRUE(c.Messages.empty());
  EXPECT_EQ(c.MapKeys, (std::vector<std::string>{"alpha", "bravo", "charlie", "delta"}));
  EXPECT_EQ(c.BotLines, (std::vector<std::string>{"Ace=1,ace_default", "Bolt=1,bolt_blue",
                                                  "Crow=0,crow_default"}));
}

// A map line needs four items, a bot line two. Unquoted, Bravo Yard splits at its blank and makes
// five; the last comma of charlie adds none, so it has four. The open quote in echo swallows the
// commas and leaves one item. The bots come first in the text to show that the message order is
// not the file's.
TEST(ParseCatalogue, FaultyLinesKeepTheirEntryAndGiveOneMessageEachMapsFirst) {
  const TCatalogue c = ParseCatalogue(IniFile::fromBytes(
      "[Bots]\n"
      "Ace=1,ace_default,extra\n"
      "Bolt=1,bolt_default\n"
      "Crow=\n"
      "Dart=1,\"dart_default\n"
      "[Maps]\n"
      "alpha=Alpha,1,0\n"
      "bravo=Bravo Yard,1,1,0\n"
      "charlie=Charlie,1,0,1,\n"
      "delta=,1,1,1\n"
      "echo=\"Echo,1,1,1\n"));
  EXPECT_EQ(c.Messages, (std::vector<std::string>{mapMessage("alpha"), mapMessage("bravo"),
                                                  mapMessage("echo"), botMessage("Ace"),
                                                  botMessage("Crow")}));
  ASSERT_EQ(c.Maps.size(), 5u);
  // A faulty line is blanked as a whole: alpha had a readable title and a first flag of 1, yet
  // neither is kept.
  for (int i : {0, 1, 4}) {
    const TMapEntry& m = c.Maps[i];
    EXPECT_TRUE(m.Title.empty()) << m.Name;
    EXPECT_FALSE(m.ForTeams || m.ForCtf || m.ForTourney) << m.Name;
  }
  EXPECT_EQ(c.Maps[2].Title, "Charlie");
  EXPECT_EQ(c.Maps[3].Title, "");  // an empty title is allowed
  EXPECT_TRUE(c.Maps[3].ForCtf);
  ASSERT_EQ(c.Bots.size(), 4u);
  EXPECT_EQ(c.Bots[0].Name, "Ace");
  EXPECT_EQ(c.Bots[0].Model, "");
  EXPECT_FALSE(c.Bots[0].TeamCapable);
  // The open quote costs the last character, but two items remain, so no message is given.
  EXPECT_EQ(c.Bots[3].Model, "dart_defaul");
}

// Each key makes an entry, but its value is looked up by name without regard to case, and the
// first match wins.
TEST(ParseCatalogue, RepeatedKeyGivesTwoEntriesWithTheFirstValue) {
  const TCatalogue c = ParseCatalogue(
      IniFile::fromBytes("[Maps]\nalpha=First,1,0,0\nALPHA=Second,0,1,0\n"));
  ASSERT_EQ(c.Maps.size(), 2u);
  EXPECT_EQ(c.Maps[0].Name, "alpha");
  EXPECT_EQ(c.Maps[1].Name, "ALPHA");
  EXPECT_EQ(c.Maps[1].Title, "First");
  EXPECT_TRUE(c.Maps[1].ForTeams);
  // One line for two entries: an index into Maps does not fit MapLines here.
  EXPECT_EQ(c.MapLines, std::vector<std::string>{"alpha=First,1,0,0"});
}

TEST(ParseCatalogue, NoSectionsGiveEmptyTablesAndNoMessage) {
  const TCatalogue c = ParseCatalogue(IniFile::fromBytes("[Options]\nname=x\n[Maps]\n"));
  EXPECT_TRUE(c.Maps.empty());
  EXPECT_TRUE(c.Bots.empty());
  EXPECT_TRUE(c.Messages.empty());
}

struct ResolveCase {
  std::string text, variant, result;
};

TEST(ResolveModelText, EveryVariant) {
  const std::vector<TBotEntry> bots = {{"Ace", true, "ace_red_x"},
                                       {"Bolt", true, "bolt_default"},
                                       {"Bolt", true, "bolt_second"},
                                       {"Crow", false, ""}};
  const std::string f = "/opt/t/";
  // The normal variant takes the text whole. Red and blue cut it at the first underscore and add
  // the colour, so ace_red_x becomes ace_blue. For model the text is a bot's name, matched with
  // its case, and the underscores in that bot's model become slashes.
  const ResolveCase cases[] = {
      {"ace_default", "normal", f + "players/ace_default.jpg"},
      {"ace_default", "red", f + "players/ace_red.jpg"},
      {"ace_default", "blue", f + "players/ace_blue.jpg"},
      {"crow", "red", f + "players/crow_red.jpg"},
      {"ace_red_x", "blue", f + "players/ace_blue.jpg"},
      {"", "red", f + "players/_red.jpg"},
      {"", "normal", f + "players/.jpg"},
      {"Ace", "model", "ace/red/x"},
      {"Bolt", "model", "bolt/default"},  // the first entry of a repeated name
      {"ace", "model", ""},
      {"Nobody", "model", ""},
      {"Crow", "model", ""},
      {"ace_default", "Red", "0"},
      {"ace_default", "", "0"},
  };
  for (const ResolveCase& c : cases)
    EXPECT_EQ(ResolveModelText(f, '/', bots, c.text, c.variant), c.result)
        << c.text << " / " << c.variant;
  // The folder brings its own closing separator; the one passed in goes between players and the
  // picture name.
  EXPECT_EQ(ResolveModelText("C:\\Q3\\", '\\', bots, "ace_default", "red"),
            "C:\\Q3\\players\\ace_red.jpg");
}

}  // namespace
