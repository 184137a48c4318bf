// SPDX-License-Identifier: MIT
#pragma once
// The player's record against each bot at each level on the Results page,
// with each one's rating, under the player's own rating. The page makes it
// when it is first shown.
#include <QString>
#include <QWidget>
#include <vector>

#include "results/Ratings.h"
#include "results/Results.h"

class QLabel;
class QTableWidget;
class QTableWidgetItem;

// A cell of the Results page's tables: shown and chosen, never edited;
// numbers stand on the right.
QTableWidgetItem* tableCell(const QString& text, bool number = false);

class TBotRecords : public QWidget {
  Q_OBJECT
 public:
  explicit TBotRecords(QWidget* parent);
  // The records, and the ratings of the same matches (null while there are
  // none for this player: the ratings are then left out).
  void setRecords(const std::vector<Results::Record>& records, const Results::Ratings* ratings);

  // A rating as shown: whole Elo points and its deviation, "1623 ±45".
  static QString ratingText(const Results::Rating& rating);
  // "Your rating: 1580 ±60 from 23 matches", "" when no match counted the player.
  static QString playerText(const Results::Ratings& ratings);

 private:
  QLabel* LabelRating;       // the player's own rating
  QTableWidget* TableBots;   // a row for each bot at each level
};
