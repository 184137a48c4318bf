// SPDX-License-Identifier: MIT
#include "settings/Settings.h"

#include <QStringDecoder>
#include <algorithm>
#include <cstdint>
#include <limits>
#include <type_traits>

#include "platform/Platform.h"
#include "ini/IniFile.h"

namespace Settings {
namespace {

constexpr std::string_view kOptions = "Options";
constexpr std::string_view kTeamMod = "TeamMod";
constexpr std::string_view kServer = "Server";
constexpr std::size_t kMaxStringLength = 2047;

// Entry s names the key of lastMap[s]. The names are literals because Key stores views, and the
// table from keys() lives on long after the loop that filled it.
constexpr std::string_view kLastMapNames[kOptionMapSlots] = {
    "lastMap1", "lastMap2", "lastMap3", "lastMap4", "lastMap5",
    "lastMap6", "lastMap7", "lastMap8", "lastMap9", "lastMap10"};

// Runs f(key, field) for every key in writing order; the one place that ties
// a key to its field.
template <class V, class F>
void forEachKey(V& v, F&& f) {
  // The field is handed on by reference, so read can assign to it through the same walk that write
  // uses to fetch it. Its C++ type must match the key's Type, because read and write choose the
  // conversion from the field.
  auto integer = [&](std::string_view section, std::string_view name, auto& field) {
    f(Key{section, name, Type::Integer}, field);
  };
  auto boolean = [&](std::string_view section, std::string_view name, auto& field) {
    f(Key{section, name, Type::Bool}, field);
  };
  auto text = [&](std::string_view section, std::string_view name, auto& field) {
    f(Key{section, name, Type::String}, field);
  };
  const auto o = kOptions;
  // The order of these calls is the order in which keys() lists the settings and write() sets
  // them, so moving a line changes both.
  integer(o, "singleModel", v.singleModel);
  integer(o, "teamModel", v.teamModel);
  integer(o, "teamMember", v.teamMember);
  integer(o, "lastRules", v.lastRules);
  integer(o, "whattorand", v.whattorand);
  integer(o, "botskill", v.botskill);
  text(o, "servername", v.servername);
  text(o, "message", v.message);
  text(o, "playername", v.playername);
  text(o, "baseq3dir", v.baseq3dir);
  text(o, "scriptname", v.scriptname);
  integer(o, "fraglimit", v.fraglimit);
  integer(o, "timelimit", v.timelimit);
  integer(o, "capturelimit", v.capturelimit);
  integer(o, "warmup", v.warmup);
  integer(o, "quadfactor", v.quadfactor);
  integer(o, "playersperteam", v.playersperteam);
  integer(o, "ram", v.ram);
  integer(o, "nSameteam", v.nSameteam);
  integer(o, "nOpponents", v.nOpponents);
  boolean(o, "samebot", v.samebot);
  boolean(o, "crccheck", v.crccheck);
  boolean(o, "friendlyfire", v.friendlyfire);
  boolean(o, "doWarmup", v.doWarmup);
  boolean(o, "bot_nochat", v.bot_nochat);
  boolean(o, "recorddemos", v.recorddemos);
  integer(o, "nMaps", v.nMaps);
  for (int s = 0; s < kOptionMapSlots; ++s) integer(o, kLastMapNames[s], v.lastMap[std::size_t(s)]);
  integer(o, "startmap", v.startmap);
  text(o, "gameprogram", v.gameprogram);
  const auto t = kTeamMod;
  integer(t, "dmflags", v.dmflags);
  integer(t, "wpflags", v.wpflags);
  boolean(t, "itemreset", v.itemreset);
  boolean(t, "teamreset", v.teamreset);
  boolean(t, "weaponstay", v.weaponstay);
  boolean(t, "playerclip", v.playerclip);
  boolean(t, "nightmare", v.nightmare);
  boolean(t, "machinegun", v.machinegun);
  boolean(t, "shotgun", v.shotgun);
  boolean(t, "grenade", v.grenade);
  boolean(t, "rocket", v.rocket);
  boolean(t, "lightning", v.lightning);
  boolean(t, "railgun", v.railgun);
  boolean(t, "plasma", v.plasma);
  boolean(t, "bfg", v.bfg);
  text(t, "fs_game", v.fs_game);
  boolean(t, "wp_manual", v.wp_manual);
  boolean(t, "dm_manual", v.dm_manual);
  const auto h = kServer;
  integer(h, "where", v.where);
  // The one key whose field has another name: "program" in [Server] is held in serverprogram,
  // apart from gameprogram in [Options].
  text(h, "program", v.serverprogram);
  integer(h, "port", v.port);
  text(h, "password", v.password);
  boolean(h, "internet", v.internet);
  boolean(h, "join", v.join);
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::optional<int> parseInteger(std::string_view text) {
  constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
  constexpr std::int64_t kMin = std::numeric_limits<std::int32_t>::min();
  // A bare "0x" is too short for this branch and fails below at the 'x'. A sign before the prefix,
  // as in "-0x10", fails there as well.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    std::int64_t value = 0;
    for (char c : text.substr(2)) {
      const int digit = hexDigit(c);
      if (digit < 0) return std::nullopt;
      value = value * 16 + digit;
      // Tested after every digit, so the 64-bit value cannot overflow however long the text is.
      // "0x1F" gives 31, while "0xFFFFFFFF" is refused rather than wrapped to -1.
      if (value > kMax) return std::nullopt;
    }
    return int(value);
  }
  bool negative = false;
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  // Catches both an empty text and a sign with nothing behind it.
  if (text.empty()) return std::nullopt;
  std::int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
    // One more than the maximum is let through here because "-2147483648" needs it; the range
    // check after the sign is applied refuses the same digits without the minus.
    if (value > kMax + 1) return std::nullopt;
  }
  if (negative) value = -value;
  if (value < kMin || value > kMax) return std::nullopt;
  return int(value);
}

bool validUtf8(std::string_view bytes) {
  // Stateless makes a sequence cut off at the end of the bytes count as an error instead of being
  // kept for a next call. The conversion is run just to set the error flag, so its text is
  // dropped.
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  (void)QString(utf8(QByteArrayView(bytes.data(), qsizetype(bytes.size()))));
  return !utf8.hasError();
}

// The first `count` characters of the text as it is shown.
std::string firstCharacters(const std::string& bytes, std::size_t count) {
  // A character takes at least one byte, so a text with no more bytes than `count` cannot have too
  // many characters.
  if (bytes.size() <= count) return bytes;
  if (!validUtf8(bytes)) return bytes.substr(0, count);
  std::size_t characters = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // UTF-8 bytes of the form 10xxxxxx continue a character and are not counted.
    const bool continuation = (static_cast<unsigned char>(bytes[i]) & 0xC0) == 0x80;
    // Cuts where character count + 1 begins, so no character is split: with count 2, the bytes 61
    // C3 A9 62 are cut before 62, which leaves two characters in three bytes.
    if (!continuation && characters++ == count) return bytes.substr(0, i);
  }
  return bytes;
}

}  // namespace

Values defaults() {
  // These two fields depend on the platform and are empty in a plain Values; the others have their
  // defaults in the struct.
  Values v;
  v.baseq3dir = Platform::defaultBaseq3Dir().toStdString();
  v.gameprogram = Platform::defaultGameProgram().toStdString();
  return v;
}

const std::vector<Key>& keys() {
  // Built on the first call and kept, so the returned reference stays valid. The Values inside is
  // there for forEachKey to walk, and its contents are not used.
  static const std::vector<Key> table = [] {
    std::vector<Key> list;
    Values v;
    forEachKey(v, [&](const Key& key, auto&) { list.push_back(key); });
    return list;
  }();
  return table;
}

Values read(const IniFile& file) {
  // Starting from the defaults lets each field serve as its own fallback: a missing or unreadable
  // text assigns the field the value it already has.
  Values v = defaults();
  forEachKey(v, [&](const Key& key, auto& field) {
    using Field = std::decay_t<decltype(field)>;
    const auto text = file.value(key.section, key.name);
    if constexpr (std::is_same_v<Field, bool>)
      field = readBool(text, field);
    else if constexpr (std::is_same_v<Field, int>)
      field = readInteger(text, field);
    else
      field = readString(text, field);
  });
  return v;
}

void write(IniFile& file, const Values& given) {
  // A cycle longer than [Options] can hold is counted as its first slots there.
  Values values = given;
  // Done on the copy, so the caller's count is untouched: 14 maps are stored as 10. There is no
  // lower bound here; trackBarPosition applies one for the control.
  values.nMaps = std::min(values.nMaps, kOptionMapSlots);
  forEachKey(values, [&](const Key& key, const auto& field) {
    using Field = std::decay_t<decltype(field)>;
    if constexpr (std::is_same_v<Field, bool>)
      file.setValue(key.section, key.name, boolText(field));
    else if constexpr (std::is_same_v<Field, int>)
      file.setValue(key.section, key.name, integerText(field));
    else
      file.setValue(key.section, key.name, field);
  });
}

int readInteger(const std::optional<std::string>& text, int fallback) {
  if (!text) return fallback;
  // A stored "0" is a parsed number and is kept; the fallback is for texts that parseInteger
  // refuses.
  return parseInteger(*text).value_or(fallback);
}

bool readBool(const std::optional<std::string>& text, bool fallback) {
  // The fallback travels as 1 or 0, so "2" reads as true and a text such as "yes" gives the
  // fallback back.
  return readInteger(text, fallback ? 1 : 0) != 0;
}

std::string readString(const std::optional<std::string>& text, const std::string& fallback) {
  if (!text) return fallback;
  // Cutting comes before unquoting, so the quotes count towards the limit, and a text that loses
  // its closing quote to the cut usually keeps the opening one.
  std::string value = firstCharacters(*text, kMaxStringLength);
  // The size check keeps a lone quote character from being taken as both ends of a pair. Two
  // quotes with nothing between them give an empty text, not the fallback.
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front())
    value = value.substr(1, value.size() - 2);
  return value;
}

std::string integerText(int value) { return std::to_string(value); }

std::string boolText(bool value) { return value ? "1" : "0"; }

// With 4 items, 7 becomes 3 and -5 becomes -1.
int radioIndex(int value, int items) { return std::clamp(value, -1, items - 1); }

int trackBarPosition(int value) { return std::clamp(value, 1, kOptionMapSlots); }

int spinnerPosition(int value, int minimum, int maximum) {
  // Keeps the low 16 bits and reads them as signed before the range is applied: 65546 becomes 10,
  // and 40000 becomes -25536, which ends at a minimum of 0.
  const auto position = static_cast<std::int16_t>(static_cast<std::uint16_t>(value & 0xFFFF));
  // std::clamp requires that minimum is not greater than maximum.
  return std::clamp(int(position), minimum, maximum);
}

}  // namespace Settings
