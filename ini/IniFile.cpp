// SPDX-License-Identifier: MIT
#include "ini/IniFile.h"

#include <QString>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <utility>

#include "platform/RegularFile.h"

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// Folds ASCII letters only, whatever the locale, so the bytes of UTF-8 section names pass
// unchanged.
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

char lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

// Case is folded before hashing, so that keys sameKey holds equal get equal hashes. The final
// shifts bring the upper bits down into the 32 that are returned, whose lowest bits choose the
// slot.
std::uint32_t keyHash(std::string_view key) {
  std::uint64_t h = 14695981039346656037ull;
  for (char c : key) {
    h ^= static_cast<unsigned char>(lower(c));
    h *= 1099511628211ull;
  }
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdull;
  h ^= h >> 33;
  return std::uint32_t(h);
}

bool sameKey(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (lower(a[i]) != lower(b[i])) return false;
  return true;
}

// Lengths and offsets within a line are stored in 32 bits, so longer lines are refused before they
// are narrowed.
const std::size_t kLongestLine = 0xFFFFFFFFu;
// Key tables hold line index + 1 in 32 bits.
const std::size_t kMostLines = 0xFFFFFFFEu;
// The lower half of a table slot is the line index + 1, the upper half the key's hash; a slot of 0
// is empty.
const std::uint64_t kLineBits = 0xFFFFFFFFu;

const std::string_view kBom = "\xEF\xBB\xBF";
// Indexed by Line::eol: 0 is no line end, 1 is LF, 2 is CRLF.
const std::string_view kEols[3] = {"", "\n", "\r\n"};

#ifdef _WIN32
const unsigned char kNativeEol = 2;
#else
const unsigned char kNativeEol = 1;
#endif

}  // namespace

// Lines read from the file are slices of FData; lines written by setValue have their text in
// FOwned. The key and value offsets of a line count from the start of this text, so they work for
// both.
std::string_view IniFile::text(const Line& line) const {
  if (line.owned >= 0) return FOwned[std::size_t(line.owned)];
  return std::string_view(FData).substr(line.begin, line.length);
}

// Meaningful only for an entry line, whose key offsets classify has set.
std::string_view IniFile::keyOf(std::size_t index) const {
  const Line& line = FLines[index];
  return text(line).substr(line.keyBegin, line.keyEnd - line.keyBegin);
}

// Gives the line of the first entry with this key, or npos. The probing ends because addKey keeps
// at least half of the slots empty.
std::size_t IniFile::findKey(const Section& sec, std::string_view key) const {
  if (sec.table.empty()) return std::string_view::npos;
  const std::uint32_t hash = keyHash(key);
  const std::uint64_t tag = std::uint64_t(hash) << 32;
  // Table sizes start at 16 and double, so size - 1 works as a bit mask.
  const std::size_t mask = sec.table.size() - 1;
  for (std::size_t s = hash & mask;; s = (s + 1) & mask) {
    const std::uint64_t slot = sec.table[s];
    if (slot == 0) return std::string_view::npos;
    const std::size_t line = std::size_t(std::uint32_t(slot)) - 1;
    // The stored hash is compared first, so key text is read only when the hashes agree.
    if ((slot & ~kLineBits) == tag && sameKey(keyOf(line), key)) return line;
  }
}

// Enters the key unless the table has it and returns the line of its first entry, which is `line`
// itself for a new key. A repeated key leaves the table's slot on the first line, which is why the
// first entry wins in lookups.
std::size_t IniFile::addKey(Section& sec, std::string_view key, std::size_t line) {
  // Keeps the table at most half full: with 16 slots, the call made when 8 are used grows it to
  // 32.
  if ((sec.used + 1) * 2 > sec.table.size()) {
    // The slots carry their hash, so growing never looks at the keys again.
    std::vector<std::uint64_t> old(std::max<std::size_t>(16, sec.table.size() * 2), 0);
    old.swap(sec.table);
    const std::size_t mask = sec.table.size() - 1;
    for (std::uint64_t slot : old) {
      if (slot == 0) continue;
      // The upper half is the whole hash, so this is the same start slot that findKey computes
      // with the new mask.
      std::size_t s = std::size_t(slot >> 32) & mask;
      while (sec.table[s] != 0) s = (s + 1) & mask;
      sec.table[s] = slot;
    }
  }
  const std::uint32_t hash = keyHash(key);
  const std::uint64_t tag = std::uint64_t(hash) << 32;
  const std::size_t mask = sec.table.size() - 1;
  std::size_t s = hash & mask;
  for (; sec.table[s] != 0; s = (s + 1) & mask) {
    const std::uint64_t slot = sec.table[s];
    const std::size_t first = std::size_t(std::uint32_t(slot)) - 1;
    if ((slot & ~kLineBits) == tag && sameKey(keyOf(first), key)) return first;
  }
  sec.table[s] = tag | std::uint64_t(line + 1);
  ++sec.used;
  return line;
}

// Tells what a line is and, for an entry, sets its offsets: " a = b " gives key 1 to 2 and value 5
// to 6. Only the first '=' splits, so a value may hold more of them. `name` is set only for a
// header and is a view into `text`.
IniFile::Kind IniFile::classify(std::string_view text, Line& line, std::string_view& name) {
  std::size_t first = 0;
  while (first < text.size() && isBlank(text[first])) ++first;
  if (first == text.size() || text[first] == ';') return Kind::Other;
  if (text[first] == '[') {
    const std::size_t close = text.find(']', first + 1);
    // Text after the ']' is ignored. Without a ']' the line goes on to the key test, so "[a=b" is
    // an entry with the key "[a".
    if (close != std::string_view::npos) {
      std::size_t b = first + 1, e = close;
      trimmed(text, b, e);
      name = text.substr(b, e - b);
      return Kind::Header;
    }
  }
  const std::size_t eq = text.find('=', first);
  if (eq == std::string_view::npos) return Kind::Other;
  std::size_t kb = first, ke = eq;
  trimmed(text, kb, ke);
  // "=x" has no key and is kept as a plain line.
  if (kb == ke) return Kind::Other;
  std::size_t vb = eq + 1, ve = text.size();
  trimmed(text, vb, ve);
  line.keyBegin = std::uint32_t(kb);
  line.keyEnd = std::uint32_t(ke);
  line.valueBegin = std::uint32_t(vb);
  line.valueEnd = std::uint32_t(ve);
  return Kind::Entry;
}

// Splits the bytes into lines without changing them: every line is recorded, also those with no
// meaning here, so bytes() gives back the same file when nothing was set.
IniFile IniFile::fromBytes(std::string bytes) {
  IniFile ini;
  if (std::string_view(bytes).substr(0, kBom.size()) == kBom) {
    // Removed before any offset is taken; bytes() writes it again.
    ini.FBom = true;
    bytes.erase(0, kBom.size());
  }
  ini.FData = std::move(bytes);
  const std::string_view data = ini.FData;
  std::size_t crlf = 0, lf = 0;
  std::size_t current = std::size_t(-1);
  std::string_view name;
  // Counts the line ends plus one for a last line without its own; "a\n" reserves one line too
  // many, which does no harm.
  std::size_t lines = 1;
  for (const char* p = data.data(); (p = static_cast<const char*>(std::memchr(
                                        p, '\n', std::size_t(data.data() + data.size() - p))));
       ++p)
    ++lines;
  if (lines > kMostLines) throw std::length_error("INI file has too many lines");
  ini.FLines.reserve(lines);
  std::size_t pos = 0;
  while (pos < data.size()) {
    Line line;
    line.begin = pos;
    std::size_t nl = data.find('\n', pos);
    if (nl == std::string_view::npos) nl = data.size();
    if (nl - pos > kLongestLine) throw std::length_error("INI file line too long");
    if (nl == data.size()) {
      line.length = std::uint32_t(data.size() - pos);
      pos = data.size();
    } else {
      std::size_t end = nl;
      // Only the one '\r' directly before '\n' belongs to the line end; any other stays in the
      // text.
      if (end > pos && data[end - 1] == '\r') {
        --end;
        line.eol = 2;
        ++crlf;
      } else {
        line.eol = 1;
        ++lf;
      }
      line.length = std::uint32_t(end - pos);
      pos = nl + 1;
    }
    const std::size_t index = ini.FLines.size();
    const std::string_view text = data.substr(line.begin, line.length);
    line.kind = classify(text, line, name);
    if (line.kind == Kind::Header) {
      // A header repeated in any letter case continues the same section, which then has several
      // entries in headers.
      auto [it, added] = ini.FSectionIndex.try_emplace(lowered(name), ini.FSections.size());
      if (added) ini.FSections.emplace_back();
      current = it->second;
      ini.FSections[current].headers.push_back(index);
    } else if (line.kind == Kind::Entry) {
      // Such a line is written back by bytes(), but no lookup finds it.
      if (current == std::size_t(-1)) line.kind = Kind::Other;  // before any section
    }
    // Must come before addKey, as keyOf reads the line from FLines.
    ini.FLines.push_back(line);
    if (line.kind == Kind::Entry) {
      Section& sec = ini.FSections[current];
      sec.entries.push_back(index);
      sec.firstOf.push_back(ini.addKey(sec, ini.keyOf(index), index));
    }
  }
  // Added lines take the line end that prevails in the file; a tie goes to LF, and a file without
  // line ends takes the platform's.
  ini.FEol = crlf > lf ? 2 : lf > 0 ? 1 : kNativeEol;
  return ini;
}

IniFile IniFile::load(const QString& path) {
  // A folder, a pipe or a device holds no settings; a pipe would keep the
  // reading waiting for a writer, and is never opened so that it could.
  QByteArray bytes;
  // When the read reports a reason, the result is the same as for an empty file.
  if (!RegularFile::read(path, bytes).isEmpty()) return fromBytes(std::string());
  return fromBytes(std::string(bytes.constData(), std::size_t(bytes.size())));
}

// The pointer goes into FSections, so it must not be held across a setValue that adds a section.
const IniFile::Section* IniFile::find(std::string_view section) const {
  const auto it = FSectionIndex.find(lowered(section));
  return it == FSectionIndex.end() ? nullptr : &FSections[it->second];
}

// Repeated keys are listed each time, spelled as in the file and in file order.
std::vector<std::string> IniFile::keys(std::string_view section) const {
  std::vector<std::string> out;
  if (const Section* sec = find(section)) {
    out.reserve(sec->entries.size());
    for (std::size_t i : sec->entries) {
      const Line& line = FLines[i];
      out.emplace_back(text(line).substr(line.keyBegin, line.keyEnd - line.keyBegin));
    }
  }
  return out;
}

// A repeated key is listed with the value of its first entry, the one value() returns, and with
// false as its last field: "a=1", "A=2" gives a, 1, true and A, 1, false.
std::vector<IniFile::Entry> IniFile::entries(std::string_view section) const {
  std::vector<Entry> out;
  if (const Section* sec = find(section)) {
    out.reserve(sec->entries.size());
    for (std::size_t k = 0; k < sec->entries.size(); ++k) {
      const Line& line = FLines[sec->entries[k]];
      const Line& first = FLines[sec->firstOf[k]];
      out.push_back({text(line).substr(line.keyBegin, line.keyEnd - line.keyBegin),
                     text(first).substr(first.valueBegin, first.valueEnd - first.valueBegin),
                     sec->entries[k] == sec->firstOf[k]});
    }
  }
  return out;
}

// Nothing means that the section or the key is missing; a key with nothing after its '=' gives an
// empty string.
std::optional<std::string> IniFile::value(std::string_view section, std::string_view key) const {
  const Section* sec = find(section);
  if (!sec) return std::nullopt;
  const std::size_t index = findKey(*sec, key);
  if (index == std::string_view::npos) return std::nullopt;
  const Line& line = FLines[index];
  return std::string(text(line).substr(line.valueBegin, line.valueEnd - line.valueBegin));
}

bool IniFile::hasSection(std::string_view section) const { return find(section) != nullptr; }

// Stores the text, without a line end, in FOwned and returns a line that refers to it by index.
// The caller still sets the line end, the kind and the offsets.
IniFile::Line IniFile::ownedLine(std::string text) {
  if (text.size() > kLongestLine) throw std::length_error("INI file line too long");
  Line line;
  line.length = std::uint32_t(text.size());
  line.owned = std::int32_t(FOwned.size());
  FOwned.push_back(std::move(text));
  return line;
}

// Puts a line in front of index `at` and moves every stored index from there on up by one. The new
// line's own index must be registered only afterwards, or it would be moved too. The limit is
// checked first, so that a refusal changes nothing.
void IniFile::insertLine(std::size_t at, Line line) {
  if (FLines.size() >= kMostLines) throw std::length_error("INI file has too many lines");
  for (Section& sec : FSections) {
    for (std::size_t& i : sec.headers)
      if (i >= at) ++i;
    for (std::size_t& i : sec.entries)
      if (i >= at) ++i;
    for (std::size_t& i : sec.firstOf)
      if (i >= at) ++i;
    // For a slot, "index >= at" reads "index + 1 > at". The line limit keeps the increment from
    // carrying into the hash.
    for (std::uint64_t& slot : sec.table)
      if (slot != 0 && std::uint32_t(slot) > at) ++slot;  // slots hold line index + 1
  }
  // The line before an added line needs a line end of its own.
  if (at > 0 && FLines[at - 1].eol == 0) FLines[at - 1].eol = FEol;
  FLines.insert(FLines.begin() + std::ptrdiff_t(at), line);
}

// Rewrites the first entry with this key in place, or adds an entry, with its section when that is
// missing. Each CR or LF in the value becomes a blank, as a line break would start another line in
// the file.
void IniFile::setValue(std::string_view section, std::string_view key, std::string_view value) {
  std::string clean(value);
  for (char& c : clean)
    if (c == '\r' || c == '\n') c = ' ';

  const auto secIt = FSectionIndex.find(lowered(section));
  if (secIt != FSectionIndex.end()) {
    Section& sec = FSections[secIt->second];
    const std::size_t index = findKey(sec, key);
    if (index != std::string_view::npos) {
      Line& line = FLines[index];
      // Everything before the old value stays, so the key's spelling and the blanks around '='
      // survive: "Key = old" set to "new" becomes "Key = new".
      std::string replaced(text(line).substr(0, line.valueBegin));
      replaced += clean;
      Line rewritten = ownedLine(std::move(replaced));
      rewritten.eol = line.eol;
      rewritten.kind = Kind::Entry;
      rewritten.keyBegin = line.keyBegin;
      rewritten.keyEnd = line.keyEnd;
      rewritten.valueBegin = line.valueBegin;
      std::size_t vb = line.valueBegin, ve = rewritten.length;
      // The new value may have blanks at its ends; the offsets leave them out, so value() returns
      // what it would after reading the file again.
      trimmed(FOwned.back(), vb, ve);
      rewritten.valueBegin = std::uint32_t(vb);
      rewritten.valueEnd = std::uint32_t(ve);
      // The line keeps its index and its key, so the section's lists and table stay right.
      line = rewritten;
      return;
    }
  }

  Line entry = ownedLine(std::string(key) + "=" + clean);
  entry.eol = FEol;
  std::string_view name;
  // Sets the offsets by the same rules as reading. A key that would make the line a comment, such
  // as ";a", ends here too, before any line or section is added.
  entry.kind = classify(FOwned.back(), entry, name);
  if (entry.kind != Kind::Entry) return;  // an empty key cannot be written

  if (secIt == FSectionIndex.end()) {
    // A new section at the end of the file, set off by a blank line.
    if (!FLines.empty() && !isBlankLine(text(FLines.back()))) {
      Line blank = ownedLine(std::string());
      blank.eol = FEol;
      insertLine(FLines.size(), blank);
    }
    // Built by appending: GCC 12 warns falsely (-Wrestrict) about the
    // inlined copies of "[" + std::string(section) in an optimised build.
    std::string headerText;
    headerText.reserve(section.size() + 2);
    headerText.append(1, '[').append(section).append(1, ']');
    Line header = ownedLine(std::move(headerText));
    header.eol = FEol;
    header.kind = Kind::Header;
    const std::size_t at = FLines.size();
    insertLine(at, header);
    // The index is taken before emplace_back, so it is the one the new section gets. Registering
    // follows insertLine, which would otherwise shift the header's index.
    FSectionIndex.emplace(lowered(section), FSections.size());
    FSections.emplace_back().headers.push_back(at);
  }

  // After the last entry of the section's last block, or after its header when
  // it has none; blank lines and comments that follow stay before the next
  // section, where they usually belong.
  Section& sec = FSections[FSectionIndex.find(lowered(section))->second];
  // A section may have several blocks; the last is used, which also keeps entries in file order.
  const std::size_t header = sec.headers.back();
  std::size_t at = header + 1;
  for (std::size_t j = header + 1; j < FLines.size() && FLines[j].kind != Kind::Header; ++j)
    if (FLines[j].kind == Kind::Entry) at = j + 1;
  // The line goes in first: the shift must not touch its index, and keyOf(at) needs it in place.
  insertLine(at, entry);
  sec.entries.push_back(at);
  sec.firstOf.push_back(addKey(sec, keyOf(at), at));
}

// The first pass adds up the exact size, so the output is allocated once.
std::string IniFile::bytes() const {
  std::size_t size = FBom ? kBom.size() : 0;
  for (const Line& line : FLines) size += line.length + kEols[line.eol].size();
  std::string out;
  out.reserve(size);
  if (FBom) out += kBom;
  for (const Line& line : FLines) {
    out += text(line);
    out += kEols[line.eol];
  }
  return out;
}
