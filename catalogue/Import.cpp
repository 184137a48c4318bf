/*
 * Adds the maps and bots found in a game's data folders to the catalogue INI and puts their
 * pictures beside it as JPEG files. The run reads the present INI, indexes the folders through
 * GameFiles, collects usable entries from the script files, then converts and writes pictures, and
 * writes the INI last. Names and models are checked while the scripts are read, because INI lines
 * and picture paths are later built straight from them. Trouble with a single file or entry is
 * reported through Output and noted in Outcome, and the run goes on with the next one.
 */
#include "catalogue/Import.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QUtf8StringView>
#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>

#include "app/SafeFile.h"
#include "catalogue/GameFiles.h"
#include "catalogue/InfoBlocks.h"
#include "catalogue/IniFile.h"
#include "catalogue/TgaPicture.h"
#include "editing/JpegLoader.h"
#include "settings/Settings.h"

namespace Import {
namespace {

// Both limits count bytes, not characters. A longer name is refused, whereas a longer title is
// cut.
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
  // U+0085, for example, is the two bytes C2 85. In text that is not UTF-8 the same bytes can be
  // ordinary characters, so they count as a control character only when utf8 is set.
  if (utf8 && c == 0xC2 && i + 1 < s.size()) {
    const auto d = static_cast<unsigned char>(s[i + 1]);
    if (d >= 0x80 && d <= 0x9F) return 2;
  }
  return 0;
}

// Only ASCII letters change, whatever the locale, so the bytes of a multi-byte UTF-8 character
// stay intact.
char lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

std::string lowered(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = lower(c);
  return out;
}

// An empty result means the text is acceptable. The empty check has to come first because front()
// needs at least one character.
std::string problemOf(std::string_view what, std::string_view text) {
  if (text.empty()) return std::string(what) + " is empty";
  if (text.size() > kLongestName) return std::string(what) + " is longer than 63 bytes";
  const bool utf8 = isUtf8(text);
  if (!utf8) return std::string(what) + " is not valid UTF-8";
  if (text.front() == '[') return std::string(what) + " starts with '['";
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (controlAt(text, i, utf8)) return std::string(what) + " holds a control character";
    // These characters carry a meaning in an INI line, in a catalogue value or in a path, and the
    // checked texts end up in those places.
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
    // 8 is the length of "scripts/": a further slash means the file lies in a subfolder, which is
    // passed over.
    if (path.rfind("scripts/", 0) != 0 || path.find('/', 8) != std::string::npos) continue;
    // The name before the extension must not be empty, so "scripts/.arena" with its 14 characters
    // does not pass.
    if (path.size() > extension.size() + 8 &&
        path.compare(path.size() - extension.size(), extension.size(), extension) == 0)
      others.emplace_back(path, &source);
  }
  // A higher rank comes first. The stable sort keeps files of equal rank in the order of the
  // index, so the result does not vary between runs.
  std::stable_sort(others.begin(), others.end(),
                   [](const auto& a, const auto& b) { return a.second->rank > b.second->rank; });
  std::vector<const GameFiles::Source*> out;
  // The list files end in .txt, so the loop above, looking for .arena or .bot, has not collected
  // them already.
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
    // A parse problem is reported but not counted as skipped, and the blocks that were parsed are
    // still visited.
    if (!info.problem.empty()) out.problem(where + ": " + info.problem);
    for (const InfoBlock& block : info.blocks) visit(block, where);
  }
}

// ---- Pictures -------------------------------------------------------------------

struct PictureJob {
  std::string target;              // relative to the catalogue's folder: "maps/x.jpg"
  std::string what;                // "levelshot for map x", for messages
  std::string path;                // in the game, without extension
};

// Where a picture comes from: the TGA wins over the JPEG wherever each is,
// as the engine's picture loader tries them in that order.
struct Candidate {
  const GameFiles::Source* source;
  bool tga;
};

// Both files are kept when both exist, so that run can fall back to the JPEG if the TGA cannot be
// read or decoded. The list is empty when the game has neither.
std::vector<Candidate> candidates(const GameFiles& files, const std::string& stem) {
  std::vector<Candidate> out;
  if (const GameFiles::Source* s = files.find(stem + ".tga")) out.push_back({s, true});
  if (const GameFiles::Source* s = files.find(stem + ".jpg")) out.push_back({s, false});
  return out;
}

QString pathOf(const std::string& bytes) { return QFile::decodeName(bytes.c_str()); }

// Writes the whole file in one step (see replaceFile). Returns the reason on
// failure.
std::string writeWhole(const QString& path, const QByteArray& bytes,
                       std::optional<QFileDevice::Permissions> permissions = std::nullopt) {
  return replaceFile(path, bytes, permissions).toStdString();
}

std::string plural(int n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

// ---- Names and texts ------------------------------------------------------------

std::string nameProblem(std::string_view name) { return problemOf("the name", name); }

// Accepts "model" or "model/skin" and returns an empty text when it is usable. With one slash both
// sides must be filled, so "/red" and "abc/" are refused.
std::string modelProblem(std::string_view model) {
  if (model.empty()) return "the bot has no model";
  const std::size_t slash = model.find('/');
  if (slash != std::string_view::npos) {
    if (model.find('/', slash + 1) != std::string_view::npos)
      return "the model holds more than one '/'";
    if (slash == 0 || slash + 1 == model.size()) return "the model lacks its model or skin name";
  }
  // The catalogue joins model and skin with an underscore, and ResolveModelText turns every
  // underscore back into a slash: a_b/c would come back as a/b/c. A comma would split the
  // catalogue value.
  for (char c : model)
    if (c == '_' || c == ',' || c == '+') return std::string("the model holds '") + c + "'";
  // The joined form is checked, since problemOf refuses any slash. The length limit therefore
  // includes an added "_default", which leaves a bare model name 55 bytes.
  return problemOf("the model", catalogueModel(model));
}

// "abc/red" becomes "abc_red" and a bare "abc" becomes "abc_default". Only the first slash is
// replaced, so modelProblem has to refuse a second one.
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
    // Control characters are dropped without a blank in their place, and a two-byte one goes as a
    // whole, so valid UTF-8 stays valid.
    if (const std::size_t n = controlAt(title, i, utf8)) {
      i += n;
      continue;
    }
    out += title[i++];
  }
  if (out.size() > kLongestTitle) {
    // Byte 127 is the first one to go. If it continues a character, the cut moves back to that
    // character's first byte: with a two-byte character at 126 and 127 the title keeps 126 bytes.
    std::size_t cut = kLongestTitle;
    // Back to the start of a character.
    if (utf8)
      while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xC0) == 0x80) --cut;
    out.resize(cut);
  }
  return out;
}

// Writes a title so that SplitItems reads it back as one item: Big "A" becomes "Big ""A""". Other
// codes below 32 would separate items too, but cleanTitle has already removed them from the titles
// found.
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
  // Each round skips gaps and takes one word; after trailing gaps the word is empty and matches
  // nothing. "FFA, tourney" sets teams and tourney, and unknown words are ignored.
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
  // The length is tested before each byte, so an escape begun at 79 characters can still carry the
  // text past 80.
  for (std::size_t i = 0; i < bytes.size() && out.size() < 80; ++i) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    // Bytes from 128 up are copied only when the whole text is valid UTF-8. Otherwise a byte such
    // as E9 appears as \xE9.
    const bool printable = c >= 32 && c != 127 && (c < 128 || (utf8 && !controlAt(bytes, i, true)));
    // The backslash is escaped as \x5C, so that a literal \x0A in the input cannot be mistaken for
    // an escaped line feed.
    if (printable && c != '\\') {
      out += char(c);
    } else if (utf8 && c == 0xC2 && controlAt(bytes, i, true)) {
      out += "\\xC2\\x";
      out += hex[static_cast<unsigned char>(bytes[i + 1]) >> 4];
      out += hex[static_cast<unsigned char>(bytes[i + 1]) & 15];
      // The escape above covers two bytes; without this step the second would be copied again on
      // its own.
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
  // The path must be longer than the ending, so a bare ".tga" does not match.
  auto endsWith = [&](std::string_view end) {
    return path.size() > end.size() && path.compare(path.size() - end.size(), end.size(), end) == 0;
  };
  // Counts the slashes from a position on; 0 means the file lies directly in that folder.
  auto depth = [&](std::size_t from) {
    return std::count(path.begin() + long(from), path.end(), '/');
  };
  if (path.rfind("scripts/", 0) == 0)
    return depth(8) == 0 && (endsWith(".arena") || endsWith(".bot") ||
                             path == "scripts/arenas.txt" || path == "scripts/bots.txt");
  const bool picture = endsWith(".tga") || endsWith(".jpg");
  if (path.rfind("levelshots/", 0) == 0) return picture && depth(11) == 0;
  if (path.rfind("models/players/", 0) == 0) {
    // 15 is the length of "models/players/". The icon has to lie directly in a model folder with a
    // name: models/players/abc/icon_red.tga is wanted, models/players/abc/x/icon_red.tga is not.
    const std::size_t slash = path.find('/', 15);
    return picture && slash != std::string_view::npos && slash > 15 && depth(slash + 1) == 0 &&
           path.compare(slash + 1, 5, "icon_") == 0;
  }
  return false;
}

// Reads the arenas and then the bots in the order readBlocks delivers them, so the first block
// with a given name decides and later ones are dropped without a message. Refused blocks are
// reported and counted in skipped.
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
               // The name is recorded before the type is looked at. An arena without a usable type
               // therefore also shuts out later arenas of the same name.
               if (!seen.insert(lowered(*map)).second) return;
               const std::string* type = block.find("type");
               const Flags flags = flagsOfType(type ? *type : std::string());
               // A missing type is treated as an empty one and leads here too.
               if (!flags.any())
                 return skip(where + ": map \"" + shown(*map) + "\" not added: its type \"" +
                             shown(type ? *type : std::string()) +
                             "\" names none of ffa, team, ctf, tourney");
               const std::string* longname = block.find("longname");
               std::string title = cleanTitle(longname ? *longname : std::string());
               if (title.empty()) title = *map;
               found.maps.push_back({*map, title, flags});
             });
  // Maps and bots are separate sections, so a bot may bear the name of a map.
  seen.clear();
  readBlocks(files, "scripts/bots.txt", ".bot", out, skipped,
             [&](const InfoBlock& block, const std::string& where) {
               const std::string* name = block.find("name");
               if (!name) return skip(where + ": a bot without a name; skipped");
               std::string why = nameProblem(*name);
               const std::string* model = block.find("model");
               // A missing model is passed as empty text, which modelProblem refuses. That is why
               // model can be dereferenced below without a null test.
               if (why.empty()) why = modelProblem(model ? *model : std::string());
               if (!why.empty())
                 return skip(where + ": bot \"" + shown(*name) + "\" refused: " + why);
               // Unlike an arena without a usable type, a refused bot is not recorded, so a later
               // block of that name with a good model is still taken.
               if (!seen.insert(lowered(*name)).second) return;
               found.bots.push_back({*name, *model, catalogueModel(*model)});
             });
  return found;
}

// ---- Merging into the INI file ------------------------------------------------------

std::string addEntries(const std::string& ini, const std::vector<Entry>& maps,
                       const std::vector<Entry>& bots) {
  // The INI reader puts a new key exactly where the settings go, keeping every
  // other byte. A marker key that occurs nowhere in the file is added to each
  // section this way, and its line is then replaced by the entries.
  std::string marker = "\x01tarvenol-import";
  while (ini.find(marker) != std::string::npos) marker += '\x01';
  // Checked names and cleaned titles hold no control characters, so map entries put in first
  // cannot be mistaken for the bot marker searched for afterwards.
  const std::string mapMarker = marker + "-maps\x01", botMarker = marker + "-bots\x01";
  IniFile file = IniFile::fromBytes(ini);
  // A section gets a marker only when it has entries to add, as replace leaves the file alone for
  // an empty list and the marker would stay behind.
  if (!maps.empty()) file.setValue("Maps", mapMarker, "");
  if (!bots.empty()) file.setValue("Bots", botMarker, "");
  std::string bytes = file.bytes();
  auto replace = [&bytes](const std::string& key, const std::vector<Entry>& entries) {
    if (entries.empty()) return;
    // A marker line always follows a header or an entry.
    const std::size_t at = bytes.find("\n" + key + "=");
    if (at == std::string::npos) throw std::logic_error("marker line not found");
    // The line end is expected right after the key and its '=', hence the extra 1.
    const std::size_t begin = at + 1, eolAt = begin + key.size() + 1;
    // The entries take over the marker line's own ending, so a section with CRLF lines keeps them.
    const std::string eol = bytes.compare(eolAt, 2, "\r\n") == 0 ? "\r\n" : "\n";
    std::string lines;
    for (const Entry& e : entries) lines += e.key + "=" + e.value + eol;
    // The marker's line end goes too, since each entry brings its own. If the marker line closes
    // the file without one, the count reaches past the end and replace clips it.
    bytes.replace(begin, eolAt + eol.size() - begin, lines);
  };
  replace(mapMarker, maps);
  replace(botMarker, bots);
  return bytes;
}

// The flags must follow the order ParseCatalogue reads: teams, CTF, tourney. A map x titled Big
// Hall with only teams set gives the value "Big Hall",1,0,0.
Entry mapEntry(const Map& map) {
  auto flag = [](bool on) { return on ? ",1" : ",0"; };
  return {map.name, titleItem(map.title) + flag(map.flags.teams) + flag(map.flags.ctf) +
                        flag(map.flags.tourney)};
}

// Imported bots are entered as capable of team play. The model needs no quotes, because
// modelProblem has refused blanks, commas and quotes in it.
Entry botEntry(const Bot& bot) { return {bot.name, "1," + bot.model}; }

// ---- Pictures -------------------------------------------------------------------------

Picture convertPicture(const std::string& bytes, bool tga) {
  Picture picture;
  // This array borrows the caller's bytes without copying them. The caller reuses that buffer for
  // the next picture, so a JPEG is returned below as a copy of its own.
  const QByteArray data = QByteArray::fromRawData(bytes.data(), qsizetype(bytes.size()));
  if (!tga) {
    // Decoding at the smallest scale still reads every byte of picture data,
    // so damage and the loader's bounds show, at little cost.
    const Jpeg::Result result = Jpeg::decode(data, QSize(1, 1));
    if (!result.ok())
      picture.error = result.error.toStdString();
    else
      picture.jpeg = QByteArray(bytes.data(), qsizetype(bytes.size()));
    return picture;
  }
  // On failure readTga leaves its reason in picture.error, and jpeg stays empty.
  const QImage image = readTga(bytes, picture.error);
  if (image.isNull()) return picture;
  // Premultiplied pixels are the picture laid over black.
  const QImage flat = image.convertToFormat(QImage::Format_RGBA8888_Premultiplied)
                          .convertToFormat(QImage::Format_RGB32);
  QBuffer out(&picture.jpeg);
  out.open(QIODevice::WriteOnly);
  if (!flat.save(&out, "JPG", 90)) {
    // Part of the picture may already be in the buffer. It has to go, because run takes a jpeg
    // that is not empty as one to write.
    picture.jpeg.clear();
    picture.error = "cannot encode the picture as JPEG";
  }
  return picture;
}

// ---- A whole run -------------------------------------------------------------------------

Outcome run(const Options& options, Output& out) {
  Outcome outcome;
  const QString iniPath = pathOf(options.ini);
  const QString home = QFileInfo(iniPath).absolutePath() + QLatin1Char('/');

  // The catalogue as it stands. A file that cannot be written in place is
  // refused before anything is written, as the settings save does.
  std::string old;
  // Stays unset when there is no catalogue yet; otherwise the rewritten file is given the old
  // one's permissions.
  std::optional<QFileDevice::Permissions> permissions;
  if (QFileInfo::exists(iniPath)) {
    QFile existing(iniPath);
    // Opening for reading and writing tests whether the file can be changed without changing it. A
    // dry run writes nothing and needs only to read.
    const auto mode = options.dryRun ? QIODevice::ReadOnly : QIODevice::ReadWrite;
    if (!existing.open(mode | QIODevice::ExistingOnly)) {
      out.problem(options.ini + ": cannot open the catalogue (" +
                  existing.errorString().toStdString() + ")");
      outcome.failed = true;
      return outcome;
    }
    const QByteArray bytes = existing.readAll();
    old.assign(bytes.constData(), std::size_t(bytes.size()));
    permissions = existing.permissions();
  }
  // Without a file, old is empty and the run starts from an empty catalogue.
  const IniFile ini = IniFile::fromBytes(old);

  std::vector<std::string> folders = options.folders;
  // Folders given in the options replace the one from the INI; they are not added to it.
  if (folders.empty()) {
    const std::string base = Settings::read(ini).baseq3dir;
    if (base.empty()) {
      out.problem(options.ini + ": no data folder given, and [Options] baseq3dir is empty");
      return outcome;
    }
    folders.push_back(base);
  }

  // Every archive's directory, in the engine's order.
  GameFiles files(isWanted);
  std::vector<std::string> problems;
  for (const std::string& folder : folders)
    files.addFolder(folder, problems, [&](const std::string& archive, int n, int count) {
      out.progress("Reading " + shown(archive) + " (" + std::to_string(n) + " of " +
                   std::to_string(count) + ")");
    });
  out.progress(std::string());
  for (const std::string& line : problems) out.problem(line);
  outcome.skipped += int(problems.size());

  const Found found = readGameCatalogue(files, out, outcome.skipped);
  // Looks at what the game offers, not at what is new, so a second run that adds nothing still
  // counts as usable.
  outcome.usable = !found.maps.empty() || !found.bots.empty();
  if (!outcome.usable) {
    std::string list;
    for (const std::string& folder : folders) list += (list.empty() ? "" : ", ") + folder;
    out.problem("No maps or bots found in " + list);
  }

  // New names only, compared byte for byte as the program compares them.
  std::vector<Entry> maps, bots;
  {
    const std::vector<std::string> mapKeys = ini.keys("Maps"), botKeys = ini.keys("Bots");
    const std::set<std::string> knownMaps(mapKeys.begin(), mapKeys.end());
    const std::set<std::string> knownBots(botKeys.begin(), botKeys.end());
    for (const Map& map : found.maps)
      if (!knownMaps.count(map.name)) maps.push_back(mapEntry(map));
    for (const Bot& bot : found.bots)
      if (!knownBots.count(bot.name)) bots.push_back(botEntry(bot));
  }

  // The pictures: each map's levelshot, and each bot model's three portraits.
  std::vector<PictureJob> jobs;
  // Bots sharing a model share its portraits, and a skin named red yields the same target twice.
  // Each file is planned once, and its messages name the first bot that needed it.
  std::set<std::string> targets;
  // Goes through all maps found, not just the new ones, so pictures missing for maps already in
  // the catalogue are made as well.
  for (const Map& map : found.maps) {
    const std::string target = "maps/" + map.name + ".jpg";
    if (targets.insert(target).second)
      jobs.push_back({target,
                      "levelshot for map \"" + shown(map.name) + "\"",
                      "levelshots/" + gamePath(map.name)});
  }
  for (const Bot& bot : found.bots) {
    const std::size_t slash = bot.gameModel.find('/');
    // Without a slash the position is npos and substr returns the whole model name; the skin is
    // then "default".
    const std::string model = bot.gameModel.substr(0, slash);
    const std::string skin =
        slash == std::string::npos ? "default" : bot.gameModel.substr(slash + 1);
    const std::string icons = "models/players/" + gamePath(model) + "/icon_";
    // The file names match those ResolveModelText builds. For abc/blue they are abc_blue, abc_red
    // and again abc_blue, and the set of targets drops the repeat.
    const std::pair<std::string, std::string> portraits[] = {
        {model + "_" + skin, skin}, {model + "_red", "red"}, {model + "_blue", "blue"}};
    for (const auto& [name, variant] : portraits) {
      const std::string target = "players/" + name + ".jpg";
      if (targets.insert(target).second)
        jobs.push_back({target,
                        "icon " + shown(variant) + " of model " + shown(model) + " for bot \"" +
                            shown(bot.name) + "\"",
                        icons + gamePath(variant)});
    }
  }

  // Read archive by archive, in the order of their members.
  struct Planned {
    // Points into jobs, which must not grow or move from here on.
    const PictureJob* job;
    std::vector<Candidate> from;
  };
  std::vector<Planned> planned;
  for (const PictureJob& job : jobs) {
    // A picture already there is left alone and not counted as skipped, unless replacing was asked
    // for.
    if (!options.replacePictures && QFileInfo::exists(home + pathOf(job.target))) continue;
    std::vector<Candidate> from = candidates(files, job.path);
    if (from.empty()) {
      out.problem(shown(job.target) + ": skipped, the game has no " + job.what + " (" +
                  shown(job.path) + ".tga or .jpg)");
      ++outcome.skipped;
      continue;
    }
    // The list is never empty here, and the sort below relies on that when it takes from.front().
    planned.push_back({&job, std::move(from)});
  }
  // Sorted by the place of the first candidate, the one tried first; a fallback JPEG may lie
  // elsewhere.
  std::stable_sort(planned.begin(), planned.end(), [](const Planned& a, const Planned& b) {
    const GameFiles::Source& x = *a.from.front().source;
    const GameFiles::Source& y = *b.from.front().source;
    return std::make_pair(x.archive, x.member) < std::make_pair(y.archive, y.member);
  });

  std::string bytes, error;
  std::set<QString> madeFolders;
  int done = 0;
  for (const Planned& p : planned) {
    out.progress("Converting pictures (" + std::to_string(++done) + " of " +
                 std::to_string(planned.size()) + ")");
    Picture picture;
    for (const Candidate& c : p.from) {
      if (!files.read(*c.source, bytes, error)) {
        out.problem(files.describe(*c.source) + ": cannot read (" + error + "); skipped");
        // Failed candidates are counted one by one, so a damaged TGA adds to skipped even when the
        // JPEG then succeeds.
        ++outcome.skipped;
        continue;
      }
      picture = convertPicture(bytes, c.tga);
      if (picture.error.empty()) break;
      out.problem(files.describe(*c.source) + ": " + picture.error + "; skipped");
      ++outcome.skipped;
    }
    // No candidate worked; the reasons were reported and counted in the loop.
    if (picture.jpeg.isEmpty()) continue;
    if (options.dryRun) {
      out.print("would write " + p.job->target);
      // The picture has really been read and converted by now, so a dry run reports damaged ones
      // as well.
      ++outcome.pictures;
      continue;
    }
    const QString path = home + pathOf(p.job->target);
    const QString folder = QFileInfo(path).absolutePath();
    // Only folders that could be made are remembered; after a failure the next picture tries
    // again.
    if (!madeFolders.count(folder) && QDir().mkpath(folder)) madeFolders.insert(folder);
    if (!madeFolders.count(folder)) {
      out.problem(QFile::encodeName(path).toStdString() + ": cannot make its folder");
      outcome.failed = true;
      continue;
    }
    const std::string why = writeWhole(path, picture.jpeg);
    if (!why.empty()) {
      out.problem(QFile::encodeName(path).toStdString() + ": cannot write (" + why + ")");
      // One failed write marks the whole run as failed, but the remaining pictures are still
      // tried.
      outcome.failed = true;
      continue;
    }
    ++outcome.pictures;
  }
  out.progress(std::string());

  // The catalogue last, so that it names maps and bots whose pictures are there.
  outcome.maps = int(maps.size());
  outcome.bots = int(bots.size());
  if (options.dryRun) {
    for (const Entry& e : maps)
      out.print("would add [Maps] " + shown(e.key) + "=" + shown(e.value));
    for (const Entry& e : bots)
      out.print("would add [Bots] " + shown(e.key) + "=" + shown(e.value));
    return outcome;
  }
  // With nothing new the INI is not rewritten at all.
  if (maps.empty() && bots.empty()) return outcome;
  // Works on the bytes read at the start, the same ones the known names were taken from.
  const std::string bytesOut = addEntries(old, maps, bots);
  std::string why;
  // The folder may still be missing when the catalogue is new and no picture was written.
  if (!QDir().mkpath(home))
    why = "cannot make its folder";
  else
    why = writeWhole(iniPath, QByteArray(bytesOut.data(), qsizetype(bytesOut.size())), permissions);
  if (!why.empty()) {
    out.problem(options.ini + ": cannot write the catalogue (" + why + ")");
    outcome.failed = true;
    // Nothing was added after all, so the counts go back to 0. Pictures already written stay and
    // remain counted.
    outcome.maps = outcome.bots = 0;
  }
  return outcome;
}

// One map, no bots, two pictures and three skips give "Added 1 map and 0 bots, wrote 2 pictures;
// skipped 3 (see above)".
std::string summary(const Outcome& o, bool dryRun) {
  std::string text = dryRun ? "Would add " : "Added ";
  text += plural(o.maps, "map", "maps") + " and " + plural(o.bots, "bot", "bots");
  text += dryRun ? ", would write " : ", wrote ";
  text += plural(o.pictures, "picture", "pictures");
  text += "; skipped " + std::to_string(o.skipped);
  if (o.skipped > 0) text += " (see above)";
  return text;
}

}  // namespace Import
