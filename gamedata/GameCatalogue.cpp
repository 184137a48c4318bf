#include "gamedata/GameCatalogue.h"

#include <QUtf8StringView>
#include <algorithm>
#include <set>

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

char lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

std::string lowered(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = lower(c);
  return out;
}

std::string problemOf(std::string_view what, std::string_view text) {
  if (text.empty()) return std::string(what) + " is empty";
  if (text.size() > kLongestName) return std::string(what) + " is longer than 63 bytes";
  const bool utf8 = isUtf8(text);
  if (!utf8) return std::string(what) + " is not valid UTF-8";
  if (text.front() == '[') return std::string(what) + " starts with '['";
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (controlAt(text, i, utf8)) return std::string(what) + " holds a control character";
    switch (text[i]) {
      case ' ':
        return std::string(what) + " holds a blank";
      case '=':
      case ';':
      case '"':
      case '\\':
      case '/':
        return std::string(what) + " holds '" + text[i] + "'";
      default:
        break;
    }
  }
  return std::string();
}

// ---- Reading the game's script files -----------------------------------------------

// The files of one kind in the order the game reads them: the list file
// first, then the others from the winning source down.
std::vector<const GameFiles::Source*> scriptFiles(const GameFiles& files, std::string_view list,
                                                  std::string_view extension) {
  std::vector<std::pair<std::string_view, const GameFiles::Source*>> others;
  for (const auto& [path, source] : files.files()) {
    if (path.rfind("scripts/", 0) != 0 || path.find('/', 8) != std::string::npos) continue;
    if (path.size() > extension.size() + 8 &&
        path.compare(path.size() - extension.size(), extension.size(), extension) == 0)
      others.emplace_back(path, &source);
  }
  std::stable_sort(others.begin(), others.end(),
                   [](const auto& a, const auto& b) { return a.second->rank > b.second->rank; });
  std::vector<const GameFiles::Source*> out;
  if (const GameFiles::Source* first = files.find(list)) out.push_back(first);
  for (const auto& other : others) out.push_back(other.second);
  return out;
}

// Every block of every file of one kind, with the file each came from.
template <class Visit>
void readBlocks(GameFiles& files, std::string_view list, std::string_view extension, Output& out,
                int& skipped, Visit visit) {
  std::string bytes, error;
  for (const GameFiles::Source* source : scriptFiles(files, list, extension)) {
    const std::string where = files.describe(*source);
    if (!files.read(*source, bytes, error)) {
      out.problem(where + ": cannot read the file (" + error + "); skipped");
      ++skipped;
      continue;
    }
    const InfoFile info = parseInfoBlocks(bytes);
    if (!info.problem.empty()) out.problem(where + ": " + info.problem);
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
  std::size_t i = 0;
  while (i < type.size()) {
    auto isGap = [&](std::size_t k) {
      return static_cast<unsigned char>(type[k]) <= 32 || type[k] == ',';
    };
    while (i < type.size() && isGap(i)) ++i;
    const std::size_t start = i;
    while (i < type.size() && !isGap(i)) ++i;
    const std::string word = lowered(type.substr(start, i - start));
    if (word == "ffa" || word == "team") flags.teams = true;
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
  if (path.rfind("scripts/", 0) == 0)
    return depth(8) == 0 && (endsWith(".arena") || endsWith(".bot") ||
                             path == "scripts/arenas.txt" || path == "scripts/bots.txt");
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
  const auto skip = [&](const std::string& line) {
    out.problem(line);
    ++skipped;
  };
  std::set<std::string> seen;  // names in lower case: the game matches them so
  readBlocks(files, "scripts/arenas.txt", ".arena", out, skipped,
             [&](const InfoBlock& block, const std::string& where) {
               const std::string* map = block.find("map");
               if (!map) return skip(where + ": an arena without a map name; skipped");
               const std::string why = nameProblem(*map);
               if (!why.empty())
                 return skip(where + ": map \"" + shown(*map) + "\" refused: " + why);
               if (!seen.insert(lowered(*map)).second) return;
               const std::string* type = block.find("type");
               const Flags flags = flagsOfType(type ? *type : std::string());
               if (!flags.any())
                 return skip(where + ": map \"" + shown(*map) + "\" not added: its type \"" +
                             shown(type ? *type : std::string()) +
                             "\" names none of ffa, team, ctf, tourney");
               const std::string* longname = block.find("longname");
               std::string title = cleanTitle(longname ? *longname : std::string());
               if (title.empty()) title = *map;
               found.maps.push_back({*map, title, flags});
             });
  seen.clear();
  readBlocks(files, "scripts/bots.txt", ".bot", out, skipped,
             [&](const InfoBlock& block, const std::string& where) {
               const std::string* name = block.find("name");
               if (!name) return skip(where + ": a bot without a name; skipped");
               std::string why = nameProblem(*name);
               const std::string* model = block.find("model");
               if (why.empty()) why = modelProblem(model ? *model : std::string());
               if (!why.empty())
                 return skip(where + ": bot \"" + shown(*name) + "\" refused: " + why);
               if (!seen.insert(lowered(*name)).second) return;
               found.bots.push_back({*name, *model, catalogueModel(*model)});
             });
  return found;
}

}  // namespace Import
