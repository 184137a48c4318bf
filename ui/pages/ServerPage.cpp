// SPDX-License-Identifier: MIT
#include "ui/pages/ServerPage.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTreeWidget>

#include "ui/Widgets.h"

// Builds a form for choosing between a match in the game and one on a dedicated server, and a
// panel that follows a running server. The form is made in the constructor; the panel waits for
// buildRunning(), reached from the first show event or from showState() with a running server, so
// its pointers are null until then and the show methods test for that. FState carries the state
// text across the gap. Clicks and entered commands leave as signals, and the results come back
// through showState(), showPlayers() and showConsole().
TServerPage::TServerPage(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("TabSheet5"));
  // The radio group and the buttons are null until this returns, so it must come before the
  // connections and showWhere().
  buildSetup();
  // The set-up's fields follow the choice, also when a setting shows it.
  for (int i = 0; i < RadioServer->count(); ++i)
    connect(RadioServer->button(i), &QRadioButton::toggled, this, [this] { showWhere(); });
  connect(ButtonServerProgram, &QPushButton::clicked, this, &TServerPage::programPickRequested);
  connect(ButtonExportServer, &QPushButton::clicked, this, &TServerPage::exportClicked);
  // With no panel built yet, this just stores the text in FState; buildRunning() puts it on the
  // label later.
  showState(QStringLiteral("No server runs."), false);
  // toggled reports changes, not the state at the start, so the fields are matched to the first
  // choice by hand.
  showWhere();
}

void TServerPage::buildSetup() {
  // The order of the captions matters: dedicated() tests for index 1, the second one.
  RadioServer = makeRadioGroup(
      this, "RadioServer", QStringLiteral("Server"),
      {QStringLiteral("In the game"), QStringLiteral("Dedicated server")}, 1, 0, 4, 2, 150, 70,
      QStringLiteral("Where the match runs: in your own game, or on the game's dedicated server "
                     "that friends on the network can join"));
  auto* group = makeGroup(this, "GroupDedicated", QStringLiteral("Dedicated server"), 158, 2, 412,
                          124, QString());
  auto* label = makeLabel(group, QStringLiteral("LabelServerProgram"),
                          QStringLiteral("Server program:"), 8, 20, QString());
  EditServerProgram = makeEdit(group, "EditServerProgram", 100, 17, 270);
  nameAfterLabel(label, EditServerProgram);
  EditServerProgram->setStatusTip(
      QStringLiteral("The game's dedicated server; empty: the one of the game program"));
  ButtonServerProgram = makeButton(group, "ButtonServerProgram", QStringLiteral("..."), 374, 17,
                                   28, 21, QStringLiteral("Choose the server program"));
  ButtonServerProgram->setAccessibleName(QStringLiteral("Choose the server program"));
  label = makeLabel(group, QStringLiteral("LabelPort"), QStringLiteral("Port:"), 8, 47, QString());
  // Every port, 1 to 65535: a plain number box, not one of the 16-bit spinners.
  UpDownPort = new QSpinBox(group);
  UpDownPort->setObjectName(QStringLiteral("UpDownPort"));
  // The range must be set before the value: a new QSpinBox ends at 99 and would cut 27960 down to
  // that.
  UpDownPort->setRange(1, 65535);
  UpDownPort->setValue(27960);
  UpDownPort->setGeometry(100, 44, 80, 21);
  UpDownPort->setAccessibleName(QStringLiteral("Port:"));
  label = makeLabel(group, QStringLiteral("LabelServerPassword"), QStringLiteral("Password:"), 196,
                    47, QString());
  EditServerPassword = makeEdit(group, "EditServerPassword", 260, 44, 142);
  nameAfterLabel(label, EditServerPassword);
  EditServerPassword->setStatusTip(QStringLiteral("Players must give it to join; empty: none"));
  CheckInternet = makeCheck(group, "CheckInternet", QStringLiteral("Visible on the internet"), 8,
                            74, false,
                            QStringLiteral("Listed by the game's master servers; unticked, the "
                                           "server is for the local network"));
  CheckJoin = makeCheck(group, "CheckJoin", QStringLiteral("Join as a player"), 200, 74, true,
                        QStringLiteral("Your game joins the server once it runs"));
  ButtonExportServer =
      makeButton(group, "ButtonExportServer", QStringLiteral("Export server\u2026"), 8, 96, 120,
                 23, QStringLiteral("Writes a folder that runs this server on another machine"));
}

void TServerPage::buildRunning() {
  // The state label doubles as the mark that the panel exists. Later calls stop here, so nothing
  // is built or connected twice.
  if (LabelServerState) return;
  auto* group = makeGroup(this, "GroupRunning", QStringLiteral("Running server"), 4, 130, 566,
                          282, QString());
  LabelServerState = new QLabel(group);
  LabelServerState->setObjectName(QStringLiteral("LabelServerState"));
  LabelServerState->setTextFormat(Qt::PlainText);
  LabelServerState->setGeometry(8, 18, 420, 18);
  ButtonStopServer = makeButton(group, "ButtonStopServer", QStringLiteral("Stop server"), 470, 15,
                                88, 23, QStringLiteral("Ends the server"));
  ServerPlayers = new QTreeWidget(group);
  ServerPlayers->setObjectName(QStringLiteral("ServerPlayers"));
  ServerPlayers->setAccessibleName(QStringLiteral("Players"));
  ServerPlayers->setRootIsDecorated(false);
  ServerPlayers->setHeaderLabels(
      {QStringLiteral("Player"), QStringLiteral("Score"), QStringLiteral("Ping")});
  ServerPlayers->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The name column takes the width left over: of the 200 pixels, 44 and 40 go to score and ping,
  // and the name gets the remaining 116 less the frame and any scroll bar.
  ServerPlayers->header()->setStretchLastSection(false);
  ServerPlayers->header()->setSectionResizeMode(0, QHeaderView::Stretch);
  ServerPlayers->header()->resizeSection(1, 44);
  ServerPlayers->header()->resizeSection(2, 40);
  ServerPlayers->setGeometry(8, 42, 200, 204);
  ServerConsole = new QPlainTextEdit(group);
  ServerConsole->setObjectName(QStringLiteral("ServerConsole"));
  ServerConsole->setAccessibleName(QStringLiteral("Server console"));
  ServerConsole->setReadOnly(true);
  ServerConsole->setLineWrapMode(QPlainTextEdit::NoWrap);
  // Past 200 lines the oldest are dropped from the top, so 250 lines handed to showConsole() leave
  // the last 200.
  ServerConsole->setMaximumBlockCount(200);
  ServerConsole->setGeometry(214, 42, 344, 204);
  auto* label = makeLabel(group, QStringLiteral("LabelServerCommand"), QStringLiteral("Command:"),
                          8, 255, QString());
  EditServerCommand = makeEdit(group, "EditServerCommand", 70, 252, 488);
  nameAfterLabel(label, EditServerCommand);
  EditServerCommand->setStatusTip(QStringLiteral("A console command for the server (Enter sends it)"));
  connect(ButtonStopServer, &QPushButton::clicked, this, &TServerPage::stopClicked);
  connect(EditServerCommand, &QLineEdit::returnPressed, this, [this] {
    const QString command = EditServerCommand->text();
    // Blank input is ignored and stays in the field; any other command is sent as typed, with its
    // outer spaces.
    if (command.trimmed().isEmpty()) return;
    EditServerCommand->clear();
    emit commandEntered(command);
  });
  // A child added to a parent that is already visible stays hidden until it is shown, which is the
  // case when this runs from showEvent(). On a hidden page the group appears together with the
  // page.
  group->show();
  // Made before any server ran: no players, no console, nothing to stop.
  LabelServerState->setText(FState);
  ButtonStopServer->setEnabled(false);
  EditServerCommand->setEnabled(false);
}

void TServerPage::showWhere() {
  const bool server = dedicated();
  // The casts give the list one element type, without which the loop would not compile.
  // ButtonExportServer is not in it, so the choice leaves that button as it is.
  for (QWidget* w : {static_cast<QWidget*>(EditServerProgram),
                     static_cast<QWidget*>(ButtonServerProgram), static_cast<QWidget*>(UpDownPort),
                     static_cast<QWidget*>(EditServerPassword), static_cast<QWidget*>(CheckInternet),
                     static_cast<QWidget*>(CheckJoin)})
    w->setEnabled(server);
}

bool TServerPage::dedicated() const { return RadioServer->itemIndex() == 1; }
QString TServerPage::serverProgram() const { return EditServerProgram->text(); }
void TServerPage::setServerProgram(const QString& program) { EditServerProgram->setText(program); }
// The text is set as a placeholder, so serverProgram() still returns an empty string while the
// field shows it.
void TServerPage::setDerivedProgram(const QString& program) {
  EditServerProgram->setPlaceholderText(program);
}

void TServerPage::showEvent(QShowEvent* event) {
  // The panel is built before the signal goes out, so a slot of aboutToShow can already fill the
  // players and the console. Show events come again, for instance when a window is restored, and
  // the signal is then repeated.
  buildRunning();
  emit aboutToShow();
  QWidget::showEvent(event);
}
int TServerPage::port() const { return UpDownPort->value(); }
QString TServerPage::password() const { return EditServerPassword->text(); }
bool TServerPage::internet() const { return CheckInternet->isChecked(); }
bool TServerPage::join() const { return CheckJoin->isChecked(); }
void TServerPage::commitTypedNumbers() {
  // Takes over text still being edited, so that port() agrees with the box even if the focus never
  // left it.
  UpDownPort->interpretText();
  showWhere();
}

// Keeps the text in any case, then updates the panel if there is one. For the first running
// server, buildRunning() leaves the stop button and the command field disabled and the lines below
// enable them, so the build has to come first.
void TServerPage::showState(const QString& state, bool running) {
  FState = state;
  // A running server's controls are there at once, shown or not; until one
  // runs, its players and its console are empty.
  if (running) buildRunning();
  if (!LabelServerState) return;
  LabelServerState->setText(state);
  ButtonStopServer->setEnabled(running);
  EditServerCommand->setEnabled(running);
}

QString TServerPage::state() const { return FState; }

// Replaces the whole list: clear() deletes the old rows, and each new item belongs to the tree it
// is made with. Before the panel exists the players are dropped, not kept as FState is, so they
// must be handed over again once it is built.
void TServerPage::showPlayers(const std::vector<Player>& players) {
  if (!ServerPlayers) return;
  ServerPlayers->clear();
  for (const Player& p : players)
    new QTreeWidgetItem(ServerPlayers,
                        {p.name, QString::number(p.score), QString::number(p.ping)});
}

void TServerPage::showConsole(const QStringList& lines) {
  if (!ServerConsole) return;
  ServerConsole->setPlainText(lines.join(QLatin1Char('\n')));
  // Setting the text puts the view back at the top; this brings the newest line into sight.
  ServerConsole->moveCursor(QTextCursor::End);
}
