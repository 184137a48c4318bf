// SPDX-License-Identifier: MIT
#include "ui/WindowCatalogue.h"

#include <QFile>

#include "editing/Rules.h"
#include "platform/Platform.h"

namespace {

// Keeps the parsed maps and bots for the window and answers lookups by name. A load replaces the
// lists, then rebuilds the name index and the line-up names from them, so pointers handed out by
// an earlier lookup don't outlive it. Paths are joined as bytes in the file system's encoding.
std::string dataFolderBytes() {
  const QByteArray folder = QFile::encodeName(Platform::dataFolder());
  return std::string(folder.constData(), std::size_t(folder.size()));
}

// The "=" belongs to the key, so "dm1" does not match "dm10=...". The first matching line wins,
// unlike the index, where the last entry does.
std::string lineOf(const std::vector<std::string>& lines, const std::string& name) {
  const std::string key = name + "=";
  for (const std::string& line : lines)
    if (line.compare(0, key.size(), key) == 0) return line;
  return std::string();
}

}  // namespace

std::vector<std::string> TWindowCatalogue::load(const IniFile& ini) {
  TCatalogue c = ParseCatalogue(ini);
  FMaps = std::move(c.Maps);
  FBots = std::move(c.Bots);
  FMapLines = std::move(c.MapLines);
  FBotLines = std::move(c.BotLines);
  FMapByName.clear();
  // Assignment overwrites: for maps A, B, A the index ends with A at 2 and B at 1.
  for (std::size_t i = 0; i < FMaps.size(); ++i) FMapByName[FMaps[i].Name] = i;
  FLineupBots.clear();
  for (const TBotEntry& bot : FBots)
    if (bot.TeamCapable) FLineupBots.push_back(bot.Name);
  return std::move(c.Messages);
}

std::vector<std::string> TWindowCatalogue::mapsFor(int rules) const {
  return Rules::mapNames(rules, FMaps);
}

const TMapEntry* TWindowCatalogue::map(const std::string& name) const {
  const auto found = FMapByName.find(name);
  return found == FMapByName.end() ? nullptr : &FMaps[found->second];
}

std::string TWindowCatalogue::scriptTitle(const std::string& name) const {
  for (const TMapEntry& map : FMaps)
    if (map.Name == name) return map.Title;
  return std::string();
}

std::string TWindowCatalogue::mapLine(const std::string& name) const {
  return lineOf(FMapLines, name);
}

std::string TWindowCatalogue::botLine(const std::string& name) const {
  return lineOf(FBotLines, name);
}

// Nothing is put between the folder and "maps", so the data folder has to end with its own
// separator.
std::string TWindowCatalogue::previewPath(const std::string& map) const {
  return dataFolderBytes() + "maps" + char(Platform::separator().unicode()) + map + ".jpg";
}

std::string TWindowCatalogue::resolveModel(const std::string& text, const std::string& variant) const {
  return ResolveModelText(dataFolderBytes(), char(Platform::separator().unicode()), FBots, text,
                          variant);
}
