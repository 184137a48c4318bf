// SPDX-License-Identifier: MIT
#pragma once
// The "Server" page: where the game runs (in the player's own game or on the
// game's dedicated server) with the dedicated server's set-up, and, while a
// server runs, its state, its players and bots, its console and a line for
// its commands. The page owns its controls; the set-up is stored through the
// options' bindings and the running server is shown from what the server
// control hands it. The running server's controls are made when the page is
// first shown or a server first runs, whichever comes first.
#include <QString>
#include <QStringList>
#include <QWidget>
#include <vector>

class QLabel;
class QShowEvent;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QCheckBox;
class QTreeWidget;
class TRadioGroup;
class QSpinBox;

class TServerPage : public QWidget {
  Q_OBJECT
 public:
  explicit TServerPage(QWidget* parent);

  // The set-up as the page shows it.
  bool dedicated() const;
  QString serverProgram() const;
  void setServerProgram(const QString& program);
  // What an empty "Server program:" stands for, shown greyed in the field.
  void setDerivedProgram(const QString& program);
  int port() const;
  QString password() const;
  bool internet() const;
  bool join() const;
  void commitTypedNumbers();

  // The running server as it stands. `players`: name, score, ping.
  struct Player {
    QString name;
    int score = 0;
    int ping = 0;
  };
  void showState(const QString& state, bool running);
  void showPlayers(const std::vector<Player>& players);
  void showConsole(const QStringList& lines);
  QString state() const;

 signals:
  void aboutToShow();
  void programPickRequested();
  void exportClicked();
  void commandEntered(const QString& command);
  void stopClicked();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void buildSetup();
  void buildRunning();
  void showWhere();

  TRadioGroup* RadioServer = nullptr;
  QLineEdit *EditServerProgram = nullptr, *EditServerPassword = nullptr;
  QPushButton *ButtonServerProgram = nullptr, *ButtonExportServer = nullptr;
  QSpinBox* UpDownPort = nullptr;
  QCheckBox *CheckInternet = nullptr, *CheckJoin = nullptr;
  QLabel* LabelServerState = nullptr;
  QTreeWidget* ServerPlayers = nullptr;
  QPlainTextEdit* ServerConsole = nullptr;
  QLineEdit* EditServerCommand = nullptr;
  QPushButton* ButtonStopServer = nullptr;
  // The server's state as last handed to the page: its label's text.
  QString FState;
};
