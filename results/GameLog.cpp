// SPDX-License-Identifier: MIT
#include "results/GameLog.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstring>

namespace GameLog {

namespace {

// The game writes lines of at most 1024 bytes; anything much longer is not
// its own and is skipped without being kept.
constexpr std::size_t kLongestLine = 4096;
// How much of a bad line is kept to be shown.
constexpr std::size_t kShownBytes = 80;

bool startsWith(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && std::memcmp(text.data(), prefix.data(), prefix.size()) == 0;
}

// Reads a decimal number (with an optional minus) at the start of `text` and
// moves past it.
bool number(std::string_view& text, int& value) {
  const char* first = text.data();
  const char* last = text.data() + text.size();
  const auto [end, error] = std::from_chars(first, last, value);
  if (error != std::errc() || end == first) return false;
  text.remove_prefix(std::size_t(end - first));
  return true;
}

bool skip(std::string_view& text, std::string_view literal) {
  if (!startsWith(text, literal)) return false;
  text.remove_prefix(literal.size());
  return true;
}

void skipBlanks(std::string_view& text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
}

// The time stamp that opens every line of the game's, "%3i:%i%i ": the
// minutes (padded with blanks), a colon, two digits of seconds, a blank.
bool timeStamp(std::string_view& text, int& seconds) {
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n && text[i] == ' ') ++i;
  int minutes = 0;
  const std::size_t digits = i;
  while (i < n && text[i] >= '0' && text[i] <= '9' && i - digits < 7)
    minutes = minutes * 10 + (text[i++] - '0');
  if (i == digits || i + 4 > n || text[i] != ':' || text[i + 1] < '0' || text[i + 1] > '5' ||
      text[i + 2] < '0' || text[i + 2] > '9' || text[i + 3] != ' ')
    return false;
  seconds = minutes * 60 + (text[i + 1] - '0') * 10 + (text[i + 2] - '0');
  text.remove_prefix(i + 4);
  return true;
}

std::string shown(std::string_view text) {
  std::string out;
  static const char hex[] = "0123456789abcdef";
  for (const char c : text.substr(0, kShownBytes)) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7f) {
      out += "\\x";
      out += hex[byte >> 4];
      out += hex[byte & 15];
    } else {
      out += c;
    }
  }
  if (text.size() > kShownBytes) out += "...";
  return out;
}

// A 128-bit digest of a text as 32 hex digits: two 64-bit multiply-xorshift
// hashes from different starts, eight bytes a step. Enough to tell matches
// apart, and quick.
std::string digest(std::string_view text) {
  std::uint64_t a = 0xcbf29ce484222325ull ^ text.size(), b = 0x84222325cbf29ce4ull;
  const auto mix = [&a, &b](std::uint64_t word) {
    a = (a ^ word) * 0x9e3779b97f4a7c15ull;
    a ^= a >> 32;
    b = (b ^ word) * 0xc2b2ae3d27d4eb4full;
    b ^= b >> 29;
  };
  std::size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    std::uint64_t word = 0;
    for (std::size_t k = 0; k < 8; ++k)
      word |= std::uint64_t(static_cast<unsigned char>(text[i + k])) << (8 * k);
    mix(word);
  }
  std::uint64_t tail = 0;
  for (std::size_t shift = 0; i < text.size(); ++i, shift += 8)
    tail |= std::uint64_t(static_cast<unsigned char>(text[i])) << shift;
  mix(tail);
  static const char hex[] = "0123456789abcdef";
  std::string key(32, '0');
  for (int d = 0; d < 16; ++d) {
    key[std::size_t(d)] = hex[(a >> (60 - 4 * d)) & 15];
    key[std::size_t(16 + d)] = hex[(b >> (60 - 4 * d)) & 15];
  }
  return key;
}

// A bot's level from its skill as the game writes it (" 3.00"): rounded to
// the nearest of 1..5, 0 when it is not a number. Read by hand, digit by
// digit: it comes on every bot's line of every match.
int levelOf(std::string_view skill) {
  const auto digit = [&skill](std::size_t i) { return i < skill.size() && skill[i] >= '0' && skill[i] <= '9'; };
  std::size_t i = 0;
  while (i < skill.size() && skill[i] == ' ') ++i;
  const bool negative = i < skill.size() && skill[i] == '-';
  if (negative) ++i;
  bool digits = false, up = false;
  int whole = 0;
  for (; digit(i); ++i) digits = true, whole = std::min(whole * 10 + (skill[i] - '0'), 100);
  if (i < skill.size() && skill[i] == '.') {
    if (digit(++i)) digits = true, up = skill[i] >= '5';
    while (digit(i)) ++i;
  }
  while (i < skill.size() && skill[i] == ' ') ++i;
  if (!digits || i != skill.size()) return 0;
  return negative ? 1 : std::clamp(whole + (up ? 1 : 0), 1, 5);
}

}  // namespace

namespace {

// Calls `found(key, value)` for each pair of a "\\key\\value\\..." string, in
// one pass over it.
template <class F>
void forEachInfo(std::string_view info, F&& found) {
  const char* p = info.data();
  const char* const end = p + info.size();
  if (p < end && *p == '\\') ++p;
  while (p < end) {
    const char* key = p;
    while (p < end && *p != '\\') ++p;
    if (p == end) return;
    const std::string_view name(key, std::size_t(p - key));
    const char* value = ++p;
    while (p < end && *p != '\\') ++p;
    found(name, std::string_view(value, std::size_t(p - value)));
    if (p < end) ++p;
  }
}

}  // namespace

std::string_view infoValue(std::string_view info, std::string_view key) {
  std::string_view result;
  bool seen = false;
  forEachInfo(info, [&](std::string_view name, std::string_view value) {
    if (!seen && name == key) result = value, seen = true;
  });
  return result;
}

std::string plainName(std::string_view name) {
  while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
  name = name.substr(0, 35);
  std::string out;
  out.reserve(name.size());
  for (std::size_t i = 0; i < name.size(); ++i) {
    const auto next = i + 1 < name.size() ? static_cast<unsigned char>(name[i + 1]) : 0u;
    if (name[i] == '^' && next < 0x80 && std::isalnum(int(next))) {
      ++i;
      continue;
    }
    out += name[i];
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

LogSetting logSetting(std::string_view config) {
  LogSetting setting;
  while (!config.empty()) {
    const std::size_t end = std::min(config.find('\n'), config.size());
    std::string_view text = config.substr(0, end);
    config.remove_prefix(std::min(end + 1, config.size()));
    skipBlanks(text);
    // Commands and console variables are named without regard to letter case.
    std::string words(text.substr(0, 32));
    for (char& c : words) c = char(std::tolower(static_cast<unsigned char>(c)));
    if (words.starts_with("seta ")) text.remove_prefix(5), words.erase(0, 5);
    else if (words.starts_with("set ")) text.remove_prefix(4), words.erase(0, 4);
    else continue;
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1), words.erase(0, 1);
    if (!words.starts_with("g_log ") && !words.starts_with("g_log\t")) continue;
    text.remove_prefix(6);
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == '\r' || text.back() == ' ' || text.back() == '\t'))
      text.remove_suffix(1);
    if (!text.empty() && text.front() == '"') {
      text.remove_prefix(1);
      text = text.substr(0, std::min(text.find('"'), text.size()));
    } else {
      text = text.substr(0, std::min(text.find_first_of(" \t;"), text.size()));
    }
    setting.found = true;
    setting.name = std::string(text);
  }
  return setting;
}

Reader::Reader(std::uint64_t offset, std::uint64_t longestBlock, bool legacyKeys)
    : FOffset(offset), FLineEnd(offset), FLongestBlock(longestBlock), FLegacyKeys(legacyKeys) {}

void Reader::feed(std::string_view bytes) {
  while (!bytes.empty()) {
    const void* found = std::memchr(bytes.data(), '\n', bytes.size());
    if (!found) {
      if (FSkipping) {
        FOffset += bytes.size();
        return;
      }
      if (FPartial.size() + bytes.size() > kLongestLine) {
        bad(std::string_view(FPartial).empty() ? bytes : std::string_view(FPartial), FOffset);
        FSkipping = true;
        FOffset += FPartial.size() + bytes.size();
        FPartial.clear();
        return;
      }
      FPartial.append(bytes);
      return;
    }
    const std::size_t length = std::size_t(static_cast<const char*>(found) - bytes.data());
    const std::uint64_t at = FOffset;
    std::uint64_t end = FOffset + length + 1;
    if (FSkipping) {
      FSkipping = false;
    } else if (FPartial.empty()) {
      line(bytes.substr(0, length), at);
    } else {
      end += FPartial.size();
      FPartial.append(bytes.substr(0, length));
      if (FPartial.size() > kLongestLine) bad(FPartial, at);
      else line(FPartial, at);
      FPartial.clear();
    }
    FOffset = end;
    FLineEnd = end;
    bytes.remove_prefix(length + 1);
  }
}

std::vector<Match> Reader::take() {
  std::vector<Match> done;
  done.swap(FDone);
  return done;
}

void Reader::finish() { close(); }

std::uint64_t Reader::resumeAt() const {
  const std::uint64_t fed = FOffset + FPartial.size();
  if (FOpen && fed - FBlockStart <= FLongestBlock) return FBlockStart;
  // Past a block given up, or inside a line too long to be the game's: what
  // was read is not read again.
  return FSkipping ? FOffset : FLineEnd;
}

void Reader::keyText(std::string_view text) {
  if (!FLegacyKeys) return;
  FKeyText += text;
  FKeyText += '\n';
}

void Reader::bad(std::string_view text, std::uint64_t at) {
  if (FBadLines++ == 0) {
    FFirstBad = shown(text);
    FFirstBadOffset = at;
  }
}

void Reader::line(std::string_view text, std::uint64_t at) {
  if (text.size() > kLongestLine) return bad(text, at);
  const std::string_view whole = text;
  if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
  if (text.empty()) return;
  // A block that runs on far past what the game writes is given up.
  if (FOpen && at - FBlockStart > FLongestBlock) {
    FOpen = false;
    ++FCutShort;
  }
  int seconds = 0;
  if (!timeStamp(text, seconds)) return bad(whole, at);
  // The match ends at its "Exit:" line.
  if (!FExited) FMatch.seconds = seconds;
  event(text, at, whole);
}

void Reader::event(std::string_view text, std::uint64_t at, std::string_view whole) {
  switch (text.front()) {
    case 'I':
      if (skip(text, "InitGame:")) {
        skipBlanks(text);
        open(text, at, whole);
      }
      return;
    case 'S':
      if (startsWith(text, "ShutdownGame:")) close();
      return;
    case 'E':
      if (FOpen && !FExited && skip(text, "Exit:")) {
        skipBlanks(text);
        FExited = true;
        FMatch.reason = std::string(text);
        keyText(whole);
      }
      return;
    case 'r': {
      if (!FOpen || !FExited || !skip(text, "red:")) return;
      int red = 0, blue = 0;
      skipBlanks(text);
      if (!number(text, red) || (skipBlanks(text), !skip(text, "blue:")) ||
          (skipBlanks(text), !number(text, blue)))
        return bad(whole, at);
      FMatch.teams = true;
      FMatch.red = red;
      FMatch.blue = blue;
      keyText(whole);
      return;
    }
    case 's': {
      if (!FOpen || !FExited || !skip(text, "score:")) return;
      Player player;
      int ping = 0;
      skipBlanks(text);
      if (!number(text, player.score) || (skipBlanks(text), !skip(text, "ping:")) ||
          (skipBlanks(text), !number(text, ping)) || (skipBlanks(text), !skip(text, "client:")) ||
          (skipBlanks(text), !number(text, player.client)) || player.client < 0 ||
          !skip(text, " "))
        return bad(whole, at);
      player.name = std::string(text);
      if (std::size_t(player.client) < FClients.size()) {
        const Client& known = FClients[std::size_t(player.client)];
        player.team = known.team;
        player.bot = known.bot;
        player.level = known.level;
      }
      if (FLegacyKeys) {
        // The ping changes with nothing but the network: it is no part of the key.
        keyText(std::to_string(player.score) + ' ' + std::to_string(player.client) + ' ' +
                player.name);
      }
      FMatch.players.push_back(std::move(player));
      return;
    }
    case 'C': {
      if (!FOpen || !skip(text, "ClientUserinfoChanged:")) return;
      skipBlanks(text);
      int client = 0;
      if (!number(text, client) || client < 0 || client >= 1024) return bad(whole, at);
      skipBlanks(text);
      if (std::size_t(client) >= FClients.size()) FClients.resize(std::size_t(client) + 1);
      Client& known = FClients[std::size_t(client)];
      known = Client();
      forEachInfo(text, [&known](std::string_view name, std::string_view value) {
        if (name == "n") {
          known.name.assign(value);
        } else if (name == "t") {
          std::from_chars(value.data(), value.data() + value.size(), known.team);
        } else if (name == "skill") {
          known.bot = !value.empty();
          known.level = levelOf(value);
        }
      });
      return;
    }
    default:
      return;
  }
}

void Reader::open(std::string_view serverinfo, std::uint64_t at, std::string_view whole) {
  if (FOpen) close();
  FOpen = true;
  FExited = false;
  FBlockStart = at;
  FMatch = Match();
  FClients.clear();
  forEachInfo(serverinfo, [this](std::string_view name, std::string_view value) {
    if (name == "mapname") {
      FMatch.map.assign(value);
    } else if (name == "g_gametype") {
      std::from_chars(value.data(), value.data() + value.size(), FMatch.gametype);
    } else if (name == "g_timestamp") {
      FMatch.started.assign(value);
    }
  });
  (void)whole;
  // The earlier version's key began with the map's start: the game's own
  // date, or without one the place in the file.
  if (FLegacyKeys) {
    FKeyText.assign(FMatch.started.empty() ? "at " + std::to_string(at) : FMatch.started);
    FKeyText += ' ';
    FKeyText += FMatch.map;
    FKeyText += ' ';
    FKeyText += std::to_string(FMatch.gametype);
    FKeyText += '\n';
  }
}

void Reader::close() {
  if (!FOpen) return;
  FOpen = false;
  if (!FExited) {
    ++FCutShort;
    return;
  }
  // What the match is: each part on a line of its own (no part holds a line
  // end), the players best first as the game wrote them.
  std::string what;
  what.reserve(64 + 48 * FMatch.players.size());
  what += FMatch.started;
  what += '\n';
  what += FMatch.map;
  what += '\n';
  what += std::to_string(FMatch.gametype);
  what += ' ';
  what += std::to_string(FMatch.seconds);
  what += '\n';
  what += FMatch.reason;
  what += '\n';
  if (FMatch.teams) what += std::to_string(FMatch.red) + ' ' + std::to_string(FMatch.blue);
  what += '\n';
  for (const Player& player : FMatch.players) {
    what += std::to_string(player.score);
    what += ' ';
    what += player.name;
    what += '\n';
  }
  FMatch.key = digest(what);
  if (FLegacyKeys) FMatch.legacyKey = digest(FKeyText);
  FDone.push_back(std::move(FMatch));
  FMatch = Match();
}

}  // namespace GameLog
