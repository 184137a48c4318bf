// SPDX-License-Identifier: MIT
#include "ui/Options.h"

#include <QCheckBox>
#include <QSpinBox>
#include <algorithm>
#include <QLineEdit>
#include <QSlider>
#include <variant>

#include "text/Text.h"
#include "ui/Widgets.h"

namespace Options {
namespace {

// Every setting stored straight from one control, in the order the values
// are shown (check boxes and the slider run their handlers as they change).
template <class Control, class Value>
struct Bind {
  using Widget = Control;
  // Must match the name given when the control was made. A wrong name raises no error: show and
  // take skip the row, and the setting keeps its old value.
  const char* control;  // its object name
  // A pointer to member, not to a value, so one table serves every Values object: show reads
  // through it and take writes through it.
  Value Settings::Values::*value;
};
using Binding = std::variant<Bind<TRadioGroup, int>, Bind<QLineEdit, std::string>,
                             Bind<QCheckBox, bool>, Bind<QSlider, int>, Bind<TSpinner, int>,
                             Bind<QSpinBox, int>>;

// One row here is enough to have a setting both shown and taken back. A new pairing of control and
// value type also needs an alternative in Binding and its own showValue and valueOf. Moving a row
// changes which controls still hold old values when a handler runs during show.
const Binding kBindings[] = {
    Bind<TRadioGroup, int>{"RadioGroup1", &Settings::Values::lastRules},
    Bind<TRadioGroup, int>{"RadioGroup2", &Settings::Values::teamMember},
    Bind<TRadioGroup, int>{"RadioGroup3", &Settings::Values::whattorand},
    Bind<TRadioGroup, int>{"RadioSkill", &Settings::Values::botskill},
    Bind<QLineEdit, std::string>{"Edit1", &Settings::Values::servername},
    Bind<QLineEdit, std::string>{"Edit2", &Settings::Values::message},
    Bind<QLineEdit, std::string>{"Edit8", &Settings::Values::playername},
    Bind<QLineEdit, std::string>{"Edit9", &Settings::Values::baseq3dir},
    Bind<QLineEdit, std::string>{"Edit10", &Settings::Values::scriptname},
    Bind<QCheckBox, bool>{"CheckBox1", &Settings::Values::samebot},
    Bind<QCheckBox, bool>{"CheckBox2", &Settings::Values::crccheck},
    Bind<QCheckBox, bool>{"CheckBox3", &Settings::Values::friendlyfire},
    Bind<QCheckBox, bool>{"CheckBox4", &Settings::Values::doWarmup},
    Bind<QCheckBox, bool>{"CheckBox6", &Settings::Values::bot_nochat},
    Bind<QCheckBox, bool>{"CheckRecordDemos", &Settings::Values::recorddemos},
    Bind<QSlider, int>{"TrackBar1", &Settings::Values::nMaps},
    Bind<TSpinner, int>{"UpDown1", &Settings::Values::fraglimit},
    Bind<TSpinner, int>{"UpDown2", &Settings::Values::timelimit},
    Bind<TSpinner, int>{"UpDown3", &Settings::Values::capturelimit},
    Bind<TSpinner, int>{"UpDown4", &Settings::Values::warmup},
    Bind<TSpinner, int>{"UpDown5", &Settings::Values::quadfactor},
    Bind<TSpinner, int>{"UpDown6", &Settings::Values::playersperteam},
    Bind<TSpinner, int>{"UpDown7", &Settings::Values::ram},
    Bind<QLineEdit, std::string>{"EditGameProgram", &Settings::Values::gameprogram},
    Bind<TSpinner, int>{"UpDown10", &Settings::Values::wpflags},
    Bind<TSpinner, int>{"UpDown11", &Settings::Values::dmflags},
    Bind<QCheckBox, bool>{"CheckStartNew", &Settings::Values::itemreset},
    Bind<QCheckBox, bool>{"CheckUnFreezeOnWin", &Settings::Values::teamreset},
    Bind<QCheckBox, bool>{"CheckWeaponStay", &Settings::Values::weaponstay},
    Bind<QCheckBox, bool>{"CheckNoClip", &Settings::Values::playerclip},
    Bind<QCheckBox, bool>{"CheckSteroids", &Settings::Values::nightmare},
    Bind<QCheckBox, bool>{"CheckMachinegun", &Settings::Values::machinegun},
    Bind<QCheckBox, bool>{"CheckShotgun", &Settings::Values::shotgun},
    Bind<QCheckBox, bool>{"CheckGrenade", &Settings::Values::grenade},
    Bind<QCheckBox, bool>{"CheckRockets", &Settings::Values::rocket},
    Bind<QCheckBox, bool>{"CheckLightning", &Settings::Values::lightning},
    Bind<QCheckBox, bool>{"CheckRail", &Settings::Values::railgun},
    Bind<QCheckBox, bool>{"CheckPlasma", &Settings::Values::plasma},
    Bind<QCheckBox, bool>{"CheckBFG", &Settings::Values::bfg},
    Bind<QLineEdit, std::string>{"EditFsGame", &Settings::Values::fs_game},
    Bind<QCheckBox, bool>{"CheckBox5", &Settings::Values::wp_manual},
    Bind<QCheckBox, bool>{"CheckBox7", &Settings::Values::dm_manual},
    Bind<TRadioGroup, int>{"RadioServer", &Settings::Values::where},
    Bind<QLineEdit, std::string>{"EditServerProgram", &Settings::Values::serverprogram},
    Bind<QSpinBox, int>{"UpDownPort", &Settings::Values::port},
    Bind<QLineEdit, std::string>{"EditServerPassword", &Settings::Values::password},
    Bind<QCheckBox, bool>{"CheckInternet", &Settings::Values::internet},
    Bind<QCheckBox, bool>{"CheckJoin", &Settings::Values::join},
};

template <class Control>
Control* control(const QWidget* window, const char* name) {
  // Searches all descendants, by type as well as name, and gives null when nothing matches both.
  return window->findChild<Control*>(QString::fromLatin1(name));
}

void showValue(TRadioGroup* group, int value) {
  // The number of buttons goes along because a stored value may not fit this group.
  group->setItemIndex(Settings::radioIndex(value, group->count()));
}
void showValue(QLineEdit* edit, const std::string& value) { edit->setText(displayText(value)); }
void showValue(QCheckBox* box, bool value) { box->setChecked(value); }
void showValue(QSlider* slider, int value) { slider->setValue(Settings::trackBarPosition(value)); }
void showValue(TSpinner* spinner, int value) {
  spinner->setValue(Settings::spinnerPosition(value, spinner->minimum(), spinner->maximum()));
}

// A number of the full range (a port), held within the box's range.
void showValue(QSpinBox* box, int value) {
  // In a box from 1 to 65535, a stored 70000 would show as 65535, and take would then return 65535
  // as the setting.
  box->setValue(std::clamp(value, box->minimum(), box->maximum()));
}

// The second argument of these overloads is the earlier value. Only the line edit uses it; the
// others accept it so that take can call them all alike.
int valueOf(const TRadioGroup* group, int) { return group->itemIndex(); }
std::string valueOf(const QLineEdit* edit, const std::string& before) {
  // Text that still reads as it was shown gives back the stored bytes themselves. Converting it
  // again could alter bytes that displayText can't show exactly, though the player typed nothing.
  // Only edited text goes through typedBytes.
  return displayText(before) == edit->text() ? before : typedBytes(edit->text());
}
bool valueOf(const QCheckBox* box, bool) { return box->isChecked(); }
int valueOf(const QSlider* slider, int) { return slider->value(); }
int valueOf(const TSpinner* spinner, int) { return spinner->value(); }
int valueOf(const QSpinBox* box, int) { return box->value(); }

}  // namespace

// The visit gives each row its real control type, and that type picks the showValue overload.
// Setting a control emits its change signals at once, so connected handlers run in the middle of
// this loop.
void show(QWidget* window, const Settings::Values& values) {
  for (const Binding& binding : kBindings)
    std::visit(
        [&](const auto& b) {
          using Widget = typename std::decay_t<decltype(b)>::Widget;
          if (auto* c = control<Widget>(window, b.control)) showValue(c, values.*b.value);
        },
        binding);
}

Settings::Values take(const QWidget* window, const Settings::Values& before) {
  // Starting from a copy keeps the settings that have no row, or whose control isn't in this
  // window. `before` itself stays unchanged.
  Settings::Values values = before;
  for (const Binding& binding : kBindings)
    std::visit(
        [&](const auto& b) {
          using Widget = typename std::decay_t<decltype(b)>::Widget;
          if (const auto* c = control<Widget>(window, b.control))
            values.*b.value = valueOf(c, before.*b.value);
        },
        binding);
  return values;
}

// Works from the values alone and never looks at a control, so edits still in the window count
// only after take has collected them.
CommandLineInput commandLine(const Settings::Values& v) {
  CommandLineInput in;
  in.Rules = v.lastRules;
  in.Maps = v.nMaps;
  in.FsGame = v.fs_game;
  in.PlayerName = v.playername;
  in.ServerName = v.servername;
  in.Motd = v.message;
  in.HunkMegs = v.ram;
  // The bits the Team Mod page's boxes stand for.
  in.DmManual = v.dm_manual;
  in.DmNumber = v.dmflags;
  // Each pair is a bit and whether its box is ticked: itemreset and weaponstay together stand for
  // 64 + 256 = 320. The typed number and the manual switch are passed beside them, and no choice
  // between the two is made here.
  in.DmBoxes = {{64, v.itemreset},
                {128, v.teamreset},
                {256, v.weaponstay},
                {512, v.playerclip},
                {1024, v.nightmare}};
  in.WpManual = v.wp_manual;
  in.WpNumber = v.wpflags;
  // The same scheme with bits 1 to 128: shotgun and railgun give 2 + 32 = 34, all eight boxes 255.
  in.WpBoxes = {{1, v.machinegun}, {2, v.shotgun},  {4, v.grenade}, {8, v.rocket},
                {16, v.lightning}, {32, v.railgun}, {64, v.plasma}, {128, v.bfg}};
  in.Pure = v.crccheck;
  in.FriendlyFire = v.friendlyfire;
  in.QuadFactor = v.quadfactor;
  in.DoWarmup = v.doWarmup;
  in.Warmup = v.warmup;
  in.TimeLimit = v.timelimit;
  in.FragLimit = v.fraglimit;
  in.CaptureLimit = v.capturelimit;
  // "Bots are allowed to talk": the key bot_nochat keeps the box's own tick.
  in.BotChat = v.bot_nochat;
  in.RecordDemos = v.recorddemos;
  return in;
}

HostOptions hostOptions(const Settings::Values& v) {
  HostOptions host;
  // Only index 1 of the RadioServer group means dedicated; 0, or -1 for no button, does not. The
  // other fields are filled in either case.
  host.dedicated = v.where == 1;
  host.program = v.serverprogram;
  // Passed on as stored: the limits of the port box apply only to a value that went through show
  // and take.
  host.port = v.port;
  host.password = v.password;
  host.internet = v.internet;
  host.join = v.join;
  return host;
}

}  // namespace Options
