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

TError saveError(const QString& path, const QString& reason) {
  return TError(QStringLiteral("Cannot save the settings to %1: %2").arg(path, reason));
}

}  // namespace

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
  FOptions->setHumans(Settings::spinnerPosition(v.nSameteam, 0, 8),
                      Settings::spinnerPosition(v.nOpponents, 0, 8));
}

void TForm1::RestoreLastMaps(const Settings::Values& v) {
  const std::vector<std::string> offered = FCatalogue.mapsFor(FOptions->rules());
  const int count = int(offered.size());
  for (int s = 0; s < kMapSlots; ++s) {
    // Slots beyond the stored keys start on the first map; the cycle's own
    // section places their maps later.
    const int index = s < Settings::kOptionMapSlots ? v.lastMap[std::size_t(s)] : 0;
    // A position outside the list (the catalogue has changed since) selects
    // the first map, as a first start does; only an empty list has none.
    const int chosen = index >= 0 && index < count ? index : count > 0 ? 0 : -1;
    FCycle.setMap(s, chosen >= 0 ? offered[std::size_t(chosen)] : std::string());
  }
  // The remembered map page, when it is one of the maps in use.
  FCycle.showSlot(v.startmap - 1);
}

Settings::Values TForm1::CurrentSettings(const Settings::Values& before) const {
  Settings::Values v = Options::take(this, before);
  v.singleModel = FSingleModelIndex;
  v.teamModel = FTeamModelIndex;
  // The remembered counts, not the spinners: these show 0 under individual rules.
  v.nSameteam = FOptions->sameTeamHumans();
  v.nOpponents = FOptions->opponentHumans();
  // Each of the first slots' map as its place among the maps of the rules.
  const std::vector<std::string> offered = FCatalogue.mapsFor(FOptions->rules());
  for (int s = 0; s < Settings::kOptionMapSlots; ++s) {
    const auto found = std::find(offered.begin(), offered.end(), FCycle.map(s));
    v.lastMap[std::size_t(s)] = FCycle.map(s).empty() || found == offered.end()
                                    ? -1
                                    : int(found - offered.begin());
  }
  v.startmap = FCycle.shownSlot() + 1;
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
