// SPDX-License-Identifier: MIT
#pragma once
// The game's status query, as every server browser sends it: the
// out-of-band packet "\xff\xff\xff\xffgetstatus" over UDP, answered with
// "\xff\xff\xff\xffstatusResponse\n", the server's info string
// ("\key\value..."), and one line per player: `<score> <ping> "<name>"`
// (bots included, with ping 0).
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace Host {

struct StatusPlayer {
  int score = 0;
  int ping = 0;
  std::string name;  // as the server sends it, colour codes and all
};

struct ServerStatus {
  std::map<std::string, std::string> info;  // mapname, sv_hostname, g_gametype, ...
  std::vector<StatusPlayer> players;
  std::string map() const;  // info's "mapname"
};

// The query's bytes.
std::string statusQuery();
// The answer read; nothing when the bytes are not a status answer.
std::optional<ServerStatus> parseStatus(const std::string& bytes);
// A name without the game's colour codes (^ and one character).
std::string plainName(const std::string& name);

}  // namespace Host
