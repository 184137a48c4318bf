// SPDX-License-Identifier: MIT
#include "script/DemoRecording.h"

#include <QByteArray>
#include <algorithm>
#include <cctype>
#include <string>

#include "platform/RegularFile.h"

namespace {

// Finds out from the text of q3config.cfg whether demo recording is on. folderRecordsDemos fetches
// the text and configRecordsDemos goes through it line by line; the helpers take what they read
// off the front of the view they are given, so the order of their calls matters.
constexpr qint64 kConfigBytes = 1 << 20;

// The carriage return counts as blank so that files with CRLF line ends read the same.
bool blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

void skipBlanks(std::string_view& text) {
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
}

// The next word (up to a blank or ";"), taken off the text.
std::string_view word(std::string_view& text) {
  skipBlanks(text);
  std::size_t end = 0;
  while (end < text.size() && !blank(text[end]) && text[end] != ';') ++end;
  const std::string_view out = text.substr(0, end);
  text.remove_prefix(end);
  return out;
}

bool sameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           // tolower is undefined for negative values, which a plain char may hold.
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

// The value as the engine's integer reading takes it: blanks, a sign, digits.
bool nonZero(std::string_view value) {
  skipBlanks(value);
  if (!value.empty() && (value.front() == '-' || value.front() == '+')) value.remove_prefix(1);
  // The first digit other than 0 settles it: "007" and "-2" are true, while "0x1", "0" and an
  // empty value are false.
  for (char c : value) {
    if (c < '0' || c > '9') return false;
    if (c != '0') return true;
  }
  return false;
}

}  // namespace

bool configRecordsDemos(std::string_view config) {
  bool records = false;
  while (!config.empty()) {
    const std::size_t end = std::min(config.find('\n'), config.size());
    std::string_view text = config.substr(0, end);
    // Without a newline, end is the whole size; the cap then empties the text and ends the loop.
    config.remove_prefix(std::min(end + 1, config.size()));
    std::string_view name = word(text);
    if (sameName(name, "seta") || sameName(name, "set")) name = word(text);
    if (!sameName(name, "cl_autoRecordDemo")) continue;
    skipBlanks(text);
    if (!text.empty() && text.front() == '"') {
      text.remove_prefix(1);
      text = text.substr(0, std::min(text.find('"'), text.size()));
    } else {
      text = word(text);
    }
    // Each later setting overwrites the earlier one, so "1" followed by "0" gives false.
    records = nonZero(text);
  }
  return records;
}

bool folderRecordsDemos(const QString& folder) {
  // An empty folder would otherwise turn into "/q3config.cfg" at the root.
  if (folder.isEmpty()) return false;
  QByteArray text;
  // An empty result from read means success.
  if (!RegularFile::read(folder + QStringLiteral("/q3config.cfg"), text, kConfigBytes).isEmpty())
    return false;
  return configRecordsDemos(std::string_view(text.constData(), std::size_t(text.size())));
}
