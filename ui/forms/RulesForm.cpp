// SPDX-License-Identifier: MIT
// The rules modes: what choosing Free for all, Tournament or a team mode
// changes on the window, the player model with its portrait, and "Generate"
// (with "Balanced skills", balanced after the draw).
#include "editing/Random.h"
#include "editing/Randomize.h"
#include "editing/Rules.h"
#include "ui/Balancing.h"
#include "ui/TForm1.h"
#include "ui/pages/MapsPage.h"
#include "ui/pages/OptionsPage.h"

void TForm1::RadioGroup1Click() { ApplyRules(false); }

void TForm1::ApplyRules(bool full) {
  if (!Rules::isValid(FOptions->rules())) {
    // Only a damaged stored index leaves no entry selected. The window's own
    // default, Team Deathmatch, is applied in full: maps, line-ups, layout and
    // player model list, whatever stood before.
    FOptions->setRules(Rules::kFallback);
    full = true;
  }
  const int rules = FOptions->rules();
  const std::vector<std::string> offered = FCatalogue.mapsFor(rules);
  RulesChange change{true, true, true};
  if (full)
    FCycle.applyRules(*rulesMode(rules), offered);
  else
    change = FCycle.switchRules(*rulesMode(rules), offered);
  // Tournament's bot of a slot without one: the first bot of the lists.
  FCycle.followCatalogue(offered, FCatalogue.lineupBots());
  FMaps->showRules();
  if (change.lineupsCleared) FMaps->limitGenerator();
  FMaps->showCycle();
  if (!change.layoutChanged) return;
  const bool team = Rules::isTeam(rules);
  // The human player counts show as 0 while no teams are played.
  FOptions->showTeamLayout(team);
  // An index outside the list selects nothing.
  FOptions->setModels(TItemTexts(Rules::modelNames(team, FCatalogue.bots())),
                      team ? FTeamModelIndex : FSingleModelIndex);
  ComboBox1Change();
}

void TForm1::RadioGroup2Click() {
  if (Rules::isTeam(FOptions->rules())) ComboBox1Change();
}

void TForm1::ComboBox1Change() {
  const bool team = Rules::isTeam(FOptions->rules());
  const int selected = FOptions->modelIndex();
  if (selected < 0) {
    // No model selected (an empty list, or a remembered index outside it):
    // no portrait rather than one that belongs to no choice.
    FOptions->clearPortrait();
  } else {
    const std::vector<TBotEntry>& bots = FCatalogue.bots();
    const std::vector<int> shown = Rules::modelBots(team, selected, FOptions->modelBytes(), bots);
    if (!team && shown.empty()) FOptions->clearPortrait();
    const std::string variant = !team ? "normal" : (FOptions->side() < 1 ? "red" : "blue");
    for (int b : shown) {
      const QImage picture = FPictures.load(
          FCatalogue.resolveModel(bots[std::size_t(b)].Model, variant), FOptions->portraitSize());
      if (picture.isNull())
        FOptions->clearPortrait();
      else
        FOptions->showPortrait(picture);
    }
  }
  if (team)
    FTeamModelIndex = selected;
  else
    FSingleModelIndex = selected;
}

TGenerator TForm1::GeneratorSettings() const {
  TGenerator generator;
  generator.players = FMaps->playersPerTeam();
  generator.sameTeam = FOptions->sameTeamShown();
  generator.opponents = FOptions->opponentsShown();
  generator.side = FOptions->side();
  generator.sameBotOnOneTeam = FMaps->sameBotOnOneTeam();
  generator.randomSkills = FMaps->randomSkills();
  generator.group = FOptions->botSkill();
  return generator;
}

void TForm1::Button2Click() {
  const TGenerator generator = GeneratorSettings();
  if (FMaps->whatToGenerate() == 0)
    GenerateLineup(FCycle, FCycle.shownSlot(), generator, FCatalogue.lineupBots(), TRandom::next);
  else if (FMaps->whatToGenerate() == 1)
    GenerateLineups(FCycle, generator, FCatalogue.lineupBots(), TRandom::next);
  FMaps->showCycle();
  // "Balanced skills": the drawn bots' levels then come from the matches played.
  if (FMaps->balancedSkills()) Balancing::balance(*this, FMaps->whatToGenerate());
}
