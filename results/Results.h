// SPDX-License-Identifier: MIT
#pragma once
// The history of the matches played: read from the game's logs into an SQLite
// database (results.sqlite in the program's data folder), and read back for
// the Results page. Every call opens the database for itself, so it may run on
// any thread. A database that another program (or another reading) holds is
// waited for a moment; past that the call fails with a line, losing nothing,
// and the next reading tries again.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <string>
#include <vector>

#include "results/GameLog.h"

namespace Results {

// The version of the database's layout this program writes (SQLite's
// user_version). A database of a later version is read-only to it.
//   1: a match's key was a digest of its lines and, where the game writes no
//      date, of its map's place in the log.
//   2: a match's key is "<what it is>/<n>" (GameLog::Match::key, and its
//      order among the matches alike in all of that in the same log), and
//      log_matches counts, for each log, the matches of each kind read so far.
//      A version 1 database is carried over in the first reading: each log
//      it knows is read again up to where it had got, and each match found
//      there takes its new key from its old one; a match whose log could not
//      be read keeps its old key, and takes the new one when a reading finds
//      it by the old key again.
//   3: each player's level (players.level, GameLog::Player::level); a version
//      2 database takes the column in its first reading, its matches with
//      level 0 (unknown), and a version 1 database is carried over to 2 first.
constexpr int kSchemaVersion = 3;

// At most this much of a log is read in one look: the rest follows at the
// next ones, from where this one stopped.
constexpr qint64 kLookBytes = qint64(32) << 20;

// The file in the program's data folder.
QString databasePath(const QString& dataFolder);

// A log to read, and the mod folder it belongs to ("" for the base folder).
struct Log {
  QString path;
  QString mod;
};

// The logs of a game: `<base folder>/<g_log>`, and with a mod (Team Mod's
// fs_game) whose folder exists also the mod folder's. The name comes from the g_log setting of the
// folder's q3config.cfg (the client's), q3config_server.cfg (a dedicated
// server's) and autoexec.cfg, the last one read counting, "games.log" when
// none sets it. A folder whose setting is empty keeps no log: it is left out
// and `noLog` names the file that turns it off.
struct Logs {
  std::vector<Log> logs;
  QString noLog;
  // A configuration that could not be read, one line each: one that is not
  // a regular file (a FIFO, a device, also behind a link) is never opened.
  QStringList lines;
};
Logs logsOf(const QString& baseFolder, const QString& mod);

// One reading: the matches added, and one line for each thing that went
// wrong (a log that cannot be read, bad lines in a log, a log that was
// emptied or replaced, a log read only in part, a database that cannot be
// opened or written, or that another program holds).
struct Reading {
  int added = 0;
  QStringList lines;
  bool locked = false;     // another program held the database: nothing was stored
  bool partly = false;     // a log was read up to the look's bound, not to its end
  bool cancelled = false;  // given up on the caller's word: nothing was stored
  // Whether the next look reads again even when no log has changed.
  bool again() const { return locked || partly; }
};

struct Options {
  // Asked between pieces of a log and between logs; true gives the reading
  // up at once: its transaction is rolled back and the database closed.
  std::function<bool()> cancelled;
  // How much of each log one reading takes at most.
  qint64 lookBytes = kLookBytes;
};

// Reads the part of each log that is new since the last reading, in one
// transaction: either every new match and every log's new place is stored, or
// nothing is. A match already stored is never stored again. A log that is
// shorter than the place reached, or whose start has changed, was emptied or
// replaced and is read from its start. Matches whose log gives no date take
// the log file's time. A log that is not a regular file is refused with a
// line, never opened in a way that could wait.
Reading readLogs(const QString& database, const std::vector<Log>& logs,
                 const Options& options = Options());

// A stored match.
struct Match {
  qint64 id = 0;
  QDateTime played;  // local time
  std::string map;
  int gametype = 0;
  QString mod;     // "" unless played in a mod folder
  std::string reason;
  bool teams = false;
  int red = 0, blue = 0;
  std::vector<GameLog::Player> players;  // best first
};

struct History {
  std::vector<Match> matches;  // newest first
  QString problem;             // why the database could not be read, "" when it could
  bool locked = false;         // another program held it, so nothing could be read
};
// Every stored match. A database that does not exist yet is an empty history.
History load(const QString& database);

// Empties the history (the logs' places are kept, so nothing comes back).
// Returns "" or why it failed.
[[nodiscard]] QString clear(const QString& database);

// One refresh as the window runs it (off its own thread): the logs of the
// game, the new part of each read into the database, and the whole history.
struct Update {
  Logs logs;
  Reading reading;
  History history;
};
// A cancelled reading loads no history.
Update update(const QString& database, const QString& baseFolder, const QString& mod,
              const Options& options = Options());

// What a log's state is when it is looked at (its size and time, or that it is
// missing), to tell cheaply whether a reading would find anything new.
QString logsStamp(const Logs& logs);

// ---- What the page shows (pure) --------------------------------------------

// The rules' name: "Free for all", "Tournament", "Team Deathmatch", "Capture
// the Flag", "Team Mod" for a match of a mod folder, else "Game type <n>".
QString rulesName(int gametype, const QString& mod);

// The player's row in a match (by GameLog::plainName), -1 when absent.
int playerIndex(const Match& match, const std::string& plainPlayer);
// A player's place: 1 + the number of players with a higher score.
int placeOf(const Match& match, int index);
// The winner: the best player's name, or the team scores ("Red 5 : 3 Blue").
QString winnerText(const Match& match);

// The player's record against one bot at one level.
struct Record {
  std::string bot;  // plain name
  int level = 0;     // GameLog::Player::level: 0 for matches that did not keep it
  int together = 0;  // matches the bot and the player played together
  int ahead = 0;     // of them, those the player ended with a higher score
};
// Against each bot at each level, most matches first, then by name, then by
// level.
std::vector<Record> records(const std::vector<Match>& matches, const std::string& plainPlayer);

}  // namespace Results
