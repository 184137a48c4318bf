// SPDX-License-Identifier: MIT
#include "host/ServerCommand.h"

#include <QRandomGenerator>
#include <optional>

#include "cycle/RulesMode.h"

namespace Host {

namespace {

bool isControl(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte < 0x20 || byte == 0x7f;
}

// A text between double quotes on a command line: a quote would end it and a
// line end would start a command of its own.
std::string quotedTextProblem(const char* what, const std::string& text) {
  for (const char c : text) {
    if (c == '"') return std::string(what) + " holds a double quote (\"), which the game cannot take.";
    if (isControl(c)) return std::string(what) + " holds a line end or another control character.";
  }
  return {};
}

// A password typed into the server's console and sent by the joining game:
// printable ASCII only, none of the characters that end a command or a value
// there. `blankAllowed` is false for a value that goes unquoted.
std::string passwordProblem(const char* what, const std::string& text, bool blankAllowed) {
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte > 0x7e)
      return std::string(what) + " holds a character outside plain letters, digits and punctuation.";
    if (c == '"' || c == ';' || c == '\\' || c == '%')
      return std::string(what) + " holds " + c + ", which the game cannot take in a password.";
    if (c == ' ' && !blankAllowed) return std::string(what) + " holds a blank.";
  }
  return {};
}

// What the player's joining game carries: its name and model, the password.
std::string joinProblem(const CommandLineInput& in, const HostOptions& host) {
  for (const std::string& p : {quotedTextProblem("The player's name", in.PlayerName),
                               quotedTextProblem("The player's model", in.Model),
                               passwordProblem("The password", host.password, true)})
    if (!p.empty()) return p;
  return {};
}

// A word on a command line that goes unquoted.
std::string plainWordProblem(const char* what, const std::string& text) {
  for (const char c : text)
    if (c == ' ' || c == '"' || c == ';' || isControl(c))
      return std::string(what) + " holds a blank, a quote, a semicolon or a control character.";
  return {};
}

std::string serverProblem(const CommandLineInput& in, const HostOptions& host, const std::string& scriptName,
                          const std::string& rconPassword) {
  if (host.port < 1 || host.port > 65535) return "The port is not between 1 and 65535.";
  if (rconPassword.empty()) return "The remote control password is empty.";
  const bool teamMod = rulesMode(in.Rules) == RulesMode::TeamMod;
  for (const std::string& p :
       {passwordProblem("The remote control password", rconPassword, false),
        passwordProblem("The password", host.password, true),
        quotedTextProblem("The server name", in.ServerName),
        quotedTextProblem("The message of the day", in.Motd),
        teamMod ? plainWordProblem("The mod's folder name", in.FsGame) : std::string(),
        plainWordProblem("The script's name", scriptName), host.join ? joinProblem(in, host) : std::string()})
    if (!p.empty()) return p;
  return {};
}

}  // namespace

ServerLaunch serverLaunch(const CommandLineInput& in, const HostOptions& host, const std::string& scriptName,
                          const std::string& rconPassword) {
  ServerLaunch out;
  out.problem = serverProblem(in, host, scriptName, rconPassword);
  if (!out.problem.empty()) return out;
  out.commandLine = " +set dedicated " + std::string(host.internet ? "2" : "1") + " +set net_port " +
                    std::to_string(host.port) + buildServerCommandLine(in) + " +exec " + scriptName + ".cfg";
  // The engine's cvar is "rconPassword" (rcon_password would be a new cvar
  // of no meaning).
  out.console.push_back("set rconPassword " + rconPassword);
  // g_needpass follows g_password by itself in the game code.
  if (!host.password.empty()) out.console.push_back("set g_password \"" + host.password + "\"");
  return out;
}

std::string joinCommandLine(const CommandLineInput& in, const HostOptions& host, int side) {
  if (!joinProblem(in, host).empty()) return {};
  const std::optional<RulesMode> mode = rulesMode(in.Rules);
  std::string out;
  auto setQuoted = [&out](const char* variable, const std::string& value) {
    out += " +set ";
    out += variable;
    out += " \"";
    out += value;
    out += '"';
  };
  if (mode == RulesMode::TeamMod) out += " +set fs_game " + in.FsGame;
  setQuoted("name", in.PlayerName);
  setQuoted("model", in.Model);
  setQuoted("headmodel", in.Model);
  if (isTeamMode(mode)) {
    setQuoted("team_model", in.Model);
    setQuoted("team_headmodel", in.Model);
  }
  out += " +set com_hunkmegs " + std::to_string(in.HunkMegs);
  if (!host.password.empty()) setQuoted("password", host.password);
  // The server lets nobody join a team by itself (g_teamAutoJoin 0): the
  // player's game runs this once it is in the map.
  if (isTeamMode(mode)) setQuoted("activeAction", side == 1 ? "team blue" : "team red");
  if (in.RecordDemos) out += " +set cl_autoRecordDemo 1";
  out += " +connect 127.0.0.1:" + std::to_string(host.port);
  return out;
}

std::string randomPassword(int length) {
  static constexpr char kSigns[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::string out;
  for (int k = 0; k < length; ++k)
    out += kSigns[QRandomGenerator::system()->bounded(static_cast<quint32>(sizeof kSigns - 1))];
  return out;
}

namespace {

// The number that starts `text` at `at` (digits only, at most 3), moving
// `at` past it.
std::optional<int> clientNumber(const std::string& text, std::size_t& at) {
  std::size_t end = at;
  while (end < text.size() && end - at < 3 && text[end] >= '0' && text[end] <= '9') ++end;
  if (end == at) return std::nullopt;
  const int n = std::stoi(text.substr(at, end - at));
  at = end;
  return n;
}

}  // namespace

std::optional<int> spectatingPlayer(const std::string& line, const std::string& name) {
  static const std::string kMark = "ClientUserinfoChanged: ";
  // The game's own line starts with it; a chat line that quotes it does not.
  if (name.empty() || line.compare(0, kMark.size(), kMark) != 0) return std::nullopt;
  std::size_t at = kMark.size();
  const std::optional<int> client = clientNumber(line, at);
  if (!client) return std::nullopt;
  const std::string want = " n\\" + name + "\\t\\3\\";
  if (line.compare(at, want.size(), want) != 0) return std::nullopt;
  return client;
}

std::optional<int> connectedClient(const std::string& line) {
  static const std::string kMark = "ClientConnect: ";
  if (line.compare(0, kMark.size(), kMark) != 0) return std::nullopt;
  std::size_t at = kMark.size();
  return clientNumber(line, at);
}

std::string forceTeamCommand(int client, int side) {
  return "forceteam " + std::to_string(client) + (side == 1 ? " blue" : " red");
}

}  // namespace Host
