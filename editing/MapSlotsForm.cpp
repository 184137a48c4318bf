// Map slots: how many maps the cycle has, each slot's map and its preview,
// and loading pictures into frames.
#include <QFile>
#include <QSlider>
#include <QTabWidget>
#include <algorithm>

#include "app/Platform.h"
#include "catalogue/Text.h"
#include "editing/JpegLoader.h"
#include "ui/Dialogs.h"
#include "ui/Guard.h"
#include "ui/TForm1.h"

namespace {

// Redrawing a line-up reloads every portrait of the list; pictures whose files
// have not changed come from here instead of being decoded again.
Jpeg::PictureCache& pictureCache() {
  static Jpeg::PictureCache cache;
  return cache;
}

}  // namespace

void TForm1::TrackBar1Change() {
  const int n = std::clamp(TrackBar1->value(), 1, 10);
  for (int s = 0; s < n; ++s) PageControl2->setTabVisible(PageControl2->indexOf(TabSheetMap[s]), true);
  // The page on show must stay one of the slots in use: when it is about to
  // lose its tab, the highest slot still in use comes to the front.
  if (const int shown = ShownMapSlot(); shown < 0 || shown >= n)
    PageControl2->setCurrentWidget(TabSheetMap[n - 1]);
  for (int s = n; s < 10; ++s) PageControl2->setTabVisible(PageControl2->indexOf(TabSheetMap[s]), false);
  Label8->setText(n == 1 ? QStringLiteral("1 map") : QStringLiteral("%1 maps").arg(n));
}

void TForm1::ComboMapsChange(int s) {
  if (s < 0 || s >= 10) return;
  TComboBox* list = ComboMaps[s];
  const bool chosen = list->currentIndex() >= 0;
  const std::string name = chosen ? list->selectedBytes() : std::string();
  std::string path;
  bool found = false;
  const int count = std::min(FMapCount, int(FMaps.size()));
  // Every entry is compared: with a name listed twice, the later title stays.
  for (int i = 0; chosen && i < count; ++i) {
    if (FMaps[i].Name != name) continue;
    path = MapPicturePath(FMaps[i].Name);
    LabelMap[s]->setText(displayText(FMaps[i].Title));
    found = true;
  }
  if (!found) {
    // No map chosen (an empty list): the slot shows nothing.
    LabelMap[s]->clear();
    ImageMap[s]->clearPicture();
    return;
  }
  // The title is already set; a picture that fails leaves the previous one.
  LoadPicture(ImageMap[s], path);
}

std::string TForm1::MapPicturePath(const std::string& name) const {
  const QByteArray folder = QFile::encodeName(Platform::exeFolder());
  std::string path(folder.constData(), std::size_t(folder.size()));
  path += "maps";
  path += char(Platform::separator().unicode());
  path += name;
  path += ".jpg";
  return path;
}

void TForm1::LoadPicture(TImage* frame, const std::string& path) {
  // Decoded at the frame's size in device pixels; the frame stretches it.
  const QSize size = frame->size() * frame->devicePixelRatioF();
  Jpeg::Result result = pictureCache().load(path, size);
  if (result.ok()) {
    frame->setPicture(result.image);
    return;
  }
  if (!FStartingUp) throw TError(result.error);
  // During start-up the frame stays empty and the window still opens; the
  // failures are listed once it is shown.
  frame->clearPicture();
  const bool listed =
      std::any_of(FStartupPictureErrors.begin(), FStartupPictureErrors.end(),
                  [&](const auto& error) { return error.first == path; });
  if (!listed) FStartupPictureErrors.emplace_back(path, result.error.toStdString());
}

void TForm1::ReportStartupPictureErrors() {
  if (FStartupPictureErrors.empty()) return;
  const auto errors = std::move(FStartupPictureErrors);
  FStartupPictureErrors.clear();
  QString text = errors.size() == 1 ? QStringLiteral("This picture could not be loaded:")
                                    : QStringLiteral("These pictures could not be loaded:");
  for (const auto& [path, reason] : errors)
    text += QStringLiteral("\n\n") + displayText(path) + QLatin1Char('\n') +
            QString::fromStdString(reason);
  Dialogs::message(this, Dialogs::Icon::Warning, QStringLiteral("Q3A Tarvenol"), text);
}
