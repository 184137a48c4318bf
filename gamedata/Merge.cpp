#include "gamedata/Merge.h"

#include <stdexcept>

#include "catalogue/IniFile.h"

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

}  // namespace Import
