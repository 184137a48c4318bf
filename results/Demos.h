// SPDX-License-Identifier: MIT
#pragma once
// The game's recordings of the matches played. With cl_autoRecordDemo 1 the
// player's game records each map from the moment it is in the map until the
// map closes, into the demos folder of the game folder it plays from (the base
// folder, or the mod folder beside it), under a name of the engine's making:
//
//     demos/<YYYYMMDDHHMMSS>-<server>-<map>.dm_<protocol>
//
// the time being the player's local time when the recording began, <server>
// the address the game joined with its first ":" made "." ("localhost" for a
// game in the window, "127.0.0.1.27960" for a dedicated server on port 27960).
// The folder is foreign: anything else in it is left alone, and a file is only
// ever read for its size and deleted on the player's word.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "results/Results.h"

namespace Results {

// What a demo's file name says, when it is of the engine's making: 14 digits
// of a real date and time, "-", the server, "-", the map, ".dm_" and the
// protocol's digits; the server and the map are printable ASCII without
// blanks. The server ends at its first "-" ("localhost" and addresses hold
// none; a map's name may, "pul1duel-oa"), so a host name holding "-" gives a
// wrong split and its demo is linked to no match.
struct DemoName {
  QDateTime recorded;  // local time, to the second
  std::string server;
  std::string map;
  int protocol = 0;
};
std::optional<DemoName> parseDemoName(std::string_view fileName);

// A demo found in a demos folder.
struct Demo {
  QString path;   // the file's whole path
  QString name;   // the file name, as the game's "demo" command takes it
  QString mod;    // "" for the base folder's demos, else the mod folder's name
  DemoName what;
  qint64 size = 0;
};

// The demos of a game: `<base folder>/demos`, and with a mod whose folder
// exists also `<mod folder>/demos`, newest first. Only regular files (not
// behind a link to anything else) whose name is of the engine's making count;
// other entries are counted in `foreign` and left alone. A folder that is
// missing is no demos and no line; one that cannot be read, or that is not a
// folder, gives one line naming it.
struct DemoFolder {
  std::vector<Demo> demos;
  int foreign = 0;
  QStringList lines;
};
DemoFolder findDemos(const QString& baseFolder, const QString& mod);

// Which demo recorded each match. Matches are newest first, as History keeps
// them; `ofMatch[i]` is the index in `demos` of match i's demo, or -1. A
// demo belongs to a match of the same map and mod folder whose span holds the
// moment its recording began: from the end of the match before it in the
// history (a recording begins only once the map before has closed) to the
// match's own end. Each demo belongs to at most one match; a map recorded
// twice in one span (a map quit and started again) gives the match its latest
// recording. Both clocks count whole seconds, so a span is widened by two
// seconds at either end (the newer match picks first, so a recording begun
// at the boundary goes to the match it recorded); the oldest match's span, or
// one after a long pause, starts at most a day before its end. Map names
// compare without case. A map restarted without a map change (Tournament's
// next round) keeps one recording, which goes to the first of its matches.
// `unmatched` lists the demos no match claims, newest first.
struct DemoLinks {
  std::vector<int> ofMatch;
  std::vector<int> unmatched;
};
DemoLinks linkDemos(const std::vector<Match>& matches, const std::vector<Demo>& demos);

// Whether the game's console takes the name as one word of a command: ""
// when it does, else the reason (a name holding a blank, a quote, ";", a
// control byte, or none of the characters the engine writes).
[[nodiscard]] QString demoNameProblem(const QString& name);

// The demos recorded before `now` less `days` days.
std::vector<int> demosOlderThan(const std::vector<Demo>& demos, int days, const QDateTime& now);

// The total size of the given demos.
qint64 totalSize(const std::vector<Demo>& demos, const std::vector<int>& which);

// Deletes the given demos' files: one line for each that could not be
// deleted (one that is gone already is no fault); a path that is no longer a
// regular file is left alone and named.
QStringList deleteDemos(const std::vector<Demo>& demos, const std::vector<int>& which);

}  // namespace Results
