// SPDX-License-Identifier: MIT
// The rules modes: what choosing Free for all, Tournament or a team mode
// changes on the window, and the player model with its portrait.
#include <QLineEdit>
#include <algorithm>

#include "editing/Lineup.h"
#include "editing/Rules.h"
#include "text/Text.h"
#include "ui/TForm1.h"
#include "ui/pages/OptionsPage.h"

void TForm1::RadioGroup1Click() {
  int prev = FAppliedRules;
  if (!Rules::isValid(OptionsPage->rules())) {
    // Only a damaged stored index leaves no entry selected. The window's own
    // default, Team Deathmatch, is applied in full: maps, line-ups, layout and
    // player model list, whatever stood before.
    OptionsPage->setRules(Rules::kFallback);
    prev = 1;
  }
  const int next = OptionsPage->rules();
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
  FAppliedRules = next;
  // An index outside the list selects nothing.
  OptionsPage->setModels(TItemTexts(Rules::modelNames(team, FBots)),
                         team ? FTeamModelIndex : FSingleModelIndex);
  ComboBox1Change();
}

void TForm1::RadioGroup2Click() {
  if (Rules::isTeam(OptionsPage->rules())) ComboBox1Change();
}

void TForm1::ComboBox1Change() {
  const bool team = Rules::isTeam(OptionsPage->rules());
  const int selected = OptionsPage->modelIndex();
  if (selected < 0) {
    // No model selected (an empty list, or a remembered index outside it):
    // no portrait rather than one that belongs to no choice.
    OptionsPage->clearPortrait();
  } else {
    const std::vector<int> bots =
        Rules::modelBots(team, selected, OptionsPage->modelBytes(), FBots);
    if (!team && bots.empty()) OptionsPage->clearPortrait();
    const std::string variant = !team ? "normal" : (OptionsPage->side() < 1 ? "red" : "blue");
    for (int b : bots) {
      const QImage picture = LoadedPicture(ResolveModel(FBots[std::size_t(b)].Model, variant),
                                           OptionsPage->portraitSize());
      if (picture.isNull())
        OptionsPage->clearPortrait();
      else
        OptionsPage->showPortrait(picture);
    }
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
  const int rules = OptionsPage->rules();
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
  OptionsPage->showTeamLayout(!individual);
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
