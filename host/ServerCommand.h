// SPDX-License-Identifier: MIT
#pragma once
// The dedicated server's launch and the player's joining game.
//
// The server takes the options that belong to a server (the player's name and
// model stay with the player's game) with "+set dedicated", "+set net_port"
// and the script's "+exec" last. What others on the machine must not read
// (the rcon password of this run, the join password) never goes on a command
// line, which every local user can list: it is typed into the server's
// console once it runs.
#include <optional>
#include <string>
#include <vector>

#include "host/HostOptions.h"
#include "script/CommandLine.h"

namespace Host {

struct ServerLaunch {
  std::string commandLine;           // " +set dedicated 1 +set net_port 27960 ... +exec <script>.cfg"
  std::vector<std::string> console;  // lines typed into its console once it runs
  // Why the server cannot start as set up, naming the setting ("The password
  // ..."); then commandLine and console are empty. Empty when it can.
  std::string problem;
};

// `scriptName` without ".cfg"; `rconPassword` made for this run. A text that
// would break out of its place on a line is refused, never sent: a password
// holding '"', ';', '\', '%', a line end or any byte outside printable ASCII
// (the engine turns '%' and bytes above 127 in the joining player's password
// into '.', so it could never match), and a server name, message of the day
// or mod folder (and, with host.join, the player's name or model) holding '"'
// or a control byte.
ServerLaunch serverLaunch(const CommandLineInput& in, const HostOptions& host,
                          const std::string& scriptName, const std::string& rconPassword);

// The player's game joining the server on 127.0.0.1: the player's name and
// model, the join password when one is set, in team rules the chosen side
// ("team red"/"team blue", run once the player is in), recording every map
// when in.RecordDemos, and "+connect".
// `side`: 0 red, 1 blue. Empty when serverLaunch names a problem with the
// player's texts or the password.
std::string joinCommandLine(const CommandLineInput& in, const HostOptions& host, int side);

// The player's side on a dedicated server. The player's game asks for its
// side once it is in (activeAction), but the dedicated server's flood
// protection drops any client command that comes within a second of the one
// before, and a client that has just entered sends its userinfo then: the
// side is lost and the player stays a spectator. So the server puts the
// player on the side itself: when its console shows the player, named
// `name`, as a spectator (`ClientUserinfoChanged: <n> n\<name>\t\3\`)
// after connecting (`ClientConnect: <n>`), this gives the client number.
std::optional<int> spectatingPlayer(const std::string& line, const std::string& name);
// "ClientConnect: <n>": a client (the player again, or anyone) connected.
std::optional<int> connectedClient(const std::string& line);
// The console command that puts client `client` on side `side` (0 red, 1 blue).
std::string forceTeamCommand(int client, int side);

// A password of `length` letters and digits from the system's random source.
std::string randomPassword(int length = 16);

}  // namespace Host
