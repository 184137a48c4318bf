// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cctype>
#include <set>

#include "cycle/RulesMode.h"
#include "host/ServerCommand.h"
#include "host/ServerExport.h"
#include "host/ServerPrograms.h"
#include "host/ServerStatus.h"
#include "script/CommandLine.h"

namespace {

// A set-up with 5 red and 4 blue bots on the first map and one human friend.
CommandLineInput setUp(int rules) {
  // The mod folder is filled in for every rules value, so a test can see that it reaches the
  // command line only where the rules use it. The player's name holds a "+" and the server's name
  // a ";", which must stay harmless inside double quotes. The counts give 5 + 4 + 1 = 10, and the
  // tests expect sv_maxclients 11, one more.
  CommandLineInput in;
  in.Rules = rules;
  in.Maps = 3;
  in.FsGame = "freeze";
  in.PlayerName = "Marvok + Co";
  in.ServerName = "Tarvenol; all welcome";
  in.Motd = "Have fun";
  in.HunkMegs = 128;
  in.RedCount[0] = 5;
  in.BlueCount[0] = 4;
  in.SameTeamHumans = 1;
  in.Model = "angelyss/default";
  in.TimeLimit = 10;
  in.FragLimit = 20;
  return in;
}

// What is not set here keeps its default: no password, not on the internet (which gives "dedicated
// 1") and a player who joins. Tests change single fields of the returned copy.
HostOptions hostOptions() {
  HostOptions host;
  host.dedicated = true;
  host.port = 27961;
  return host;
}

// The "+" commands the engine sees: it splits its command line at "+"
// outside double quotes.
int plusCommands(const std::string& line) {
  // A quote flips the state, so the "+" in "Marvok + Co" is not counted: ' +set name "Marvok + Co"
  // +connect x' gives 2. An unclosed quote would hide each "+" after it and make the count too
  // low, so the lines passed in need balanced quotes.
  int count = 0;
  bool quoted = false;
  for (const char c : line) {
    if (c == '"') quoted = !quoted;
    if (c == '+' && !quoted) ++count;
  }
  return count;
}

// A plain, case-sensitive search. Callers put blanks, "+set " or line ends into the part to pin
// down where an option or a line begins and ends; without them "model" would also be found in
// "headmodel".
bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

}  // namespace

// ---- The server's command line and console -----------------------------------

TEST(ServerLaunch, ServerOptionsWithoutThePlayerAndTheScriptLast) {
  // The script's name goes in without ".cfg"; the launch adds it in the closing "+exec
  // tarvenol.cfg".
  const Host::ServerLaunch launch = Host::serverLaunch(setUp(0), hostOptions(), "tarvenol", "Rc0nPassw0rd");
  EXPECT_EQ(launch.problem, "");
  // The whole line is compared, so the order of the options counts as well as their values. It
  // holds 20 "+" commands. The mod folder from setUp is missing because rules 0 does not use it.
  EXPECT_EQ(launch.commandLine,
            " +set dedicated 1 +set net_port 27961 +set g_gametype 0"
            " +set sv_hostname \"Tarvenol; all welcome\" +set g_motd \"Have fun\" +set g_teamAutoJoin 0"
            " +set com_hunkmegs 128 +set sv_maxclients 11 +set dmflags 0 +set wpflags 0 +set sv_pure 0"
            " +set g_friendlyFire 0 +set g_quadfactor 0 +set g_doWarmup 0 +set g_warmup 0"
            " +set timelimit 10 +set fraglimit 20 +set capturelimit 0 +set bot_nochat 1"
            " +exec tarvenol.cfg");
  // The remote control password goes to the server's console and not on its command line. With no
  // join password set, it is the single console line.
  EXPECT_EQ(launch.console, std::vector<std::string>{"set rconPassword Rc0nPassw0rd"});
}

TEST(ServerLaunch, EveryRulesModeFitsBesideDebiansWrapper) {
  // The engine takes 31 "+" commands; Debian's wrapper adds 7 of its own.
  for (int rules = 0; rules < kRulesModes; ++rules) {
    // The two passes differ in the first option: "dedicated 1" without the internet, "dedicated 2"
    // with it.
    for (const bool internet : {false, true}) {
      const CommandLineInput in = setUp(rules);
      HostOptions host = hostOptions();
      host.internet = internet;
      host.password = "letmein";
      const Host::ServerLaunch launch = Host::serverLaunch(in, host, "tarvenol", "abc");
      // ASSERT ends the test here, since a refused launch has an empty command line and each check
      // below would then fail for the same reason.
      ASSERT_EQ(launch.problem, "") << rules;
      const std::string& line = launch.commandLine;
      // rfind with position 0 can match only at the very start, so a result of 0 means that the
      // line begins with this text.
      EXPECT_EQ(line.rfind(internet ? " +set dedicated 2 +set net_port 27961 +set "
                                    : " +set dedicated 1 +set net_port 27961 +set ",
                           0),
                0u)
          << line;
      EXPECT_TRUE(line.ends_with(" +exec tarvenol.cfg")) << line;
      // 31 commands less the wrapper's 7 leaves 24. An option added to the launch has to fit
      // within this in the rules mode that already has the longest line.
      EXPECT_LE(plusCommands(line), 24) << rules << line;
      // setUp names the mod folder for every mode, yet it may show up for rules 4 alone. The
      // comparison checks both directions at once.
      EXPECT_EQ(has(line, " +set fs_game freeze"), rules == 4) << line;
      EXPECT_TRUE(has(line, " +set sv_maxclients 11 ")) << line;
      // A dedicated server has no player of its own, so none of the name and model options may be
      // on its line. The "+set " in front keeps the first three from matching inside other option
      // names.
      for (const char* player :
           {"+set name ", "+set model ", "+set headmodel ", "team_model", "team_headmodel"})
        EXPECT_FALSE(has(line, player)) << rules << player;
      // g_needpass follows g_password in the game code; it is read-only.
      EXPECT_EQ(launch.console,
                (std::vector<std::string>{"set rconPassword abc", "set g_password \"letmein\""}));
      // The join password reaches the server through the console list above, never through its
      // command line.
      EXPECT_FALSE(has(line, "letmein"));

      // The joining game is started with the same wrapper in mind, so its line has the same limit
      // of 24.
      const std::string join = Host::joinCommandLine(in, host, 0);
      EXPECT_LE(plusCommands(join), 24) << join;
    }
  }
}

TEST(ServerLaunch, TextsThatWouldBreakOutOfTheirLineAreRefused) {
  // Each case changes one field and leaves the rest at values that pass, so the problem can only
  // come from that field. Designated initializers must follow the order of declaration: a new
  // field has to be placed where the existing cases still name theirs in order. The field "named"
  // has no default, so every case should give it.
  struct Case {
    const char* what;
    std::string password = "", rcon = "abc", serverName = "Tarvenol", motd = "", playerName = "Marvok",
                fsGame = "";
    int port = 27961;
    const char* named;  // a word of the problem
  } cases[] = {
      {.what = "quote in password", .password = "a\"b", .named = "password"},
      {.what = "semicolon in password", .password = "a;quit", .named = "password"},
      {.what = "line end in password", .password = "a\nquit", .named = "password"},
      {.what = "control byte in password", .password = "a\x01", .named = "password"},
      {.what = "backslash in password", .password = "a\\b", .named = "password"},
      {.what = "percent in password", .password = "100%", .named = "password"},
      {.what = "byte above 127 in password", .password = "Zo\xc3\xab", .named = "password"},
      {.what = "blank in rcon password", .rcon = "a b", .named = "remote control"},
      {.what = "semicolon in rcon password", .rcon = "a;quit", .named = "remote control"},
      {.what = "empty rcon password", .rcon = "", .named = "remote control"},
      {.what = "quote in server name", .serverName = "My \"best\"", .named = "server name"},
      {.what = "line end in motd", .motd = "hi\rquit", .named = "message of the day"},
      {.what = "quote in player name", .playerName = "\"X", .named = "player's name"},
      {.what = "blank in mod folder", .fsGame = "my mod", .named = "mod's folder"},
      {.what = "port out of range", .port = 70000, .named = "port"},
  };
  for (const Case& c : cases) {
    // Rules 4 is the mode that uses the mod's folder; with another mode the case of the blank in
    // that folder would not put it on the line.
    CommandLineInput in = setUp(4);
    in.ServerName = c.serverName;
    in.Motd = c.motd;
    in.PlayerName = c.playerName;
    // An empty folder in the case means "not under test" and keeps "freeze" from setUp.
    if (!c.fsGame.empty()) in.FsGame = c.fsGame;
    HostOptions host = hostOptions();
    host.password = c.password;
    host.port = c.port;
    const Host::ServerLaunch launch = Host::serverLaunch(in, host, "tarvenol", c.rcon);
    // Checking for a word of the message proves that the right field was refused, while leaving
    // the rest of the wording free to change.
    EXPECT_TRUE(has(launch.problem, c.named)) << c.what << ": " << launch.problem;
    // A refusal leaves both the command line and the console empty, so no caller can start a
    // server with half of its options.
    EXPECT_EQ(launch.commandLine, "") << c.what;
    EXPECT_TRUE(launch.console.empty()) << c.what;
  }

  // The player's name matters only to a player who joins; a blank, '!' and
  // '+' are fine in a quoted password.
  CommandLineInput in = setUp(0);
  in.PlayerName = "\"X";
  HostOptions host = hostOptions();
  // With nobody joining, the name with a quote in it is no reason to refuse the launch, although
  // the same name is refused in the cases above.
  host.join = false;
  host.password = "open sesame+!";
  const Host::ServerLaunch launch = Host::serverLaunch(in, host, "tarvenol", "abc");
  EXPECT_EQ(launch.problem, "");
  // The join password comes after the remote control password, so it is the last console line.
  EXPECT_EQ(launch.console.back(), "set g_password \"open sesame+!\"");
  EXPECT_EQ(Host::joinCommandLine(in, host, 0), "");
  // The script's name ends up unquoted after "+exec", where a blank would split it in two.
  EXPECT_TRUE(has(Host::serverLaunch(in, host, "my cycle", "abc").problem, "script's name"));
}

// ---- The player's joining game ---------------------------------------------

TEST(JoinCommandLine, NameModelPasswordSideAndConnect) {
  // Side 1 is passed, yet the first line expected has no activeAction: rules 0 has no teams to
  // choose from. The address is the local machine with the port from the host options.
  HostOptions host = hostOptions();
  EXPECT_EQ(Host::joinCommandLine(setUp(0), host, 1),
            " +set name \"Marvok + Co\" +set model \"angelyss/default\" +set headmodel \"angelyss/default\""
            " +set com_hunkmegs 128 +connect 127.0.0.1:27961");
  // This stays set for the calls below as well, so their lines also carry the password.
  host.password = "letmein";
  // Rules 3 adds the team models and the side. Side 1 gives "team blue", side 0 "team red", and
  // the side is set right before "+connect".
  EXPECT_EQ(Host::joinCommandLine(setUp(3), host, 1),
            " +set name \"Marvok + Co\" +set model \"angelyss/default\" +set headmodel \"angelyss/default\""
            " +set team_model \"angelyss/default\" +set team_headmodel \"angelyss/default\""
            " +set com_hunkmegs 128 +set password \"letmein\" +set activeAction \"team blue\""
            " +connect 127.0.0.1:27961");
  EXPECT_TRUE(has(Host::joinCommandLine(setUp(2), host, 0), " +set activeAction \"team red\" +connect"));
  // Rules 1 has no side to take, just like rules 0.
  EXPECT_FALSE(has(Host::joinCommandLine(setUp(1), host, 0), "activeAction"));
  const std::string teamMod = Host::joinCommandLine(setUp(4), host, 0);
  // The mod's folder must come first on the line, ahead of the player's name and everything else.
  EXPECT_EQ(teamMod.rfind(" +set fs_game freeze +set name ", 0), 0u) << teamMod;
  EXPECT_TRUE(has(teamMod, " +set activeAction \"team red\" +connect")) << teamMod;
}

// Recording every match goes with the player's game that joins, last before
// "+connect", within the engine's "+" commands beside Debian's wrapper in
// every rules mode; the server's own launch stays as it is.
TEST(JoinCommandLine, RecordingEveryMatch) {
  for (int rules = 0; rules < kRulesModes; ++rules) {
    HostOptions host = hostOptions();
    host.password = "letmein";
    CommandLineInput in = setUp(rules);
    // Both lines are taken before the box is ticked, to serve as the baseline for the comparisons
    // after it.
    const std::string unticked = Host::joinCommandLine(in, host, 1);
    const std::string server = Host::serverLaunch(in, host, "tarvenol", "abc").commandLine;
    in.RecordDemos = true;
    const std::string ticked = Host::joinCommandLine(in, host, 1);
    std::string expected = unticked;
    // The expected line is the unticked one with the single option put in front of " +connect ",
    // which proves that nothing else moved or changed. If "+connect" were missing, find would
    // return npos and insert would throw, failing the test.
    expected.insert(expected.find(" +connect "), " +set cl_autoRecordDemo 1");
    EXPECT_EQ(ticked, expected) << rules;
    EXPECT_LE(plusCommands(ticked), 24) << ticked;
    EXPECT_EQ(Host::serverLaunch(in, host, "tarvenol", "abc").commandLine, server) << rules;
  }
}

TEST(RandomPassword, LettersAndDigitsAndNeverTheSameTwice) {
  // Without an argument the length is 16; otherwise it is the number given, and 0 gives an empty
  // text.
  const std::string a = Host::randomPassword(), b = Host::randomPassword(), c = Host::randomPassword(40);
  EXPECT_EQ(a.size(), 16u);
  EXPECT_EQ(c.size(), 40u);
  EXPECT_NE(a, b);
  // isalnum is undefined for negative values, and char may be signed, hence the cast to unsigned
  // char. Letters and digits need no quoting on a console line, and serverLaunch refuses a remote
  // control password with a blank or a semicolon.
  for (const char ch : a + b + c) EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(ch))) << ch;
  EXPECT_EQ(Host::randomPassword(0), "");
}

// ---- The status query ----------------------------------------------------------

namespace {

// OpenArena's ioq3ded with three bots in Team Deathmatch, as it answered.
const std::string kRealAnswer =
    "\xff\xff\xff\xffstatusResponse\n"
    "\\com_protocol\\71\\sv_hostname\\^1Tar^7venol\\g_gametype\\3\\version\\ioq3 "
    "1.36+u20221123.70d07d9+dfsg-1/Debian linux-x86_64 Jan  8 2023\\com_gamename\\Quake3Arena\\dmflags\\0"
    "\\fraglimit\\20\\timelimit\\0\\mapname\\oa_dm1\\sv_privateClients\\0\\sv_maxclients\\8\\sv_minRate\\0"
    "\\sv_maxRate\\0\\sv_dlRate\\100\\sv_minPing\\0\\sv_maxPing\\0\\sv_floodProtect\\1\\sv_allowDownload\\0"
    "\\bot_minplayers\\0\\gamename\\baseoa\\g_maxGameClients\\0\\videoflags\\7\\elimflags\\0\\voteflags\\767"
    "\\capturelimit\\8\\g_doWarmup\\0\\g_needpass\\0\\g_allowVote\\1\\g_voteGametypes\\/0/1/3/4/5/6/7/8/9/10/"
    "11/12/"
    "\\g_voteMaxTimelimit\\1000\\g_timestamp\\2026-12-18 06:16:00\n"
    "0 0 \"Sarge\"\n0 0 \"Kyonshi\"\n0 0 \"Major\"\n";

// Four 0xff bytes, the word and a line end; the info line and the players' lines follow it. In
// such literals a hex escape takes every hex digit that follows, so it ends here only because "s"
// is not one. A word starting with a to f would need a split literal.
const std::string kHeader = "\xff\xff\xff\xffstatusResponse\n";

// Keeps the order of the answer and the names as they were sent, colour codes included.
std::vector<std::string> names(const Host::ServerStatus& s) {
  std::vector<std::string> out;
  for (const Host::StatusPlayer& p : s.players) out.push_back(p.name);
  return out;
}

}  // namespace

TEST(ServerStatus, TheQueryAndARealAnswer) {
  EXPECT_EQ(Host::statusQuery(), std::string("\xff\xff\xff\xffgetstatus\n"));
  const std::optional<Host::ServerStatus> s = Host::parseStatus(kRealAnswer);
  // Reading an empty optional is undefined, so the test has to stop here when parsing fails.
  ASSERT_TRUE(s);
  EXPECT_EQ(s->map(), "oa_dm1");
  EXPECT_EQ(s->info.at("sv_hostname"), "^1Tar^7venol");
  // Slashes, blanks and colons are ordinary parts of a value; only a backslash or the line end
  // closes it. The timestamp below is the last value and must not take the line end with it.
  EXPECT_EQ(s->info.at("g_voteGametypes"), "/0/1/3/4/5/6/7/8/9/10/11/12/");
  EXPECT_EQ(s->info.at("g_timestamp"), "2026-12-18 06:16:00");
  EXPECT_EQ(names(*s), (std::vector<std::string>{"Sarge", "Kyonshi", "Major"}));
}

TEST(ServerStatus, PlayerLinesGoodAndBad) {
  // Of the ten player lines the first, second and last are good. A bad line is skipped and the
  // reading goes on, which is why "Last" must still arrive after seven bad ones. 99999999999 is
  // more than a 32-bit int holds (2147483647), so that line is dropped rather than cut to some
  // other score.
  const std::optional<Host::ServerStatus> s =
      Host::parseStatus(kHeader +
                        "\\mapname\\q3dm17\\challenge\\xyz\n"
                        "-3 999 \"^1Big ^7Bad \"Bob\"\n"  // connecting, below zero, a quote inside
                        "12 48 \"\"\n"                    // an empty name
                        "abc 0 \"NotANumber\"\n"
                        "1 \"NoPing\"\n"
                        "1 2 NoQuotes\n"
                        "1 2 \"Unclosed\n"
                        "1  2 \"TwoBlanks\"\n"
                        "99999999999 2 \"TooLarge\"\n"
                        "\n"
                        "7 33 \"Last\"\n");
  ASSERT_TRUE(s);
  EXPECT_EQ(s->map(), "q3dm17");
  EXPECT_EQ(s->info.at("challenge"), "xyz");
  // ASSERT guards the indexing below: with fewer players it would read past the end of the vector.
  ASSERT_EQ(s->players.size(), 3u);
  EXPECT_EQ(s->players[0].score, -3);
  EXPECT_EQ(s->players[0].ping, 999);
  // The name runs from the first quote to the last one on the line, so the quote before Bob stays
  // in it.
  EXPECT_EQ(s->players[0].name, "^1Big ^7Bad \"Bob");
  EXPECT_EQ(s->players[1].name, "");
  EXPECT_EQ(s->players[2].score, 7);
  EXPECT_EQ(s->players[2].ping, 33);
}

TEST(ServerStatus, TruncatedAndEmptyAnswers) {
  // What is complete before a cut is kept. The line '2 0 "B' has no closing quote and is dropped,
  // leaving one player, while a value cut short is taken as it came: "oa_d". A missing map gives
  // an empty text, and a "\r" before the line end belongs to neither the map nor the player's
  // line.
  struct Case {
    std::string bytes;
    std::string map;
    std::size_t players;
  } cases[] = {
      {kHeader + "\\mapname\\oa_dm1\n", "oa_dm1", 0},                    // nobody on the server
      {kHeader + "\\mapname\\oa_dm1\n1 0 \"A\"\n2 0 \"B", "oa_dm1", 1},  // cut inside a player's line
      {kHeader + "\\sv_hostname\\x\\mapname\\oa_d", "oa_d", 0},          // cut inside the info
      {kHeader + "\\sv_hostname\\x\\mapname", "", 0},                    // a key without its value
      {kHeader, "", 0},
      {kHeader + "\\mapname\\oa_dm1\r\n0 0 \"A\"\r\n", "oa_dm1", 1},
  };
  for (const Case& c : cases) {
    const std::optional<Host::ServerStatus> s = Host::parseStatus(c.bytes);
    // Even the bare header counts as an answer, one with no info and no players. It differs from
    // an empty optional, which means that the bytes are no status answer at all.
    ASSERT_TRUE(s) << c.bytes;
    EXPECT_EQ(s->map(), c.map) << c.bytes;
    EXPECT_EQ(s->players.size(), c.players) << c.bytes;
  }
}

TEST(ServerStatus, NothingThatIsNotAStatusAnswer) {
  // The header has to match to its line end, and the info, if there is any, has to start with a
  // backslash. The header alone passes in the test above; without its line end it fails here.
  const std::string notAnswers[] = {
      "",
      "\xff\xff\xff\xff",
      "\xff\xff\xff\xffstatusResponse",             // no line end
      "\xff\xff\xff\xffstatusResponseX\n\\a\\b\n",  // another word
      "\xff\xff\xff\xffinfoResponse\n\\mapname\\oa_dm1\n",
      "\xff\xff\xff\xfeStatusResponse\n\\mapname\\oa_dm1\n",
      "statusResponse\n\\mapname\\oa_dm1\n",
      kHeader + "mapname\\oa_dm1\n",                             // info without its first backslash
      kHeader + "\\mapname\\" + std::string(17000, 'x') + "\n",  // larger than any answer
  };
  for (const std::string& bytes : notAnswers) EXPECT_FALSE(Host::parseStatus(bytes)) << bytes.substr(0, 60);
}

TEST(ServerStatus, AtMost64Players) {
  std::string bytes = kHeader + "\\mapname\\oa_dm1\n";
  // Players 0 to 99 are sent in some 1400 bytes, far fewer than the 17000 refused above, so it is
  // the number of players that is limited here and not the size.
  for (int k = 0; k < 100; ++k) bytes += std::to_string(k) + " 0 \"Bot" + std::to_string(k) + "\"\n";
  const std::optional<Host::ServerStatus> s = Host::parseStatus(bytes);
  ASSERT_TRUE(s);
  ASSERT_EQ(s->players.size(), 64u);
  // The first 64 are kept, Bot0 to Bot63, and the other 36 are dropped without failing the answer.
  EXPECT_EQ(s->players.back().name, "Bot63");
}

TEST(PlainName, ColourCodesAsTheEngineCleansThem) {
  // In "^^1a" the first "^" is followed by another "^", which is neither letter nor digit, so it
  // stays; the second one goes together with its "1", leaving "^a".
  const std::pair<std::string, std::string> cases[] = {
      {"^1Tar^7venol", "Tarvenol"},
      {"^xAb^Zc", "Abc"},    // any letter or digit is a colour
      {"^^1a", "^a"},        // "^^" is no colour: the first stays, the second starts one
      {"a^", "a^"},          // a last "^" stays
      {"^!x^ y", "^!x^ y"},  // "^" before a sign or blank stays
      {"x\x01y\x7f", "xy"},  // control bytes go
      {"Zo\xc3\xab", "Zo"},  // bytes above 127 go
      {"^\xc3\xab", "^"},
      {"", ""},
  };
  for (const auto& [name, plain] : cases) EXPECT_EQ(Host::plainName(name), plain) << name;
}

// ---- The server program of a game program ------------------------------------

TEST(ServerPrograms, TheServerBesideEachKindOfGame) {
  // A made-up file system, so that the results do not depend on what is installed where the tests
  // run. Nothing from /usr is in it.
  const std::set<std::string> files = {
      "/opt/q3/ioq3ded.x86_64",   "/home/p/oa/openarena",  "/home/p/oa/openarena-server",
      "/home/p/q/quake",          "/home/p/q/ioq3ded",     "/home/p/My Games/ioquake3",
      "/home/p/My Games/ioq3ded", "/home/p/self/ioquake3", "/srv/ded/ioquake3",
      "/home/p/Quake 3",
  };
  auto exists = [&files](const std::string& path) { return files.count(path) > 0; };
  // The same files plus /usr/games/ioq3ded, for the two checks after the table.
  auto withDebiansIoq3ded = [&files](const std::string& path) {
    return files.count(path) > 0 || path == "/usr/games/ioq3ded";
  };
  // The servers under /usr and "/opt/q3/ioq3ded.arm64" are expected although the made-up files
  // lack them: for these known names the answer follows from the path without the file being
  // found. Other games need a server that exists beside them. A command with arguments gives an
  // empty text, but a program whose own path has a blank, such as the one in "My Games", still
  // works.
  const std::pair<std::string, std::string> cases[] = {
      {"/usr/games/openarena", "/usr/games/openarena-server"},
      {"/usr/games/quake3", "/usr/games/quake3-server"},
      {"/usr/games/ioquake3", "/usr/lib/ioquake3/ioq3ded"},
      {"/usr/lib/ioquake3/ioquake3", "/usr/lib/ioquake3/ioq3ded"},
      {"/home/p/My Games/ioquake3", "/home/p/My Games/ioq3ded"},  // its own ioq3ded first
      {"/opt/q3/ioquake3.x86_64", "/opt/q3/ioq3ded.x86_64"},
      {"/opt/q3/ioquake3.arm64", "/opt/q3/ioq3ded.arm64"},
      {"/home/p/oa/openarena", "/home/p/oa/openarena-server"},  // "<name>-server" beside it
      {"/home/p/q/quake", "/home/p/q/ioq3ded"},                 // an ioq3ded beside it
      {"/home/p/none/quake", ""},
      {"/home/p/Quake 3", ""},  // a file with a blank, nothing beside it
      {"/usr/bin/flatpak run ws.openarena.OpenArena", ""},
      {"/usr/games/openarena +set fs_game x", ""},
      {"", ""},
  };
  for (const auto& [game, server] : cases) EXPECT_EQ(Host::serverProgramFor(game, exists), server) << game;
  // Once /usr/games/ioq3ded exists it wins over the path in /usr/lib, and it also serves an
  // ioquake3 elsewhere that has no ioq3ded beside it, as in /srv/ded.
  EXPECT_EQ(Host::serverProgramFor("/usr/games/ioquake3", withDebiansIoq3ded), "/usr/games/ioq3ded");
  EXPECT_EQ(Host::serverProgramFor("/srv/ded/ioquake3", withDebiansIoq3ded), "/usr/games/ioq3ded");
}

TEST(ServerPrograms, OnThisFileSystem) {
  QTemporaryDir dir;
  const std::string folder = dir.path().toStdString() + "/";
  // Empty files are enough for the lookup. Each one is closed when f goes out of scope, and the
  // folder is removed with dir at the end of the test.
  for (const char* name : {"mygame", "ioq3ded"}) {
    QFile f(QString::fromStdString(folder + name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  // Without a second argument the lookup asks the real file system.
  EXPECT_EQ(Host::serverProgramFor(folder + "mygame"), folder + "ioq3ded");
  // mkpath(".") creates the folder itself, under the "<name>-server" name that a server of mygame
  // would have.
  EXPECT_TRUE(QDir(QString::fromStdString(folder + "mygame-server")).mkpath(QStringLiteral(".")));
  // A folder is no program.
  EXPECT_EQ(Host::serverProgramFor(folder + "mygame"), folder + "ioq3ded");
}

TEST(ServerPrograms, DebianPackageOfAServer) {
  // The full path decides, not just the file's name: ioq3ded belongs to a package in two places
  // under /usr and to none in /opt/q3. A game program is not a server and gives an empty text too.
  const std::pair<std::string, std::string> cases[] = {
      {"/usr/games/openarena-server", "openarena-server"},
      {"/usr/lib/ioquake3/ioq3ded", "ioquake3-server"},
      {"/usr/games/ioq3ded", "ioquake3-server"},
      {"/usr/games/quake3-server", "quake3-server"},
      {"/opt/q3/ioq3ded", ""},  // not from a package
      {"/home/p/oa/openarena-server", ""},
      {"/opt/q3/ioq3ded.x86_64", ""},
      {"/usr/games/openarena", ""},
      {"", ""},
  };
  for (const auto& [program, package] : cases) EXPECT_EQ(Host::debianPackageOf(program), package) << program;
}

// ---- The exported folder ---------------------------------------------------------

namespace {

Host::ExportInput exportInput() {
  Host::ExportInput in;
  // The blanks and the apostrophe force start.sh to quote the path for the shell.
  in.serverProgram = "/opt/My Games/it's/ioq3ded";
  in.scriptName = "tarvenol";
  in.gameDir = "baseoa";
  in.scriptLines = {"set d1 \"map oa_dm1; set nextmap vstr d2\"", "vstr d1"};
  // Mixes options that the engine takes only at its start with ones that a config file can set.
  // The "+" in the quoted server name must not be taken for the start of a new option.
  in.serverCommandLine =
      " +set dedicated 2 +set net_port 27961 +set fs_game freeze +set g_gametype 3"
      " +set sv_hostname \"Tarvenol + friends\" +set com_hunkmegs 128 +set sv_maxclients 11";
  in.console = {"set rconPassword Secret123", "set g_password \"letmein\""};
  in.port = 27961;
  in.user = "games";
  return in;
}

// The result points into the vector passed in, so that vector has to outlive it. nullptr means
// that no file has the name.
const Host::ExportFile* fileNamed(const std::vector<Host::ExportFile>& files, const std::string& name) {
  for (const Host::ExportFile& f : files)
    if (f.name == name) return &f;
  return nullptr;
}

}  // namespace

TEST(ServerExport, TheFilesOfTheFolder) {
  Host::ExportInput in = exportInput();
  // The blank, "%" and "$" each need their own treatment in the unit file checked below.
  in.folder = "/srv/q3 100%/$HOME";
  const std::vector<Host::ExportFile> files = Host::exportFiles(in);
  // Within this test the local vector hides the function names() from further up.
  std::vector<std::string> names;
  for (const Host::ExportFile& f : files) names.push_back(f.name);
  // The two config files go into the game's own folder, where the engine's "exec" looks for them;
  // the rest lies at the top. The order is part of the comparison.
  EXPECT_EQ(names, (std::vector<std::string>{"baseoa/tarvenol.cfg", "baseoa/server.cfg", "start.sh",
                                             "q3a-tarvenol-server.service", "README.txt"}));

  EXPECT_EQ(fileNamed(files, "baseoa/tarvenol.cfg")->bytes,
            "set d1 \"map oa_dm1; set nextmap vstr d2\"\nvstr d1\n");

  // What the engine takes only at its start goes on start.sh's line; the rcon
  // password stays out.
  const std::string cfg = fileNamed(files, "baseoa/server.cfg")->bytes;
  EXPECT_TRUE(has(cfg,
                  "\nset g_gametype 3\nset sv_hostname \"Tarvenol + friends\"\nset sv_maxclients 11\n"
                  "set g_password \"letmein\"\n"))
      << cfg;
  // The remote control password is replaced by a commented line to fill in. The script is run
  // last, after the server's settings have been made.
  EXPECT_TRUE(cfg.ends_with("// set rconPassword \"choose-a-password\"\nexec tarvenol.cfg\n")) << cfg;
  // The start-only options must not be in both places: they belong to start.sh, checked next.
  for (const char* absent : {"Secret123", "dedicated", "net_port", "fs_game", "com_hunkmegs"})
    EXPECT_FALSE(has(cfg, absent)) << absent;

  const Host::ExportFile* start = fileNamed(files, "start.sh");
  EXPECT_TRUE(start->executable);
  EXPECT_TRUE(start->bytes.starts_with("#!/bin/sh\n"));
  EXPECT_TRUE(has(start->bytes, "\ncd \"$(dirname \"$0\")\" || exit 1\n"));
  // Inside single quotes the shell has no escape, so "it's" becomes 'it'\''s': close, an escaped
  // quote, open again. The "cd" has to come before this line, since $PWD becomes the engine's home
  // path and server.cfg is looked up below it. "$@" hands on further options given to start.sh.
  EXPECT_TRUE(has(start->bytes,
                  "\nexec '/opt/My Games/it'\\''s/ioq3ded' +set fs_homepath \"$PWD\" +set dedicated 2"
                  " +set net_port 27961 +set fs_game freeze +set com_hunkmegs 128 +exec server.cfg \"$@\"\n"))
      << start->bytes;

  // "%" is a specifier and "$" a variable in a unit file.
  const std::string unit = fileNamed(files, "q3a-tarvenol-server.service")->bytes;
  // ExecStart expands both specifiers and variables, so "100%" becomes "100%%" and "$HOME" becomes
  // "$$HOME". WorkingDirectory expands only specifiers, so there the "$" stays single.
  for (const char* line :
       {"[Unit]\n", "\nAfter=network.target\n", "\n[Service]\nUser=games\n",
        "\nWorkingDirectory=/srv/q3 100%%/$HOME\n", "\nExecStart=\"/srv/q3 100%%/$$HOME/start.sh\"\n",
        "\nRestart=on-failure\n", "\n[Install]\nWantedBy=multi-user.target\n"})
    EXPECT_TRUE(has(unit, line)) << line << unit;

  const std::string readme = fileNamed(files, "README.txt")->bytes;
  for (const char* part : {"start.sh", "UDP 27961", "systemctl enable", "rconPassword"})
    EXPECT_TRUE(has(readme, part)) << part;
}

TEST(ServerExport, AServerWithoutStartOnlyOptions) {
  Host::ExportInput in = exportInput();
  in.serverProgram = "/usr/games/openarena-server";
  in.serverCommandLine = " +set dedicated 1 +set net_port 27960 +set g_gametype 0";
  // The remote control password is recognised in capitals and under its second spelling too;
  // neither value may reach server.cfg.
  in.console = {"SET RCONPASSWORD x", "set rcon_password y"};
  in.port = 27960;
  in.user.clear();
  const std::vector<Host::ExportFile> files = Host::exportFiles(in);
  // A path without special characters stays unquoted, and options missing from the server's line
  // are left out rather than written empty.
  EXPECT_TRUE(
      has(fileNamed(files, "start.sh")->bytes,
          "\nexec /usr/games/openarena-server +set fs_homepath \"$PWD\" +set dedicated 1 +set net_port 27960"
          " +exec server.cfg \"$@\"\n"));
  // An empty user leaves out the whole "User=" line.
  EXPECT_FALSE(has(fileNamed(files, "q3a-tarvenol-server.service")->bytes, "User="));
  const std::string cfg = fileNamed(files, "baseoa/server.cfg")->bytes;
  EXPECT_FALSE(has(cfg, " x\n") || has(cfg, " y\n")) << cfg;
}

TEST(ServerExport, WritesTheFolder) {
  QTemporaryDir dir;
  const std::string folder = dir.path().toStdString() + "/export server";
  // The folder does not exist yet and is created. An empty text means success; anything else is
  // the problem.
  ASSERT_EQ(Host::writeExport(folder, exportInput()), "");
  // The input passed to writeExport has no folder set, so the target has to be filled in here to
  // get the same unit file for the comparison.
  Host::ExportInput placed = exportInput();
  placed.folder = folder;
  for (const Host::ExportFile& f : Host::exportFiles(placed)) {
    QFile file(QString::fromStdString(folder + "/" + f.name));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << f.name;
    EXPECT_EQ(file.readAll().toStdString(), f.bytes) << f.name;
    // The mode on disk has to follow the flag in both directions: start.sh can be run, the config
    // files cannot.
    EXPECT_EQ(bool(file.permissions() & QFileDevice::ExeOwner), f.executable) << f.name;
  }
  // Again over the same folder: the files are replaced.
  EXPECT_EQ(Host::writeExport(folder, exportInput()), "");
}

TEST(ServerExport, RefusesWhatItCannotWrite) {
  QTemporaryDir dir;
  const std::string plainFile = dir.path().toStdString() + "/taken";
  {
    // The inner block closes the file before the folder tests use its path.
    QFile f(QString::fromStdString(plainFile));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  Host::ExportInput escaping = exportInput();
  // A game folder of ".." would put the config files outside the chosen folder.
  escaping.gameDir = "..";
  const std::pair<std::string, Host::ExportInput> cases[] = {
      {plainFile, exportInput()},              // there, but a file
      {plainFile + "/inside", exportInput()},  // below a file
      {dir.path().toStdString() + "/a+b", exportInput()},
      {"", exportInput()},
      {dir.path().toStdString() + "/ok", escaping},
  };
  for (const auto& [folder, in] : cases) EXPECT_NE(Host::writeExport(folder, in), "") << folder;
  // Both inputs must be refused before anything is created, so no empty folder is left behind.
  EXPECT_FALSE(QFileInfo::exists(dir.path() + QStringLiteral("/ok")));
  EXPECT_FALSE(QFileInfo::exists(dir.path() + QStringLiteral("/a+b")));
}

// The player's side on a dedicated server comes from the server's console:
// the player seen as a spectator after connecting is put on the side.
TEST(PlayerSide, TheSpectatingPlayerIsFoundByNameAndNumber) {
  // "t" is the team in the server's line: 3 is a spectator, 1 is red. The number after the colon
  // is the client's, here 2, which forceTeamCommand needs.
  const std::string line =
      "ClientUserinfoChanged: 2 n\\Tarv Tester\\t\\3\\model\\angelyss\\hmodel\\angelyss\\c1\\4";
  EXPECT_EQ(Host::spectatingPlayer(line, "Tarv Tester"), std::optional<int>(2));
  // Each line breaks one condition: the name has to match as a whole, the team has to be 3, a
  // number has to be there, and the line has to begin with the event's word. The last of these
  // keeps a chat message that quotes such a line from moving anybody.
  const struct {
    const char* line;
    const char* why;
  } others[] = {
      {"ClientUserinfoChanged: 2 n\\Tarv Tester\\t\\1\\model\\x", "already red"},
      {"ClientUserinfoChanged: 2 n\\Tarv Tester2\\t\\3\\model\\x", "another name"},
      {"ClientUserinfoChanged: 2 n\\Tarv\\t\\3\\model\\x", "a shorter name"},
      {"ClientUserinfoChanged: n\\Tarv Tester\\t\\3\\", "no number"},
      {"broadcast: print \"Tarv Tester^7 connected\\n\"", "another line"},
      {"say: Tarv Tester: ClientUserinfoChanged: 2 n\\Tarv Tester\\t\\3\\", "a chat quoting it"},
  };
  for (const auto& other : others)
    EXPECT_EQ(Host::spectatingPlayer(other.line, "Tarv Tester"), std::nullopt) << other.why;
  // An empty name matches nobody, even on a line that is otherwise good.
  EXPECT_EQ(Host::spectatingPlayer(line, ""), std::nullopt);

  EXPECT_EQ(Host::connectedClient("ClientConnect: 12"), std::optional<int>(12));
  EXPECT_EQ(Host::connectedClient("ClientConnect: x"), std::nullopt);
  EXPECT_EQ(Host::connectedClient("say: ClientConnect: 3"), std::nullopt);
  // The sides are numbered as in joinCommandLine: 0 is red and 1 is blue.
  EXPECT_EQ(Host::forceTeamCommand(2, 0), "forceteam 2 red");
  EXPECT_EQ(Host::forceTeamCommand(5, 1), "forceteam 5 blue");
}
