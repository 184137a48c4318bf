// SPDX-License-Identifier: MIT
#include "gamedata/Merge.h"

#include <stdexcept>
#include <unordered_map>

#include "ini/IniFile.h"

namespace Import {

std::string addEntries(const std::string& ini, const std::vector<Entry>& maps,
                       const std::vector<Entry>& bots) {
  // The INI reader puts a new key exactly where the settings go, keeping every
  // other byte. A marker key that occurs nowhere in the file is added to each
  // section this way, and its line is then replaced by the entries.
  std::string marker = "\x01tarvenol-import";
  while (ini.find(marker) != std::string::npos) marker += '\x01';
  const std::string mapMarker = marker + "-maps\x01", botMarker = marker + "-bots\x01";
  IniFile file = IniFile::fromBytes(ini);
  if (!maps.empty()) file.setValue("Maps", mapMarker, "");
  if (!bots.empty()) file.setValue("Bots", botMarker, "");
  std::string bytes = file.bytes();
  auto replace = [&bytes](const std::string& key, const std::vector<Entry>& entries) {
    if (entries.empty()) return;
    // A marker line always follows a header or an entry.
    const std::size_t at = bytes.find("\n" + key + "=");
    if (at == std::string::npos) throw std::logic_error("marker line not found");
    const std::size_t begin = at + 1, eolAt = begin + key.size() + 1;
    const std::string eol = bytes.compare(eolAt, 2, "\r\n") == 0 ? "\r\n" : "\n";
    std::string lines;
    for (const Entry& e : entries) lines += e.key + "=" + e.value + eol;
    bytes.replace(begin, eolAt + eol.size() - begin, lines);
  };
  replace(mapMarker, maps);
  replace(botMarker, bots);
  return bytes;
}

Entry mapEntry(const Map& map) {
  auto flag = [](bool on) { return on ? ",1" : ",0"; };
  return {map.name, titleItem(map.title) + flag(map.flags.teams) + flag(map.flags.ctf) +
                        flag(map.flags.tourney)};
}

Entry botEntry(const Bot& bot) { return {bot.name, "1," + bot.model}; }

namespace {

// Letters compared as the INI reader compares keys.
std::string folded(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return out;
}

// The section's keys by their folded spelling, each the first to have it.
std::unordered_map<std::string, std::string> keysOf(const IniFile& ini, std::string_view section) {
  std::unordered_map<std::string, std::string> keys;
  for (const std::string& key : ini.keys(section)) keys.try_emplace(folded(key), key);
  return keys;
}

}  // namespace

Additions newEntries(const IniFile& ini, const Found& found) {
  Additions out;
  const auto mapKeys = keysOf(ini, "Maps"), botKeys = keysOf(ini, "Bots");
  // Whether the name is new; a name the file has in other letter case is
  // noted.
  auto isNew = [&out](const auto& keys, const char* what, const std::string& name) {
    const auto it = keys.find(folded(name));
    if (it == keys.end()) return true;
    if (it->second != name)
      out.notes.push_back(std::string(what) + " \"" + shown(name) +
                          "\" not added: the catalogue has \"" + shown(it->second) +
                          "\", which differs only in letter case");
    return false;
  };
  for (const Map& map : found.maps)
    if (isNew(mapKeys, "map", map.name)) out.maps.push_back(mapEntry(map));
  for (const Bot& bot : found.bots)
    if (isNew(botKeys, "bot", bot.name)) out.bots.push_back(botEntry(bot));
  return out;
}

}  // namespace Import
