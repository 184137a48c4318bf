// SPDX-License-Identifier: MIT
#pragma once
// An import's lines, kept for a test to read.
#include <string>
#include <vector>

#include "gamedata/GameCatalogue.h"

namespace TestSupport {

class ImportRecorder : public Import::Output {
 public:
  std::vector<std::string> printed, problems;
  void print(const std::string& line) override { printed.push_back(line); }
  void problem(const std::string& line) override { problems.push_back(line); }
  // Whether a problem line holds `part`.
  bool said(const std::string& part) const {
    for (const std::string& line : problems)
      if (line.find(part) != std::string::npos) return true;
    return false;
  }
  // Every problem line, for a failure's message.
  std::string all() const {
    std::string text;
    for (const std::string& line : problems) text += line + "\n";
    return text;
  }
};

}  // namespace TestSupport
