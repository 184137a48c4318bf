// SPDX-License-Identifier: MIT
#pragma once
// An INI file held line by line, every byte kept, so single keys can be
// rewritten without touching any other line.
//
// Reading rules: a section starts at a line "[name]"; an entry line is
// "key=value" (key before the first '=', both trimmed of blanks, that is
// spaces and tabs); blank lines, lines without '=' and lines starting with
// ';' are not entries, and neither are lines before the first section.
// Section and key names match without regard to letter case; the first
// occurrence of a repeated key counts. CRLF and LF line ends are both read,
// and a UTF-8 byte-order mark at the start of the file is ignored. A section
// whose header occurs more than once reads as one section, its entries in file
// order. A line "=value" has no key and is not an entry. A line may be up to
// 4 GiB long; a longer one throws std::length_error.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class QString;

class IniFile {
 public:
  IniFile() = default;
  static IniFile fromBytes(std::string bytes);
  // A missing or unreadable file, a folder, a pipe or a device reads as a
  // file with no sections.
  static IniFile load(const QString& path);

  // Every entry line's key of the section, in file order, repeats included.
  std::vector<std::string> keys(std::string_view section) const;
  // The value of the first occurrence of the key, or nothing.
  std::optional<std::string> value(std::string_view section, std::string_view key) const;
  bool hasSection(std::string_view section) const;

  // Every entry line of the section in file order, repeats included: its key,
  // and the value of the key's first occurrence (first tells whether this
  // line is that occurrence). The views are valid until the file changes.
  struct Entry {
    std::string_view key;
    std::string_view value;
    bool first;
  };
  std::vector<Entry> entries(std::string_view section) const;

  // Replaces the value of the key's first occurrence in place; a missing key
  // is added after the last entry of its section (after the header of a
  // section without entries), a missing section at the end of the file. Every other line stays byte for byte; the line of a replaced value
  // keeps its key text and its line end, and added lines take the line end
  // that most of the file uses. A line break inside the value is written as a
  // blank, so the value cannot break the file's structure.
  void setValue(std::string_view section, std::string_view key, std::string_view value);

  // The whole file as it would be written.
  std::string bytes() const;

 private:
  enum class Kind : unsigned char { Other, Header, Entry };
  struct Line {
    // The text without its line end: FData[begin, begin + length), or the
    // whole of FOwned[owned] for a line written by setValue.
    std::size_t begin = 0;
    std::uint32_t length = 0;
    std::int32_t owned = -1;
    // Entry lines: the trimmed key and the trimmed value, offsets into the text.
    std::uint32_t keyBegin = 0, keyEnd = 0, valueBegin = 0, valueEnd = 0;
    unsigned char eol = 0;  // 0 none (last line), 1 "\n", 2 "\r\n"
    Kind kind = Kind::Other;
  };
  struct Section {
    std::vector<std::size_t> headers;  // line index of every "[name]" of it
    std::vector<std::size_t> entries;  // line index of every entry, file order
    std::vector<std::size_t> firstOf;  // per entry: line index of its key's first occurrence
    // Open-addressing table of the keys' first occurrences, matched without
    // regard to letter case: the key's 32-bit hash (which also picks the first
    // slot to try) in the high half, line index + 1 in the low half; 0 is free.
    std::vector<std::uint64_t> table;
    std::size_t used = 0;
  };

  std::string_view text(const Line& line) const;
  std::string_view keyOf(std::size_t line) const;
  // The line of the key's first occurrence, or npos.
  std::size_t findKey(const Section& sec, std::string_view key) const;
  // Records the line as the key's first occurrence unless the key is already
  // known; returns the line of the first occurrence.
  std::size_t addKey(Section& sec, std::string_view key, std::size_t line);
  static Kind classify(std::string_view text, Line& line, std::string_view& name);
  const Section* find(std::string_view section) const;
  Line ownedLine(std::string text);
  void insertLine(std::size_t at, Line line);

  std::string FData;                // the file as read, BOM excluded
  std::vector<std::string> FOwned;  // texts of lines written since
  bool FBom = false;                // the file started with a UTF-8 byte-order mark
  unsigned char FEol = 1;           // line end for added lines
  std::vector<Line> FLines;
  std::vector<Section> FSections;
  std::unordered_map<std::string, std::size_t> FSectionIndex;  // lower-cased name
};
