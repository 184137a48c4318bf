// SPDX-License-Identifier: MIT
#include "gamedata/InfoBlocks.h"

namespace {

// The game's buffers for a word and for an info string; each keeps one byte
// less than its size.
const std::size_t kWordBytes = 1024;
const std::size_t kInfoBytes = 1024;

char lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

bool sameKey(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (lower(a[i]) != lower(b[i])) return false;
  return true;
}

// A gap to the game: its characters are signed, so bytes from 128 up are
// below ' ' too.
bool isGap(char c) { return static_cast<signed char>(c) <= ' '; }

// Walks the "\key\value" pairs of an info string as the game does. Calls
// visit(start, end, key, value) for each pair that has its key's closing '\'
// and stops when visit returns true. start and end bound the pair's bytes.
template <class Visit>
void walkInfo(std::string_view s, Visit visit) {
  std::size_t at = 0;
  while (true) {
    const std::size_t start = at;
    if (at < s.size() && s[at] == '\\') ++at;
    const std::size_t keyEnd = s.find('\\', at);
    if (keyEnd == std::string_view::npos) return;
    const std::string_view key = s.substr(at, keyEnd - at);
    at = keyEnd + 1;
    std::size_t valueEnd = s.find('\\', at);
    if (valueEnd == std::string_view::npos) valueEnd = s.size();
    if (visit(start, valueEnd, key, s.substr(at, valueEnd - at))) return;
    at = valueEnd;
    if (at >= s.size()) return;
  }
}

// The game's Info_SetValueForKey. Returns why the pair was not stored, or
// nullptr.
const char* setValue(std::string& info, const std::string& key, const std::string& value) {
  for (const char c : {'\\', ';', '"'})
    if (key.find(c) != std::string::npos || value.find(c) != std::string::npos)
      return c == '\\'  ? "the game refuses a key or value holding '\\'; the earlier value stays"
             : c == ';' ? "the game refuses a key or value holding ';'; the earlier value stays"
                        : "the game refuses a key or value holding '\"'; the earlier value stays";
  // The earlier pair goes first, matched with letter case counting.
  walkInfo(info, [&](std::size_t start, std::size_t end, std::string_view k, std::string_view) {
    if (k != key) return false;
    info.erase(start, end - start);
    return true;
  });
  if (value.empty()) return nullptr;
  std::string pair = "\\" + key + "\\" + value;
  if (pair.size() > kInfoBytes - 1) pair.resize(kInfoBytes - 1);
  if (pair.size() + info.size() >= kInfoBytes)
    return "the game's info string is full (1023 bytes); the pair is dropped";
  info.insert(0, pair);
  return nullptr;
}

}  // namespace

std::string GameWords::next(bool lineBreaks) {
  std::string word;
  if (FEnd) return word;
  bool newLine = false;
  while (true) {
    while (FPos < FText.size() && isGap(FText[FPos])) {
      if (FText[FPos] == '\0') break;
      if (FText[FPos] == '\n') newLine = true;
      ++FPos;
    }
    if (FPos >= FText.size() || FText[FPos] == '\0') {
      FEnd = true;
      return word;
    }
    if (newLine && !lineBreaks) return word;
    if (FText.compare(FPos, 2, "//") == 0) {
      while (FPos < FText.size() && FText[FPos] != '\n' && FText[FPos] != '\0') ++FPos;
    } else if (FText.compare(FPos, 2, "/*") == 0) {
      FPos += 2;
      while (FPos < FText.size() && FText[FPos] != '\0' && FText.compare(FPos, 2, "*/") != 0)
        ++FPos;
      if (FPos < FText.size() && FText[FPos] != '\0') FPos += 2;
    } else {
      break;
    }
  }
  if (FText[FPos] == '"') {
    // To the closing quote or a NUL byte, which the game steps over as it
    // does over the quote; the end of the text ends the text.
    ++FPos;
    while (true) {
      if (FPos >= FText.size()) {
        FEnd = true;
        return word;
      }
      const char c = FText[FPos++];
      if (c == '"' || c == '\0') return word;
      if (word.size() < kWordBytes - 1) word += c;
    }
  }
  do {
    if (word.size() < kWordBytes - 1) word += FText[FPos];
    ++FPos;
  } while (FPos < FText.size() && !isGap(FText[FPos]));
  return word;
}

std::string InfoBlock::value(std::string_view key) const {
  std::string found;
  walkInfo(info, [&](std::size_t, std::size_t, std::string_view k, std::string_view v) {
    if (!sameKey(k, key)) return false;
    found.assign(v);
    return true;
  });
  return found;
}

InfoFile parseInfoBlocks(std::string_view text, std::size_t most) {
  InfoFile file;
  GameWords words(text);
  while (true) {
    std::string word = words.next(true);
    if (word.empty()) break;
    if (word != "{") {
      file.notes.push_back({"a word other than \"{\" where a block should start; the game reads "
                            "no further",
                            "", std::move(word)});
      break;
    }
    if (file.blocks.size() >= most) {
      file.notes.push_back({"more blocks than the game keeps (" + std::to_string(most) +
                                " in all); the game reads no further",
                            std::string(), std::string()});
      break;
    }
    InfoBlock& block = file.blocks.emplace_back();
    while (true) {
      std::string key = words.next(true);
      if (key.empty()) {
        file.notes.push_back({"the text ends inside a block", std::string(), std::string()});
        break;
      }
      if (key == "}") break;
      std::string value = words.next(false);
      if (value.empty()) value = "<NULL>";
      if (const char* why = setValue(block.info, key, value))
        file.notes.push_back({why, std::move(key), std::move(value)});
    }
  }
  return file;
}
