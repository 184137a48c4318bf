// SPDX-License-Identifier: MIT
#include "catalogue/Catalogue.h"

#include "ini/IniFile.h"

namespace {

// Codes 1 to 32: blanks and control characters between items.
bool isGap(unsigned char c) { return c >= 1 && c <= 32; }

// Each pair of double quotes stands for one.
void undoubled(std::string_view raw, std::string& out) {
  for (std::size_t i = 0; i < raw.size(); ++i) {
    out += raw[i];
    // The first quote of a pair is already copied, so only the second is stepped over: a""b gives
    // a"b. A lone quote, which the cut tail of an unclosed item can leave, is copied as it is.
    if (raw[i] == '"' && i + 1 < raw.size() && raw[i + 1] == '"') ++i;
  }
}

}  // namespace

std::vector<std::string> SplitItems(std::string_view value) {
  std::vector<std::string> items;
  SplitItems(value, items);
  return items;
}

// Items overwrite the list's old strings from the front, and the surplus is cut off at the end.
// The value must not view a string of that same list, since it is still being read while those are
// cleared.
void SplitItems(std::string_view value, std::vector<std::string>& items) {
  std::size_t count = 0;
  // The next item, reusing the storage of an earlier one.
  auto next = [&]() -> std::string& {
    if (count == items.size()) items.emplace_back();
    std::string& item = items[count++];
    item.clear();
    return item;
  };
  // After this cut every code up to 32 is a gap. A NUL left in would be neither gap, comma nor
  // item text, and the loop below would add empty items without moving on.
  const std::size_t nul = value.find('\0');
  if (nul != std::string_view::npos) value = value.substr(0, nul);
  const std::size_t n = value.size();
  auto at = [&](std::size_t i) { return static_cast<unsigned char>(value[i]); };

  std::size_t i = 0;
  while (i < n && isGap(at(i))) ++i;
  while (i < n) {
    if (value[i] == '"') {
      const std::size_t start = i + 1;
      std::size_t j = start;
      bool closed = false;
      while (true) {
        const std::size_t q = value.find('"', j);
        if (q == std::string_view::npos) break;
        if (q + 1 < n && value[q + 1] == '"') {
          j = q + 2;
          continue;
        }
        undoubled(value.substr(start, q - start), next());
        // The next item may follow the closing quote directly: "a"b gives a and b.
        i = q + 1;
        closed = true;
        break;
      }
      if (!closed) {
        // No closing quote: the rest of the value without its last character.
        const std::size_t len = n - start;
        // With "abc the item is ab; with the opening quote as the very last character it is empty.
        undoubled(value.substr(start, len == 0 ? 0 : len - 1), next());
        i = n;
      }
    } else {
      const std::size_t start = i;
      while (i < n && value[i] != ',' && at(i) > 32) ++i;
      next().assign(value.substr(start, i - start));
    }
    while (i < n && isGap(at(i))) ++i;
    // One comma is taken per item, so a,,b gives a, an empty item and b.
    if (i < n && value[i] == ',') {
      ++i;
      while (i < n && isGap(at(i))) ++i;
    }
  }
  items.resize(count);
}

TCatalogue ParseCatalogue(const IniFile& ini) {
  TCatalogue c;
  const std::vector<IniFile::Entry> maps = ini.entries("Maps");
  const std::vector<IniFile::Entry> bots = ini.entries("Bots");
  // The keys and the "key=value" lines of each section.
  auto listed = [](const std::vector<IniFile::Entry>& entries, std::vector<std::string>& keys,
                   std::vector<std::string>& lines) {
    keys.reserve(entries.size());
    for (const IniFile::Entry& e : entries) keys.emplace_back(e.key);
    for (const IniFile::Entry& e : entries) {
      // Repeated keys are in the key list but not among the lines, so the two can differ in length
      // and share no index.
      if (!e.first) continue;
      std::string& line = lines.emplace_back();
      line.reserve(e.key.size() + 1 + e.value.size());
      line.append(e.key).append(1, '=').append(e.value);
    }
  };
  listed(maps, c.MapKeys, c.MapLines);
  listed(bots, c.BotKeys, c.BotLines);
  c.Maps.resize(maps.size());
  c.Bots.resize(bots.size());
  for (std::size_t i = 0; i < maps.size(); ++i) c.Maps[i].Name = c.MapKeys[i];
  for (std::size_t i = 0; i < bots.size(); ++i) c.Bots[i].Name = c.BotKeys[i];

  for (std::size_t i = 0; i < maps.size(); ++i) {
    TMapEntry& map = c.Maps[i];
    SplitItems(maps[i].value, c.ItemList);
    // The count has to match exactly: an unquoted title with a blank, as in Big Hall,1,0,1, splits
    // into five items and the line is reported.
    if (c.ItemList.size() == 4) {
      map.Title = c.ItemList[0];
      map.ForTeams = c.ItemList[1] == "1";
      map.ForCtf = c.ItemList[2] == "1";
      map.ForTourney = c.ItemList[3] == "1";
    } else {
      c.Messages.push_back("Map \"" + map.Name +
                           "\" doesn't contain enough information in a KORVENTA.INI file! "
                           "Please edit INI file!");
    }
  }
  for (std::size_t i = 0; i < bots.size(); ++i) {
    TBotEntry& bot = c.Bots[i];
    SplitItems(bots[i].value, c.ItemList);
    if (c.ItemList.size() == 2) {
      bot.TeamCapable = c.ItemList[0] == "1";
      bot.Model = c.ItemList[1];
    } else {
      c.Messages.push_back("Bot \"" + bot.Name +
                           "\" doesn't contain enough information in a KORVENTA.INI file! "
                           "Please edit INI file!");
    }
  }
  return c;
}

std::string ResolveModelText(const std::string& exeFolder, char separator,
                             const std::vector<TBotEntry>& bots, const std::string& text,
                             const std::string& variant) {
  const std::string players = exeFolder + "players" + separator;
  if (variant == "normal") return players + text + ".jpg";
  if (variant == "red" || variant == "blue") {
    // Without an underscore find gives npos and the whole text is the base. For "blue", abc_red is
    // cut to abc and becomes abc_blue.jpg.
    const std::string base = text.substr(0, text.find('_'));
    return players + base + (variant == "red" ? "_red.jpg" : "_blue.jpg");
  }
  if (variant == "model") {
    std::string model;
    // The first bot of that name wins when names repeat; an unknown name leaves the model empty,
    // and so the result.
    for (const TBotEntry& bot : bots)
      if (bot.Name == text) {
        model = bot.Model;
        break;
      }
    // Every underscore becomes a slash, so abc_red gives abc/red and a_b_c would give a/b/c.
    for (char& c : model)
      if (c == '_') c = '/';
    return model;
  }
  return "0";
}
