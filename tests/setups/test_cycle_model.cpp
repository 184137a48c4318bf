// SPDX-License-Identifier: MIT
// The cycle's model and its stored form: the model is stored as the window
// stores its cycle, a stored cycle comes into the model by name, and the
// model comes back through the file.
#include <gtest/gtest.h>

#include "ini/IniFile.h"
#include "setups/CycleModel.h"

using CycleStore::Bot;

namespace {

// What the window stores for the cycle of sampleModel(), with Tournament's
// bot as Tournament stores it: names the file codes, a level on most bots.
CycleStore::Cycle sampleCycle() {
  CycleStore::Cycle c;
  c.maps = 3;
  c.shown = 2;
  c.bySlot.resize(std::size_t(kMapSlots));
  c.bySlot[0].map = "oa_dm1";
  c.bySlot[0].red = {{"Sarge", 1}, {"Major", 0}, {"Odd, name 50%", 5}, {"Zo\xeb", 3}};
  c.bySlot[0].blue = {{"Jenna", 0}};
  c.bySlot[0].tourney = {"Tanisha", 4};
  c.bySlot[0].limits = {1, std::nullopt, 8};
  c.bySlot[2].limits.time = 0;
  c.bySlot[1].map = "map with blank";
  c.bySlot[2].map = "aggressor";
  c.bySlot[2].red = {{" Edge ", 2}};
  return c;
}

const std::string kCatalogue =
    "[Maps]\r\noa_dm1=\"OA DM 1\",1,0,1\r\n[Bots]\r\nSarge=1,sarge_default\r\n"
    "[Options]\r\nnMaps=3\r\nlastMap1=0\r\n";

// The model built as the window builds the cycle of sampleCycle(): in a
// team mode, where no Tournament bot is stored.
Cycle sampleModel() {
  Cycle model;
  model.setMapCount(3);
  model.showSlot(1);
  model.setMap(0, "oa_dm1");
  model.setMap(1, "map with blank");
  model.setMap(2, "aggressor");
  for (const Bot& bot : std::vector<Bot>{{"Sarge", 1}, {"Major", 0}, {"Odd, name 50%", 5}, {"Zo\xeb", 3}}) {
    model.tick(0, Team::Red, bot.name);
    model.setLevel(0, Team::Red, bot.name, bot.level);
  }
  model.tick(0, Team::Blue, "Jenna");
  model.setLevel(0, Team::Blue, "Kyonshi", 2);  // not ticked: not stored
  model.setTourneyBot(0, "Tanisha");
  model.setTourneyLevel(0, 4);
  model.setLimits(0, {1, std::nullopt, 8});
  model.tick(2, Team::Red, " Edge ");
  model.setLevel(2, Team::Red, " Edge ", 2);
  model.setLimits(2, {std::nullopt, 0, std::nullopt});
  return model;
}

}  // namespace

// The model is stored as the window stores its cycle, byte for byte.
TEST(CycleModel, TheModelIsStoredAsTheWindowStoresItsCycle) {
  CycleStore::Cycle expected = sampleCycle();
  expected.bySlot[0].tourney = {};  // Tournament's bot is stored in Tournament only
  Cycle model = sampleModel();
  EXPECT_EQ(CycleStore::stored(model), expected);
  IniFile fromModel = IniFile::fromBytes(kCatalogue), fromWindow = IniFile::fromBytes(kCatalogue);
  CycleStore::write(fromModel, CycleStore::stored(model));
  CycleStore::write(fromWindow, expected);
  EXPECT_EQ(fromModel.bytes(), fromWindow.bytes());

  // In Tournament the duel's bot is stored in every slot, with its level.
  model.switchRules(RulesMode::Tournament, {"oa_dm1"});
  model.tick(0, Team::Red, "Sarge");
  model.setLevel(0, Team::Red, "Sarge", 3);
  model.setTourneyBot(0, "Tanisha");
  model.setTourneyLevel(0, 4);
  model.setTourneyBot(1, "Sarge");
  const CycleStore::Cycle duel = CycleStore::stored(model);
  EXPECT_EQ(duel.bySlot[0].red, (std::vector<Bot>{{"Sarge", 3}}));
  EXPECT_EQ(duel.bySlot[0].tourney, (Bot{"Tanisha", 4}));
  EXPECT_EQ(duel.bySlot[1].tourney, (Bot{"Sarge", 0}));
  EXPECT_EQ(duel.bySlot[2].tourney, Bot());
}

TEST(CycleModel, LoadsIntoTheModelByNameAndNamesWhatIsGone) {
  CycleStore::Cycle stored = sampleCycle();
  stored.bySlot[0].red.push_back({"Sarge", 2});  // twice: the first one counts
  stored.bySlot[3].map = "oa_dm1";
  const std::vector<std::string> maps = {"aggressor", "oa_dm1"};
  const std::vector<std::string> bots = {"Jenna", "Major", "Sarge", "Tanisha", "Kyonshi"};

  Cycle team;
  team.setMap(1, "before");
  team.setTourneyBot(1, "Kyonshi");
  team.setLevel(0, Team::Red, "Kyonshi", 5);  // the slot's levels come from the store alone
  const std::vector<std::string> dropped = CycleStore::load(team, stored, maps, bots);
  EXPECT_EQ(dropped, CycleStore::place(stored, maps, bots, 8, 8).dropped);
  EXPECT_EQ(dropped, (std::vector<std::string>{"Odd, name 50%", "Zo\xeb", "map with blank", " Edge "}));
  EXPECT_EQ(team.mapCount(), 3);
  EXPECT_EQ(team.shownSlot(), 1);
  EXPECT_EQ(team.map(0), "oa_dm1");
  EXPECT_EQ(team.map(1), "before");  // gone: the slot keeps its map
  EXPECT_EQ(team.map(3), "oa_dm1");  // beyond the count too
  EXPECT_EQ(team.lineup(0, Team::Red), (std::vector<Pick>{{"Sarge", 1}, {"Major", 0}}));
  EXPECT_EQ(team.lineup(0, Team::Blue), (std::vector<Pick>{{"Jenna", 0}}));
  EXPECT_EQ(team.level(0, Team::Red, "Kyonshi"), 0);
  EXPECT_EQ(team.tourney(0), (Pick{"Tanisha", 4}));
  EXPECT_EQ(team.tourney(1), (Pick{"Kyonshi", 0}));  // none stored: it stays
  EXPECT_EQ(team.limits(0), stored.bySlot[0].limits);
  EXPECT_EQ(team.limits(2), stored.bySlot[2].limits);
  EXPECT_TRUE(team.lineup(2, Team::Red).empty());

  // Tournament's limits: one red bot, no blue list; a slot on show beyond
  // the count stays where it was.
  Cycle duel;
  duel.applyRules(RulesMode::Tournament, maps);
  stored.shown = 5;
  CycleStore::load(duel, stored, maps, bots);
  EXPECT_EQ(duel.lineup(0, Team::Red), (std::vector<Pick>{{"Sarge", 1}}));
  EXPECT_TRUE(duel.lineup(0, Team::Blue).empty());
  EXPECT_EQ(duel.shownSlot(), 0);
}

// Stored, written, read and loaded again, the model is what it was (the
// levels of bots outside the line-ups and Tournament's bot aside).
TEST(CycleModel, TheModelComesBackThroughTheFile) {
  const std::vector<std::string> maps = {"oa_dm1", "map with blank", "aggressor", "q3dm7"};
  const std::vector<std::string> bots = {"Sarge", "Major", "Odd, name 50%", "Zo\xeb", "Jenna",
                                         "Tanisha", " Edge ", "Kyonshi"};
  for (const RulesMode rules : {RulesMode::FreeForAll, RulesMode::Tournament, RulesMode::TeamMod}) {
    SCOPED_TRACE(rulesIndex(rules));
    Cycle model = sampleModel();
    model.switchRules(rules, maps);  // from Team Deathmatch to Team Mod all stays
    model.setMapCount(kMapSlots);
    model.showSlot(kMapSlots - 1);
    for (int s = 3; s < kMapSlots; ++s) {
      const std::string& bot = bots[std::size_t(s) % bots.size()];
      model.setMap(s, maps[std::size_t(s) % maps.size()]);
      model.tick(s, Team::Red, bot);
      model.setLevel(s, Team::Red, bot, s % 6);
      if (isTeamMode(rules)) model.tick(s, Team::Blue, bot);
      model.setTourneyBot(s, bots[std::size_t(s + 3) % bots.size()]);
      model.setLimits(s, {s % 3 ? std::optional<int>(s) : std::nullopt, std::nullopt, 100});
    }
    // Levels that are not stored: a bot's outside the line-ups, and the duel
    // bot's outside Tournament.
    model.setLevel(0, Team::Blue, "Kyonshi", 0);
    if (rules != RulesMode::Tournament) model.setTourneyLevel(0, 0);
    IniFile file = IniFile::fromBytes(kCatalogue);
    CycleStore::write(file, CycleStore::stored(model));
    const auto read = CycleStore::read(IniFile::fromBytes(file.bytes()));
    ASSERT_TRUE(read.has_value());
    Cycle loaded;
    loaded.applyRules(rules, maps);
    EXPECT_TRUE(CycleStore::load(loaded, *read, maps, bots).empty());
    if (rules != RulesMode::Tournament)
      for (int s = 0; s < kMapSlots; ++s) loaded.setTourneyBot(s, model.tourney(s).bot);
    EXPECT_EQ(loaded, model);
  }
}
