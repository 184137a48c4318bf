// SPDX-License-Identifier: MIT
#pragma once
// The "Results" page: the matches read from the game's log, newest first, the
// player's rating and record against each bot at each level, a chart of the
// player's place and rating in the last matches, and the game's recordings of
// them (demos), which it offers to watch and to delete. The page only shows
// what it is given; reading the logs and the database, and rating the
// matches, is its controller's (ui/ResultsControl) and the core's (results/).
#include <QAbstractTableModel>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <set>
#include <optional>
#include <string>
#include <vector>

#include "results/Demos.h"
#include "results/Ratings.h"
#include "results/Results.h"
#include "ui/BotRecords.h"
#include "ui/PlacesChart.h"

class QHBoxLayout;
class QVBoxLayout;
class QAction;
class QLabel;
class QPushButton;
class QTableView;
class QTableWidget;

// The table of matches: date, map, rules, winner, the player's place and score,
// and the size of the match's demo.
class TMatchesModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  struct Row {
    QString date, map, rules, winner, place, score, demo;
  };
  using QAbstractTableModel::QAbstractTableModel;
  void setRows(std::vector<Row> rows);
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;

 private:
  std::vector<Row> FRows;
};

class TResultsPage : public QWidget {
  Q_OBJECT
 public:
  explicit TResultsPage(QWidget* parent = nullptr);

  // How many of the player's last matches the chart shows.
  static constexpr int kChartMatches = 50;

  // What the page shows: the history, the player (a plain name), the map
  // titles of the catalogue, the lines of the last reading, and the text shown
  // when no match is stored.
  struct View {
    Results::History history;
    std::string player;
    std::function<QString(const std::string&)> mapTitle;
    QStringList lines;
    QString emptyText;
    // The demos found, and which of them recorded each match.
    Results::DemoFolder demos;
    Results::DemoLinks links;
    // The ratings of the history for this player (playerOverTime over
    // kChartMatches); none while they are being made.
    std::optional<Results::Ratings> ratings;
  };
  void Show(View view);
  const View& Shown() const { return FView; }

  // The full scoreboard of the match in the given row of the table, as a
  // dialog run through the program's dialog wrapper.
  void ShowScoreboard(int row);

  // The demo to watch: the one of the single match or unmatched demo
  // selected, else -1 (an index into Shown().demos.demos).
  int chosenDemo() const;
  // The demos of the selected matches and of the selected unmatched demos.
  std::vector<int> selectedDemos() const;
  // Asks for the demos "Delete demos…" deletes, through the dialog wrapper:
  // those of the selection, or those older than a number of days; nothing when
  // the dialog is cancelled.
  struct DeleteChoice {
    bool selection = true;
    int days = 30;
  };
  std::optional<DeleteChoice> AskDeleteDemos();

  // A size as the page shows it: "5 bytes", "12.3 MB", "212 MB".
  static QString sizeText(qint64 bytes);

  // The matches as the table shows them.
  const TMatchesModel* matches() const { return MatchesModel; }
  // The chart of places: null until the page is first shown.
  const TPlacesChart* chart() const { return FChart; }

 signals:
  // "Clear…" was pressed: the window asks and empties the history.
  void clearClicked();
  // "Watch" (the button, the context menu, Enter on a row, the scoreboard's
  // button) on a demo.
  void watchDemo(const Results::Demo& demo);
  // "Delete demos…" was pressed: the window asks and deletes.
  void deleteDemosClicked();

 protected:
  void showEvent(QShowEvent* event) override;
  // Enter on a table's row is "Watch" there, not the window's default button.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildViews();
  // Lists the demos no match claims, once their table is made.
  void ShowDemos();
  // The selected matches (by their stored id) and unmatched demos (by their
  // file), chosen again after a refresh.
  struct Selection {
    std::set<qint64> matches;
    std::set<QString> demos;
  };
  Selection selection() const;
  void select(const Selection& kept);
  // Enables "Watch" for the selection as it stands.
  void SelectionChanged();
  // "Watch" on the selection.
  void Watch();

  QLabel* LabelResults = nullptr;          // the empty text, the reading's lines
  TMatchesModel* MatchesModel = nullptr;
  // The tables and the chart of places are made when the page is first
  // shown, so a start that never shows the page pays nothing for them; null
  // until then.
  QTableView* TableMatches = nullptr;
  TBotRecords* FRecordTable = nullptr;     // the rating and record against each bot
  TPlacesChart* FChart = nullptr;          // ChartPlaces
  QPushButton* ButtonClearResults = nullptr;
  QPushButton* ButtonWatch = nullptr;
  QPushButton* ButtonDeleteDemos = nullptr;
  QLabel* LabelDemos = nullptr;            // the demos' count and size
  QTableWidget* TableDemos = nullptr;      // the demos no match claims
  QAction* ActionWatch = nullptr;          // the tables' context menus' "Watch"
  // Puts the record against each bot into its table, once it is made.
  void ShowRecords();
  // Puts the places of the matches shown into the chart, once it is made.
  void ShowPlaces();
  View FView;
  QVBoxLayout* FLayout = nullptr;
  QHBoxLayout* FLower = nullptr;
  std::vector<Results::Record> FRecords;
  // The player's places, newest first, and the most players of those matches;
  // the player's rating after each of them (x from 1, the oldest).
  std::vector<int> FPlaces;
  int FMostPlayers = 1;
  QList<QPointF> FRatingPoints;
};
