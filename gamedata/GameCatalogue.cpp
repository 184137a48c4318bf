// SPDX-License-Identifier: MIT
#include "gamedata/GameCatalogue.h"

#include <QUtf8StringView>
#include <algorithm>
#include <cstdint>
#include <set>

#include "cycle/ConsoleName.h"
#include "gamedata/GameFiles.h"
#include "gamedata/InfoBlocks.h"

namespace Import {
namespace {

const std::size_t kLongestName = 63;
const std::size_t kLongestTitle = 127;

bool isUtf8(std::string_view bytes) {
  return QUtf8StringView(bytes.data(), qsizetype(bytes.size())).isValidUtf8();
}

// ASCII control characters, and in UTF-8 text the C1 controls U+0080..U+009F.
// Returns the length of the control character at i, or 0.
std::size_t controlAt(std::string_view s, std::size_t i, bool utf8) {
  const auto c = static_cast<unsigned char>(s[i]);
  if (c < 32 || c == 127) return 1;
  if (utf8 && c == 0xC2 && i + 1 < s.size()) {
    const auto d = static_cast<unsigned char>(s[i + 1]);
    if (d >= 0x80 && d <= 0x9F) return 2;
  }
  return 0;
}

std::string problemOf(std::string_view what, std::string_view text) {
  if (text.size() > kLongestName) return std::string(what) + " is longer than 63 bytes";
  if (!text.empty() && text.front() == '[') return std::string(what) + " starts with '['";
  // What the game's console would split: the rule "Create & run Q3A" applies too.
  if (const std::string why = ConsoleName::problem(text); !why.empty())
    return std::string(what) + " " + why;
  // What would break the catalogue's lines, the game's info strings or its paths.
  for (const char c : text)
    if (c == '=' || c == '\\' || c == '/') return std::string(what) + " holds '" + c + "'";
  return std::string();
}

// ---- Reading the game's script files -----------------------------------------------

// The game's limits on its info files.
const std::uint64_t kInfoFileBytes = 8192;  // a file this large or larger is refused
const std::size_t kMostBlocks = 1024;       // bots, and arenas, in all
const std::size_t kFileNameBytes = 128;     // its buffer for "scripts/<listed name>"

// One kind of info file: the list file, the extension of the others, and the
// size of the buffer the game lists them in.
struct Kind {
  std::string_view list, extension;
  std::size_t listBytes;
};
const Kind kArenas{"scripts/arenas.txt", ".arena", 4096};
const Kind kBots{"scripts/bots.txt", ".bot", 1024};

// Every block of every file of one kind that the game reads, in its order,
// with the file each came from.
template <class Visit>
void readBlocks(GameFiles& files, const Kind& kind, Output& out, int& skipped, Visit visit) {
  const auto skip = [&](const std::string& line) {
    out.problem(line);
    ++skipped;
  };
  std::vector<std::string> paths{std::string(kind.list)};
  const std::vector<std::string> listed = files.list("scripts", kind.extension);
  std::size_t used = 0, kept = 0;
  for (; kept < listed.size() && used + listed[kept].size() + 2 < kind.listBytes; ++kept)
    used += listed[kept].size() + 1;
  for (std::size_t i = 0; i < listed.size(); ++i) {
    std::string path = "scripts/" + listed[i];
    if (i >= kept)
      skip(shown(path) + ": not read: the game lists only the first " + std::to_string(kept) +
           " of the " + std::to_string(listed.size()) + " files scripts/*" +
           std::string(kind.extension) + " (their names fill its " +
           std::to_string(kind.listBytes) + "-byte list)");
    else if (path.size() >= kFileNameBytes)
      skip(shown(path) + ": not read: the game cannot open a listed name of " +
           std::to_string(kFileNameBytes - 8) + " bytes or more");
    else
      paths.push_back(std::move(path));
  }

  std::size_t blocks = 0;
  std::string bytes, error;
  for (const std::string& path : paths) {
    const GameFiles::Source* source = files.find(path);
    if (!source) {
      // A missing list file is normal; a listed file the engine cannot open
      // (a name holding "..") is passed over by the game too.
      if (path != kind.list) skip(shown(path) + ": listed by the game but not found; skipped");
      continue;
    }
    const std::string where = files.describe(*source);
    if (source->size >= kInfoFileBytes) {
      skip(where + ": not read: the game ignores info files of 8192 bytes or more (this one has " +
           std::to_string(source->size) + ")");
      continue;
    }
    if (!files.read(*source, bytes, error)) {
      // An empty reason: the archive was refused with its own line, or the
      // run was cancelled.
      if (!error.empty()) skip(where + ": cannot read the file (" + error + "); skipped");
      continue;
    }
    const InfoFile info = parseInfoBlocks(bytes, kMostBlocks - blocks);
    blocks += info.blocks.size();
    // Each refused key, value or word is named, escaped as names are.
    for (const InfoFile::Note& note : info.notes)
      out.problem(where + ": " + (note.key.empty() ? "" : "key \"" + shown(note.key) + "\": ") +
                  note.text +
                  (note.value.empty() ? "" : " (" + std::string(note.key.empty() ? "word" : "value") +
                                                 " \"" + shown(note.value) + "\")"));
    for (const InfoBlock& block : info.blocks) visit(block, where);
  }
}

}  // namespace

// ---- Names and texts ------------------------------------------------------------

std::string nameProblem(std::string_view name) { return problemOf("the name", name); }

std::string modelProblem(std::string_view model) {
  if (model.empty()) return "the bot has no model";
  const std::size_t slash = model.find('/');
  if (slash != std::string_view::npos) {
    if (model.find('/', slash + 1) != std::string_view::npos)
      return "the model holds more than one '/'";
    if (slash == 0 || slash + 1 == model.size()) return "the model lacks its model or skin name";
  }
  for (char c : model)
    if (c == '_' || c == ',' || c == '+') return std::string("the model holds '") + c + "'";
  return problemOf("the model", catalogueModel(model));
}

std::string catalogueModel(std::string_view model) {
  std::string out(model);
  const std::size_t slash = out.find('/');
  if (slash == std::string::npos) return out + "_default";
  out[slash] = '_';
  return out;
}

std::string cleanTitle(std::string_view title) {
  const bool utf8 = isUtf8(title);
  std::string out;
  out.reserve(std::min(title.size(), kLongestTitle));
  for (std::size_t i = 0; i < title.size();) {
    if (const std::size_t n = controlAt(title, i, utf8)) {
      i += n;
      continue;
    }
    out += title[i++];
  }
  if (out.size() > kLongestTitle) {
    std::size_t cut = kLongestTitle;
    // Back to the start of a character.
    if (utf8)
      while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xC0) == 0x80) --cut;
    out.resize(cut);
  }
  return out;
}

std::string titleItem(std::string_view title) {
  if (title.find_first_of(" ,\"") == std::string_view::npos) return std::string(title);
  std::string out = "\"";
  for (char c : title) {
    out += c;
    if (c == '"') out += '"';
  }
  out += '"';
  return out;
}

Flags flagsOfType(std::string_view type) {
  Flags flags;
  GameWords words(type);
  for (std::string word = words.next(false); !word.empty(); word = words.next(false)) {
    word = asciiLower(word);
    if (word == "ffa" || word == "single" || word == "team") flags.teams = true;
    if (word == "ctf") flags.ctf = true;
    if (word == "tourney") flags.tourney = true;
  }
  return flags;
}

std::string shown(std::string_view bytes) {
  const bool utf8 = isUtf8(bytes);
  std::string out;
  static const char hex[] = "0123456789ABCDEF";
  for (std::size_t i = 0; i < bytes.size() && out.size() < 80; ++i) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    const bool printable = c >= 32 && c != 127 && (c < 128 || (utf8 && !controlAt(bytes, i, true)));
    if (printable && c != '\\') {
      out += char(c);
    } else if (utf8 && c == 0xC2 && controlAt(bytes, i, true)) {
      out += "\\xC2\\x";
      out += hex[static_cast<unsigned char>(bytes[i + 1]) >> 4];
      out += hex[static_cast<unsigned char>(bytes[i + 1]) & 15];
      ++i;
    } else {
      out += "\\x";
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  if (out.size() >= 80) out += "...";
  return out;
}

// ---- What the game offers ---------------------------------------------------------

bool isWanted(std::string_view path) {
  auto endsWith = [&](std::string_view end) {
    return path.size() > end.size() && path.compare(path.size() - end.size(), end.size(), end) == 0;
  };
  auto depth = [&](std::size_t from) {
    return std::count(path.begin() + long(from), path.end(), '/');
  };
  // The engine lists "scripts*" members up to two folders deep (see GameFiles::list).
  if (path.rfind("scripts", 0) == 0)
    return (depth(0) <= 2 && (endsWith(".arena") || endsWith(".bot"))) ||
           path == "scripts/arenas.txt" || path == "scripts/bots.txt";
  if (path.rfind("maps/", 0) == 0) return depth(5) == 0 && (endsWith(".bsp") || endsWith(".aas"));
  // Pictures in the formats the engine's renderer loads, under a path no
  // longer than one the import asks for (from names of at most 63 bytes).
  const bool picture = path.size() < 128 && (endsWith(".tga") || endsWith(".jpg") ||
                                             endsWith(".jpeg") || endsWith(".png"));
  if (path.rfind("levelshots/", 0) == 0) return picture && depth(11) == 0;
  if (path.rfind("models/players/", 0) == 0) {
    const std::size_t slash = path.find('/', 15);
    return picture && slash != std::string_view::npos && slash > 15 && depth(slash + 1) == 0 &&
           path.compare(slash + 1, 5, "icon_") == 0;
  }
  return false;
}

Found readGameCatalogue(GameFiles& files, Output& out, int& skipped) {
  Found found;
  std::set<std::string> seen;  // names in lower case: the game matches them so
  readBlocks(files, kArenas, out, skipped, [&](const InfoBlock& block, const std::string& where) {
    const auto skip = [&](const std::string& line) {
      out.problem(line);
      ++skipped;
      ++found.mapsRefused;
    };
    const std::string map = block.value("map");
    if (map.empty()) return skip(where + ": an arena without a map name; skipped");
    const std::string why = nameProblem(map);
    if (!why.empty()) return skip(where + ": map \"" + shown(map) + "\" refused: " + why);
    if (!seen.insert(asciiLower(map)).second) return;
    const std::string type = block.value("type");
    const Flags flags = flagsOfType(type);
    if (!flags.any())
      return skip(where + ": map \"" + shown(map) + "\" not added: its type \"" + shown(type) +
                  "\" names none of ffa, single, team, ctf, tourney");
    // The game's buffer for "maps/<map>.bsp" holds 63 bytes.
    if (map.size() > 54)
      return skip(where + ": map \"" + shown(map) +
                  "\" not added: the game cannot load a map whose name is longer than 54 bytes");
    for (const char* extension : {".bsp", ".aas"}) {
      const std::string needed = "maps/" + map + extension;
      if (!files.find(needed))
        return skip(
            where + ": map \"" + shown(map) + "\" not added: the game has no " + shown(needed) +
            (extension[1] == 'b' ? " (the map cannot load)" : " (bots cannot move in the map)"));
    }
    std::string title = cleanTitle(block.value("longname"));
    if (title.empty()) title = map;
    found.maps.push_back({map, title, flags});
  });
  seen.clear();
  readBlocks(files, kBots, out, skipped, [&](const InfoBlock& block, const std::string& where) {
    const auto skip = [&](const std::string& line) {
      out.problem(line);
      ++skipped;
      ++found.botsRefused;
    };
    const std::string name = block.value("name");
    if (name.empty()) return skip(where + ": a bot without a name; skipped");
    std::string why = nameProblem(name);
    if (!why.empty()) return skip(where + ": bot \"" + shown(name) + "\" refused: " + why);
    // The first block of a name defines the bot in the game, usable or not.
    if (!seen.insert(asciiLower(name)).second) return;
    const std::string model = block.value("model");
    why = modelProblem(model);
    if (!why.empty())
      return skip(where + ": bot \"" + shown(name) + "\" refused: " + why +
                  (model.empty() ? "" : " (model \"" + shown(model) + "\")"));
    if (block.value("aifile").empty())
      return skip(where + ": bot \"" + shown(name) +
                  "\" not added: it has no aifile, and the game cannot add a bot without one");
    found.bots.push_back({name, model, catalogueModel(model)});
  });
  return found;
}

}  // namespace Import
