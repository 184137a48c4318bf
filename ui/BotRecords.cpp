// SPDX-License-Identifier: MIT
#include "ui/BotRecords.h"

#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "editing/Skill.h"
#include "text/Text.h"

// Builds and fills the table of the player's results against each bot and level, with the player's
// rating on a line above it. The constructor makes an empty table and a hidden label; setRecords()
// then rewrites both on each call, so it can be called again when the history changes. Its cells
// come from tableCell() and its rating texts from ratingText() and playerText(), which keep no
// state. The ratings pointer is used only during the call and is not stored.
QTableWidgetItem* tableCell(const QString& text, bool number) {
  auto* item = new QTableWidgetItem(text);
  item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
  if (number) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return item;
}

TBotRecords::TBotRecords(QWidget* parent) : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);
  LabelRating = new QLabel(this);
  LabelRating->setObjectName(QStringLiteral("LabelRating"));
  LabelRating->setTextFormat(Qt::PlainText);
  LabelRating->setStatusTip(QStringLiteral("Your rating from every stored match, on the Elo scale: "
                                           "400 points more means ten times the chance to end ahead"));
  // Hidden until setRecords() has a text for it, so no blank line stands above the table.
  LabelRating->hide();
  layout->addWidget(LabelRating);

  TableBots = new QTableWidget(0, 5, this);
  TableBots->setObjectName(QStringLiteral("TableBots"));
  TableBots->setHorizontalHeaderLabels({QStringLiteral("Bot"), QStringLiteral("Level"),
                                        QStringLiteral("Matches"), QStringLiteral("You ahead"),
                                        QStringLiteral("Rating")});
  TableBots->verticalHeader()->hide();
  TableBots->verticalHeader()->setDefaultSectionSize(18);
  // The numbers take what they need (a row for each bot and level: a few
  // hundred at most); the names the rest.
  QHeaderView* header = TableBots->horizontalHeader();
  header->setHighlightSections(false);
  // The name column takes up whatever width the number columns leave, which keeps the row within
  // the view now that the horizontal scroll bar is off.
  header->setSectionResizeMode(0, QHeaderView::Stretch);
  for (int c = 1; c < 5; ++c) header->setSectionResizeMode(c, QHeaderView::ResizeToContents);
  TableBots->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  TableBots->setEditTriggers(QAbstractItemView::NoEditTriggers);
  TableBots->setWordWrap(false);
  TableBots->setStatusTip(QStringLiteral("Matches played with each bot at each level, how often you "
                                         "ended with a higher score, and its rating"));
  layout->addWidget(TableBots, 1);
}

QString TBotRecords::ratingText(const Results::Rating& rating) {
  return QStringLiteral("%1 ±%2")
      .arg(std::lround(rating.points))
      .arg(std::lround(rating.deviation));
}

// The empty result is also a signal: setRecords() hides the label when it gets one.
QString TBotRecords::playerText(const Results::Ratings& ratings) {
  const int matches = ratings.player.matches;
  if (matches <= 0) return QString();
  // Each arg() fills the lowest marker still present, so the calls must stay in this order. The
  // rating text goes in first and contains no percent sign that a later call could take for a
  // marker.
  return QStringLiteral("Your rating: %1 from %2 match%3")
      .arg(ratingText(ratings.player))
      .arg(matches)
      .arg(matches == 1 ? "" : "es");
}

void TBotRecords::setRecords(const std::vector<Results::Record>& records,
                             const Results::Ratings* ratings) {
  const QString player = ratings ? playerText(*ratings) : QString();
  LabelRating->setText(player);
  LabelRating->setVisible(!player.isEmpty());
  // Surplus rows from an earlier call are dropped here. In the rows that stay, setItem() deletes
  // the old cell and takes ownership of the new one.
  TableBots->setRowCount(int(records.size()));
  for (std::size_t i = 0; i < records.size(); ++i) {
    const Results::Record& r = records[i];
    const int row = int(i);
    // A level outside this range counts as unknown: the row shows "?" with an explaining tooltip,
    // and no rating is looked up for it.
    const bool known = r.level >= Results::kLowestLevel && r.level <= Results::kHighestLevel;
    TableBots->setItem(row, 0, tableCell(displayText(r.bot)));
    QTableWidgetItem* level = tableCell(known ? QString::number(r.level) : QStringLiteral("?"), true);
    level->setToolTip(known ? QString::fromStdString(Skill::levelName(r.level))
                            : QStringLiteral("Not kept for matches stored before levels were"));
    TableBots->setItem(row, 1, level);
    TableBots->setItem(row, 2, tableCell(QString::number(r.together), true));
    // Adding half the divisor rounds the whole-number division to the nearest percent: 2 ahead of
    // 3 together is (200 + 1) / 3 = 67. The max() keeps a record with no matches together from
    // dividing by zero.
    TableBots->setItem(row, 3,
                       tableCell(QStringLiteral("%1 (%2%)").arg(r.ahead).arg(
                                (r.ahead * 100 + r.together / 2) / std::max(1, r.together)),
                            true));
    // The cell is still set when there is no rating, so an old value cannot remain from the
    // previous call.
    TableBots->setItem(row, 4,
                       tableCell(known && ratings ? ratingText(ratings->of(r.bot, r.level)) : QString(),
                            true));
  }
}
