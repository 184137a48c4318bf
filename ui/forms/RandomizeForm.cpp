// SPDX-License-Identifier: MIT
#include <QSlider>
#include <algorithm>

#include "editing/Lineup.h"
#include "editing/Random.h"
#include "editing/Randomize.h"
#include "editing/Rules.h"
#include "editing/Skill.h"
#include "ui/TForm1.h"
#include "ui/pages/OptionsPage.h"

// Draws random bots into the red and blue lists of one map slot or several. Item 0 of RadioGroup3
// takes the shown slot, item 1 the first TrackBar1 slots, both kept below kMapSlots. For each slot
// RandomizeLineup clears a side's ticks, levels and pick record, draws anew, then runs that list's
// click handler. Blue is drawn for team rules alone.
void TForm1::Button2Click() {
  if (RadioGroup3->itemIndex() == 0) {
    const int s = ShownMapSlot();
    if (s >= 0 && s < kMapSlots) RandomizeLineup(s, CheckListBoxRed[s], CheckListBoxBlue[s]);
  } else if (RadioGroup3->itemIndex() == 1) {
    for (int s = 0; s < TrackBar1->value() && s < kMapSlots; ++s)
      RandomizeLineup(s, CheckListBoxRed[s], CheckListBoxBlue[s]);
  }
}

void TForm1::RandomizeLineup(int s, TCheckListBox* red, TCheckListBox* blue) {
  const int rules = OptionsPage->rules();
  const TLineupCounts counts =
      LineupCounts(rules, OptionsPage->side(), UpDown6->value(), OptionsPage->sameTeamShown(),
                   OptionsPage->opponentsShown());

  // Generated bots follow the group, or with "Random skills" get a level of
  // their own around it.
  const bool randomSkills = CheckRandomSkills->isChecked();
  const int group = OptionsPage->botSkill();
  auto untickAll = [](TCheckListBox* list, Skill::Levels& levels) {
    for (int i = 0; i < list->count(); ++i) {
      if (!list->isTicked(i)) continue;
      list->setTicked(i, false);
      // Levels of bots that were not ticked stay.
      Skill::forget(levels, {i});
    }
  };
  auto pick = [&](TCheckListBox* list, Skill::Levels& levels, int c) {
    list->setTicked(c, true);
    if (randomSkills) Skill::set(levels, c, Skill::drawLevel(group, TRandom::next));
  };

  // Red is drawn before blue is cleared, so the same-bot rule compares with
  // this draw's red bots.
  untickAll(red, FRedLevels[std::size_t(s)]);
  Lineup::clear(Lineup::Row{FRedPicks[s], FRedLast[s], FRedCount[s]});
  // An FMaxPicks of 20 counts as 16, and a negative one as 0.
  const int redLimit = std::clamp(FMaxPicks, 0, 16);
  for (int c : DrawPicks(std::min(counts.red, redLimit), red->count(), {}, TRandom::next)) {
    pick(red, FRedLevels[std::size_t(s)], c);
    FRedPicks[s][++FRedLast[s]] = c;
  }
  CheckListBoxRedClick(s);

  untickAll(blue, FBlueLevels[std::size_t(s)]);
  Lineup::clear(Lineup::Row{FBluePicks[s], FBlueLast[s], FBlueCount[s]});
  // Without teams blue stays empty, and this return skips the blue click handler, so the levels
  // are shown here.
  if (!Rules::isTeam(rules)) {
    ShowLevels(s);
    return;
  }

  std::vector<bool> excluded;
  // Matched by list index; left empty when the box is off.
  if (CheckBox1->isChecked())
    for (int i = 0; i < blue->count(); ++i) excluded.push_back(red->isTicked(i));
  for (int c : DrawPicks(std::min(counts.blue, 8), blue->count(), excluded, TRandom::next)) {
    pick(blue, FBlueLevels[std::size_t(s)], c);
    FBluePicks[s][++FBlueLast[s]] = c;
  }
  CheckListBoxBlueClick(s);
}
