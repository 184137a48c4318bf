// SPDX-License-Identifier: MIT
// The bot check lists of the map slots: the line-up tables kept in step with
// the ticks, the portraits of the picked bots in the order of ticking, and
// each bot's own skill level.
#include <QActionGroup>
#include <QMenu>
#include <vector>

#include "editing/Lineup.h"
#include "editing/Rules.h"
#include "ui/TForm1.h"
#include "ui/pages/OptionsPage.h"

namespace {

std::vector<bool> ticksOf(const TCheckListBox* list) {
  std::vector<bool> ticked(std::size_t(list->count()), false);
  for (int i = 0; i < list->count(); ++i) ticked[std::size_t(i)] = list->isTicked(i);
  return ticked;
}

}  // namespace

void TForm1::CheckListBoxRedClick(int s) {
  if (s < 0 || s >= kMapSlots) return;
  if (HoldsPage(s)) return SyncHeldLineup(s, false);
  SyncRedLineup(s, CheckListBoxRed[s], RedFrames(s));
}

void TForm1::CheckListBoxBlueClick(int s) {
  if (s < 0 || s >= kMapSlots) return;
  if (HoldsPage(s)) return SyncHeldLineup(s, true);
  SyncBlueLineup(s, CheckListBoxBlue[s], BlueFrames(s));
}

// Loads the portraits of the picked items into the frames in pick order. The
// tables are up to date before the first picture is read; a portrait that
// cannot be loaded leaves its frame empty, so every other portrait keeps its
// place.
static void drawPortraits(TForm1& form, const TCheckListBox* list, const std::vector<int>& items,
                          const Skill::Levels& levels, TImage* const* frames, int frameCount,
                          const std::string& variant) {
  // The frames were all cleared: the first free one is the next in order.
  int next = 0;
  for (int item : items) {
    const std::string name = list->itemBytes(item);
    for (const TBotEntry& bot : form.FBots) {
      if (bot.Name != name) continue;
      if (next >= frameCount) continue;  // every frame taken: the portrait is not shown
      frames[next]->setBadge(Skill::of(levels, item));
      form.LoadPicture(frames[next++], form.ResolveModel(bot.Model, variant));
    }
  }
}

static void clearFrame(TImage* frame) {
  frame->clearPicture();
  frame->setBadge(0);
}

void TForm1::SyncRedLineup(int s, TCheckListBox* list, const std::array<TImage*, 16>& frames) {
  const Lineup::SyncResult result = Lineup::sync(
      Lineup::Row{FRedPicks[s], FRedLast[s], FRedCount[s]}, ticksOf(list), Lineup::red(FMaxPicks));
  for (int item : result.untick) list->setTicked(item, false);
  Skill::forget(FRedLevels[std::size_t(s)], result.dropped);
  ShowLevels(s);
  if (PicturesWait(s, kRedPortraits)) return;

  // In a team mode the lower rows show the blue list: a red list keeps to the
  // upper rows and never clears them.
  const bool team = Rules::isTeam(OptionsPage->rules());
  const int frameCount = team ? 8 : 16;
  for (int f = 0; f < frameCount; ++f) clearFrame(frames[std::size_t(f)]);
  drawPortraits(*this, list, result.draw, FRedLevels[std::size_t(s)], frames.data(), frameCount,
                team ? "red" : "normal");
}

void TForm1::SyncBlueLineup(int s, TCheckListBox* list, const std::array<TImage*, 8>& frames) {
  const Lineup::SyncResult result = Lineup::sync(
      Lineup::Row{FBluePicks[s], FBlueLast[s], FBlueCount[s]}, ticksOf(list), Lineup::blue());
  for (int item : result.untick) list->setTicked(item, false);
  Skill::forget(FBlueLevels[std::size_t(s)], result.dropped);
  ShowLevels(s);
  if (PicturesWait(s, kBluePortraits)) return;

  for (TImage* frame : frames) clearFrame(frame);
  drawPortraits(*this, list, result.draw, FBlueLevels[std::size_t(s)], frames.data(),
                int(frames.size()), "blue");
}

void TForm1::SyncHeldLineup(int s, bool blue) {
  TPendingPage& page = *FPendingPages[std::size_t(s)];
  std::vector<bool>& ticks = blue ? page.blueTicks : page.redTicks;
  const Lineup::SyncResult result =
      blue ? Lineup::sync(Lineup::Row{FBluePicks[s], FBlueLast[s], FBlueCount[s]}, ticks,
                          Lineup::blue())
           : Lineup::sync(Lineup::Row{FRedPicks[s], FRedLast[s], FRedCount[s]}, ticks,
                          Lineup::red(FMaxPicks));
  for (int item : result.untick) ticks[std::size_t(item)] = false;
  Skill::forget(Levels(s, blue), result.dropped);
  // The levels show once the page is made, the portraits once it is shown.
  FPicturesWaiting[std::size_t(s)][blue ? kBluePortraits : kRedPortraits] = true;
}

bool TForm1::PicturesWait(int s, PictureKind kind) {
  bool& waiting = FPicturesWaiting[std::size_t(s)][std::size_t(kind)];
  waiting = FDeferHiddenPictures && s != ShownMapSlot();
  return waiting;
}

void TForm1::DrawWaitingPictures() {
  if (FDeferHiddenPictures) return;
  const int s = ShownMapSlot();
  if (s < 0 || s >= kMapSlots) return;
  // The page on show has its controls from here on.
  BuildMapPage(s);
  const auto waiting = FPicturesWaiting[std::size_t(s)];
  if (waiting[kMapPreview]) ComboMapsChange(s);
  // Blue before red: without teams the red list's portraits also fill the
  // lower rows, which the (hidden) blue list clears.
  if (waiting[kBluePortraits]) CheckListBoxBlueClick(s);
  if (waiting[kRedPortraits]) CheckListBoxRedClick(s);
}

Skill::Levels& TForm1::Levels(int s, bool blue) {
  return blue ? FBlueLevels[std::size_t(s)] : FRedLevels[std::size_t(s)];
}

void TForm1::SetBotLevel(int s, bool blue, int item, int level) {
  if (s < 0 || s >= kMapSlots || level < 0) return;
  Skill::set(Levels(s, blue), item, level);
  // The portraits take the new badge with the list's redraw.
  if (blue)
    CheckListBoxBlueClick(s);
  else
    CheckListBoxRedClick(s);
  ShowLevels(s);
}

void TForm1::BotLevelMenu(int s, bool blue, int item, QPoint at) {
  if (s < 0 || s >= kMapSlots) return;
  QMenu menu(this);
  menu.setObjectName(QStringLiteral("BotLevelMenu"));
  auto* group = new QActionGroup(&menu);
  const int current = Skill::of(Levels(s, blue), item);
  for (int level : {1, 2, 3, 4, 5, 0}) {
    if (level == 0) menu.addSeparator();
    QAction* action = menu.addAction(QString::fromStdString(Skill::levelName(level)));
    action->setCheckable(true);
    action->setChecked(level == current);
    action->setData(level);
    group->addAction(action);
  }
  // Whichever way an entry is chosen (click, keys, or triggered by code).
  const QAction* chosen = nullptr;
  connect(&menu, &QMenu::triggered, &menu, [&chosen](QAction* action) { chosen = action; });
  menu.exec(at);
  if (chosen) SetBotLevel(s, blue, item, chosen->data().toInt());
}

void TForm1::ShowLevels(int s) {
  // A page not made yet shows the levels when made.
  if (s < 0 || s >= kMapSlots || !MapPageMade(s)) return;
  static const std::array<QString, 6> descriptions = [] {
    std::array<QString, 6> all;
    for (int level = 0; level <= 5; ++level)
      all[std::size_t(level)] = QString::fromStdString(Skill::description(level));
    return all;
  }();
  for (const bool blue : {false, true}) {
    TCheckListBox* list = blue ? CheckListBoxBlue[std::size_t(s)] : CheckListBoxRed[std::size_t(s)];
    list->setItemLevels(Levels(s, blue), descriptions);
  }
}

void TForm1::ClearAllTicks() {
  for (int s = 0; s < kMapSlots; ++s)
    for (const bool blue : {false, true})
      for (int i = 0; i < SlotBotCount(s, blue); ++i)
        if (SlotBotTicked(s, blue, i)) SetSlotBotTicked(s, blue, i, false);
}

int TForm1::SlotBotCount(int s, bool blue) const {
  if (!MapPageMade(s)) {
    const TPendingPage& page = *FPendingPages[std::size_t(s)];
    return (blue ? page.blue : page.red).count();
  }
  return (blue ? CheckListBoxBlue[s] : CheckListBoxRed[s])->count();
}

std::vector<std::string> TForm1::SlotBotItems(int s, bool blue) const {
  std::vector<std::string> out;
  if (!MapPageMade(s)) {
    const TPendingPage& page = *FPendingPages[std::size_t(s)];
    for (const QVariant& item : (blue ? page.blue : page.red).data())
      out.push_back(item.toByteArray().toStdString());
    return out;
  }
  const TCheckListBox* list = blue ? CheckListBoxBlue[s] : CheckListBoxRed[s];
  for (int i = 0; i < list->count(); ++i) out.push_back(list->itemBytes(i));
  return out;
}

bool TForm1::SlotBotTicked(int s, bool blue, int item) const {
  if (!MapPageMade(s)) {
    const TPendingPage& page = *FPendingPages[std::size_t(s)];
    const std::vector<bool>& ticks = blue ? page.blueTicks : page.redTicks;
    return item >= 0 && std::size_t(item) < ticks.size() && ticks[std::size_t(item)];
  }
  return (blue ? CheckListBoxBlue[s] : CheckListBoxRed[s])->isTicked(item);
}

void TForm1::SetSlotBotTicked(int s, bool blue, int item, bool ticked) {
  if (!MapPageMade(s)) {
    TPendingPage& page = *FPendingPages[std::size_t(s)];
    std::vector<bool>& ticks = blue ? page.blueTicks : page.redTicks;
    if (item >= 0 && std::size_t(item) < ticks.size()) ticks[std::size_t(item)] = ticked;
    return;
  }
  (blue ? CheckListBoxBlue[s] : CheckListBoxRed[s])->setTicked(item, ticked);
}

void TForm1::SetSlotBotRow(int s, bool blue, int row) {
  if (!MapPageMade(s)) {
    TPendingPage& page = *FPendingPages[std::size_t(s)];
    (blue ? page.blueRow : page.redRow) =
        row >= 0 && row < (blue ? page.blue : page.red).count() ? row : -1;
    return;
  }
  (blue ? CheckListBoxBlue[s] : CheckListBoxRed[s])->setCurrentRow(row);
}

void TForm1::FillBotLists() {
  std::vector<std::string> names;
  for (const TBotEntry& bot : FBots)
    if (bot.TeamCapable) names.push_back(bot.Name);
  const TItemTexts items(names);
  for (int s = 0; s < kMapSlots; ++s) {
    for (const bool blue : {false, true}) {
      if (MapPageMade(s)) {
        (blue ? CheckListBoxBlue[s] : CheckListBoxRed[s])->addItemsBytes(items);
      } else {
        TPendingPage& page = *FPendingPages[std::size_t(s)];
        (blue ? page.blue : page.red).append(items);
        (blue ? page.blueTicks : page.redTicks).resize(std::size_t(SlotBotCount(s, blue)), false);
      }
      if (SlotBotCount(s, blue) > 0) SetSlotBotRow(s, blue, 0);
    }
    // Every bot follows the group until given a level of its own.
    FRedLevels[std::size_t(s)].assign(std::size_t(SlotBotCount(s, false)), 0);
    FBlueLevels[std::size_t(s)].assign(std::size_t(SlotBotCount(s, true)), 0);
    ShowLevels(s);
  }
}
