// SPDX-License-Identifier: MIT
#pragma once
// The "Options" page: the rules, the match conditions, the game's folder, the
// script's name and the game program, the player (name, model, side) and the
// server's settings. The page owns its controls; the window reads and sets
// what they hold through the functions below, and stores them through the
// options' bindings (their object names, ui/Options.h).
#include <QImage>
#include <QString>
#include <QWidget>
#include <string>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TComboBox;
class TImage;
class TItemTexts;
class TRadioGroup;
class TSpinner;

class TOptionsPage : public QWidget {
  Q_OBJECT
 public:
  explicit TOptionsPage(QWidget* parent);

  // "Rules": the item chosen (0 Free for all .. 4 Team Mod), -1 for none.
  // Setting it runs no handler.
  int rules() const;
  void setRules(int item);
  // "Team side": 0 red, 1 blue.
  int side() const;
  // "Bot Skill": 1 .. 5.
  int botSkill() const;
  // The Options page's limits.
  int fragLimit() const;
  int timeLimit() const;
  int captureLimit() const;
  // The captions of the limits ("Fraglimit:"), for the map pages' own.
  static QString limitCaption(int limit);

  QString baseFolder() const;
  void setBaseFolder(const QString& folder);
  QString scriptName() const;
  QString gameProgram() const;
  void setGameProgram(const QString& program);
  QString playerName() const;
  // "Record every match": the player's game records each map.
  bool recordDemos() const;

  // The player models of the rules and the one chosen (-1: none).
  void setModels(const TItemTexts& models, int chosen);
  int modelIndex() const;
  std::string modelBytes() const;
  // The portrait's size in device pixels, to decode a picture for it.
  QSize portraitSize() const;
  void showPortrait(const QImage& picture);
  void clearPortrait();
  bool portraitShown() const;

  // "Human players": the counts kept for team rules, shown as 0 and locked
  // while the rules have no teams.
  int sameTeamHumans() const { return FSameTeamHumans; }
  int opponentHumans() const { return FOpponentHumans; }
  void setHumans(int sameTeam, int opponents);
  // The counts as the spinners show them (0 without teams; a number typed
  // in counts here before it is kept).
  int sameTeamShown() const;
  int opponentsShown() const;
  void showTeamLayout(bool teams);

  // Takes the user to a field that needs mending.
  void focusBaseFolder();
  void focusScriptName();
  // Makes the number typed into each spinner its value.
  void commitTypedNumbers();

 signals:
  void rulesClicked();
  void sideClicked();
  void modelChosen();
  void baseFolderPickRequested();
  void gameProgramPickRequested();

 private:
  void build();
  void buildConditions();
  void buildPlayer();
  void buildServer();
  void buildHumans();
  void nameFields();
  // The hint of "Record every match": what it does, or, while it is off and
  // the base folder's q3config.cfg still has the game record, that the game
  // goes on recording and how to stop it.
  void showRecordHint();
  bool eventFilter(QObject* watched, QEvent* event) override;

  TRadioGroup* RadioGroup1 = nullptr;
  QLabel *Label2 = nullptr, *Label3 = nullptr, *Label4 = nullptr;
  TSpinner *UpDown1 = nullptr, *UpDown2 = nullptr, *UpDown3 = nullptr;
  QLabel *Label9 = nullptr, *Label11 = nullptr, *LabelGameProgram = nullptr;
  QLineEdit *Edit9 = nullptr, *Edit10 = nullptr, *EditGameProgram = nullptr;
  QPushButton *Button1 = nullptr, *ButtonGameProgram = nullptr;
  QLabel *Label15 = nullptr, *Label16 = nullptr;
  QLineEdit* Edit8 = nullptr;
  TComboBox* ComboBox1 = nullptr;
  TImage* ImagePlayer = nullptr;
  TRadioGroup* RadioGroup2 = nullptr;
  QLabel *Label1 = nullptr, *Label14 = nullptr, *Label6 = nullptr, *Label21 = nullptr;
  QLineEdit *Edit1 = nullptr, *Edit2 = nullptr;
  QCheckBox* CheckBox4 = nullptr;
  QCheckBox* CheckRecordDemos = nullptr;
  TSpinner *UpDown4 = nullptr, *UpDown5 = nullptr, *UpDown7 = nullptr;
  TRadioGroup* RadioSkill = nullptr;
  QLabel *Label31 = nullptr, *Label32 = nullptr;
  TSpinner *UpDown8 = nullptr, *UpDown9 = nullptr;
  int FSameTeamHumans = 0;
  int FOpponentHumans = 0;
  bool FTeams = true;
};
