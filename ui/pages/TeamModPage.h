// SPDX-License-Identifier: MIT
#pragma once
// The "Team Mod" page: the dmflags and wpflags of a team modification, as
// ticked bits or a number typed in, and its fs_game folder. The page owns its
// controls; their values are stored through the options' bindings.
#include <QString>
#include <QWidget>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class TSpinner;

class TTeamModPage : public QWidget {
  Q_OBJECT
 public:
  explicit TTeamModPage(QWidget* parent);

  // The mod's folder, as typed (fs_game).
  QString fsGame() const;
  void focusFsGame();
  void commitTypedNumbers();

 private:
  void buildDmflags();
  void buildWpflags();
  void buildFsGame();
  // A number typed in by hand locks the boxes of the bits.
  void showManual(QCheckBox* manual, TSpinner* number, QGroupBox* group);

  QGroupBox *GroupBox8 = nullptr, *GroupBox9 = nullptr;
  QCheckBox *CheckBox7 = nullptr, *CheckBox5 = nullptr;
  TSpinner *UpDown11 = nullptr, *UpDown10 = nullptr;
  QLineEdit* EditFsGame = nullptr;
};
