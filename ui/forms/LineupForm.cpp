// SPDX-License-Identifier: MIT
// The bot check lists of the map slots: the line-up tables kept in step with
// the ticks, and the portraits of the picked bots in the order of ticking.
#include <vector>

#include "editing/Lineup.h"
#include "editing/Rules.h"
#include "ui/TForm1.h"

namespace {

std::vector<bool> ticksOf(const TCheckListBox* list) {
  std::vector<bool> ticked(std::size_t(list->count()), false);
  for (int i = 0; i < list->count(); ++i) ticked[std::size_t(i)] = list->isTicked(i);
  return ticked;
}

}  // namespace

void TForm1::CheckListBoxRedClick(int s) {
  if (s < 0 || s >= kMapSlots) return;
  SyncRedLineup(s, CheckListBoxRed[s], RedFrames(s));
}

void TForm1::CheckListBoxBlueClick(int s) {
  if (s < 0 || s >= kMapSlots) return;
  SyncBlueLineup(s, CheckListBoxBlue[s], BlueFrames(s));
}

// Loads the portraits of the picked items into the frames in pick order. The
// tables are up to date before the first picture is read; a portrait that
// cannot be loaded leaves its frame empty, so every other portrait keeps its
// place.
static void drawPortraits(TForm1& form, const TCheckListBox* list, const std::vector<int>& items,
                          TImage* const* frames, int frameCount, const std::string& variant) {
  // The frames were all cleared: the first free one is the next in order.
  int next = 0;
  for (int item : items) {
    const std::string name = list->itemBytes(item);
    for (const TBotEntry& bot : form.FBots) {
      if (bot.Name != name) continue;
      if (next >= frameCount) continue;  // every frame taken: the portrait is not shown
      form.LoadPicture(frames[next++], form.ResolveModel(bot.Model, variant));
    }
  }
}

void TForm1::SyncRedLineup(int s, TCheckListBox* list, const std::array<TImage*, 16>& frames) {
  const Lineup::SyncResult result = Lineup::sync(
      Lineup::Row{FRedPicks[s], FRedLast[s], FRedCount[s]}, ticksOf(list), Lineup::red(FMaxPicks));
  for (int item : result.untick) list->setTicked(item, false);

  // In a team mode the lower rows show the blue list: a red list keeps to the
  // upper rows and never clears them.
  const bool team = Rules::isTeam(RadioGroup1->itemIndex());
  const int frameCount = team ? 8 : 16;
  for (int f = 0; f < frameCount; ++f) frames[std::size_t(f)]->clearPicture();
  drawPortraits(*this, list, result.draw, frames.data(), frameCount, team ? "red" : "normal");
}

void TForm1::SyncBlueLineup(int s, TCheckListBox* list, const std::array<TImage*, 8>& frames) {
  const Lineup::SyncResult result = Lineup::sync(
      Lineup::Row{FBluePicks[s], FBlueLast[s], FBlueCount[s]}, ticksOf(list), Lineup::blue());
  for (int item : result.untick) list->setTicked(item, false);

  for (TImage* frame : frames) frame->clearPicture();
  drawPortraits(*this, list, result.draw, frames.data(), int(frames.size()), "blue");
}

void TForm1::ClearAllTicks() {
  for (auto* family : {&CheckListBoxRed, &CheckListBoxBlue})
    for (TCheckListBox* list : *family)
      for (int i = 0; i < list->count(); ++i)
        if (list->isTicked(i)) list->setTicked(i, false);
}

void TForm1::FillBotLists() {
  std::vector<std::string> names;
  for (const TBotEntry& bot : FBots)
    if (bot.TeamCapable) names.push_back(bot.Name);
  const TItemTexts items(names);
  for (auto* family : {&CheckListBoxRed, &CheckListBoxBlue}) {
    for (TCheckListBox* list : *family) list->addItemsBytes(items);
    for (TCheckListBox* list : *family)
      if (list->count() > 0) list->setCurrentRow(0);
  }
}
