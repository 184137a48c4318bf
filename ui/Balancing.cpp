// SPDX-License-Identifier: MIT
#include "ui/Balancing.h"

#include <QStatusBar>
#include <cmath>
#include <memory>

#include "results/GameLog.h"
#include "results/Ratings.h"
#include "text/Text.h"
#include "ui/ResultsControl.h"
#include "ui/TForm1.h"
#include "ui/pages/MapsPage.h"
#include "ui/pages/OptionsPage.h"

namespace Balancing {

// Rates the stored matches, hands the ratings to the balancing policy as two lookup functions, and
// applies that policy to the cycle. balance() runs the sequence: it builds a Known with
// fromHistory(), stops with a status message when the player has too few matches, and otherwise
// lets Balance work on the cycle, has the maps page show it and words the outcome with said().
// Both lookups share ownership of one Ratings object, which therefore lives as long as any copy of
// either.
Known fromHistory(const std::vector<Results::Match>& matches, const std::string& player,
                  int side, int group) {
  auto rated = std::make_shared<const Results::Ratings>(Results::rate(matches, player, 0));
  Known known;
  known.matches = rated->player.matches;
  known.ratings.player = rated->player.points;
  known.ratings.side = side;
  known.ratings.group = group;
  known.ratings.rating = [rated](const std::string& bot, int level) {
    return rated->of(GameLog::plainName(bot), level).points;
  };
  // The name goes through plainName() just as in the rating lookup, so both reach the same entry
  // for a bot.
  known.ratings.chanceAhead = [rated](const std::string& bot, int level) {
    return Results::chanceAhead(rated->of(GameLog::plainName(bot), level).points,
                                rated->player.points);
  };
  return known;
}

QString said(const Balance::Outcome& outcome, int matches) {
  const QString from = QStringLiteral("Levels set from %1 matches: ").arg(matches);
  if (!outcome.team)
    return from + QStringLiteral("expected place %1 of %2")
                      .arg(std::lround(outcome.place))
                      .arg(outcome.players);
  const double total = outcome.red + outcome.blue;
  // Blue is shown as 100 minus red, so the two always add up to 100: strengths 2 and 1 give 67%
  // and 33%. A total of zero would mean dividing by zero and is shown as even.
  const long red = total > 0 ? std::lround(100 * outcome.red / total) : 50;
  return from + QStringLiteral("expected strength red %1% blue %2%").arg(red).arg(100 - red);
}

void balance(TForm1& window, int what) {
  if (what != 0 && what != 1) return;
  const TOptionsPage& options = *window.options();
  const Known known =
      fromHistory(window.resultsControl()->reading().history.matches,
                  GameLog::plainName(typedBytes(options.playerName())), options.side(),
                  options.botSkill());
  QStatusBar* status = window.statusBar();
  // This test comes before the cycle is touched, so returning here leaves its levels alone.
  if (known.matches < kFewestMatches) {
    status->showMessage(
        QStringLiteral("Too few matches to balance (%1 of %2): the levels stay at Bot Skill")
            .arg(known.matches)
            .arg(kFewestMatches));
    return;
  }
  Cycle& cycle = window.cycle();
  const Balance::Outcome outcome =
      what == 0 ? Balance::balanceSlot(cycle, cycle.shownSlot(), known.ratings)
                : Balance::balanceCycle(cycle, known.ratings);
  window.maps()->showCycle();
  if (outcome.balanced)
    status->showMessage(said(outcome, known.matches));
  else
    status->showMessage(QStringLiteral("No ticked bots to balance on this map"));
}

}  // namespace Balancing
