// SPDX-License-Identifier: MIT
#include "ui/pages/TeamModPage.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>

#include "ui/Widgets.h"

// Builds three groups of controls: tick boxes for the dmflags bits, tick boxes for the wpflags
// bits, and a field for the fs_game name. Each of the two flag groups also has a box for entering
// a number by hand, and toggling it runs showManual(), which swaps the bit boxes for the spinner
// or back. The builders must run before the rest of the constructor, which uses the controls they
// make. Adding up the ticked bits is not done in this class.
TTeamModPage::TTeamModPage(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("TabSheet3"));
  buildDmflags();
  buildWpflags();
  buildFsGame();
  UpDown11->setAccessibleName(CheckBox7->text());
  UpDown10->setAccessibleName(CheckBox5->text());
  EditFsGame->setAccessibleName(QStringLiteral("[fs_game]"));
  connect(CheckBox7, &QCheckBox::toggled, this,
          [this] { showManual(CheckBox7, UpDown11, GroupBox8); });
  connect(CheckBox5, &QCheckBox::toggled, this,
          [this] { showManual(CheckBox5, UpDown10, GroupBox9); });
}

void TTeamModPage::buildDmflags() {
  GroupBox8 = makeGroup(this, "GroupBox8", QStringLiteral("[dmflags]"), 4, 2, 566, 130,
                        QStringLiteral("Settings on this groupbox add-up in a value that's "
                                       "passed to dmflags; descriptions are Freeze Tag specific"));
  // Each caption carries its bit's value in brackets. As built, 128 and 256 are ticked, which add
  // up to 384.
  const struct {
    const char* name;
    const char* caption;
    bool ticked;
  } bits[] = {
      {"CheckStartNew", "[64] - Do not start with new health and ammo on a team win", false},
      {"CheckUnFreezeOnWin", "[128] - Don't have everyone unfreeze on a team win", true},
      {"CheckWeaponStay", "[256] - Weapon stay", true},
      {"CheckNoClip",
       "[512] - Players can go into spots on map where \"invisible wall\" would have stopped him",
       false},
      {"CheckSteroids",
       "[1024] - Thaw people faster, melt faster, mega damage and unlimited ammo - it's \"Freeze "
       "on Steroids\"",
       false},
  };
  // The five rows land at 18, 40, 62, 84 and 106, which just fits the group's height of 130; a
  // sixth would need a taller group.
  int y = 18;
  for (const auto& bit : bits) {
    makeCheck(GroupBox8, bit.name, QString::fromUtf8(bit.caption), 10, y, bit.ticked);
    y += 22;
  }
  CheckBox7 =
      makeCheck(GroupBox8, "CheckBox7", QStringLiteral("Enter a number manually:"), 400, 18, false);
  putBoxOnRight(CheckBox7);
  UpDown11 = makeSpinner(GroupBox8, "UpDown11", "Edit16", 1, 1, 10000, 430, 40, 80);
  // Matches the unticked CheckBox7: toggled is not sent for the state a box starts with, so
  // showManual() has not run yet.
  UpDown11->setEnabled(false);
}

void TTeamModPage::buildWpflags() {
  GroupBox9 = makeGroup(this, "GroupBox9", QStringLiteral("[wpflags]"), 4, 136, 282, 276,
                        QStringLiteral("Settings on this groupbox add-up in a value that's "
                                       "passed to wpflags"));
  makeLabel(GroupBox9, QStringLiteral("Label20"),
            QStringLiteral("I wanna start with these weapons:"), 10, 18);
  // The values are the powers of two from 1 to 128, so every mix of weapons has its own sum:
  // machinegun and rocket launcher give 1 + 8 = 9, all eight give 255.
  const struct {
    const char* name;
    const char* caption;
    bool ticked;
  } weapons[] = {
      {"CheckMachinegun", "[1] - Machinegun", true},
      {"CheckShotgun", "[2] - Shotgun", false},
      {"CheckGrenade", "[4] - Grenade Launcher", false},
      {"CheckRockets", "[8] - Rocket Launcher", false},
      {"CheckLightning", "[16] - Lightning Gun", false},
      {"CheckRail", "[32] - RailGun", false},
      {"CheckPlasma", "[64] - Plasma Gun", false},
      {"CheckBFG", "[128] - BFG10k", false},
  };
  int y = 36;
  for (const auto& weapon : weapons) {
    makeCheck(GroupBox9, weapon.name, QString::fromLatin1(weapon.caption), 10, y, weapon.ticked);
    y += 20;
  }
  // Sits below the last weapon, whose row is at 36 + 7 * 20 = 176. It is a child of the same group
  // as the weapon boxes, so showManual() has to leave it out when it locks them.
  CheckBox5 = makeCheck(GroupBox9, "CheckBox5", QStringLiteral("Enter a number manually:"), 116,
                        206, false);
  putBoxOnRight(CheckBox5);
  UpDown10 = makeSpinner(GroupBox9, "UpDown10", "Edit15", 1, 1, 10000, 176, 230, 80);
  UpDown10->setEnabled(false);
}

void TTeamModPage::buildFsGame() {
  QGroupBox* group = makeGroup(this, "GroupBox10", QStringLiteral("[fs_game]"), 290, 136, 280, 276);
  // One sentence per label would not fit the layout used here, so the text is split by hand into
  // rows 18 pixels apart, from 22 to 94, above the field at 120.
  const struct {
    const char* name;
    const char* text;
  } lines[] = {{"Label23", "If you plan to play a Team Mod, write in"},
               {"Label24", "editbox below string value for fs_game."},
               {"Label33", "That string is unique for every mod."},
               {"Label34", "e.g.:"},
               {"Label35", "for Freeze Tag you must enter: freeze"}};
  int y = 22;
  for (const auto& line : lines) {
    makeLabel(group, QString::fromLatin1(line.name), QString::fromLatin1(line.text), 10, y);
    y += 18;
  }
  EditFsGame = makeEdit(group, "EditFsGame", 10, 120, 150);
}

void TTeamModPage::showManual(QCheckBox* manual, TSpinner* number, QGroupBox* group) {
  const bool typed = manual->isChecked();
  number->setEnabled(typed);
  // The boxes are looked up in the group, so a bit added to a table is covered without a change
  // here. Their ticks are left alone and come back into use when the manual box is unticked. That
  // box itself must stay enabled, or there would be no way back.
  for (QCheckBox* box : group->findChildren<QCheckBox*>())
    if (box != manual) box->setEnabled(!typed);
}

QString TTeamModPage::fsGame() const { return EditFsGame->text(); }
void TTeamModPage::focusFsGame() { EditFsGame->setFocus(); }
// Commits both spinners, whether or not their manual boxes are ticked.
void TTeamModPage::commitTypedNumbers() {
  UpDown10->commitTyped();
  UpDown11->commitTyped();
}
