// SPDX-License-Identifier: MIT
#include "script/ScriptBuilder.h"

#include <QByteArrayView>
#include <QUtf8StringView>
#include <algorithm>

#include "cycle/RulesMode.h"

namespace {

bool isUtf8(std::string_view bytes) {
  return QUtf8StringView(bytes.data(), qsizetype(bytes.size())).isValidUtf8();
}

unsigned char upperAscii(unsigned char c) { return c >= 'a' && c <= 'z' ? c - 0x20 : c; }

// Windows-1250: small letter -> capital letter.
unsigned char upperCentralEuropean(unsigned char c) {
  if (c < 0x80) return upperAscii(c);
  switch (c) {
    case 0x9A: return 0x8A;  // s caron
    case 0x9C: return 0x8C;  // s acute
    case 0x9D: return 0x8D;  // t caron
    case 0x9E: return 0x8E;  // z caron
    case 0x9F: return 0x8F;  // z acute
    case 0xB3: return 0xA3;  // l stroke
    case 0xB9: return 0xA5;  // a ogonek
    case 0xBE: return 0xBC;  // l caron
    case 0xBF: return 0xAF;  // z dot above
    default: break;
  }
  // 0xE0..0xFE are the small letters of 0xC0..0xDE; 0xF7 is the division sign.
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 0x20;
  return c;
}

class Writer {
 public:
  explicit Writer(std::vector<std::string>& lines) : FLines(lines) {}
  void line(std::string text = {}) { FLines.push_back(std::move(text)); }

 private:
  std::vector<std::string>& FLines;
};

std::string num(int n) { return std::to_string(n); }

// A bot's level: its own, or the group's.
int levelOf(const std::vector<int>& levels, std::size_t j, int group) {
  const int own = j < levels.size() ? levels[j] : 0;
  return own >= 1 && own <= 5 ? own : group;
}

// The kick items of names[from, to): "kick <name>;" each, nothing between.
std::string kicks(const std::vector<std::string>& names, std::size_t from, std::size_t to) {
  std::string out;
  for (std::size_t j = from; j < to && j < names.size(); ++j) out += "kick " + names[j] + ";";
  return out;
}

// The addbot items of names[from, to): "addbot <name> <level><suffix>;" each.
std::string adds(const std::vector<std::string>& names, const std::vector<int>& levels,
                 std::size_t from, std::size_t to, int group, std::string_view suffix) {
  std::string out;
  for (std::size_t j = from; j < to && j < names.size(); ++j) {
    out += "addbot ";
    out += names[j];
    out += ' ';
    out += std::to_string(levelOf(levels, j, group));
    out += suffix;
    out += ';';
  }
  return out;
}

std::string quoted(std::string_view head, const std::string& value) {
  std::string out(head);
  out += " \"";
  out += value;
  out += '"';
  return out;
}

}  // namespace

std::string mapCommentLine(const ScriptSlot& slot) {
  std::string title = slot.Title;
  for (char& c : title)
    if (static_cast<unsigned char>(c) < 32 || c == 127) c = ' ';
  return "// " + upperMapName(slot.Map) + " - " + title;
}

std::string upperMapName(std::string_view name) {
  std::string out(name);
  const bool utf8 = isUtf8(name);
  for (char& ch : out) {
    const auto c = static_cast<unsigned char>(ch);
    ch = static_cast<char>(utf8 ? upperAscii(c) : upperCentralEuropean(c));
  }
  return out;
}

std::vector<std::string> buildScript(const ScriptInput& in) {
  std::vector<std::string> lines;
  Writer w(lines);
  const int n = int(in.Slots.size());
  auto prev = [n](int k) { return k == 1 ? n : k - 1; };
  auto next = [n](int k) { return k == n ? 1 : k + 1; };
  auto slot = [&](int k) -> const ScriptSlot& { return in.Slots[std::size_t(k - 1)]; };
  // The limits a map's step starts with: its own, else the Options page's;
  // nothing at all when no map has one of its own.
  const bool ctf = rulesMode(in.Rules) == RulesMode::CaptureTheFlag;
  auto ownLimits = [ctf](const ScriptSlot& s) {
    MapLimits own = s.Limits;
    if (!ctf) own.capture.reset();
    return own;
  };
  const bool limited = std::any_of(in.Slots.begin(), in.Slots.end(),
                                   [&](const ScriptSlot& s) { return ownLimits(s).any(); });
  auto step = [&](int k) {
    std::string out = "set m" + num(k) + " \"";
    if (!limited) return out;
    const MapLimits own = ownLimits(slot(k));
    out += "fraglimit " + num(own.frag.value_or(in.FragLimit)) + "; timelimit " +
           num(own.time.value_or(in.TimeLimit)) + "; capturelimit " +
           num(own.capture.value_or(in.CaptureLimit)) + "; ";
    return out;
  };

  w.line("//Script created by Q3A Tarvenol.");
  w.line("//Enjoy the game!!!");
  w.line();
  w.line("//This script circles next set of maps:");
  for (const ScriptSlot& s : in.Slots) w.line(mapCommentLine(s));
  w.line();

  if (rulesMode(in.Rules) == RulesMode::FreeForAll) {
    // Up to 16 bots a map: the first eight in "pri", the rest in "sec".
    for (int k = 1; k <= n; ++k) {
      const ScriptSlot& s = slot(k);
      w.line(quoted("set add_" + num(k) + "pri", adds(s.Red, s.RedLevels, 0, 8, in.Skill, "")));
      w.line(quoted("set add_" + num(k) + "sec", adds(s.Red, s.RedLevels, 8, SIZE_MAX, in.Skill, "")));
    }
    w.line();
    for (int k = 1; k <= n; ++k) {
      w.line(quoted("set kick_" + num(k) + "pri", kicks(slot(k).Red, 0, 8)));
      w.line(quoted("set kick_" + num(k) + "sec", kicks(slot(k).Red, 8, SIZE_MAX)));
    }
    w.line();
    for (int k = 1; k <= n; ++k) {
      const std::string p = num(prev(k)), m = num(k);
      w.line(step(k) + "map " + slot(k).Map + "; vstr kick_" + p + "pri; vstr kick_" + p +
             "sec; vstr add_" + m + "pri; vstr add_" + m + "sec; set nextmap \"vstr m" +
             num(next(k)) + "\"; \"");
    }
  } else if (rulesMode(in.Rules) == RulesMode::Tournament) {
    // The duel's bot carries its level too: without one the game gives it
    // level 4 whatever the group says.
    for (int k = 1; k <= n; ++k)
      w.line(step(k) + "map " + slot(k).Map + "; kick " + slot(prev(k)).TourneyBot +
             "; addbot " + slot(k).TourneyBot + " " +
             num(levelOf({slot(k).TourneyLevel}, 0, in.Skill)) + "; set nextmap \"vstr m" +
             num(next(k)) + "\"; \"");
  } else if (isTeamMode(rulesMode(in.Rules))) {
    for (int k = 1; k <= n; ++k) {
      const ScriptSlot& s = slot(k);
      w.line(quoted("set add_" + num(k) + "r", adds(s.Red, s.RedLevels, 0, SIZE_MAX, in.Skill, " red")));
      w.line(quoted("set add_" + num(k) + "b", adds(s.Blue, s.BlueLevels, 0, SIZE_MAX, in.Skill, " blue")));
    }
    w.line();
    for (int k = 1; k <= n; ++k) {
      w.line(quoted("set kick_" + num(k) + "r", kicks(slot(k).Red, 0, SIZE_MAX)));
      w.line(quoted("set kick_" + num(k) + "b", kicks(slot(k).Blue, 0, SIZE_MAX)));
    }
    w.line();
    // Run by the client once it is in the map. Kept in its own variable: the
    // client appends activeAction to its commands without a line end, so a key
    // pressed at that moment can glue onto it, and then "vstr join<...>" names
    // no variable and does nothing, where "team red<...>" would pick a side.
    w.line(quoted("set join", in.Side == 1 ? "team blue" : "team red"));
    w.line();
    for (int k = 1; k <= n; ++k) {
      const std::string p = num(prev(k)), m = num(k);
      w.line(step(k) + "map " + slot(k).Map + "; vstr kick_" + p + "r; vstr kick_" + p +
             "b; vstr add_" + m + "r; vstr add_" + m + "b; set activeAction vstr join; " +
             "set nextmap \"vstr m" + num(next(k)) + "\"; \"");
    }
  }

  w.line();
  if (in.RecordDemos) w.line("set cl_autoRecordDemo 1");
  w.line("vstr m" + num(in.StartMap));
  return lines;
}
