// SPDX-License-Identifier: MIT
#pragma once
// The map and bot catalogue: sections [Maps] and [Bots] of KORVENTA.INI.
#include <string>
#include <string_view>
#include <vector>

class IniFile;

struct TMapEntry {
  std::string Name;
  std::string Title;
  bool ForTeams = false;
  bool ForCtf = false;
  bool ForTourney = false;
};

struct TBotEntry {
  std::string Name;
  bool TeamCapable = false;
  std::string Model;
};

// Splits a catalogue value into its items: items are separated by a comma or
// by blanks (codes 1 to 32), blanks around a comma are ignored, and one comma
// at the end adds no item. An item that starts with a double quote runs to
// the next lone double quote, a doubled quote inside standing for one; when
// the closing quote is missing, the item is the rest of the value without its
// last character. A NUL byte ends the value.
std::vector<std::string> SplitItems(std::string_view value);
// The same into a list whose storage is reused.
void SplitItems(std::string_view value, std::vector<std::string>& items);

// The catalogue as read from the file, with the working lists of loading.
struct TCatalogue {
  std::vector<std::string> MapKeys, BotKeys;    // keys in file order, repeats included
  std::vector<std::string> MapLines, BotLines;  // "key=value", one per distinct key
  std::vector<std::string> ItemList;            // the items of the last value split
  std::vector<TMapEntry> Maps;                  // one per map key, file order
  std::vector<TBotEntry> Bots;                  // one per bot key, file order
  // One message per line that does not hold the required number of items,
  // every map line before every bot line.
  std::vector<std::string> Messages;
};

// A map line needs four items (title, three flags), a bot line two (team flag,
// model). A faulty line's entry keeps its name, with empty texts and every
// flag false. A flag is true only when its item is exactly "1".
TCatalogue ParseCatalogue(const IniFile& ini);

// The portrait path ("normal", "red", "blue") of a model text, or the game's
// model value ("model") of a bot name; "0" for any other variant. Paths start
// with exeFolder (which ends in a separator) and join "players" to the name
// with the separator.
std::string ResolveModelText(const std::string& exeFolder, char separator,
                             const std::vector<TBotEntry>& bots, const std::string& text,
                             const std::string& variant);
