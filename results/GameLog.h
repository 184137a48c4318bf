// SPDX-License-Identifier: MIT
#pragma once
// The game's own log (the g_log setting, "games.log" unless the player changes
// it), read as matches. The game appends one block per map it plays:
//
//     0:00 InitGame: \...\g_gametype\0\mapname\oa_dm1\...\g_timestamp\2026-12-15 22:27:32
//     1:24 ClientUserinfoChanged: 0 n\Sarge\t\0\model\sarge\...\skill\ 1.00\...
//     9:57 Exit: Fraglimit hit.
//     9:57 red:3  blue:5                      (team rules only)
//     9:57 score: 20  ping: 0  client: 0 Sarge
//    10:09 ShutdownGame:
//
// Every line starts with the minutes and seconds since the map started. A
// block with an "Exit:" line is a match that ended; a block without one was
// cut short (the game quit, a warm-up's restart) and does not count. The
// players' sides and whether each is a bot come from their
// "ClientUserinfoChanged" lines (t\<side>, and a skill for a bot, whose level
// 1..5 it is rounded).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace GameLog {

// A player's side as the game numbers it.
enum Team { Free = 0, Red = 1, Blue = 2, Spectator = 3 };

struct Player {
  int client = -1;
  std::string name;  // as the game writes it, colour codes and all
  int score = 0;
  int team = Free;
  bool bot = false;
  // A bot's level 1..5, rounded from its skill; 0 when its line gives none
  // (the player, a bot of unknown level). No part of the match's key.
  int level = 0;
};

struct Match {
  // What the match is, as 32 hex digits: the same for the same match wherever
  // and however often it is read, from its map, rules, end reason, team
  // scores, every player's name and score, the game time of its end and the
  // game's date of its start when the log has one. Never its place in the
  // file: a log replaced by its tail or copied gives the same keys. Matches
  // that are alike in all of that have the same key; the history tells them
  // apart by their order in their log.
  std::string key;
  // The key an earlier version of the program stored for the match, which
  // took the map's place in the file where the game writes no date; only when
  // the reader is asked for it.
  std::string legacyKey;
  std::string started;  // the game's date and time of the map's start, "" when it writes none
  int seconds = 0;      // the match's end, in seconds since the map started
  std::string map;
  int gametype = 0;     // g_gametype: 0 Free for all, 1 Tournament, 3 Team Deathmatch, 4 CTF
  std::string reason;   // "Fraglimit hit."
  bool teams = false;   // whether the game wrote team scores
  int red = 0, blue = 0;
  std::vector<Player> players;  // in the game's order, best first
};

// Reads a log as it grows: feed it the file's bytes from where the last
// reading stopped, in pieces of any size, and take the matches that ended.
class Reader {
 public:
  // A block longer than this is not the game's (a long match writes a few
  // MiB): it is dropped as cut short.
  static constexpr std::uint64_t kLongestBlock = std::uint64_t(16) << 20;

  // `offset` is the place in the file of the first byte fed; `longestBlock`
  // the length past which a block is dropped; `legacyKeys` fills
  // Match::legacyKey.
  explicit Reader(std::uint64_t offset = 0, std::uint64_t longestBlock = kLongestBlock,
                  bool legacyKeys = false);
  void feed(std::string_view bytes);
  // The log ends here, as far as this reading goes: a block still open is
  // closed, as the next "InitGame:" would close it.
  void finish();
  // The matches completed since the last call, oldest first. A match is
  // complete once its block is closed ("ShutdownGame:" or the next
  // "InitGame:"), so that all of its score lines are there.
  std::vector<Match> take();
  // Where the next reading starts: the start of a block still open (its match
  // may not have been written in full yet), else the end of the last whole
  // line. A reading that stops anywhere resumes further on unless the block
  // open there is shorter than `longestBlock`: inside a line too long to be
  // the game's it resumes where the feeding stopped, and a block that ran
  // past `longestBlock` is given up.
  std::uint64_t resumeAt() const;

  // What was not the game's: lines without the game's time stamp or with a
  // known event that does not read (a "score:" line without its numbers), and
  // lines too long to be the game's. Counted, and the first one kept,
  // shortened and with control bytes as \xNN, with its place in the file.
  int badLines() const { return FBadLines; }
  const std::string& firstBadLine() const { return FFirstBad; }
  std::uint64_t firstBadOffset() const { return FFirstBadOffset; }
  // Blocks closed without "Exit:" (matches cut short, warm-ups).
  int cutShort() const { return FCutShort; }

 private:
  struct Client {
    std::string name;
    int team = Free;
    bool bot = false;
    int level = 0;
  };
  void line(std::string_view text, std::uint64_t at);
  void event(std::string_view text, std::uint64_t at, std::string_view whole);
  void open(std::string_view serverinfo, std::uint64_t at, std::string_view whole);
  void close();
  void bad(std::string_view text, std::uint64_t at);
  void keyText(std::string_view text);

  std::uint64_t FOffset;   // the place in the file of FPartial's first byte
  std::string FPartial;    // the start of a line whose end has not come yet
  bool FSkipping = false;  // inside a line too long to be the game's
  std::uint64_t FLineEnd;  // the end of the last whole line
  std::uint64_t FLongestBlock;
  bool FLegacyKeys;

  bool FOpen = false;       // inside a block
  std::uint64_t FBlockStart = 0;
  bool FExited = false;
  Match FMatch;
  std::string FKeyText;  // the earlier version's key, as text
  std::vector<Client> FClients;
  std::vector<Match> FDone;

  int FBadLines = 0;
  int FCutShort = 0;
  std::string FFirstBad;
  std::uint64_t FFirstBadOffset = 0;
};

// A player's name as the program compares it: as the game keeps a name (at
// most 35 bytes, leading blanks dropped), with the colour codes ("^" and a
// letter or digit) taken out and trailing blanks dropped.
std::string plainName(std::string_view name);

// The value of one key of a "\key\value\..." string, "" when it is missing.
std::string_view infoValue(std::string_view info, std::string_view key);

// The name of the log file that a game configuration sets, from its "set" or
// "seta g_log" lines (the last one counts): `found` tells whether one was
// there; an empty name means the game keeps no log.
struct LogSetting {
  bool found = false;
  std::string name;
};
LogSetting logSetting(std::string_view config);

}  // namespace GameLog
