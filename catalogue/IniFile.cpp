/*
 * Splits a byte string into lines held with their own line ends, and answers lookups through line
 * numbers rather than copies of the data. fromBytes classifies the lines in order and files their
 * indices under sections; keys and value then cut substrings out of the stored lines. Lines that
 * mean nothing to the parser are stored too, so bytes can join everything back together. setValue
 * either edits one line's tail or adds lines through insertLine, which shifts the stored indices
 * so that they still point at the same lines.
 */
#include "catalogue/IniFile.h"

#include <QFile>
#include <QString>
#include <utility>

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// Folds A to Z only, independent of the locale; other bytes pass unchanged, so names with
// non-ASCII letters match only when those bytes are equal. Every index key and every lookup must
// go through this.
std::string lowered(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return out;
}

// The offsets of text with surrounding blanks removed.
void trimmed(std::string_view text, std::size_t& begin, std::size_t& end) {
  while (begin < end && isBlank(text[begin])) ++begin;
  while (end > begin && isBlank(text[end - 1])) --end;
}

bool isBlankLine(std::string_view text) {
  for (char c : text)
    if (!isBlank(c)) return false;
  return true;
}

#ifdef _WIN32
const char* const kNativeEol = "\r\n";
#else
const char* const kNativeEol = "\n";
#endif

}  // namespace

// Fills name only for a Header and the offsets only for an Entry. For "  Key = a b " the key is
// [2, 5) and the value [8, 11), so the blanks around them stay in the text.
IniFile::Kind IniFile::classify(Line& line, std::string& name) {
  const std::string_view text = line.text;
  std::size_t first = 0;
  while (first < text.size() && isBlank(text[first])) ++first;
  if (first == text.size() || text[first] == ';') return Kind::Other;
  if (text[first] == '[') {
    const std::size_t close = text.find(']', first + 1);
    if (close != std::string_view::npos) {
      std::size_t b = first + 1, e = close;
      trimmed(text, b, e);
      name.assign(text.substr(b, e - b));
      return Kind::Header;
    }
  }
  // A '[' without a closing ']' also gets here, so "[a=b" is an entry with the key "[a".
  const std::size_t eq = text.find('=', first);
  if (eq == std::string_view::npos) return Kind::Other;
  std::size_t kb = first, ke = eq;
  trimmed(text, kb, ke);
  if (kb == ke) return Kind::Other;
  std::size_t vb = eq + 1, ve = text.size();
  trimmed(text, vb, ve);
  line.keyBegin = kb;
  line.keyEnd = ke;
  line.valueBegin = vb;
  line.valueEnd = ve;
  return Kind::Entry;
}

IniFile IniFile::fromBytes(std::string bytes) {
  IniFile ini;
  std::string_view rest = bytes;
  // Taken off before the first line is classified; otherwise a header on that line would not start
  // with '[' and would be missed.
  if (rest.substr(0, 3) == "\xEF\xBB\xBF") {
    ini.FBom.assign(rest.substr(0, 3));
    rest.remove_prefix(3);
  }
  std::size_t crlf = 0, lf = 0;
  Section* current = nullptr;
  std::string name;
  while (!rest.empty()) {
    Line line;
    const std::size_t nl = rest.find('\n');
    if (nl == std::string_view::npos) {
      line.text.assign(rest);
      rest = {};
    } else {
      std::size_t end = nl;
      if (end > 0 && rest[end - 1] == '\r') {
        --end;
        line.eol = "\r\n";
        ++crlf;
      } else {
        line.eol = "\n";
        ++lf;
      }
      line.text.assign(rest.substr(0, end));
      rest.remove_prefix(nl + 1);
    }
    // The position this line takes at the push_back below; the indices are recorded before the
    // line is moved there.
    const std::size_t index = ini.FLines.size();
    line.kind = classify(line, name);
    if (line.kind == Kind::Header) {
      auto [it, added] = ini.FSectionIndex.try_emplace(lowered(name), ini.FSections.size());
      if (added) ini.FSections.emplace_back();
      // Set again after every emplace_back, since growing FSections can move the sections and
      // leave an older pointer dangling.
      current = &ini.FSections[it->second];
      current->headers.push_back(index);
    } else if (line.kind == Kind::Entry) {
      if (current) {
        current->entries.push_back(index);
        current->first.try_emplace(
            lowered(std::string_view(line.text).substr(line.keyBegin, line.keyEnd - line.keyBegin)),
            index);
      } else {
        line.kind = Kind::Other;  // before any section: belongs to none
      }
    }
    ini.FLines.push_back(std::move(line));
  }
  // A tie goes to LF: two CRLF and two LF ends give "\n". The platform's line end is used only
  // when no line had one.
  if (crlf > lf)
    ini.FEol = "\r\n";
  else if (lf > 0)
    ini.FEol = "\n";
  else
    ini.FEol = kNativeEol;
  return ini;
}

// Opened without the Text flag, so CRLF arrives untranslated, and passed on with an explicit size,
// so a zero byte does not cut the data short.
IniFile IniFile::load(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return fromBytes(std::string());
  const QByteArray data = file.readAll();
  return fromBytes(std::string(data.constData(), std::size_t(data.size())));
}

// The pointer leads into FSections and holds only until a section is added.
const IniFile::Section* IniFile::find(std::string_view section) const {
  const auto it = FSectionIndex.find(lowered(section));
  return it == FSectionIndex.end() ? nullptr : &FSections[it->second];
}

std::vector<std::string> IniFile::keys(std::string_view section) const {
  std::vector<std::string> out;
  if (const Section* sec = find(section)) {
    out.reserve(sec->entries.size());
    for (std::size_t i : sec->entries) {
      const Line& line = FLines[i];
      out.emplace_back(line.text, line.keyBegin, line.keyEnd - line.keyBegin);
    }
  }
  return out;
}

// An entry "key=" gives an empty string, which differs from the nullopt for a missing section or
// key.
std::optional<std::string> IniFile::value(std::string_view section, std::string_view key) const {
  const Section* sec = find(section);
  if (!sec) return std::nullopt;
  const auto it = sec->first.find(lowered(key));
  if (it == sec->first.end()) return std::nullopt;
  const Line& line = FLines[it->second];
  return line.text.substr(line.valueBegin, line.valueEnd - line.valueBegin);
}

bool IniFile::hasSection(std::string_view section) const { return find(section) != nullptr; }

std::string IniFile::dominantEol() const { return FEol.empty() ? kNativeEol : FEol; }

// Indices at or after the insertion point move up by one: with at = 6, a stored 6 becomes 7 and 5
// stays. The new line itself is not registered here; callers do that afterwards, or its index
// would be shifted as well.
void IniFile::insertLine(std::size_t at, Line line) {
  for (Section& sec : FSections) {
    for (std::size_t& i : sec.headers)
      if (i >= at) ++i;
    for (std::size_t& i : sec.entries)
      if (i >= at) ++i;
    for (auto& [key, i] : sec.first)
      if (i >= at) ++i;
  }
  // The line before an added line needs a line end of its own.
  if (at > 0 && FLines[at - 1].eol.empty()) FLines[at - 1].eol = dominantEol();
  FLines.insert(FLines.begin() + std::ptrdiff_t(at), std::move(line));
}

void IniFile::setValue(std::string_view section, std::string_view key, std::string_view value) {
  std::string clean(value);
  for (char& c : clean)
    if (c == '\r' || c == '\n') c = ' ';

  const auto secIt = FSectionIndex.find(lowered(section));
  if (secIt != FSectionIndex.end()) {
    Section& sec = FSections[secIt->second];
    const auto keyIt = sec.first.find(lowered(key));
    if (keyIt != sec.first.end()) {
      Line& line = FLines[keyIt->second];
      // Cuts at the start of the old value, so the key, the '=' and the blanks after it survive,
      // while blanks after the old value go. The offsets are then trimmed again because the new
      // value may have blanks of its own.
      line.text.resize(line.valueBegin);
      line.text += clean;
      line.valueEnd = line.text.size();
      std::size_t b = line.valueBegin, e = line.valueEnd;
      trimmed(line.text, b, e);
      line.valueBegin = b;
      line.valueEnd = e;
      return;
    }
  }

  Line entry;
  entry.text.assign(key);
  entry.text += '=';
  entry.text += clean;
  entry.eol = dominantEol();
  std::string name;
  // Sets the offsets and checks that the line would read back as an entry. This comes before any
  // insertion, so a refused key, such as one starting with ';', leaves the file unchanged.
  entry.kind = classify(entry, name);
  if (entry.kind != Kind::Entry) return;  // an empty key cannot be written

  if (secIt == FSectionIndex.end()) {
    // A new section at the end of the file, set off by a blank line.
    if (!FLines.empty() && !isBlankLine(FLines.back().text)) {
      Line blank;
      blank.eol = dominantEol();
      insertLine(FLines.size(), std::move(blank));
    }
    Line header;
    header.text = "[" + std::string(section) + "]";
    header.eol = dominantEol();
    header.kind = Kind::Header;
    const std::size_t at = FLines.size();
    insertLine(at, std::move(header));
    // The size before emplace_back is the index the new section gets.
    FSectionIndex.emplace(lowered(section), FSections.size());
    FSections.emplace_back().headers.push_back(at);
  }

  // After the last non-blank line of the section's last block.
  Section& sec = FSections[FSectionIndex.find(lowered(section))->second];
  // Using the last block keeps the entries in file order when the new index is appended. With the
  // header at 3, entries at 4 and 5, a blank line at 6 and the next header at 7, the new entry
  // goes to 6 and the blank line still separates the sections. Comment lines count as non-blank,
  // so the entry lands below them.
  const std::size_t header = sec.headers.back();
  std::size_t at = header + 1;
  for (std::size_t j = header + 1; j < FLines.size() && FLines[j].kind != Kind::Header; ++j)
    if (!isBlankLine(FLines[j].text)) at = j + 1;
  // Taken from the classified line, so it is trimmed just as a parsed key would be, and taken
  // before the move empties entry.
  const std::string lower = lowered(std::string_view(entry.text).substr(entry.keyBegin, entry.keyEnd - entry.keyBegin));
  insertLine(at, std::move(entry));
  sec.entries.push_back(at);
  sec.first.emplace(lower, at);
}

// Without edits this gives back exactly the bytes that fromBytes received, including a last line
// that has no line end.
std::string IniFile::bytes() const {
  std::size_t size = FBom.size();
  for (const Line& line : FLines) size += line.text.size() + line.eol.size();
  std::string out;
  out.reserve(size);
  out += FBom;
  for (const Line& line : FLines) {
    out += line.text;
    out += line.eol;
  }
  return out;
}
