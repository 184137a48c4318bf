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

HostOptions hostOptions() {
  HostOptions host;
  host.dedicated = true;
  host.port = 27961;
  return host;
}

// The "+" commands the engine sees: it splits its command line at "+"
// outside double quotes.
int plusCommands(const std::string& line) {
  int count = 0;
  bool quoted = false;
  for (const char c : line) {
    if (c == '"') quoted = !quoted;
    if (c == '+' && !quoted) ++count;
  }
  return count;
}

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

}  // namespace

// ---- The server's command line and console -----------------------------------

TEST(ServerLaunch, ServerOptionsWithoutThePlayerAndTheScriptLast) {
  const Host::ServerLaunch launch =
      Host::serverLaunch(setUp(0), hostOptions(), "tarvenol", "Rc0nPassw0rd");
  EXPECT_EQ(launch.problem, "");
  EXPECT_EQ(launch.commandLine,
            " +set dedicated 1 +set net_port 27961 +set g_gametype 0"
            " +set sv_hostname \"Tarvenol; all welcome\" +set g_motd \"Have fun\" +set g_teamAutoJoin 0"
            " +set com_hunkmegs 128 +set sv_maxclients 11 +set dmflags 0 +set wpflags 0 +set sv_pure 0"
            " +set g_friendlyFire 0 +set g_quadfactor 0 +set g_doWarmup 0 +set g_warmup 0"
            " +set timelimit 10 +set fraglimit 20 +set capturelimit 0 +set bot_nochat 1"
            " +exec tarvenol.cfg");
  EXPECT_EQ(launch.console, std::vector<std::string>{"set rcon_password Rc0nPassw0rd"});
}

TEST(ServerLaunch, EveryRulesModeFitsBesideDebiansWrapper) {
  // The engine takes 31 "+" commands; Debian's wrapper adds 7 of its own.
  for (int rules = 0; rules < kRulesModes; ++rules) {
    for (const bool internet : {false, true}) {
      const CommandLineInput in = setUp(rules);
      HostOptions host = hostOptions();
      host.internet = internet;
      host.password = "letmein";
      const Host::ServerLaunch launch = Host::serverLaunch(in, host, "tarvenol", "abc");
      ASSERT_EQ(launch.problem, "") << rules;
      const std::string& line = launch.commandLine;
      EXPECT_EQ(line.rfind(internet ? " +set dedicated 2 +set net_port 27961 +set "
                                    : " +set dedicated 1 +set net_port 27961 +set ",
                           0),
                0u)
          << line;
      EXPECT_TRUE(line.ends_with(" +exec tarvenol.cfg")) << line;
      EXPECT_LE(plusCommands(line), 24) << rules << line;
      EXPECT_EQ(has(line, " +set fs_game freeze"), rules == 4) << line;
      EXPECT_TRUE(has(line, " +set sv_maxclients 11 ")) << line;
      for (const char* player : {"+set name ", "+set model ", "+set headmodel ", "team_model", "team_headmodel"})
        EXPECT_FALSE(has(line, player)) << rules << player;
      // g_needpass follows g_password in the game code; it is read-only.
      EXPECT_EQ(launch.console, (std::vector<std::string>{"set rcon_password abc", "set g_password \"letmein\""}));
      EXPECT_FALSE(has(line, "letmein"));

      const std::string join = Host::joinCommandLine(in, host, 0);
      EXPECT_LE(plusCommands(join), 24) << join;
    }
  }
}

TEST(ServerLaunch, TextsThatWouldBreakOutOfTheirLineAreRefused) {
  struct Case {
    const char* what;
    void (*change)(CommandLineInput&, HostOptions&, std::string& rcon);
    const char* named;  // a word of the problem
  } cases[] = {
      {"quote in password", [](CommandLineInput&, HostOptions& h, std::string&) { h.password = "a\"b"; }, "password"},
      {"semicolon in password", [](CommandLineInput&, HostOptions& h, std::string&) { h.password = "a;quit"; }, "password"},
      {"line end in password", [](CommandLineInput&, HostOptions& h, std::string&) { h.password = "a\nquit"; }, "password"},
      {"control byte in password", [](CommandLineInput&, HostOptions& h, std::string&) { h.password = "a\x01"; }, "password"},
      {"backslash in password", [](CommandLineInput&, HostOptions& h, std::string&) { h.password = "a\\b"; }, "password"},
      {"percent in password", [](CommandLineInput&, HostOptions& h, std::string&) { h.password = "100%"; }, "password"},
      {"byte above 127 in password", [](CommandLineInput&, HostOptions& h, std::string&) { h.password = "Zo\xc3\xab"; }, "password"},
      {"blank in rcon password", [](CommandLineInput&, HostOptions&, std::string& r) { r = "a b"; }, "remote control"},
      {"semicolon in rcon password", [](CommandLineInput&, HostOptions&, std::string& r) { r = "a;quit"; }, "remote control"},
      {"empty rcon password", [](CommandLineInput&, HostOptions&, std::string& r) { r.clear(); }, "remote control"},
      {"quote in server name", [](CommandLineInput& in, HostOptions&, std::string&) { in.ServerName = "My \"best\""; }, "server name"},
      {"line end in motd", [](CommandLineInput& in, HostOptions&, std::string&) { in.Motd = "hi\rquit"; }, "message of the day"},
      {"quote in player name", [](CommandLineInput& in, HostOptions&, std::string&) { in.PlayerName = "\"X"; }, "player's name"},
      {"port out of range", [](CommandLineInput&, HostOptions& h, std::string&) { h.port = 70000; }, "port"},
  };
  for (const Case& c : cases) {
    CommandLineInput in = setUp(2);
    HostOptions host = hostOptions();
    std::string rcon = "abc";
    c.change(in, host, rcon);
    const Host::ServerLaunch launch = Host::serverLaunch(in, host, "tarvenol", rcon);
    EXPECT_TRUE(has(launch.problem, c.named)) << c.what << ": " << launch.problem;
    EXPECT_EQ(launch.commandLine, "") << c.what;
    EXPECT_TRUE(launch.console.empty()) << c.what;
  }

  // The player's name matters only to a player who joins; a blank, '!' and
  // '+' are fine in a quoted password.
  CommandLineInput in = setUp(0);
  in.PlayerName = "\"X";
  HostOptions host = hostOptions();
  host.join = false;
  host.password = "open sesame+!";
  const Host::ServerLaunch launch = Host::serverLaunch(in, host, "tarvenol", "abc");
  EXPECT_EQ(launch.problem, "");
  EXPECT_EQ(launch.console.back(), "set g_password \"open sesame+!\"");
  EXPECT_EQ(Host::joinCommandLine(in, host, 0), "");
}

// ---- The player's joining game ---------------------------------------------

TEST(JoinCommandLine, NameModelPasswordSideAndConnect) {
  HostOptions host = hostOptions();
  EXPECT_EQ(Host::joinCommandLine(setUp(0), host, 1),
            " +set name \"Marvok + Co\" +set model \"angelyss/default\" +set headmodel \"angelyss/default\""
            " +set com_hunkmegs 128 +connect 127.0.0.1:27961");
  host.password = "letmein";
  EXPECT_EQ(Host::joinCommandLine(setUp(3), host, 1),
            " +set name \"Marvok + Co\" +set model \"angelyss/default\" +set headmodel \"angelyss/default\""
            " +set team_model \"angelyss/default\" +set team_headmodel \"angelyss/default\""
            " +set com_hunkmegs 128 +set password \"letmein\" +set activeAction \"team blue\""
            " +connect 127.0.0.1:27961");
  EXPECT_TRUE(has(Host::joinCommandLine(setUp(2), host, 0), " +set activeAction \"team red\" +connect"));
  EXPECT_FALSE(has(Host::joinCommandLine(setUp(1), host, 0), "activeAction"));
  const std::string teamMod = Host::joinCommandLine(setUp(4), host, 0);
  EXPECT_EQ(teamMod.rfind(" +set fs_game freeze +set name ", 0), 0u) << teamMod;
  EXPECT_TRUE(has(teamMod, " +set activeAction \"team red\" +connect")) << teamMod;
}

TEST(RandomPassword, LettersAndDigitsAndNeverTheSameTwice) {
  const std::string a = Host::randomPassword(), b = Host::randomPassword(), c = Host::randomPassword(40);
  EXPECT_EQ(a.size(), 16u);
  EXPECT_EQ(c.size(), 40u);
  EXPECT_NE(a, b);
  for (const char ch : a + b + c) EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(ch))) << ch;
  EXPECT_EQ(Host::randomPassword(0), "");
}
