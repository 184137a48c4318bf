// SPDX-License-Identifier: MIT
// Settings load and save: the window's side of the stored options. The rules
// of reading and writing live in settings/Settings; here the values go into
// the controls and come back out of them.
#include <QLineEdit>
#include <QSlider>
#include <QTabWidget>
#include <algorithm>

#include "platform/CatalogueLock.h"
#include "platform/Platform.h"
#include "platform/SafeFile.h"
#include "ini/IniFile.h"
#include "text/Text.h"
#include "settings/Settings.h"
#include "ui/Guard.h"
#include "ui/TForm1.h"

namespace {

QString settingsPath() { return Platform::dataFolder() + QStringLiteral("KORVENTA.INI"); }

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

TError saveError(const QString& path, const QString& reason) {
  return TError(QStringLiteral("Cannot save the settings to %1: %2").arg(path, reason));
}

}  // namespace

void TForm1::LoadSettings() {
  const Settings::Values v = readSettings(*this);
  // The model positions come before the rules: applying the rules selects the
  // position remembered for them.
  FSingleModelIndex = v.singleModel;
  FTeamModelIndex = v.teamModel;
  // Radio groups take their index without running a handler; the start-up
  // applies the rules and the side afterwards.
  setRadio(RadioGroup1, v.lastRules);
  setRadio(RadioGroup2, v.teamMember);
  setRadio(RadioGroup3, v.whattorand);
  setRadio(RadioSkill, v.botskill);
  Edit1->setText(displayText(v.servername));
  Edit2->setText(displayText(v.message));
  Edit8->setText(displayText(v.playername));
  Edit9->setText(displayText(v.baseq3dir));
  Edit10->setText(displayText(v.scriptname));
  // Check boxes and the track bar run their handlers when their value changes.
  CheckBox1->setChecked(v.samebot);
  CheckBox2->setChecked(v.crccheck);
  CheckBox3->setChecked(v.friendlyfire);
  CheckBox4->setChecked(v.doWarmup);
  CheckBox6->setChecked(v.bot_nochat);
  TrackBar1->setValue(Settings::trackBarPosition(v.nMaps));
  setSpinner(UpDown1, v.fraglimit);
  setSpinner(UpDown2, v.timelimit);
  setSpinner(UpDown3, v.capturelimit);
  setSpinner(UpDown4, v.warmup);
  setSpinner(UpDown5, v.quadfactor);
  setSpinner(UpDown6, v.playersperteam);
  setSpinner(UpDown7, v.ram);
  // The human-player spinners receive these when the team layout is shown;
  // like every stored spinner position they are 16-bit and held in range.
  FSameTeamHumans = Settings::spinnerPosition(v.nSameteam, UpDown8->minimum(), UpDown8->maximum());
  FOpponentHumans = Settings::spinnerPosition(v.nOpponents, UpDown9->minimum(), UpDown9->maximum());
  EditGameProgram->setText(displayText(v.gameprogram));
  setSpinner(UpDown10, v.wpflags);
  setSpinner(UpDown11, v.dmflags);
  CheckStartNew->setChecked(v.itemreset);
  CheckUnFreezeOnWin->setChecked(v.teamreset);
  CheckWeaponStay->setChecked(v.weaponstay);
  CheckNoClip->setChecked(v.playerclip);
  CheckSteroids->setChecked(v.nightmare);
  CheckMachinegun->setChecked(v.machinegun);
  CheckShotgun->setChecked(v.shotgun);
  CheckGrenade->setChecked(v.grenade);
  CheckRockets->setChecked(v.rocket);
  CheckLightning->setChecked(v.lightning);
  CheckRail->setChecked(v.railgun);
  CheckPlasma->setChecked(v.plasma);
  CheckBFG->setChecked(v.bfg);
  EditFsGame->setText(displayText(v.fs_game));
  CheckBox5->setChecked(v.wp_manual);
  CheckBox7->setChecked(v.dm_manual);
}

void TForm1::RestoreLastMaps() {
  const Settings::Values v = readSettings(*this);
  for (int s = 0; s < 10; ++s) {
    const int index = v.lastMap[std::size_t(s)];
    TComboBox* list = ComboMaps[std::size_t(s)];
    // A position outside the list (the catalogue has changed since) selects
    // the first map, as a first start does; only an empty list has none.
    list->setCurrentIndex(index >= 0 && index < list->count() ? index : list->count() > 0 ? 0 : -1);
  }
}

void TForm1::RestoreStartMap() {
  const int page = readSettings(*this).startmap;
  if (page < 1 || page > 10) return;
  // A page whose tab is hidden lies beyond the map count and cannot be shown.
  const int index = PageControl2->indexOf(TabSheetMap[std::size_t(page - 1)]);
  if (index >= 0 && PageControl2->isTabVisible(index)) PageControl2->setCurrentIndex(index);
}

void TForm1::FormClose() {
  const QString path = settingsPath();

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
  const Settings::Values stored = Settings::read(file);

  Settings::Values v;
  v.singleModel = FSingleModelIndex;
  v.teamModel = FTeamModelIndex;
  v.teamMember = RadioGroup2->itemIndex();
  v.lastRules = RadioGroup1->itemIndex();
  v.whattorand = RadioGroup3->itemIndex();
  v.botskill = RadioSkill->itemIndex();
  v.servername = textBytes(Edit1->text(), stored.servername);
  v.message = textBytes(Edit2->text(), stored.message);
  v.playername = textBytes(Edit8->text(), stored.playername);
  v.baseq3dir = textBytes(Edit9->text(), stored.baseq3dir);
  v.scriptname = textBytes(Edit10->text(), stored.scriptname);
  v.fraglimit = UpDown1->value();
  v.timelimit = UpDown2->value();
  v.capturelimit = UpDown3->value();
  v.warmup = UpDown4->value();
  v.quadfactor = UpDown5->value();
  v.playersperteam = UpDown6->value();
  v.ram = UpDown7->value();
  // The remembered counts, not the spinners: these show 0 under individual rules.
  v.nSameteam = FSameTeamHumans;
  v.nOpponents = FOpponentHumans;
  v.samebot = CheckBox1->isChecked();
  v.crccheck = CheckBox2->isChecked();
  v.friendlyfire = CheckBox3->isChecked();
  v.doWarmup = CheckBox4->isChecked();
  v.bot_nochat = CheckBox6->isChecked();
  v.nMaps = TrackBar1->value();
  for (int s = 0; s < 10; ++s) v.lastMap[std::size_t(s)] = ComboMaps[std::size_t(s)]->currentIndex();
  const auto shown = std::find(TabSheetMap.begin(), TabSheetMap.end(), PageControl2->currentWidget());
  v.startmap = shown == TabSheetMap.end() ? 0 : int(shown - TabSheetMap.begin()) + 1;
  v.gameprogram = textBytes(EditGameProgram->text(), stored.gameprogram);
  v.dmflags = UpDown11->value();
  v.wpflags = UpDown10->value();
  v.itemreset = CheckStartNew->isChecked();
  v.teamreset = CheckUnFreezeOnWin->isChecked();
  v.weaponstay = CheckWeaponStay->isChecked();
  v.playerclip = CheckNoClip->isChecked();
  v.nightmare = CheckSteroids->isChecked();
  v.machinegun = CheckMachinegun->isChecked();
  v.shotgun = CheckShotgun->isChecked();
  v.grenade = CheckGrenade->isChecked();
  v.rocket = CheckRockets->isChecked();
  v.lightning = CheckLightning->isChecked();
  v.railgun = CheckRail->isChecked();
  v.plasma = CheckPlasma->isChecked();
  v.bfg = CheckBFG->isChecked();
  v.fs_game = textBytes(EditFsGame->text(), stored.fs_game);
  v.wp_manual = CheckBox5->isChecked();
  v.dm_manual = CheckBox7->isChecked();
  Settings::write(file, v);
  const std::string bytes = file.bytes();

  // The whole new file takes the old one's place in one step, with the old
  // one's permissions and owner.
  const QString reason = replaceFile(path, QByteArray(bytes.data(), qsizetype(bytes.size())),
                                     current.permissions, current.owner);
  if (!reason.isEmpty()) throw saveError(path, reason);
}
