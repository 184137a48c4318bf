// SPDX-License-Identifier: MIT
// Settings load and save: the window's side of the stored options. The rules
// of reading and writing live in settings/Settings; here the values go into
// the controls and come back out of them.
#include <QLineEdit>
#include <QSlider>
#include <QTabWidget>
#include <algorithm>

#include "ini/IniFile.h"
#include "platform/CatalogueLock.h"
#include "platform/CataloguePath.h"
#include "platform/SafeFile.h"
#include "settings/Settings.h"
#include "setups/CycleStore.h"
#include "text/Text.h"
#include "ui/Guard.h"
#include "ui/Options.h"
#include "ui/TForm1.h"
#include "ui/pages/OptionsPage.h"

namespace {

Settings::Values readSettings(const TForm1& form) { return Settings::read(*form.ReadIniFile()); }

TError saveError(const QString& path, const QString& reason) {
  return TError(QStringLiteral("Cannot save the settings to %1: %2").arg(path, reason));
}

}  // namespace

void TForm1::LoadSettings() { ApplySettings(readSettings(*this)); }

void TForm1::ApplySettings(const Settings::Values& v) {
  // The model positions come before the rules: applying the rules selects the
  // position remembered for them.
  FSingleModelIndex = v.singleModel;
  FTeamModelIndex = v.teamModel;
  // Radio groups take their index without running a handler; the start-up
  // applies the rules and the side afterwards.
  Options::show(this, v);
  // The human-player spinners show these with the team layout; like every
  // stored spinner position they are 16-bit and held in range.
  OptionsPage->setHumans(Settings::spinnerPosition(v.nSameteam, 0, 8),
                         Settings::spinnerPosition(v.nOpponents, 0, 8));
}

void TForm1::RestoreLastMaps() {
  const Settings::Values v = readSettings(*this);
  for (int s = 0; s < kMapSlots; ++s) {
    // Slots beyond the stored keys start on the first map; the cycle's own
    // section places their maps later.
    const int index = s < Settings::kOptionMapSlots ? v.lastMap[std::size_t(s)] : 0;
    const int count = SlotMapCount(s);
    // A position outside the list (the catalogue has changed since) selects
    // the first map, as a first start does; only an empty list has none.
    SetSlotMapIndex(s, index >= 0 && index < count ? index : count > 0 ? 0 : -1);
  }
}

void TForm1::RestoreStartMap() {
  const int page = readSettings(*this).startmap;
  if (page < 1 || page > kMapSlots) return;
  // A page whose tab is hidden lies beyond the map count and cannot be shown.
  const int index = PageControl2->indexOf(TabSheetMap[std::size_t(page - 1)]);
  if (index >= 0 && PageControl2->isTabVisible(index)) PageControl2->setCurrentIndex(index);
}

Settings::Values TForm1::CurrentSettings(const Settings::Values& before) const {
  Settings::Values v = Options::take(this, before);
  v.singleModel = FSingleModelIndex;
  v.teamModel = FTeamModelIndex;
  // The remembered counts, not the spinners: these show 0 under individual rules.
  v.nSameteam = OptionsPage->sameTeamHumans();
  v.nOpponents = OptionsPage->opponentHumans();
  for (int s = 0; s < Settings::kOptionMapSlots; ++s)
    v.lastMap[std::size_t(s)] = ComboMaps[std::size_t(s)]->currentIndex();
  const auto shown = std::find(TabSheetMap.begin(), TabSheetMap.end(), PageControl2->currentWidget());
  v.startmap = shown == TabSheetMap.end() ? 0 : int(shown - TabSheetMap.begin()) + 1;
  return v;
}

void TForm1::FormClose() {
  const QString path = Platform::cataloguePath();

  // One writer at a time: the import may be adding to the catalogue right
  // now. Under the lock the file is read as it is at this moment, so the
  // settings go into whatever the import has written.
  CatalogueLock lock(path);
  if (const QString busy = lock.take(); !busy.isEmpty()) throw saveError(path, busy);

  // The file as it stands. It is refused when it cannot be written in place,
  // before anything is written: the new file replaces it by renaming, which
  // would otherwise get past a read-only file.
  CurrentFile current;
  if (const QString why = readCurrentFile(path, current); !why.isEmpty())
    throw saveError(path, why);
  IniFile file = IniFile::fromBytes(current.bytes.toStdString());
  Settings::write(file, CurrentSettings(Settings::read(file)));
  // The cycle with its line-ups, in its own section.
  CycleStore::write(file, CaptureCycle());
  const std::string bytes = file.bytes();

  // The whole new file takes the old one's place in one step, with the old
  // one's permissions and owner.
  const QString reason = replaceFile(path, QByteArray(bytes.data(), qsizetype(bytes.size())),
                                     current.permissions, current.owner);
  if (!reason.isEmpty()) throw saveError(path, reason);
}
