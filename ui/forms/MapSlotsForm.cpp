// SPDX-License-Identifier: MIT
// Map slots: how many maps the cycle has, each slot's map and its preview,
// random maps, and loading pictures into frames.
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSlider>
#include <QTabWidget>
#include <algorithm>

#include "cycle/RulesMode.h"
#include "editing/Random.h"
#include "editing/RandomMaps.h"
#include "pictures/JpegLoader.h"
#include "platform/Platform.h"
#include "text/Text.h"
#include "ui/Caption.h"
#include "ui/Dialogs.h"
#include "ui/TForm1.h"
#include "ui/pages/OptionsPage.h"

namespace {

// Redrawing a line-up reloads every portrait of the list; pictures whose files
// have not changed come from here instead of being decoded again.
Jpeg::PictureCache& pictureCache() {
  static Jpeg::PictureCache cache;
  return cache;
}

// The state of a picture file: whether it is there, its size and its times.
// A failed picture is reported again only once this has changed.
std::string fileStamp(const std::string& path) {
  QFileInfo info(QFile::decodeName(QByteArray(path.data(), qsizetype(path.size()))));
  info.setCaching(false);
  if (!info.exists()) return "missing";
  return std::to_string(info.size()) + ' ' +
         std::to_string(info.lastModified().toMSecsSinceEpoch()) + ' ' +
         std::to_string(info.metadataChangeTime().toMSecsSinceEpoch());
}

}  // namespace

void TForm1::TrackBar1Change() {
  const int n = std::clamp(TrackBar1->value(), 1, kMapSlots);
  for (int s = 0; s < n; ++s) PageControl2->setTabVisible(PageControl2->indexOf(TabSheetMap[s]), true);
  // The page on show must stay one of the slots in use: when it is about to
  // lose its tab, the highest slot still in use comes to the front.
  if (const int shown = ShownMapSlot(); shown < 0 || shown >= n)
    PageControl2->setCurrentWidget(TabSheetMap[n - 1]);
  for (int s = n; s < kMapSlots; ++s) PageControl2->setTabVisible(PageControl2->indexOf(TabSheetMap[s]), false);
  Label8->setText(n == 1 ? QStringLiteral("1 map") : QStringLiteral("%1 maps").arg(n));
}

void TForm1::ComboMapsChange(int s) {
  if (s < 0 || s >= kMapSlots) return;
  // A page held through the start-up shows its title when made, and the
  // preview of its map, if it has one, when first shown.
  if (HoldsPage(s)) {
    if (FPendingPages[std::size_t(s)]->map >= 0)
      FPicturesWaiting[std::size_t(s)][kMapPreview] = true;
    return;
  }
  const TMapEntry* map = ShowMapTitle(s);
  // The title is already set; a picture that fails leaves the frame empty.
  if (!map || PicturesWait(s, kMapPreview)) return;
  LoadPicture(ImageMap[s], MapPicturePath(map->Name));
}

const TMapEntry* TForm1::ShowMapTitle(int s) {
  TComboBox* list = ComboMaps[s];
  const bool chosen = list->currentIndex() >= 0;
  // With a name listed twice, the later title stays.
  const auto found = chosen ? FMapByName.find(list->selectedBytes()) : FMapByName.end();
  if (found == FMapByName.end() || found->second >= FMaps.size()) {
    // No map chosen (an empty list): the slot shows nothing.
    LabelMap[s]->clear();
    ImageMap[s]->clearPicture();
    return nullptr;
  }
  const TMapEntry& map = FMaps[found->second];
  LabelMap[s]->setText(displayText(map.Title));
  return &map;
}

int TForm1::SlotMapCount(int s) const {
  if (!MapPageMade(s)) return FPendingPages[std::size_t(s)]->maps.count();
  return ComboMaps[s]->count();
}

int TForm1::SlotMapIndex(int s) const {
  if (!MapPageMade(s)) return FPendingPages[std::size_t(s)]->map;
  return ComboMaps[s]->currentIndex();
}

void TForm1::SetSlotMapIndex(int s, int index) {
  if (MapPageMade(s)) {
    ComboMaps[s]->setCurrentIndex(index);
    return;
  }
  TPendingPage& page = *FPendingPages[std::size_t(s)];
  page.map = index >= 0 && index < page.maps.count() ? index : -1;
}

std::vector<std::string> TForm1::SlotMapItems(int s) const {
  std::vector<std::string> out;
  if (!MapPageMade(s)) {
    for (const QVariant& item : FPendingPages[std::size_t(s)]->maps.data())
      out.push_back(item.toByteArray().toStdString());
    return out;
  }
  const TComboBox* list = ComboMaps[s];
  for (int i = 0; i < list->count(); ++i)
    out.push_back(list->itemData(i).toByteArray().toStdString());
  return out;
}

std::string TForm1::MapPicturePath(const std::string& name) const {
  const QByteArray folder = QFile::encodeName(Platform::dataFolder());
  std::string path(folder.constData(), std::size_t(folder.size()));
  path += "maps";
  path += char(Platform::separator().unicode());
  path += name;
  path += ".jpg";
  return path;
}

void TForm1::LoadPicture(TImage* frame, const std::string& path) {
  // Decoded at the frame's size in device pixels; the frame stretches it.
  const QImage picture = LoadedPicture(path, frame->size() * frame->devicePixelRatioF());
  if (picture.isNull())
    frame->clearPicture();
  else
    frame->setPicture(picture);
}

QImage TForm1::LoadedPicture(const std::string& path, QSize size) {
  Jpeg::Result result = pictureCache().load(path, size);
  if (result.ok()) {
    FReportedPictures.erase(path);
    return result.image;
  }
  // A preview or portrait is only decoration: the frame stays empty and the
  // handler goes on; the failure is listed once the handler is done.
  const std::string stamp = fileStamp(path);
  if (const auto reported = FReportedPictures.find(path);
      reported != FReportedPictures.end() && reported->second == stamp)
    return QImage();
  const bool listed = std::any_of(FPictureErrors.begin(), FPictureErrors.end(),
                                  [&](const TPictureError& error) { return error.path == path; });
  if (!listed) FPictureErrors.push_back({path, result.error.toStdString(), stamp});
  return QImage();
}

void TForm1::ReportPictureErrors() {
  if (FPictureErrors.empty()) return;
  const std::vector<TPictureError> errors = std::move(FPictureErrors);
  FPictureErrors.clear();
  QString text = errors.size() == 1 ? QStringLiteral("This picture could not be loaded:")
                                    : QStringLiteral("These pictures could not be loaded:");
  for (const TPictureError& error : errors) {
    FReportedPictures[error.path] = error.stamp;
    text += QStringLiteral("\n\n") + displayText(error.path) + QLatin1Char('\n') +
            QString::fromStdString(error.reason);
  }
  Dialogs::message(this, Dialogs::Icon::Warning, programCaption(), text);
}

MapLimits TForm1::SlotLimits(int s) const {
  if (s < 0 || s >= kMapSlots) return {};
  const std::size_t i = std::size_t(s);
  if (!MapPageMade(s)) return FPendingPages[i]->limits;
  return {SpinFragLimit[i]->number(), SpinTimeLimit[i]->number(), SpinCaptureLimit[i]->number()};
}

void TForm1::SetSlotLimits(int s, const MapLimits& limits) {
  if (s < 0 || s >= kMapSlots) return;
  const std::size_t i = std::size_t(s);
  if (!MapPageMade(s)) {
    // Held within the range, as the spinners will hold them.
    const auto held = [](std::optional<int> n) -> std::optional<int> {
      if (n) return std::clamp(*n, kLimitMinimum, kLimitMaximum);
      return std::nullopt;
    };
    FPendingPages[i]->limits = {held(limits.frag), held(limits.time), held(limits.capture)};
    return;
  }
  SpinFragLimit[i]->setNumber(limits.frag);
  SpinTimeLimit[i]->setNumber(limits.time);
  SpinCaptureLimit[i]->setNumber(limits.capture);
}

void TForm1::ShowCaptureLimits() {
  FCaptureLimitsShown = rulesMode(OptionsPage->rules()) == RulesMode::CaptureTheFlag;
  for (int s = 0; s < kMapSlots; ++s)
    if (MapPageMade(s)) ShowRulesOnPage(s);
}

void TForm1::ButtonRandomMapsClick() {
  // Every map list holds the maps of the rules, in the same order.
  const std::vector<std::string> offered = SlotMapItems(0);
  const int n = std::clamp(TrackBar1->value(), 1, kMapSlots);
  const std::vector<int> picks = RandomMaps::draw(offered, n, TRandom::next);
  for (int s = 0; s < int(picks.size()); ++s) {
    SetSlotMapIndex(s, picks[std::size_t(s)]);
    ComboMapsChange(s);
  }
}

void TForm1::FillFirstCycle(int maps) {
  const std::vector<std::string> offered = SlotMapItems(0);
  const int n = std::min({maps, RandomMaps::distinctMaps(offered), kMapSlots});
  if (n < 1) return;
  TrackBar1->setValue(n);
  ButtonRandomMapsClick();
  // The generator's own choices, for every map of the cycle.
  for (int s = 0; s < n; ++s)
    RandomizeLineup(s, CheckListBoxRed[std::size_t(s)], CheckListBoxBlue[std::size_t(s)]);
  PageControl1->setCurrentWidget(TabSheet2);
  PageControl2->setCurrentWidget(TabSheetMap[0]);
}
