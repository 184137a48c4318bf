// SPDX-License-Identifier: MIT
// libFuzzer target for the INI reader and writer, the item splitter and the
// kept cycle ([Cycle]). Besides finding crashes, hangs and sanitizer reports
// it checks that a file is written back byte for byte, that rewriting one key
// of [Options] reads back and leaves the catalogue sections as they were, and
// that a cycle read from any [Cycle] is written and read back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "catalogue/Catalogue.h"
#include "cycle/MapSlots.h"
#include "ini/IniFile.h"
#include "setups/CycleStore.h"

namespace {
void check(bool ok) {
  if (!ok) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);

  const std::vector<std::string> items = SplitItems(bytes);
  check(items.size() <= size + 1);

  IniFile ini = IniFile::fromBytes(bytes);
  check(ini.bytes() == bytes);
  const TCatalogue catalogue = ParseCatalogue(ini);
  check(catalogue.Maps.size() == catalogue.MapKeys.size());
  check(catalogue.Bots.size() == catalogue.BotKeys.size());
  check(catalogue.Messages.size() <= catalogue.Maps.size() + catalogue.Bots.size());
  for (const std::string& key : catalogue.MapKeys) check(ini.value("Maps", key).has_value());

  // The value to write: the input's first line, so every kind of byte is tried.
  const std::string_view first = std::string_view(bytes).substr(0, bytes.find('\n'));
  // Line breaks are written as blanks, and a value reads back trimmed.
  std::string value(first.substr(0, 64));
  for (char& c : value)
    if (c == '\r' || c == '\n') c = ' ';
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!value.empty() && blank(value.back())) value.pop_back();
  while (!value.empty() && blank(value.front())) value.erase(0, 1);

  ini.setValue("Options", "name", value);
  ini.setValue("TeamMod", "fs_game", "mod");
  const IniFile back = IniFile::fromBytes(ini.bytes());
  check(back.value("Options", "name") == value);
  check(back.value("TeamMod", "fs_game") == std::string("mod"));
  check(back.keys("Maps") == catalogue.MapKeys);
  check(back.keys("Bots") == catalogue.BotKeys);

  // The cycle: whatever a [Cycle] holds reads as far as it is valid, and what
  // was read survives a save and the next read; the catalogue stays.
  if (const auto cycle = CycleStore::read(ini)) {
    check(cycle->maps >= 1 && cycle->maps <= kMapSlots);
    check(cycle->shown >= 1 && cycle->shown <= kMapSlots);
    check(cycle->bySlot.size() == std::size_t(kMapSlots));
    IniFile saved = ini;
    CycleStore::write(saved, *cycle);
    const IniFile reread = IniFile::fromBytes(saved.bytes());
    check(CycleStore::read(reread) == cycle);
    check(reread.keys("Maps") == catalogue.MapKeys);
    check(reread.keys("Bots") == catalogue.BotKeys);
    const std::vector<std::string> names = {"oa_dm1", "Sarge"};
    const CycleStore::Placement placed = CycleStore::place(*cycle, names, names, 16, 8);
    for (const CycleStore::PlacedSlot& slot : placed.bySlot) {
      check(slot.red.size() <= 2 && slot.blue.size() <= 2);
      check(slot.map >= -1 && slot.map < 2);
    }
  }
  return 0;
}
