// SPDX-License-Identifier: MIT
#include "script/ArgSplit.h"

namespace {
// Cuts the string in one pass from left to right: the outer loop skips blanks and starts an
// argument, the inner one takes a run of backslashes and the character after it.
bool isBlank(char c) { return c == ' ' || c == '\t'; }
}  // namespace

std::vector<std::string> splitArguments(std::string_view line) {
  std::vector<std::string> args;
  std::size_t i = 0;
  const std::size_t end = line.size();
  while (true) {
    while (i < end && isBlank(line[i])) ++i;
    if (i >= end) break;
    std::string arg;
    bool quoted = false;
    while (true) {
      std::size_t backslashes = 0;
      while (i < end && line[i] == '\\') {
        ++i;
        ++backslashes;
      }
      bool copy = true;
      if (i < end && line[i] == '"') {
        if (backslashes % 2 == 0) {
          if (quoted && i + 1 < end && line[i + 1] == '"') {
            ++i;  // "" inside a quoted run: one literal quote, the run goes on
          } else {
            copy = false;
            quoted = !quoted;
          }
        }
        // Three backslashes and a quote leave 3 / 2 = 1 backslash, and copy stays true for the
        // quote.
        backslashes /= 2;
      }
      arg.append(backslashes, '\\');
      // A quoted run left open reaches the end of the string.
      if (i >= end || (!quoted && isBlank(line[i]))) break;
      if (copy) arg += line[i];
      ++i;
    }
    args.push_back(std::move(arg));
  }
  return args;
}
