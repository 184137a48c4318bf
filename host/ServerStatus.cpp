// SPDX-License-Identifier: MIT
#include "host/ServerStatus.h"

#include <cctype>
#include <charconv>
#include <string_view>

namespace Host {

namespace {

constexpr std::string_view kHeader = "\xff\xff\xff\xffstatusResponse";
// The engine's out-of-band answers fit in 16 KiB (MAX_MSGLEN).
constexpr std::size_t kLargestAnswer = 16384;
constexpr std::size_t kMostPlayers = 64;

// The next line of `text` from `at` (without its "\n" or "\r\n"); `at` moves
// past it. `ended` tells whether a line end closed it.
std::string_view nextLine(std::string_view text, std::size_t& at, bool& ended) {
  const std::size_t end = text.find('\n', at);
  ended = end != std::string_view::npos;
  std::string_view line = text.substr(at, ended ? end - at : std::string_view::npos);
  at = ended ? end + 1 : text.size();
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

bool readInt(std::string_view& text, int& value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end == text.data()) return false;
  text.remove_prefix(static_cast<std::size_t>(end - text.data()));
  return true;
}

// `<score> <ping> "<name>"`, as SV_Status writes it ("%i %i \"%s\"").
std::optional<StatusPlayer> parsePlayer(std::string_view line) {
  StatusPlayer p;
  if (!readInt(line, p.score) || line.empty() || line.front() != ' ') return std::nullopt;
  line.remove_prefix(1);
  if (!readInt(line, p.ping) || line.size() < 3 || line.substr(0, 2) != " \"" || line.back() != '"')
    return std::nullopt;
  p.name = std::string(line.substr(2, line.size() - 3));
  return p;
}

// "\key\value\key\value..."; a key left without a value reads as empty.
std::map<std::string, std::string> parseInfo(std::string_view info) {
  std::map<std::string, std::string> out;
  std::size_t at = 1;  // past the first backslash
  while (at < info.size()) {
    std::size_t end = info.find('\\', at);
    const std::string_view key = info.substr(at, end == std::string_view::npos ? end : end - at);
    std::string_view value;
    if (end != std::string_view::npos) {
      at = end + 1;
      end = info.find('\\', at);
      value = info.substr(at, end == std::string_view::npos ? end : end - at);
    }
    if (!key.empty()) out[std::string(key)] = std::string(value);
    if (end == std::string_view::npos) break;
    at = end + 1;
  }
  return out;
}

}  // namespace

std::string ServerStatus::map() const {
  const auto it = info.find("mapname");
  return it == info.end() ? std::string() : it->second;
}

std::string statusQuery() { return "\xff\xff\xff\xffgetstatus\n"; }

std::optional<ServerStatus> parseStatus(const std::string& bytes) {
  const std::string_view text(bytes);
  if (text.size() > kLargestAnswer || !text.starts_with(kHeader)) return std::nullopt;
  std::size_t at = kHeader.size();
  bool ended = false;
  if (!nextLine(text, at, ended).empty() || !ended) return std::nullopt;

  ServerStatus status;
  const std::string_view info = nextLine(text, at, ended);
  if (!info.empty() && info.front() != '\\') return std::nullopt;
  status.info = parseInfo(info);
  while (ended && at < text.size() && status.players.size() < kMostPlayers) {
    const std::string_view line = nextLine(text, at, ended);
    // A line cut off by the end of the packet is left out.
    if (!ended) break;
    if (std::optional<StatusPlayer> player = parsePlayer(line)) status.players.push_back(std::move(*player));
  }
  return status;
}

std::string plainName(const std::string& name) {
  // As the engine's Q_CleanStr: "^" and a letter or digit is a colour code;
  // other bytes outside printable ASCII are left out.
  std::string out;
  for (std::size_t k = 0; k < name.size(); ++k) {
    const auto c = static_cast<unsigned char>(name[k]);
    if (c == '^' && k + 1 < name.size() && std::isalnum(static_cast<unsigned char>(name[k + 1])) &&
        static_cast<unsigned char>(name[k + 1]) < 0x80) {
      ++k;
    } else if (c >= 0x20 && c <= 0x7e) {
      out += static_cast<char>(c);
    }
  }
  return out;
}

}  // namespace Host
