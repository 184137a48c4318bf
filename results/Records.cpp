// SPDX-License-Identifier: MIT
// What the Results page shows of the stored matches: the rules' names, the
// player's place, the winner and the record against each bot.
#include <algorithm>
#include <map>
#include <utility>

#include "results/Results.h"
#include "text/Text.h"

namespace Results {

// A non-empty mod wins over the game type, so a mod's match of type 4 reads "Team Mod"; a type
// without a case, such as 2, shows its number.
QString rulesName(int gametype, const QString& mod) {
  if (!mod.isEmpty()) return QStringLiteral("Team Mod");
  switch (gametype) {
    case 0: return QStringLiteral("Free for all");
    case 1: return QStringLiteral("Tournament");
    case 3: return QStringLiteral("Team Deathmatch");
    case 4: return QStringLiteral("Capture the Flag");
    default: return QStringLiteral("Game type %1").arg(gametype);
  }
}

int playerIndex(const Match& match, const std::string& plainPlayer) {
  // Without this, a human whose plain name comes out empty would be taken for the player.
  if (plainPlayer.empty()) return -1;
  for (std::size_t i = 0; i < match.players.size(); ++i)
    if (!match.players[i].bot && GameLog::plainName(match.players[i].name) == plainPlayer)
      return int(i);
  return -1;
}

// Counts the strictly higher scores, so equals share a place: 20, 15, 15, 10 give 1, 2, 2, 4. An
// index out of range, such as playerIndex's -1, gives 0.
int placeOf(const Match& match, int index) {
  if (index < 0 || std::size_t(index) >= match.players.size()) return 0;
  const int score = match.players[std::size_t(index)].score;
  return 1 + int(std::count_if(match.players.begin(), match.players.end(),
                               [&](const GameLog::Player& p) { return p.score > score; }));
}

QString winnerText(const Match& match) {
  if (match.teams) return QStringLiteral("Red %1 : %2 Blue").arg(match.red).arg(match.blue);
  if (match.players.empty()) return QString();
  // No scores are compared here: the winner is whoever the list puts first, even on a tie.
  return displayText(GameLog::plainName(match.players.front().name));
}

std::vector<Record> records(const std::vector<Match>& matches, const std::string& plainPlayer) {
  std::map<std::pair<std::string, int>, Record> byBot;
  for (const Match& match : matches) {
    const int me = playerIndex(match, plainPlayer);
    if (me < 0) continue;
    const int myScore = match.players[std::size_t(me)].score;
    for (const GameLog::Player& player : match.players) {
      if (!player.bot) continue;
      const std::string bot = GameLog::plainName(player.name);
      // Keyed by name and level, so two bots alike in both add two to `together` for one match.
      Record& record = byBot[{bot, player.level}];
      record.bot = bot;
      record.level = player.level;
      ++record.together;
      // An equal score counts in `together` but not in `ahead`.
      if (myScore > player.score) ++record.ahead;
    }
  }
  std::vector<Record> out;
  for (auto& entry : byBot) out.push_back(std::move(entry.second));
  // The map gives name, then level order; the stable sort keeps it among bots met equally often.
  std::stable_sort(out.begin(), out.end(),
                   [](const Record& a, const Record& b) { return a.together > b.together; });
  return out;
}

}  // namespace Results
