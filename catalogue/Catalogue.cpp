#include "catalogue/Catalogue.h"

#include <unordered_set>

#include "catalogue/IniFile.h"

namespace {

// Codes 1 to 32: blanks and control characters between items.
bool isGap(unsigned char c) { return c >= 1 && c <= 32; }

std::string lowered(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return out;
}

// Each pair of double quotes stands for one.
std::string undoubled(std::string_view raw) {
  std::string out;
  out.reserve(raw.size());
  for (std::size_t i = 0; i < raw.size(); ++i) {
    out += raw[i];
    if (raw[i] == '"' && i + 1 < raw.size() && raw[i + 1] == '"') ++i;
  }
  return out;
}

}  // namespace

std::vector<std::string> SplitItems(std::string_view value) {
  const std::size_t nul = value.find('\0');
  if (nul != std::string_view::npos) value = value.substr(0, nul);
  const std::size_t n = value.size();
  auto at = [&](std::size_t i) { return static_cast<unsigned char>(value[i]); };

  std::vector<std::string> items;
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
        items.push_back(undoubled(value.substr(start, q - start)));
        i = q + 1;
        closed = true;
        break;
      }
      if (!closed) {
        // No closing quote: the rest of the value without its last character.
        const std::size_t len = n - start;
        items.push_back(undoubled(value.substr(start, len == 0 ? 0 : len - 1)));
        i = n;
      }
    } else {
      const std::size_t start = i;
      while (i < n && value[i] != ',' && at(i) > 32) ++i;
      items.emplace_back(value.substr(start, i - start));
    }
    while (i < n && isGap(at(i))) ++i;
    if (i < n && value[i] == ',') {
      ++i;
      while (i < n && isGap(at(i))) ++i;
    }
  }
  return items;
}

namespace {

std::vector<std::string> sectionLines(const IniFile& ini, std::string_view section,
                                      const std::vector<std::string>& keys) {
  std::vector<std::string> lines;
  std::unordered_set<std::string> seen;
  for (const std::string& key : keys)
    if (seen.insert(lowered(key)).second)
      lines.push_back(key + "=" + ini.value(section, key).value_or(std::string()));
  return lines;
}

}  // namespace

TCatalogue ParseCatalogue(const IniFile& ini) {
  TCatalogue c;
  c.MapKeys = ini.keys("Maps");
  c.BotKeys = ini.keys("Bots");
  c.MapLines = sectionLines(ini, "Maps", c.MapKeys);
  c.BotLines = sectionLines(ini, "Bots", c.BotKeys);
  c.Maps.resize(c.MapKeys.size());
  c.Bots.resize(c.BotKeys.size());
  for (std::size_t i = 0; i < c.MapKeys.size(); ++i) c.Maps[i].Name = c.MapKeys[i];
  for (std::size_t i = 0; i < c.BotKeys.size(); ++i) c.Bots[i].Name = c.BotKeys[i];

  for (TMapEntry& map : c.Maps) {
    c.ItemList = SplitItems(ini.value("Maps", map.Name).value_or(std::string()));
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
  for (TBotEntry& bot : c.Bots) {
    c.ItemList = SplitItems(ini.value("Bots", bot.Name).value_or(std::string()));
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
    const std::string base = text.substr(0, text.find('_'));
    return players + base + (variant == "red" ? "_red.jpg" : "_blue.jpg");
  }
  if (variant == "model") {
    std::string model;
    for (const TBotEntry& bot : bots)
      if (bot.Name == text) {
        model = bot.Model;
        break;
      }
    for (char& c : model)
      if (c == '_') c = '/';
    return model;
  }
  return "0";
}
