// SPDX-License-Identifier: MIT
#include "host/ServerStatus.h"

namespace Host {

// A missing "mapname" gives an empty string; find is used because operator[] would add the key and
// cannot run in a const method.
std::string ServerStatus::map() const {
  const auto it = info.find("mapname");
  return it == info.end() ? std::string() : it->second;
}

std::string statusQuery() { return std::string("\xff\xff\xff\xffgetstatus\n"); }

// The bytes must begin with the full response head. A later player line that cannot be read is
// left out without giving up the rest of the answer.
std::optional<ServerStatus> parseStatus(const std::string& bytes) {
  const std::string head = "\xff\xff\xff\xffstatusResponse\n";
  if (bytes.compare(0, head.size(), head) != 0) return std::nullopt;
  ServerStatus status;
  std::size_t at = head.size();
  std::size_t end = bytes.find('\n', at);
  const std::string info = bytes.substr(at, end == std::string::npos ? std::string::npos : end - at);
  std::size_t p = 0;
  // p stands on the backslash before a key: for "\mapname\q3dm1\x\1", k is 8 and v is 14, which
  // becomes the next p. A last key without a value is dropped, and a repeated key keeps its last
  // value.
  while (p < info.size() && info[p] == '\\') {
    const std::size_t k = info.find('\\', p + 1);
    if (k == std::string::npos) break;
    const std::size_t v = info.find('\\', k + 1);
    status.info[info.substr(p + 1, k - p - 1)] =
        info.substr(k + 1, v == std::string::npos ? std::string::npos : v - k - 1);
    p = v == std::string::npos ? info.size() : v;
  }
  while (end != std::string::npos) {
    at = end + 1;
    end = bytes.find('\n', at);
    const std::string line = bytes.substr(at, end == std::string::npos ? std::string::npos : end - at);
    const std::size_t q = line.find('"');
    // This also skips the empty piece after the final line end.
    if (q == std::string::npos) continue;
    StatusPlayer player;
    std::size_t used = 0;
    try {
      // used counts the characters read for the score, so the ping is read from the rest. stoi
      // throws on text without a number and on overflow.
      player.score = std::stoi(line, &used);
      player.ping = std::stoi(line.substr(used));
    } catch (...) {
      continue;
    }
    // Searching from the end keeps quotes inside a name; with a single quote, q2 equals q and the
    // rest of the line is taken.
    const std::size_t q2 = line.rfind('"');
    player.name = line.substr(q + 1, q2 > q ? q2 - q - 1 : std::string::npos);
    status.players.push_back(player);
  }
  return status;
}

std::string plainName(const std::string& name) {
  std::string out;
  for (std::size_t i = 0; i < name.size(); ++i) {
    // A '^' at the very end has no partner and stays: "^1Bob^" gives "Bob^".
    if (name[i] == '^' && i + 1 < name.size()) {
      ++i;
      continue;
    }
    out += name[i];
  }
  return out;
}

}  // namespace Host
