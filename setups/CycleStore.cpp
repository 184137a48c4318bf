// SPDX-License-Identifier: MIT
#include "setups/CycleStore.h"

#include <algorithm>
#include <charconv>

#include "cycle/MapSlots.h"
#include "ini/IniFile.h"

namespace CycleStore {
namespace {

// These are the bytes the list syntax uses itself, plus control bytes such as a line break. The
// parameter is unsigned because bytes from 0x80 up, held in a signed char, would be negative and
// pass the c < 0x20 test.
bool needsCode(unsigned char c) { return c == '%' || c == ',' || c == ' ' || c < 0x20 || c == 0x7F; }

// Takes small letters too, though encodeName writes capitals; -1 marks a character that is no hex
// digit.
int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A plain decimal number, or the fallback.
int number(const std::optional<std::string>& text, int fallback) {
  if (!text || text->empty()) return fallback;
  int value = 0;
  const char* end = text->data() + text->size();
  const auto [at, error] = std::from_chars(text->data(), end, value);
  // The whole text has to be the number: "12x" stops before the end and a value too big for int
  // sets an error, so both give the fallback. from_chars skips no leading blanks, which is why
  // callers trim first.
  return error == std::errc() && at == end ? value : fallback;
}

// Slots count from 0 in the code and from 1 in the file: key("map", 0) is "map1".
std::string key(const char* head, int slot) { return head + std::to_string(slot + 1); }

std::string trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string::npos) return std::string();
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// "Sarge 1": a name and, after the last blank, a level of its own. Blanks
// around an item are no part of it (a written name codes its own blanks).
Bot readBot(const std::string& text) {
  const std::string item = trimmed(text);
  Bot bot;
  // The split comes before any decoding, so a blank coded as %20 inside a name is not taken for
  // the one before the level.
  const std::size_t blank = item.rfind(' ');
  if (blank == std::string::npos) {
    bot.name = decodeName(item);
    return bot;
  }
  const int level = number(item.substr(blank + 1), 0);
  // A level outside 1..5, or text that is no number, becomes 0, the group's level: "Sarge 9" gives
  // Sarge with level 0.
  bot.level = level >= 1 && level <= 5 ? level : 0;
  bot.name = decodeName(trimmed(item.substr(0, blank)));
  return bot;
}

std::string writeBot(const Bot& bot) {
  std::string out = encodeName(bot.name);
  if (bot.level >= 1 && bot.level <= 5) out += ' ' + std::to_string(bot.level);
  return out;
}

std::vector<Bot> readList(const std::optional<std::string>& text) {
  std::vector<Bot> bots;
  if (!text) return bots;
  std::size_t from = 0;
  // The last item ends at the end of the text, and from then moves one past it, which ends the
  // loop. In "Sarge 1,Major" (13 characters) the comma is at 7, so from goes 0, 8, 14.
  while (from <= text->size()) {
    std::size_t comma = text->find(',', from);
    if (comma == std::string::npos) comma = text->size();
    Bot bot = readBot(text->substr(from, comma - from));
    if (!bot.name.empty()) bots.push_back(std::move(bot));
    from = comma + 1;
  }
  return bots;
}

std::string writeList(const std::vector<Bot>& bots) {
  std::string out;
  for (const Bot& bot : bots) {
    // A nameless bot writes nothing, not even a comma; write() relies on this to store a slot
    // without a Tournament bot as an empty value.
    if (bot.name.empty()) continue;
    if (!out.empty()) out += ',';
    out += writeBot(bot);
  }
  return out;
}

// "20,,8": the three limits, an empty field for one without a value.
MapLimits readLimits(const std::optional<std::string>& text) {
  MapLimits limits;
  if (!text) return limits;
  // The fields are told apart by position alone, so this order must match the one in writeLimits.
  std::optional<int>* fields[] = {&limits.frag, &limits.time, &limits.capture};
  std::size_t from = 0;
  for (std::optional<int>* field : fields) {
    // A text with fewer fields leaves the remaining limits unset: after "20" from is 3, past the
    // size of 2, so only frag is read.
    if (from > text->size()) break;
    std::size_t comma = text->find(',', from);
    if (comma == std::string::npos) comma = text->size();
    const int value = number(trimmed(text->substr(from, comma - from)), -1);
    if (value >= kLimitMinimum && value <= kLimitMaximum) *field = value;
    from = comma + 1;
  }
  return limits;
}

std::string writeLimits(const MapLimits& limits) {
  if (!limits.any()) return std::string();
  auto field = [](const std::optional<int>& value) {
    return value ? std::to_string(*value) : std::string();
  };
  return field(limits.frag) + ',' + field(limits.time) + ',' + field(limits.capture);
}

// The match is exact, capitals included, and the first of equal items wins; -1 means the name is
// not there.
int indexOf(const std::vector<std::string>& items, const std::string& name) {
  const auto it = std::find(items.begin(), items.end(), name);
  return it == items.end() ? -1 : int(it - items.begin());
}

}  // namespace

std::string encodeName(const std::string& name) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (char ch : name) {
    const auto c = static_cast<unsigned char>(ch);
    // '%' is itself coded, so decodeName can tell a written code from a plain sign: "a,b" becomes
    // "a%2Cb" and "5%" becomes "5%25".
    if (!needsCode(c)) {
      out += ch;
      continue;
    }
    out += '%';
    out += kHex[c >> 4];
    out += kHex[c & 0xF];
  }
  return out;
}

std::string decodeName(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A code needs both hex digits inside the text. "%2C" gives 2 * 16 + 12 = 44, the comma, and i
    // skips the two digits; "100%" is kept as it is.
    if (text[i] == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 &&
        hexValue(text[i + 2]) >= 0) {
      out += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
      i += 2;
    } else {
      out += text[i];  // a '%' that starts no code stands for itself
    }
  }
  return out;
}

std::optional<Cycle> read(const IniFile& file) {
  if (!file.hasSection(kSection)) return std::nullopt;
  Cycle cycle;
  // The two numbers are repaired differently: a map count out of range moves to the nearest bound,
  // so 0 becomes 1, while a shown slot out of range goes back to slot 1.
  cycle.maps = std::clamp(number(file.value(kSection, "maps"), 1), 1, kMapSlots);
  const int shown = number(file.value(kSection, "shown"), 1);
  cycle.shown = shown >= 1 && shown <= kMapSlots ? shown : 1;
  cycle.bySlot.resize(std::size_t(kMapSlots));
  for (int s = 0; s < kMapSlots; ++s) {
    Slot& slot = cycle.bySlot[std::size_t(s)];
    slot.map = decodeName(file.value(kSection, key("map", s)).value_or(std::string()));
    slot.red = readList(file.value(kSection, key("red", s)));
    slot.blue = readList(file.value(kSection, key("blue", s)));
    const std::vector<Bot> tourney = readList(file.value(kSection, key("bot", s)));
    // The key is read with the list parser, but a slot has one Tournament bot, so the first named
    // item counts and others are passed over.
    if (!tourney.empty()) slot.tourney = tourney.front();
    slot.limits = readLimits(file.value(kSection, key("limits", s)));
  }
  return cycle;
}

void write(IniFile& file, const Cycle& cycle) {
  file.setValue(kSection, "maps", std::to_string(cycle.maps));
  file.setValue(kSection, "shown", std::to_string(cycle.shown));
  for (int s = 0; s < kMapSlots; ++s) {
    const Slot empty;
    // bySlot can be shorter than kMapSlots: a setup read from a file without [Cycle] has none at
    // all. The missing slots are written as empty ones.
    const Slot& slot = s < int(cycle.bySlot.size()) ? cycle.bySlot[std::size_t(s)] : empty;
    file.setValue(kSection, key("map", s), encodeName(slot.map));
    file.setValue(kSection, key("red", s), writeList(slot.red));
    file.setValue(kSection, key("blue", s), writeList(slot.blue));
    file.setValue(kSection, key("bot", s), writeList({slot.tourney}));
    file.setValue(kSection, key("limits", s), writeLimits(slot.limits));
  }
}

Placement place(const Cycle& cycle, const std::vector<std::string>& maps,
                const std::vector<std::string>& bots, int redLimit, int blueLimit) {
  Placement out;
  // Checked again here because a Cycle need not come from read(); Setups::fromBytes can fill maps
  // and shown from the options instead.
  out.maps = std::clamp(cycle.maps, 1, kMapSlots);
  out.shown = cycle.shown >= 1 && cycle.shown <= kMapSlots ? cycle.shown : 1;
  out.bySlot.resize(std::size_t(kMapSlots));
  auto drop = [&](const std::string& name) {
    if (std::find(out.dropped.begin(), out.dropped.end(), name) == out.dropped.end())
      out.dropped.push_back(name);
  };
  // The order of the tests matters: an unknown name is reported even when the list is full or its
  // limit is 0, while a known bot over the limit or already placed is skipped without a report.
  // With limit 2, "A 1,A 3,B" places A at level 1 and then B.
  auto placeList = [&](const std::vector<Bot>& stored, int limit, std::vector<PlacedBot>& placed) {
    for (const Bot& bot : stored) {
      const int item = indexOf(bots, bot.name);
      if (item < 0) {
        drop(bot.name);
        continue;
      }
      if (int(placed.size()) >= limit) continue;
      if (std::any_of(placed.begin(), placed.end(),
                      [&](const PlacedBot& p) { return p.item == item; }))
        continue;
      placed.push_back({item, bot.level});
    }
  };
  // Slots past the map count are placed too. Those that bySlot lacks keep the defaults: map and
  // tourney.item at -1, and empty lists.
  for (int s = 0; s < kMapSlots && s < int(cycle.bySlot.size()); ++s) {
    const Slot& slot = cycle.bySlot[std::size_t(s)];
    PlacedSlot& placed = out.bySlot[std::size_t(s)];
    placed.limits = slot.limits;
    // An empty name and an unknown one both leave placed.map at -1, but only the unknown one is
    // reported as dropped.
    if (!slot.map.empty()) {
      placed.map = indexOf(maps, slot.map);
      if (placed.map < 0) drop(slot.map);
    }
    placeList(slot.red, redLimit, placed.red);
    placeList(slot.blue, blueLimit, placed.blue);
    if (!slot.tourney.name.empty()) {
      const int item = indexOf(bots, slot.tourney.name);
      if (item < 0)
        drop(slot.tourney.name);
      else
        placed.tourney = {item, slot.tourney.level};
    }
  }
  return out;
}

std::string droppedLine(const std::vector<std::string>& dropped) {
  if (dropped.empty()) return std::string();
  std::string line = "Not in the catalogue any more, left out of the cycle: ";
  for (std::size_t i = 0; i < dropped.size(); ++i) {
    if (i > 0) line += ", ";
    line += dropped[i];
  }
  return line;
}

}  // namespace CycleStore
