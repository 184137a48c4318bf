// SPDX-License-Identifier: MIT
// The game's log read as matches: a real log of OpenArena's dedicated server
// (a Free-for-all match, a Team Deathmatch match and a map quit mid-match),
// fed whole and in pieces, and the damage a log can come with.
#include <gtest/gtest.h>

#include <QFile>
#include <string>

#include "results/GameLog.h"

using GameLog::Match;
using GameLog::Reader;

namespace {

std::string realLog() {
  QFile file(QStringLiteral(TARVENOL_RESULTS_DATA "/openarena-games.log"));
  EXPECT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  return std::string(bytes.constData(), std::size_t(bytes.size()));
}

std::vector<Match> readAll(const std::string& log, Reader& reader, std::size_t piece) {
  std::vector<Match> matches;
  for (std::size_t at = 0; at < log.size(); at += piece) {
    reader.feed(std::string_view(log).substr(at, piece));
    for (Match& m : reader.take()) matches.push_back(std::move(m));
  }
  return matches;
}

// A short block of the game's, as the ioquake3 game code writes it (no date).
std::string block(const std::string& map, const std::string& exitAndScores) {
  return "  0:00 ------------------------------------------------------------\n"
         "  0:00 InitGame: \\sv_hostname\\x\\g_gametype\\0\\mapname\\" + map + "\\sv_maxclients\\8\n"
         "  0:01 ClientUserinfoChanged: 0 n\\Sarge\\t\\0\\model\\sarge\\skill\\ 4.00\\tt\\0\n"
         "  0:02 ClientUserinfoChanged: 1 n\\^1Mar^7vok\\t\\0\\model\\sarge\\hc\\100\n" +
         exitAndScores + "  2:10 ShutdownGame:\n";
}

}  // namespace

TEST(GameLog, ReadsTheMatchesOfARealLog) {
  const std::string log = realLog();
  Reader reader;
  const std::vector<Match> matches = readAll(log, reader, log.size());
  ASSERT_EQ(matches.size(), 2u);
  // The last map was quit mid-match.
  EXPECT_EQ(reader.cutShort(), 1);
  EXPECT_EQ(reader.badLines(), 0) << reader.firstBadLine();

  const Match& ffa = matches[0];
  EXPECT_EQ(ffa.map, "oa_dm1");
  EXPECT_EQ(ffa.gametype, 0);
  EXPECT_EQ(ffa.reason, "Fraglimit hit.");
  EXPECT_EQ(ffa.started, "2026-12-15 22:27:32");
  EXPECT_EQ(ffa.seconds, 2 * 60 + 47);
  EXPECT_FALSE(ffa.teams);
  ASSERT_EQ(ffa.players.size(), 3u);
  EXPECT_EQ(ffa.players[0].name, "Major");
  EXPECT_EQ(ffa.players[0].score, 2);
  EXPECT_EQ(ffa.players[0].client, 2);
  EXPECT_TRUE(ffa.players[0].bot);
  EXPECT_EQ(ffa.players[2].name, "Kyonshi");
  // Each bot's level from its skill ("skill\ 3.00").
  EXPECT_EQ(ffa.players[0].level, 3);
  EXPECT_EQ(ffa.players[2].level, 2);

  const Match& tdm = matches[1];
  EXPECT_EQ(tdm.map, "aggressor");
  EXPECT_EQ(tdm.gametype, 3);
  EXPECT_TRUE(tdm.teams);
  EXPECT_EQ(tdm.red, 2);
  EXPECT_EQ(tdm.blue, 0);
  ASSERT_EQ(tdm.players.size(), 6u);
  // Sides from the players' userinfo: clients 0-3 red, 4 and 5 blue.
  for (const GameLog::Player& p : tdm.players)
    EXPECT_EQ(p.team, p.client < 4 ? GameLog::Red : GameLog::Blue) << p.client;
  EXPECT_NE(ffa.key, tdm.key);

  // Nothing is left open but the block of the quit map, which is closed:
  // the next reading starts at the end.
  EXPECT_EQ(reader.resumeAt(), log.size());
}

TEST(GameLog, PiecesOfAnySizeReadTheSame) {
  const std::string log = realLog();
  Reader whole;
  const std::vector<Match> expected = readAll(log, whole, log.size());
  for (std::size_t piece : {1u, 2u, 7u, 100u, 1023u, 4096u}) {
    Reader reader;
    const std::vector<Match> got = readAll(log, reader, piece);
    ASSERT_EQ(got.size(), expected.size()) << piece;
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].key, expected[i].key) << piece;
      EXPECT_EQ(got[i].players.size(), expected[i].players.size()) << piece;
    }
    EXPECT_EQ(reader.resumeAt(), whole.resumeAt()) << piece;
  }
}

// A reading that stops inside a block resumes at the block's start, so that a
// match whose end is being written is read whole the next time, and once.
TEST(GameLog, AnOpenBlockIsReadAgainFromItsStart) {
  const std::string first = block("q3dm1", "  2:00 Exit: Timelimit hit.\n  2:00 score: 5  ping: 0  client: 1 ^1Mar^7vok\n");
  const std::string second = block("q3dm7", "  2:00 Exit: Fraglimit hit.\n  2:00 score: 20  ping: 4  client: 0 Sarge\n  2:00 score: 3  ping: 0  client: 1 ^1Mar^7vok\n");
  const std::size_t cut = second.find("score: 3");
  Reader reader;
  reader.feed(first + second.substr(0, cut));
  ASSERT_EQ(reader.take().size(), 1u);
  const std::size_t init = second.find("  0:00 InitGame");
  ASSERT_EQ(reader.resumeAt(), first.size() + init);

  Reader again(reader.resumeAt());
  again.feed(second.substr(init));
  const std::vector<Match> matches = again.take();
  ASSERT_EQ(matches.size(), 1u);
  EXPECT_EQ(matches[0].map, "q3dm7");
  ASSERT_EQ(matches[0].players.size(), 2u);
  EXPECT_TRUE(matches[0].players[0].bot);
  EXPECT_FALSE(matches[0].players[1].bot);
  EXPECT_EQ(matches[0].players[1].name, "^1Mar^7vok");
  EXPECT_EQ(again.resumeAt(), first.size() + second.size());

  // Where the log ends for a reading, a block still open closes.
  Reader ending;
  ending.feed(second.substr(0, second.find("  2:10 ShutdownGame")));
  EXPECT_TRUE(ending.take().empty());
  ending.finish();
  EXPECT_EQ(ending.take().size(), 1u);
}

namespace {

std::string replaced(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

}  // namespace

// A match is known by what it is, wherever it stands: the same block at
// another place in the log, after other lines, or twice in a row has the same
// key; anything that makes it another match changes the key.
TEST(GameLog, AMatchIsKnownByWhatItIs) {
  const std::string one = block("q3dm1",
                                "  2:00 Exit: Timelimit hit.\n  2:00 red:3  blue:1\n"
                                "  2:00 score: 5  ping: 9  client: 1 Marvok\n"
                                "  2:00 score: 2  ping: 0  client: 0 Sarge\n");
  const auto keys = [](const std::string& log) {
    Reader reader;
    reader.feed(log);
    std::vector<std::string> out;
    for (const Match& m : reader.take()) out.push_back(m.key);
    return out;
  };
  const std::string key = keys(one).at(0);
  EXPECT_EQ(key.size(), 32u);
  EXPECT_EQ(keys(one + one), std::vector<std::string>({key, key}));
  const std::string same[] = {
      "garbage\n" + one,
      replaced(one, "ping: 9", "ping: 80"),
      replaced(one, "client: 1 Marvok", "client: 6 Marvok"),
      replaced(one, "  0:02 ClientUserinfoChanged", "  0:03 ClientUserinfoChanged"),
      replaced(one, "skill\\ 4.00", "skill\\ 2.00"),  // a level is no part of what a match is
  };
  for (const std::string& log : same) EXPECT_EQ(keys(log), std::vector<std::string>({key})) << log;
  const std::string other[] = {
      replaced(one, "mapname\\q3dm1", "mapname\\q3dm7"),
      replaced(one, "g_gametype\\0", "g_gametype\\3"),
      replaced(one, "2:00 Exit", "2:01 Exit"),
      replaced(one, "Timelimit hit.", "Fraglimit hit."),
      replaced(one, "red:3", "red:4"),
      replaced(one, "score: 5", "score: 6"),
      replaced(one, "client: 0 Sarge", "client: 0 Sorge"),
      replaced(one, "  2:00 score: 2  ping: 0  client: 0 Sarge\n", ""),
      replaced(one, "\\sv_maxclients", "\\g_timestamp\\2026-12-15 22:27:32\\sv_maxclients"),
  };
  for (const std::string& log : other) {
    const std::vector<std::string> got = keys(log);
    ASSERT_EQ(got.size(), 1u) << log;
    EXPECT_NE(got[0], key) << log;
  }
}

// The keys the earlier version stored, which took the map's place in the log
// where the game writes no date: asked for, the reader gives them beside its
// own, so that the history it kept is carried over.
TEST(GameLog, TheEarlierVersionsKeys) {
  Reader real(0, Reader::kLongestBlock, true);
  real.feed(realLog());
  std::vector<Match> matches = real.take();
  ASSERT_EQ(matches.size(), 2u);
  EXPECT_EQ(matches[0].legacyKey, "dfbbc6b04e5eaf47b5db30799b5986b8");
  EXPECT_EQ(matches[1].legacyKey, "6e2bf492b69ec1b095638250a69271d9");

  const std::string undated =
      "  0:00 InitGame: \\g_gametype\\0\\mapname\\q3dm1\\sv_maxclients\\8\n"
      "  0:01 ClientUserinfoChanged: 0 n\\Sarge\\t\\0\\skill\\ 4.00\n"
      "  2:00 Exit: Fraglimit hit.\n  2:00 score: 5  ping: 0  client: 0 Sarge\n  2:10 ShutdownGame:\n";
  Reader twice(0, Reader::kLongestBlock, true);
  twice.feed(undated + undated);
  matches = twice.take();
  ASSERT_EQ(matches.size(), 2u);
  EXPECT_EQ(matches[0].legacyKey, "dde659af95cd768c50b94ac921a0cc94");
  EXPECT_EQ(matches[1].legacyKey, "bcf0e8af59453ed5d5519010d39373ad");
  EXPECT_EQ(matches[0].key, matches[1].key);

  Reader plain;
  plain.feed(undated);
  EXPECT_TRUE(plain.take().at(0).legacyKey.empty());
}

// Wherever a reading stops, the next one moves on, unless it stopped inside a
// block the game may still be writing: a block longer than the game writes is
// given up, and inside a line too long to be the game's the reading resumes
// where it stopped. Fed whole or in pieces, the same.
TEST(GameLog, EveryReadingMovesOn) {
  constexpr std::uint64_t kLongest = 2000;
  const std::string good = block("q3dm1", "  2:00 Exit: Timelimit hit.\n  2:00 score: 5  ping: 0  client: 1 Marvok\n");
  const std::string open = "  0:00 InitGame: \\g_gametype\\0\\mapname\\q3dm7\n";
  std::string kills;
  while (kills.size() < 3 * kLongest) kills += "  1:00 Kill: 0 1 7: Sarge killed Marvok by MOD_ROCKET_SPLASH\n";
  const std::string end = "  9:00 Exit: Fraglimit hit.\n  9:00 score: 20  ping: 0  client: 0 Sarge\n  9:01 ShutdownGame:\n";
  const struct {
    const char* what;
    std::string log;
    std::uint64_t resume;  // 0: the log's end
    std::size_t matches;
    int cutShort;
  } cases[] = {
      {"a block still open", good + open + "  0:10 Item: 0 weapon_shotgun\n", good.size(), 1, 0},
      {"a block too long, ended", good + open + kills + end + good, 0, 2, 1},
      {"a block too long, open", good + open + kills, 0, 1, 1},
      {"a line too long", good + std::string(3 * kLongest, '\0'), 0, 1, 0},
      {"a line too long in a block", good + open + std::string(3 * kLongest, 'x'), 0, 1, 0},
  };
  for (const auto& c : cases) {
    for (const std::size_t piece : {std::size_t(1), std::size_t(999), c.log.size()}) {
      Reader reader(0, kLongest);
      const std::vector<Match> matches = readAll(c.log, reader, piece);
      EXPECT_EQ(matches.size(), c.matches) << c.what << ", pieces of " << piece;
      EXPECT_EQ(reader.cutShort(), c.cutShort) << c.what << ", pieces of " << piece;
      EXPECT_EQ(reader.resumeAt(), c.resume ? c.resume : c.log.size())
          << c.what << ", pieces of " << piece;
    }
  }
}

TEST(GameLog, DamageIsCountedAndSkipped) {
  const std::string good = block("q3dm1", "  2:00 Exit: Timelimit hit.\n  2:00 score: 5  ping: 0  client: 1 Marvok\n");
  const std::string log = "garbage\x01 line\n" + good +
                          "  3:00 InitGame: \\mapname\\cut\n  3:01 Exit: Fraglimit hit.\n"
                          "  3:01 score: x  ping: 0  client: 0 Sarge\n" +  // a score that does not read
                          std::string(10000, 'x') + "\n" +                 // far too long
                          "  3:02 ShutdownGame:\n"
                          "  0:00 InitGame: \\mapname\\q3dm2\n  0:10 Exit: Fraglimit";  // cut line
  Reader reader;
  reader.feed(log);
  const std::vector<Match> matches = reader.take();
  // The good match, and the damaged one with the players that did read.
  ASSERT_EQ(matches.size(), 2u);
  EXPECT_EQ(matches[0].map, "q3dm1");
  EXPECT_EQ(matches[1].map, "cut");
  EXPECT_TRUE(matches[1].players.empty());
  EXPECT_EQ(reader.badLines(), 3);
  EXPECT_EQ(reader.firstBadLine(), "garbage\\x01 line");
  EXPECT_EQ(reader.firstBadOffset(), 0u);
  // The cut block stays open for the next reading.
  EXPECT_EQ(reader.resumeAt(), log.rfind("  0:00 InitGame"));
}

// A bot's level is its skill rounded to one of 1..5; a player without a
// skill, or with one that is no number, has none (0).
TEST(GameLog, EachBotsLevel) {
  const struct {
    std::string skill;
    bool bot;
    int level;
  } cases[] = {
      {"\\skill\\ 3.00", true, 3}, {"\\skill\\5", true, 5},   {"\\skill\\ 1.49", true, 1},
      {"\\skill\\ 2.50", true, 3}, {"\\skill\\ 0.00", true, 1}, {"\\skill\\ 9.00", true, 5},
      {"\\skill\\ 4.4999", true, 4}, {"\\skill\\-1", true, 1},  {"\\skill\\ 3.00 ", true, 3},
      {"\\skill\\ x", true, 0},    {"\\skill\\ nan", true, 0},  {"\\skill\\ 3e0", true, 0},
      {"\\skill\\ .", true, 0},    {"", false, 0},
  };
  for (const auto& c : cases) {
    Reader reader;
    reader.feed("  0:00 InitGame: \\mapname\\q3dm1\n"
                "  0:01 ClientUserinfoChanged: 0 n\\Sarge\\t\\0" + c.skill + "\\tt\\0\n"
                "  2:00 Exit: Fraglimit hit.\n  2:00 score: 5  ping: 0  client: 0 Sarge\n"
                "  2:10 ShutdownGame:\n");
    const std::vector<Match> matches = reader.take();
    ASSERT_EQ(matches.size(), 1u);
    ASSERT_EQ(matches[0].players.size(), 1u);
    EXPECT_EQ(matches[0].players[0].bot, c.bot) << c.skill;
    EXPECT_EQ(matches[0].players[0].level, c.level) << c.skill;
  }
}

TEST(GameLog, PlainNames) {
  const struct {
    std::string in, out;
  } cases[] = {
      {"^1Mar^7vok", "Marvok"},
      {"  Marvok  ", "Marvok"},
      {"50^%", "50^%"},                  // "^" and a sign is no colour code
      {"Mar^^vok", "Mar^ok"},            // "^v" is one, as the game reads it
      {"Zo\xc3\xab^3!", "Zo\xc3\xab!"},  // bytes of UTF-8 stay
      {"A B  C", "A B  C"},
      {"^", "^"},
      // The game keeps 35 bytes of a name; codes count.
      {std::string(40, 'a'), std::string(35, 'a')},
      {"^1" + std::string(40, 'b'), std::string(33, 'b')},
  };
  for (const auto& c : cases) EXPECT_EQ(GameLog::plainName(c.in), c.out) << c.in;
}

TEST(GameLog, TheLogSettingOfAConfiguration) {
  const struct {
    std::string config;
    bool found;
    std::string name;
  } cases[] = {
      {"seta g_logsync \"0\"\nseta g_log \"games.log\"\n", true, "games.log"},
      {"seta g_log \"\"\r\n", true, ""},
      {"set g_log mine.log\n", true, "mine.log"},
      {"SETA G_LOG \"x.log\"\nseta g_log \"y.log\"\n", true, "y.log"},
      {"seta g_logsync \"1\"\n// seta g_log \"\"\n", false, ""},
      {"", false, ""},
  };
  for (const auto& c : cases) {
    const GameLog::LogSetting s = GameLog::logSetting(c.config);
    EXPECT_EQ(s.found, c.found) << c.config;
    EXPECT_EQ(s.name, c.name) << c.config;
  }
}
