#pragma once
// An INI file held line by line, every byte kept, so single keys can be
// rewritten without touching any other line.
//
// Reading rules: a section starts at a line "[name]"; an entry line is
// "key=value" (key before the first '=', both trimmed of blanks); blank
// lines, lines without '=' and lines starting with ';' are not entries.
// Section and key names match without regard to letter case; the first
// occurrence of a repeated key counts. CRLF and LF line ends are both read,
// and a UTF-8 byte-order mark at the start of the file is ignored. A section
// whose header occurs more than once reads as one section, its entries in file
// order. A line "=value" has no key and is not an entry.
#include <cstddef>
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
  // A missing or unreadable file reads as a file with no sections.
  static IniFile load(const QString& path);

  // Every entry line's key of the section, in file order, repeats included.
  std::vector<std::string> keys(std::string_view section) const;
  // The value of the first occurrence of the key, or nothing.
  std::optional<std::string> value(std::string_view section, std::string_view key) const;
  bool hasSection(std::string_view section) const;

  // Replaces the value of the key's first occurrence in place; a missing key
  // is added at the end of its section, a missing section at the end of the
  // file. Every other line stays byte for byte; the line of a replaced value
  // keeps its key text and its line end, and added lines take the line end
  // that most of the file uses. A line break inside the value is written as a
  // blank, so the value cannot break the file's structure.
  void setValue(std::string_view section, std::string_view key, std::string_view value);

  // The whole file as it would be written.
  std::string bytes() const;

 private:
  enum class Kind { Other, Header, Entry };
  struct Line {
    std::string text;  // the line without its line end
    std::string eol;   // "\r\n", "\n", or empty on a last line without one
    Kind kind = Kind::Other;
    // Entry lines: the trimmed key and the trimmed value, as offsets into text.
    std::size_t keyBegin = 0, keyEnd = 0, valueBegin = 0, valueEnd = 0;
  };
  struct Section {
    std::vector<std::size_t> headers;  // line index of every "[name]" of it
    std::vector<std::size_t> entries;  // line index of every entry, file order
    // Lower-cased key -> line index of its first occurrence.
    std::unordered_map<std::string, std::size_t> first;
  };

  static Kind classify(Line& line, std::string& name);
  const Section* find(std::string_view section) const;
  std::string dominantEol() const;
  void insertLine(std::size_t at, Line line);

  std::string FEol;  // line end for added lines
  std::string FBom;  // a UTF-8 byte-order mark the file started with, kept
  std::vector<Line> FLines;
  std::vector<Section> FSections;
  std::unordered_map<std::string, std::size_t> FSectionIndex;  // lower-cased name
};
