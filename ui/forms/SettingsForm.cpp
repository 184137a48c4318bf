// SPDX-License-Identifier: MIT
// Settings load and save: the window's side of the stored options. The rules
// of reading and writing live in settings/Settings; here the values go into
// the controls and come back out of them.
#include <QLineEdit>
#include <QSlider>
#include <QTabWidget>
#include <algorithm>
#include <variant>

#include "platform/CatalogueLock.h"
#include "platform/CataloguePath.h"
#include "platform/SafeFile.h"
#include "ini/IniFile.h"
#include "text/Text.h"
#include "settings/Settings.h"
#include "setups/CycleStore.h"
#include "ui/Guard.h"
#include "ui/TForm1.h"

namespace {

Settings::Values readSettings(const TForm1& form) { return Settings::read(*form.ReadIniFile()); }

void setSpinner(TSpinner* spinner, int value) {
  spinner->setValue(Settings::spinnerPosition(value, spinner->minimum(), spinner->maximum()));
}

void setRadio(TRadioGroup* group, int value) {
  group->setItemIndex(Settings::radioIndex(value, group->count()));
}

// The bytes to store for a text: the stored bytes themselves while the text
// still shows them unchanged (so text that is not UTF-8 goes back out as it
// came in), else the bytes of what the user typed.
std::string textBytes(const QString& shown, const std::string& stored) {
  return displayText(stored) == shown ? stored : typedBytes(shown);
}

// Every setting stored straight from one control, in the order the load sets
// them (check boxes and the track bar run their handlers as they change).
// Both the load and the save go through this one table.
template <class Control, class Value>
struct Bind {
  Control* TForm1::*control;
  Value Settings::Values::*value;
};
using Binding = std::variant<Bind<TRadioGroup, int>, Bind<QLineEdit, std::string>,
                             Bind<QCheckBox, bool>, Bind<QSlider, int>, Bind<TSpinner, int>>;

const Binding kBindings[] = {
    Bind<TRadioGroup, int>{&TForm1::RadioGroup1, &Settings::Values::lastRules},
    Bind<TRadioGroup, int>{&TForm1::RadioGroup2, &Settings::Values::teamMember},
    Bind<TRadioGroup, int>{&TForm1::RadioGroup3, &Settings::Values::whattorand},
    Bind<TRadioGroup, int>{&TForm1::RadioSkill, &Settings::Values::botskill},
    Bind<QLineEdit, std::string>{&TForm1::Edit1, &Settings::Values::servername},
    Bind<QLineEdit, std::string>{&TForm1::Edit2, &Settings::Values::message},
    Bind<QLineEdit, std::string>{&TForm1::Edit8, &Settings::Values::playername},
    Bind<QLineEdit, std::string>{&TForm1::Edit9, &Settings::Values::baseq3dir},
    Bind<QLineEdit, std::string>{&TForm1::Edit10, &Settings::Values::scriptname},
    Bind<QCheckBox, bool>{&TForm1::CheckBox1, &Settings::Values::samebot},
    Bind<QCheckBox, bool>{&TForm1::CheckBox2, &Settings::Values::crccheck},
    Bind<QCheckBox, bool>{&TForm1::CheckBox3, &Settings::Values::friendlyfire},
    Bind<QCheckBox, bool>{&TForm1::CheckBox4, &Settings::Values::doWarmup},
    Bind<QCheckBox, bool>{&TForm1::CheckBox6, &Settings::Values::bot_nochat},
    Bind<QSlider, int>{&TForm1::TrackBar1, &Settings::Values::nMaps},
    Bind<TSpinner, int>{&TForm1::UpDown1, &Settings::Values::fraglimit},
    Bind<TSpinner, int>{&TForm1::UpDown2, &Settings::Values::timelimit},
    Bind<TSpinner, int>{&TForm1::UpDown3, &Settings::Values::capturelimit},
    Bind<TSpinner, int>{&TForm1::UpDown4, &Settings::Values::warmup},
    Bind<TSpinner, int>{&TForm1::UpDown5, &Settings::Values::quadfactor},
    Bind<TSpinner, int>{&TForm1::UpDown6, &Settings::Values::playersperteam},
    Bind<TSpinner, int>{&TForm1::UpDown7, &Settings::Values::ram},
    Bind<QLineEdit, std::string>{&TForm1::EditGameProgram, &Settings::Values::gameprogram},
    Bind<TSpinner, int>{&TForm1::UpDown10, &Settings::Values::wpflags},
    Bind<TSpinner, int>{&TForm1::UpDown11, &Settings::Values::dmflags},
    Bind<QCheckBox, bool>{&TForm1::CheckStartNew, &Settings::Values::itemreset},
    Bind<QCheckBox, bool>{&TForm1::CheckUnFreezeOnWin, &Settings::Values::teamreset},
    Bind<QCheckBox, bool>{&TForm1::CheckWeaponStay, &Settings::Values::weaponstay},
    Bind<QCheckBox, bool>{&TForm1::CheckNoClip, &Settings::Values::playerclip},
    Bind<QCheckBox, bool>{&TForm1::CheckSteroids, &Settings::Values::nightmare},
    Bind<QCheckBox, bool>{&TForm1::CheckMachinegun, &Settings::Values::machinegun},
    Bind<QCheckBox, bool>{&TForm1::CheckShotgun, &Settings::Values::shotgun},
    Bind<QCheckBox, bool>{&TForm1::CheckGrenade, &Settings::Values::grenade},
    Bind<QCheckBox, bool>{&TForm1::CheckRockets, &Settings::Values::rocket},
    Bind<QCheckBox, bool>{&TForm1::CheckLightning, &Settings::Values::lightning},
    Bind<QCheckBox, bool>{&TForm1::CheckRail, &Settings::Values::railgun},
    Bind<QCheckBox, bool>{&TForm1::CheckPlasma, &Settings::Values::plasma},
    Bind<QCheckBox, bool>{&TForm1::CheckBFG, &Settings::Values::bfg},
    Bind<QLineEdit, std::string>{&TForm1::EditFsGame, &Settings::Values::fs_game},
    Bind<QCheckBox, bool>{&TForm1::CheckBox5, &Settings::Values::wp_manual},
    Bind<QCheckBox, bool>{&TForm1::CheckBox7, &Settings::Values::dm_manual},
};

// A stored value into its control. Radio groups and spinners take it without
// running a handler; out-of-range values are held in range.
void showValue(TRadioGroup* group, int value) { setRadio(group, value); }
void showValue(QLineEdit* edit, const std::string& value) { edit->setText(displayText(value)); }
void showValue(QCheckBox* box, bool value) { box->setChecked(value); }
void showValue(QSlider* slider, int value) { slider->setValue(Settings::trackBarPosition(value)); }
void showValue(TSpinner* spinner, int value) { setSpinner(spinner, value); }

// A control's value to store; a text keeps its stored bytes while it shows them.
int valueOf(const TRadioGroup* group, int) { return group->itemIndex(); }
std::string valueOf(const QLineEdit* edit, const std::string& before) {
  return textBytes(edit->text(), before);
}
bool valueOf(const QCheckBox* box, bool) { return box->isChecked(); }
int valueOf(const QSlider* slider, int) { return slider->value(); }
int valueOf(const TSpinner* spinner, int) { return spinner->value(); }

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
  for (const Binding& binding : kBindings)
    std::visit([&](const auto& b) { showValue(this->*b.control, v.*b.value); }, binding);
  // The human-player spinners receive these when the team layout is shown;
  // like every stored spinner position they are 16-bit and held in range.
  FSameTeamHumans = Settings::spinnerPosition(v.nSameteam, UpDown8->minimum(), UpDown8->maximum());
  FOpponentHumans = Settings::spinnerPosition(v.nOpponents, UpDown9->minimum(), UpDown9->maximum());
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
  Settings::Values v;
  v.singleModel = FSingleModelIndex;
  v.teamModel = FTeamModelIndex;
  for (const Binding& binding : kBindings)
    std::visit([&](const auto& b) { v.*b.value = valueOf(this->*b.control, before.*b.value); },
               binding);
  // The remembered counts, not the spinners: these show 0 under individual rules.
  v.nSameteam = FSameTeamHumans;
  v.nOpponents = FOpponentHumans;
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
