#pragma once
// An INI file held line by line, every byte kept, so single keys can be
// rewritten without touching any other line.
//
// Reading rules: a section starts at a line "[name]"; an entry line is
// "key=value" (key before the first '=', both trimmed of blanks); blank
// lines, lines without '=' and lines starting with ';' are not entries.
// Section and key names match without regard to letter case; the first
// occurrence of a repeated key counts. CRLF and LF line ends are both read,
// and a UTF-8 byte-order mark at the start of the file is ignored.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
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
  // file. Every other line stays byte for byte.
  void setValue(std::string_view section, std::string_view key, std::string_view value);

  // The whole file as it would be written.
  std::string bytes() const;

 private:
  // Implementation is free; one pass over the file, lookups by index.
  struct Line;
  std::vector<std::string> FLines;  // placeholder, see IniFile.cpp
};
