// SPDX-License-Identifier: MIT
#pragma once
// Proof against a real game engine: the ioquake3 dedicated server with
// OpenArena's data (Debian's openarena-server) plays what the window wrote.
#include <sys/types.h>

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <set>

#include "ui/TForm1.h"

namespace EngineSupport {

extern const char* const kEngine;  // the dedicated server
extern const char* const kData;    // the folder holding OpenArena's baseoa

// Whether the engine and its data are installed.
bool installed();

// A game folder whose program is a small wrapper that starts the dedicated
// server with the arguments it receives, reading its console from a FIFO and
// writing it to a log. The server never outlives the object. `before` is put
// in front of the program's own arguments (such as "+set timescale 10", which
// the server refuses once it runs).
class GameFolder {
 public:
  explicit GameFolder(const QString& before = QString());
  ~GameFolder();
  QString path() const { return FDir.path(); }
  QString baseq3() const { return FDir.path() + QStringLiteral("/baseq3"); }
  pid_t enginePid() const;
  void send(const QByteArray& command) const;
  QString console() const;
  // The [Options] lines that point the window at this folder and its wrapper.
  QByteArray options(int rules) const;

 private:
  QTemporaryDir FDir;
  int FConsole = -1;
};

// Waits until the console shows every text of `wanted` after position `from`;
// returns the position after the last of them, or -1 on time-out.
int waitFor(const std::function<QString()>& console, int from, const QStringList& wanted,
            int seconds = 60);
int waitFor(const GameFolder& game, int from, const QStringList& wanted, int seconds = 60);
// The bots that entered the game in the console between two positions.
std::set<QString> connectedBetween(const QString& log, int from, int to);
QString initGame(const QString& map);
QString connectedLine(const QString& bot);
QString kickedLine(const QString& bot);

// Window steps, as a user takes them on a slot's page, coming back to the
// page that was on show (the cycle starts from it).
void pickMap(TForm1& w, int s, const QString& map);
void tick(TForm1& w, int s, bool red, const QStringList& bots);
// Presses "Create && run Q3A" and checks the script was written.
void createAndRun(TForm1& w, const GameFolder& game);
// Proves a two-map cycle: the first map and exactly its line-up, then on
// "vstr nextmap" the line-up kicked, the next map and exactly its line-up.
void proveCycle(const GameFolder& game, const QString& map1, const QStringList& lineup1,
                const QString& map2, const QStringList& lineup2);

}  // namespace EngineSupport
