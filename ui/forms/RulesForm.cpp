// SPDX-License-Identifier: MIT
// The rules modes: what choosing Free for all, Tournament or a team mode
// changes on the window, and the player model with its portrait.
#include <QLineEdit>

#include "text/Text.h"
#include <algorithm>

#include "editing/Lineup.h"
#include "editing/Rules.h"
#include "ui/TForm1.h"

void TForm1::RadioGroup1Click() {
  int prev = FAppliedRules;
  if (!Rules::isValid(RadioGroup1->itemIndex())) {
    // Only a damaged stored index leaves no entry selected. The window's own
    // default, Team Deathmatch, is applied in full: maps, line-ups, layout and
    // player model list, whatever stood before.
    RadioGroup1->setItemIndex(Rules::kFallback);
    prev = 1;
  }
  const int next = RadioGroup1->itemIndex();
  const Rules::Switch change = Rules::plan(prev, next);
  ShowCaptureLimits();

  if (change.refillMaps) FillMapLists(unsigned(next));
  ResetLineups(prev);
  if (!change.rebuildLayout) {
    FAppliedRules = next;
    return;
  }
  const bool team = Rules::isTeam(next);
  ApplyRulesLayout(!team);
  ComboBox1->clear();
  ComboBox1->addItemsBytes(TItemTexts(Rules::modelNames(team, FBots)));
  FAppliedRules = next;
  // An index outside the list selects nothing.
  ComboBox1->setCurrentIndex(team ? FTeamModelIndex : FSingleModelIndex);
  ComboBox1Change();
}

void TForm1::RadioGroup2Click() {
  if (Rules::isTeam(RadioGroup1->itemIndex())) ComboBox1Change();
}

void TForm1::ComboBox1Change() {
  const bool team = Rules::isTeam(RadioGroup1->itemIndex());
  const int selected = ComboBox1->currentIndex();
  if (selected < 0) {
    // No model selected (an empty list, or a remembered index outside it):
    // no portrait rather than one that belongs to no choice.
    ImagePlayer->clearPicture();
  } else {
    const std::vector<int> bots =
        Rules::modelBots(team, selected, ComboBox1->selectedBytes(), FBots);
    if (!team && bots.empty()) ImagePlayer->clearPicture();
    const std::string variant =
        !team ? "normal" : (RadioGroup2->itemIndex() < 1 ? "red" : "blue");
    for (int b : bots) LoadPicture(ImagePlayer, ResolveModel(FBots[std::size_t(b)].Model, variant));
  }
  if (team)
    FTeamModelIndex = selected;
  else
    FSingleModelIndex = selected;
}

void TForm1::FillMapLists(unsigned rules) {
  if (rules >= unsigned(kRulesModes)) return;
  const std::vector<std::string> names = Rules::mapNames(int(rules), FMaps);
  const TItemTexts items(names);
  for (std::size_t s = 0; s < std::size_t(kMapSlots); ++s) {
    if (TComboBox* list = ComboMaps.made(s)) {
      list->clear();
      list->addItemsBytes(items);
    } else {
      FPendingPages[s]->maps = items;
    }
    SetSlotMapIndex(int(s), names.empty() ? -1 : 0);
  }
  for (int s = 0; s < kMapSlots; ++s) ComboMapsChange(s);
}

void TForm1::ResetLineups(int previous) {
  const int rules = RadioGroup1->itemIndex();
  if (!Rules::plan(previous, rules).resetLineups) return;

  ClearAllTicks();
  FMaxPicks = Rules::maxPicks(rules);
  UpDown6->setValue(Rules::generatorPosition(rules, UpDown6->value()));
  UpDown6->setMaximum(FMaxPicks);
  if (const std::string caption = Rules::redCaption(rules); !caption.empty())
    SetRedCaption(displayText(caption));

  for (int s = 0; s < kMapSlots; ++s) {
    Lineup::clear(Lineup::Row{FRedPicks[s], FRedLast[s], FRedCount[s]});
    Lineup::clear(Lineup::Row{FBluePicks[s], FBlueLast[s], FBlueCount[s]});
    // A new start of the line-ups: every bot follows the group again.
    for (const bool blue : {false, true}) std::fill(Levels(s, blue).begin(), Levels(s, blue).end(), 0);
    ShowLevels(s);
  }
  for (int s = 0; s < kMapSlots; ++s) CheckListBoxRedClick(s);
  for (int s = 0; s < kMapSlots; ++s) CheckListBoxBlueClick(s);
}

void TForm1::ApplyRulesLayout(bool individual) {
  if (!individual) SetRedCaption(QStringLiteral("RED bots:"));
  // Pages not made yet take the layout when made.
  FIndividualLayout = individual;
  for (int s = 0; s < kMapSlots; ++s)
    if (MapPageMade(s)) ShowRulesOnPage(s);

  // The human player counts show as 0 while no teams are played; the counts
  // themselves are kept and come back with the two-team layout.
  UpDown8->setEnabled(!individual);
  UpDown8->edit()->setEnabled(!individual);
  UpDown8->setValue(individual ? 0 : FSameTeamHumans);
  UpDown9->setEnabled(!individual);
  UpDown9->edit()->setEnabled(!individual);
  UpDown9->setValue(individual ? 0 : FOpponentHumans);
  CheckBox1->setEnabled(!individual);
  Label13->setText(displayText(Rules::playersCaption(individual)));
}

void TForm1::ShowRulesOnPage(int s) {
  const std::size_t i = std::size_t(s);
  LabelBlueBots[i]->setVisible(!FIndividualLayout);
  CheckListBoxBlue[i]->setVisible(!FIndividualLayout);
  PanelVSCaption[i]->setText(FIndividualLayout ? QString() : QStringLiteral("VS."));
  CheckListBoxRed[i]->resize(CheckListBoxRed[i]->width(), FIndividualLayout ? 241 : 97);
  // Hidden, a map's capturelimit stays as it is and plays no part.
  LabelCaptureLimit[i]->setVisible(FCaptureLimitsShown);
  SpinCaptureLimit[i]->setVisible(FCaptureLimitsShown);
}

void TForm1::SetRedCaption(const QString& caption) {
  FRedCaption = caption;
  for (std::size_t s = 0; s < std::size_t(kMapSlots); ++s)
    if (QLabel* label = LabelRedBots.made(s)) setCaption(label, caption);
}
