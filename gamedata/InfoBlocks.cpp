#include "gamedata/InfoBlocks.h"

namespace {

char lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

bool sameKey(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (lower(a[i]) != lower(b[i])) return false;
  return true;
}

// The game's blocks hold far fewer; the cap keeps a hostile file linear.
const std::size_t kMostKeys = 256;

bool isGap(char c) { return static_cast<unsigned char>(c) <= 32; }

class Tokens {
 public:
  explicit Tokens(std::string_view text) : FText(text.substr(0, text.find('\0'))) {}

  // The next token, or false at the end of the text. With sameLine, a line
  // end before the next token also gives false and is not stepped over.
  bool next(std::string& token, bool sameLine) {
    while (true) {
      while (FPos < FText.size() && isGap(FText[FPos])) {
        if (FText[FPos] == '\n' && sameLine) return false;
        ++FPos;
      }
      if (FPos >= FText.size()) return false;
      if (FText.compare(FPos, 2, "//") == 0) {
        const std::size_t nl = FText.find('\n', FPos);
        FPos = nl == std::string_view::npos ? FText.size() : nl;
      } else if (FText.compare(FPos, 2, "/*") == 0) {
        const std::size_t end = FText.find("*/", FPos + 2);
        if (end == std::string_view::npos) {
          FPos = FText.size();
        } else {
          // A comment that spans a line end separates lines.
          if (sameLine && FText.substr(FPos, end - FPos).find('\n') != std::string_view::npos) {
            FPos = end + 2;
            return false;
          }
          FPos = end + 2;
        }
      } else {
        break;
      }
    }
    if (FText[FPos] == '"') {
      const std::size_t start = FPos + 1;
      std::size_t close = FText.find('"', start);
      if (close == std::string_view::npos) close = FText.size();
      token.assign(FText.substr(start, close - start));
      FPos = close < FText.size() ? close + 1 : close;
      return true;
    }
    const std::size_t start = FPos;
    while (FPos < FText.size() && !isGap(FText[FPos])) ++FPos;
    token.assign(FText.substr(start, FPos - start));
    return true;
  }

 private:
  std::string_view FText;
  std::size_t FPos = 0;
};

}  // namespace

const std::string* InfoBlock::find(std::string_view key) const {
  for (const auto& [k, v] : pairs)
    if (sameKey(k, key)) return &v;
  return nullptr;
}

InfoFile parseInfoBlocks(std::string_view text) {
  InfoFile file;
  Tokens tokens(text);
  std::string token, value;
  while (tokens.next(token, false)) {
    if (token != "{") {
      file.problem =
          "\"" + token.substr(0, 40) + "\" where a block should start; the rest is not read";
      break;
    }
    InfoBlock& block = file.blocks.emplace_back();
    bool closed = false;
    while (tokens.next(token, false)) {
      if (token == "}") {
        closed = true;
        break;
      }
      value.clear();
      tokens.next(value, true);
      bool known = false;
      for (auto& [k, v] : block.pairs)
        if (sameKey(k, token)) {
          v = value;
          known = true;
          break;
        }
      if (!known && block.pairs.size() < kMostKeys) block.pairs.emplace_back(token, value);
    }
    if (!closed) {
      file.problem = "the text ends inside a block";
      break;
    }
  }
  return file;
}
