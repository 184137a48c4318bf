// SPDX-License-Identifier: MIT
#include "ui/ResultsPage.h"

#include <QAction>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <set>

#include "text/Text.h"
#include "ui/Dialogs.h"

namespace {

// Turns a View of stored matches, demos and ratings into tables, a record against bots, a chart
// and a few labels, and lets the user pick a demo to watch. Show() derives everything from the new
// View and keeps it in members; BuildViews(), run at the first show event, fills its new widgets
// from the same members, so either may come first. A table row is a position in the vectors of
// FView, and a demo is reached from it through FView.links, so tables and FView must change
// together. The two tables clear each other's selection, and each change ends in
// SelectionChanged(). Watching, clearing and deleting leave the page as signals.
constexpr int kColumns = 7;
constexpr int kChartMatches = TResultsPage::kChartMatches;

// The demo of match `row`, or -1; the links are the window's and are checked.
int demoOfMatch(const TResultsPage::View& view, int row) {
  // The row is checked against the links, then the link against the demos. With three demos, a
  // link of 3 and a link of -1 both come out as -1, so callers need no test but demo >= 0.
  if (row < 0 || std::size_t(row) >= view.links.ofMatch.size()) return -1;
  const int demo = view.links.ofMatch[std::size_t(row)];
  return demo >= 0 && std::size_t(demo) < view.demos.demos.size() ? demo : -1;
}

// The demo of row `row` of the unmatched demos, or -1.
int unmatchedDemo(const TResultsPage::View& view, int row) {
  // Here a row counts within links.unmatched, not within the history, so a row of TableMatches
  // must not be passed in, nor a row of TableDemos to demoOfMatch().
  if (row < 0 || std::size_t(row) >= view.links.unmatched.size()) return -1;
  const int demo = view.links.unmatched[std::size_t(row)];
  return demo >= 0 && std::size_t(demo) < view.demos.demos.size() ? demo : -1;
}

// The selected rows of a table, in order.
std::vector<int> selectedRows(const QAbstractItemView* table) {
  std::vector<int> rows;
  // The tables are null until BuildViews() has run; an empty answer lets Show() and chosenDemo()
  // work before that.
  if (!table || !table->selectionModel()) return rows;
  for (const QModelIndex& index : table->selectionModel()->selectedRows()) rows.push_back(index.row());
  // Qt promises no order for the selected rows: it follows how the user picked them.
  std::sort(rows.begin(), rows.end());
  return rows;
}

QString dateText(const QDateTime& played) {
  // A match without a valid time gets an empty cell.
  return played.isValid() ? played.toString(QStringLiteral("yyyy-MM-dd HH:mm")) : QString();
}

QString sideText(int team) {
  switch (team) {
    case GameLog::Red: return QStringLiteral("Red");
    case GameLog::Blue: return QStringLiteral("Blue");
    case GameLog::Spectator: return QStringLiteral("Spectator");
    // Any other team value leaves the cell of the scoreboard blank.
    default: return QString();
  }
}

// The player's rating after each of the chart's matches (given newest first),
// at x = 1 for the oldest: the rating after the last rated match played by
// then (a match that was not rated leaves it as it was; matches of the same
// time, from a log without dates, show the one after all of them). The
// matches before the first rated one have none.
QList<QPointF> ratingPoints(const std::vector<QDateTime>& played,
                            const std::vector<std::pair<QDateTime, double>>& overTime) {
  // Example: played is {t3, t2, t1} and overTime is {(t2, 1510), (t3, 1520)}. At x = 1 the time is
  // t1 and nothing has been read, so there is no point; x = 2 reads 1510 and x = 3 reads 1520,
  // giving (2, 1510) and (3, 1520).
  QList<QPointF> points;
  std::size_t next = 0;
  double rating = 0;
  const int n = int(played.size());
  for (int x = 1; x <= n; ++x) {
    const QDateTime& when = played[std::size_t(n - x)];
    // The position in overTime moves forward and is not reset, so both lists have to run in time
    // order: overTime oldest first, played newest first and read from its end. Ratings from before
    // the oldest charted match are all consumed at x = 1, which leaves the latest of them as the
    // starting value.
    for (; next < overTime.size() && overTime[next].first <= when; ++next) rating = overTime[next].second;
    // Once next has moved, a rating was read; until then the 0 in rating is a mere placeholder and
    // must not be drawn.
    if (next > 0) points.append(QPointF(x, rating));
  }
  return points;
}

}  // namespace

void TMatchesModel::setRows(std::vector<Row> rows) {
  // The reset makes an attached view drop its selection, and its selection model sends no
  // selectionChanged for that. Show() therefore saves the selection first and select() ends with
  // an explicit SelectionChanged().
  beginResetModel();
  FRows = std::move(rows);
  endResetModel();
}

int TMatchesModel::rowCount(const QModelIndex& parent) const {
  // A valid parent would ask for the children of a cell; a table has none, and Qt expects 0 for it
  // here and in columnCount().
  return parent.isValid() ? 0 : int(FRows.size());
}

int TMatchesModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kColumns;
}

QVariant TMatchesModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || std::size_t(index.row()) >= FRows.size()) return {};
  const Row& row = FRows[std::size_t(index.row())];
  // Columns 4 to 6 are place, score and demo size, which line up better on the right.
  if (role == Qt::TextAlignmentRole && index.column() >= 4)
    return QVariant(Qt::AlignRight | Qt::AlignVCenter);
  if (role != Qt::DisplayRole) return {};
  switch (index.column()) {
    case 0: return row.date;
    case 1: return row.map;
    case 2: return row.rules;
    case 3: return row.winner;
    case 4: return row.place;
    case 5: return row.score;
    // Column 6, the demo size; it is empty for a match without a demo.
    default: return row.demo;
  }
}

QVariant TMatchesModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  // The order has to agree with the switch in data() and with the widths in BuildViews(), which go
  // by the same column numbers.
  static const char* const names[] = {"Date", "Map", "Rules", "Winner", "Place", "Score", "Demo"};
  return section >= 0 && section < kColumns ? QString::fromLatin1(names[section]) : QVariant();
}

// Makes the labels, the buttons, the model and the action, but no table or chart. The model has to
// exist from here on, because Show() fills it whether or not there is a view on it yet.
TResultsPage::TResultsPage(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("ResultsPage"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->setSpacing(4);

  LabelResults = new QLabel(this);
  LabelResults->setObjectName(QStringLiteral("LabelResults"));
  LabelResults->setWordWrap(true);
  // Its lines quote the game's log: text, never markup.
  LabelResults->setTextFormat(Qt::PlainText);
  LabelResults->setTextInteractionFlags(Qt::TextSelectableByMouse);
  LabelResults->hide();
  layout->addWidget(LabelResults);

  MatchesModel = new TMatchesModel(this);
  // The demos' count and size, over the list of the demos no match claims.
  LabelDemos = new QLabel(this);
  LabelDemos->setObjectName(QStringLiteral("LabelDemos"));
  LabelDemos->setTextFormat(Qt::PlainText);
  LabelDemos->hide();
  layout->addWidget(LabelDemos);
  // The tables of matches and of bots, and the chart, come here when the
  // page is first shown (BuildViews).
  FLayout = layout;
  // An empty row until BuildViews() puts the record table and the chart into it. Its stretch of 2
  // shares the spare height with the 3 of TableMatches and the 1 of TableDemos.
  FLower = new QHBoxLayout;
  FLower->setSpacing(4);
  layout->addLayout(FLower, 2);

  auto* bottom = new QHBoxLayout;
  // Each call appends to the bottom row, so the order of the calls is the order on screen; the
  // stretch added before the last call pushes "Clear…" to the right edge.
  const auto button = [this, bottom](const char* name, const QString& text, const QString& tip) {
    auto* made = new QPushButton(text, this);
    made->setObjectName(QString::fromLatin1(name));
    made->setAutoDefault(false);
    made->setStatusTip(tip);
    bottom->addWidget(made);
    return made;
  };
  ButtonWatch = button("ButtonWatch", QStringLiteral("Watch"),
                       QStringLiteral("Play the selected match's recording in the game"));
  // Stays off until SelectionChanged() finds a demo to play.
  ButtonWatch->setEnabled(false);
  ButtonDeleteDemos = button("ButtonDeleteDemos", QStringLiteral("Delete demos…"),
                             QStringLiteral("Delete the recordings of matches"));
  ButtonDeleteDemos->setEnabled(false);
  bottom->addStretch(1);
  ButtonClearResults = button("ButtonClearResults", QStringLiteral("Clear…"),
                              QStringLiteral("Empty the history of matches"));
  layout->addLayout(bottom);
  connect(ButtonClearResults, &QPushButton::clicked, this, &TResultsPage::clearClicked);
  connect(ButtonWatch, &QPushButton::clicked, this, &TResultsPage::Watch);
  connect(ButtonDeleteDemos, &QPushButton::clicked, this, &TResultsPage::deleteDemosClicked);

  // The tables' context menus' "Watch" (Enter is caught in eventFilter).
  ActionWatch = new QAction(QStringLiteral("Watch"), this);
  ActionWatch->setObjectName(QStringLiteral("ActionWatch"));
  ActionWatch->setEnabled(false);
  connect(ActionWatch, &QAction::triggered, this, &TResultsPage::Watch);
}

bool TResultsPage::eventFilter(QObject* watched, QEvent* event) {
  // Qt offers a key to the focused widget as ShortcutOverride first and, if that is accepted,
  // delivers it as KeyPress. Both have to be handled: without the first a shortcut of the window
  // could take Enter, without the second nothing would be played.
  if ((event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) &&
      (watched == TableMatches || watched == TableDemos)) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      // Taken from the window's shortcuts, then pressed here.
      event->accept();
      // Watching on the ShortcutOverride as well would play the demo twice for one press.
      if (event->type() == QEvent::KeyPress) Watch();
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void TResultsPage::showEvent(QShowEvent* event) {
  // Runs at each show event, but does its work at the first one only.
  BuildViews();
  QWidget::showEvent(event);
}

void TResultsPage::BuildViews() {
  // TableMatches doubles as the mark that the views exist. All of them are made in this one call,
  // so the other methods may take a non-null TableMatches to mean that TableDemos is there too.
  if (TableMatches) return;
  TableMatches = new QTableView(this);
  TableMatches->setObjectName(QStringLiteral("TableMatches"));
  // The model must be set before the column widths below, since the header has no sections to
  // resize without it, and before selectionModel() is used, which is null until then.
  TableMatches->setModel(MatchesModel);
  TableMatches->setSelectionBehavior(QAbstractItemView::SelectRows);
  TableMatches->setSelectionMode(QAbstractItemView::ExtendedSelection);
  TableMatches->setEditTriggers(QAbstractItemView::NoEditTriggers);
  TableMatches->verticalHeader()->hide();
  TableMatches->verticalHeader()->setDefaultSectionSize(18);
  TableMatches->setWordWrap(false);
  TableMatches->setStatusTip(
      QStringLiteral("Double-click a match for its scoreboard; Enter plays its demo"));
  TableMatches->addAction(ActionWatch);
  TableMatches->installEventFilter(this);
  // With this policy Qt builds the context menu from the widget's own actions, here the
  // ActionWatch added above.
  TableMatches->setContextMenuPolicy(Qt::ActionsContextMenu);
  QHeaderView* header = TableMatches->horizontalHeader();
  header->setHighlightSections(false);
  // One width for each of the kColumns columns. The last is nominal, as the stretched last section
  // takes whatever room is left.
  const int widths[] = {100, 110, 95, 105, 40, 40, 60};
  for (int c = 0; c < kColumns; ++c) header->resizeSection(c, widths[c]);
  header->setStretchLastSection(true);
  // Under the label of the reading's lines.
  FLayout->insertWidget(1, TableMatches, 3);
  connect(TableMatches, &QTableView::doubleClicked, this,
          [this](const QModelIndex& index) { ShowScoreboard(index.row()); });

  // At this point the layout holds LabelResults at 0, TableMatches at 1, LabelDemos at 2, FLower
  // at 3 and the buttons at 4. The new table goes in at 3, a place looked up from LabelDemos
  // because inserting TableMatches has moved it.
  TableDemos = new QTableWidget(0, 3, this);
  TableDemos->setObjectName(QStringLiteral("TableDemos"));
  TableDemos->setHorizontalHeaderLabels(
      {QStringLiteral("Not matched"), QStringLiteral("Map"), QStringLiteral("Size")});
  TableDemos->verticalHeader()->hide();
  // ShowDemos() counts on this 18 when it limits the height of the table. With a header 24 high
  // and a frame of 1, two rows give 24 + 36 + 2 = 62, while five would give 116 and are held at
  // 110.
  TableDemos->verticalHeader()->setDefaultSectionSize(18);
  TableDemos->horizontalHeader()->setHighlightSections(false);
  TableDemos->horizontalHeader()->resizeSection(0, 140);
  TableDemos->horizontalHeader()->resizeSection(1, 120);
  TableDemos->horizontalHeader()->setStretchLastSection(true);
  TableDemos->setSelectionBehavior(QAbstractItemView::SelectRows);
  TableDemos->setSelectionMode(QAbstractItemView::ExtendedSelection);
  TableDemos->setEditTriggers(QAbstractItemView::NoEditTriggers);
  TableDemos->setWordWrap(false);
  TableDemos->setMaximumHeight(110);
  TableDemos->setStatusTip(QStringLiteral("Recordings that no stored match claims"));
  TableDemos->addAction(ActionWatch);
  TableDemos->installEventFilter(this);
  TableDemos->setContextMenuPolicy(Qt::ActionsContextMenu);
  // Under the count of the demos, itself under the matches.
  FLayout->insertWidget(FLayout->indexOf(LabelDemos) + 1, TableDemos, 1);
  // These rows have no match behind them and so no scoreboard to open; a double-click plays the
  // demo instead.
  connect(TableDemos, &QTableWidget::doubleClicked, this, &TResultsPage::Watch);
  // One table's selection at a time: "Watch" plays what was chosen last.
  connect(TableMatches->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
    // The test keeps the two handlers from undoing each other. Selecting a match clears
    // TableDemos, whose handler then finds its own selection empty, leaves TableMatches alone and
    // merely updates the buttons.
    if (TableMatches->selectionModel()->hasSelection()) TableDemos->clearSelection();
    SelectionChanged();
  });
  connect(TableDemos->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
    if (TableDemos->selectionModel()->hasSelection()) TableMatches->clearSelection();
    SelectionChanged();
  });
  // Fills the new table from the FView that an earlier Show() may have left; ShowRecords() and
  // ShowPlaces() below do the same for their widgets.
  ShowDemos();

  FRecordTable = new TBotRecords(this);
  FRecordTable->setFixedWidth(300);
  FLower->addWidget(FRecordTable);
  ShowRecords();

  FChart = new TPlacesChart(this);
  FLower->addWidget(FChart, 1);
  // The page is already being shown, and Qt wants children added that late to be shown explicitly.
  // TableDemos is not among them, because ShowDemos() shows or hides it by whether it has rows.
  TableMatches->show();
  FRecordTable->show();
  FChart->show();
  ShowPlaces();
}

void TResultsPage::ShowRecords() {
  // A null pointer tells the table that there are no ratings yet; otherwise it points at the value
  // inside FView.
  if (FRecordTable) FRecordTable->setRecords(FRecords, FView.ratings ? &*FView.ratings : nullptr);
}

void TResultsPage::ShowPlaces() {
  // Show() calls this before the chart exists too; the members keep the data until BuildViews()
  // calls again.
  if (!FChart) return;
  const int n = int(FPlaces.size());
  FChart->setPlaces(FPlaces, FMostPlayers, FRatingPoints,
                    n == 0 ? QStringLiteral("Place and rating in your last matches")
                           : QStringLiteral("Place and rating in your last %1 match%2")
                                 .arg(n)
                                 .arg(n == 1 ? "" : "es"));
}

// Replaces everything the page shows. The selection has to be read before FView is overwritten,
// because its row numbers are looked up in the old history and the old links.
void TResultsPage::Show(View view) {
  // The selection is kept across the refresh.
  const Selection kept = selection();
  FView = std::move(view);
  const std::vector<Results::Match>& matches = FView.history.matches;
  // The catalogue's title is optional twice over: the function may be unset, and it may return an
  // empty text. In both cases the map's own name is shown.
  const auto title = [&](const std::string& map) {
    if (FView.mapTitle) {
      const QString shown = FView.mapTitle(map);
      if (!shown.isEmpty()) return shown;
    }
    return displayText(map);
  };

  std::vector<TMatchesModel::Row> rows;
  rows.reserve(matches.size());
  // The chart's points, newest first as the matches come.
  std::vector<int> places;
  std::vector<QDateTime> placesPlayed;
  // Starts at 1, so the chart is never given a player count of 0, even without matches.
  int mostPlayers = 1;
  for (const Results::Match& match : matches) {
    TMatchesModel::Row row;
    row.date = dateText(match.played);
    // The row is appended at the end of the loop, so rows.size() is still the position of the
    // current match here.
    if (const int demo = demoOfMatch(FView, int(rows.size())); demo >= 0)
      row.demo = sizeText(FView.demos.demos[std::size_t(demo)].size);
    row.map = title(match.map);
    row.rules = Results::rulesName(match.gametype, match.mod);
    row.winner = Results::winnerText(match);
    const int me = Results::playerIndex(match, FView.player);
    // A match the player is not in keeps its place and score blank and takes no room in the chart.
    // The chart thus covers the first kChartMatches matches with the player, not the first ones of
    // the history.
    if (me >= 0) {
      const int place = Results::placeOf(match, me);
      row.place = QString::number(place);
      row.score = QString::number(match.players[std::size_t(me)].score);
      if (int(places.size()) < kChartMatches) {
        places.push_back(place);
        // Pushed together with the place, so that x in ratingPoints() and the chart's places count
        // the same matches.
        placesPlayed.push_back(match.played);
        mostPlayers = std::max(mostPlayers, int(match.players.size()));
      }
    }
    rows.push_back(std::move(row));
  }
  MatchesModel->setRows(std::move(rows));

  FRecords = Results::records(matches, FView.player);
  ShowRecords();

  // Kept in members because the chart may not exist yet; ShowPlaces() reads them again once it
  // does.
  FPlaces = std::move(places);
  FMostPlayers = mostPlayers;
  FRatingPoints = FView.ratings ? ratingPoints(placesPlayed, FView.ratings->playerOverTime)
                                : QList<QPointF>();
  ShowPlaces();

  QStringList text = FView.lines;
  // Both texts are put in front, the later one ahead of the earlier, so the label reads: empty
  // text, problem, lines of the reading.
  if (!FView.history.problem.isEmpty()) text.prepend(FView.history.problem);
  if (matches.empty() && !FView.emptyText.isEmpty()) text.prepend(FView.emptyText);
  LabelResults->setText(text.join(QLatin1Char('\n')));
  LabelResults->setVisible(!text.isEmpty());
  ButtonClearResults->setEnabled(!matches.empty());

  const std::vector<Results::Demo>& demos = FView.demos.demos;
  // totalSize() takes a list of positions, so the total of all demos needs the full list 0, 1, 2
  // and so on.
  std::vector<int> all(demos.size());
  for (std::size_t i = 0; i < all.size(); ++i) all[i] = int(i);
  // One demo of 12,300,000 bytes reads "Demos: 1 file, 12.3 MB".
  QString count = QStringLiteral("Demos: %1 file%2, %3")
                      .arg(demos.size())
                      .arg(demos.size() == 1 ? "" : "s")
                      .arg(sizeText(Results::totalSize(demos, all)));
  if (!FView.links.unmatched.empty())
    count += QStringLiteral("; %1 not matched to a stored match").arg(FView.links.unmatched.size());
  LabelDemos->setText(count);
  LabelDemos->setVisible(!demos.empty());
  ButtonDeleteDemos->setEnabled(!demos.empty());
  // The table must hold the new rows before select() marks any, as select() finds them by their
  // position in the new links.
  ShowDemos();
  select(kept);
}

TResultsPage::Selection TResultsPage::selection() const {
  // Ids and paths are kept instead of row numbers: a new match at the top moves each older one
  // down a row, and the selection would slip to its neighbour.
  Selection kept;
  for (int row : selectedRows(TableMatches))
    if (std::size_t(row) < FView.history.matches.size())
      kept.matches.insert(FView.history.matches[std::size_t(row)].id);
  for (int row : selectedRows(TableDemos))
    if (const int demo = unmatchedDemo(FView, row); demo >= 0)
      kept.demos.insert(FView.demos.demos[std::size_t(demo)].path);
  return kept;
}

void TResultsPage::select(const Selection& kept) {
  if (TableMatches) {
    const std::vector<Results::Match>& matches = FView.history.matches;
    QItemSelection rows;
    // What is no longer in the history or among the unmatched demos finds no row and simply drops
    // out of the selection.
    for (std::size_t i = 0; i < matches.size(); ++i)
      if (kept.matches.count(matches[i].id))
        rows.select(MatchesModel->index(int(i), 0), MatchesModel->index(int(i), kColumns - 1));
    // All rows go in with one call, so the handler runs once at most; with nothing kept, the empty
    // range clears the table.
    TableMatches->selectionModel()->select(rows, QItemSelectionModel::ClearAndSelect);
    for (std::size_t row = 0; row < FView.links.unmatched.size(); ++row)
      if (const int demo = unmatchedDemo(FView, int(row));
          demo >= 0 && kept.demos.count(FView.demos.demos[std::size_t(demo)].path))
        TableDemos->selectionModel()->select(
            TableDemos->model()->index(int(row), 0),
            QItemSelectionModel::Select | QItemSelectionModel::Rows);
  }
  // Called even when no table has sent a signal: the reset of the model is silent, and a match
  // that stays selected may have gained or lost its demo.
  SelectionChanged();
}

void TResultsPage::ShowDemos() {
  if (!TableDemos) return;
  const std::vector<int>& unmatched = FView.links.unmatched;
  // Otherwise the selection would stay on row numbers that are about to show other demos.
  TableDemos->clearSelection();
  TableDemos->setRowCount(int(unmatched.size()));
  for (std::size_t row = 0; row < unmatched.size(); ++row) {
    const int demo = unmatchedDemo(FView, int(row));
    // A bad link leaves an empty row instead of being skipped, since unmatchedDemo() needs row
    // numbers to equal positions in links.unmatched.
    if (demo < 0) continue;
    const Results::Demo& d = FView.demos.demos[std::size_t(demo)];
    QString recorded = d.what.recorded.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!d.mod.isEmpty()) recorded += QStringLiteral(" (%1)").arg(d.mod);
    TableDemos->setItem(int(row), 0, tableCell(recorded));
    TableDemos->setItem(int(row), 1, tableCell(displayText(d.what.map)));
    TableDemos->setItem(int(row), 2, tableCell(sizeText(d.size), true));
    // Needs the item set in column 0 above; item() is null for a cell without one.
    TableDemos->item(int(row), 0)->setToolTip(d.name);
  }
  // No taller than its rows, so that the record and the chart keep the room.
  TableDemos->setMaximumHeight(std::min(110, TableDemos->horizontalHeader()->sizeHint().height() +
                                                 18 * int(unmatched.size()) +
                                                 2 * TableDemos->frameWidth()));
  TableDemos->setVisible(!unmatched.empty());
}

int TResultsPage::chosenDemo() const {
  const std::vector<int> matches = selectedRows(TableMatches);
  const std::vector<int> unmatched = selectedRows(TableDemos);
  // Exactly one row in both tables together counts. Two matches, or one match without a demo, give
  // -1 and so turn "Watch" off.
  if (matches.size() == 1 && unmatched.empty()) return demoOfMatch(FView, matches.front());
  if (unmatched.size() == 1 && matches.empty()) return unmatchedDemo(FView, unmatched.front());
  return -1;
}

std::vector<int> TResultsPage::selectedDemos() const {
  std::vector<int> out;
  for (int row : selectedRows(TableMatches))
    if (const int demo = demoOfMatch(FView, row); demo >= 0) out.push_back(demo);
  for (int row : selectedRows(TableDemos))
    if (const int demo = unmatchedDemo(FView, row); demo >= 0) out.push_back(demo);
  // Two selected matches may be linked to the same demo, which must be listed once: {4, 1, 4}
  // becomes {1, 4}. The sort is needed because unique() drops neighbouring repeats only.
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

void TResultsPage::SelectionChanged() {
  const bool watch = chosenDemo() >= 0;
  ButtonWatch->setEnabled(watch);
  ActionWatch->setEnabled(watch);
}

void TResultsPage::Watch() {
  // Looked up again here because Enter and a double-click arrive without passing the disabled
  // button or action.
  if (const int demo = chosenDemo(); demo >= 0) emit watchDemo(FView.demos.demos[std::size_t(demo)]);
}

QString TResultsPage::sizeText(qint64 bytes) {
  // Small sizes are shown exactly. This return also means the loop below runs at least once for
  // what remains, so unit is 0 or more when it indexes units.
  if (bytes < 1000) return QStringLiteral("%1 byte%2").arg(bytes).arg(bytes == 1 ? "" : "s");
  static const char* const units[] = {"kB", "MB", "GB", "TB"};
  double value = static_cast<double>(bytes);
  int unit = -1;
  // Up to the unit that shows it under 1,000 once rounded.
  while (value >= 999.5 && unit < 3) {
    value /= 1000;
    ++unit;
  }
  // One decimal up to the point where it would round to 100.0: 99.94 gives "99.9", 99.96 gives
  // "100". For 999,600 bytes the loop goes from 999.6 kB on to 0.9996 MB, shown as "1.0 MB" and
  // not as "1000 kB".
  const QString number =
      value < 99.95 ? QString::number(value, 'f', 1) : QString::number(qRound64(value));
  return number + QLatin1Char(' ') + QLatin1String(units[unit]);
}

std::optional<TResultsPage::DeleteChoice> TResultsPage::AskDeleteDemos() {
  const bool anySelected = !selectedDemos().empty();
  QDialog dialog(this);
  dialog.setObjectName(QStringLiteral("DialogDeleteDemos"));
  dialog.setWindowTitle(QStringLiteral("Delete demos"));
  auto* layout = new QVBoxLayout(&dialog);
  // Both radio buttons have the dialog as parent, which makes them exclude each other although
  // they sit in different layouts.
  auto* selection = new QRadioButton(QStringLiteral("The demos of the selected matches"), &dialog);
  selection->setObjectName(QStringLiteral("RadioDeleteSelected"));
  selection->setEnabled(anySelected);
  layout->addWidget(selection);
  auto* olderRow = new QHBoxLayout;
  auto* older = new QRadioButton(QStringLiteral("All demos older than"), &dialog);
  older->setObjectName(QStringLiteral("RadioDeleteOlder"));
  olderRow->addWidget(older);
  auto* days = new QSpinBox(&dialog);
  days->setObjectName(QStringLiteral("SpinDeleteDays"));
  days->setRange(0, 36500);
  // The default comes from DeleteChoice, so the header is the one place to change it.
  days->setValue(DeleteChoice().days);
  days->setSuffix(QStringLiteral(" days"));
  olderRow->addWidget(days);
  olderRow->addStretch(1);
  layout->addLayout(olderRow);
  (anySelected ? selection : older)->setChecked(true);
  // Changing the number picks the option it belongs to. The connection is made after setValue(),
  // or the initial value would already switch the choice.
  connect(days, &QSpinBox::valueChanged, older, [older] { older->setChecked(true); });
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Delete…"));
  connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  layout->addWidget(buttons);
  if (Dialogs::exec(&dialog) != QDialog::Accepted) return std::nullopt;
  DeleteChoice choice;
  choice.selection = selection->isChecked();
  // Filled in for either choice; it has a meaning just when selection is false.
  choice.days = days->value();
  return choice;
}

void TResultsPage::ShowScoreboard(int row) {
  if (row < 0 || std::size_t(row) >= FView.history.matches.size()) return;
  // A reference into FView, which a Show() during the dialog replaces, so it must not be used once
  // the dialog has run.
  const Results::Match& match = FView.history.matches[std::size_t(row)];
  QDialog dialog(this);
  dialog.setObjectName(QStringLiteral("DialogScoreboard"));
  // The map's title is taken from the model, so it is the same as in the table row.
  dialog.setWindowTitle(QStringLiteral("%1 — %2").arg(
      MatchesModel->data(MatchesModel->index(row, 1)).toString(), dateText(match.played)));
  auto* layout = new QVBoxLayout(&dialog);
  // The rules, the end reason as the game writes it ("Fraglimit hit.") with
  // one period after it, and the winner; the reason and the names are the
  // log's text, shown as text.
  QString summary = Results::rulesName(match.gametype, match.mod);
  const QString reason = displayText(match.reason).trimmed();
  if (!reason.isEmpty()) summary += QStringLiteral(", ") + reason;
  // A reason such as "Fraglimit hit." brings its own period; without a reason the period follows
  // the rules.
  if (!summary.endsWith(QLatin1Char('.'))) summary += QLatin1Char('.');
  if (const QString winner = Results::winnerText(match); !winner.isEmpty())
    summary += QLatin1Char(' ') + winner;
  auto* about = new QLabel(summary, &dialog);
  about->setObjectName(QStringLiteral("LabelScoreboard"));
  about->setTextFormat(Qt::PlainText);
  layout->addWidget(about);
  auto* table = new QTableWidget(int(match.players.size()), 4, &dialog);
  table->setObjectName(QStringLiteral("TableScoreboard"));
  table->setHorizontalHeaderLabels({QStringLiteral("Place"), QStringLiteral("Player"),
                                    QStringLiteral("Score"), QStringLiteral("Side")});
  table->verticalHeader()->hide();
  table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  for (std::size_t i = 0; i < match.players.size(); ++i) {
    const GameLog::Player& p = match.players[i];
    const int r = int(i);
    // The place is computed as it is for the table of matches, not taken from the row number.
    table->setItem(r, 0, tableCell(QString::number(Results::placeOf(match, r)), true));
    QString name = displayText(GameLog::plainName(p.name));
    if (p.bot) name += QStringLiteral(" (bot)");
    table->setItem(r, 1, tableCell(name));
    table->setItem(r, 2, tableCell(QString::number(p.score), true));
    table->setItem(r, 3, tableCell(sideText(p.team)));
  }
  table->resizeColumnsToContents();
  layout->addWidget(table);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, &dialog);
  // Close has the reject role, so this is the signal it sends.
  connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  // The match's recording, when it has one, is played once the dialog closes.
  // (A copy: the page may be shown afresh while the dialog is open.)
  const int demo = demoOfMatch(FView, row);
  const Results::Demo recording = demo >= 0 ? FView.demos.demos[std::size_t(demo)] : Results::Demo();
  bool watch = false;
  if (demo >= 0) {
    // A button with the action role does not close the dialog, so its handler calls accept()
    // itself. It sets watch by reference, which holds because the dialog ends before this method
    // does.
    QPushButton* button = buttons->addButton(QStringLiteral("Watch"), QDialogButtonBox::ActionRole);
    button->setObjectName(QStringLiteral("ButtonScoreboardWatch"));
    connect(button, &QPushButton::clicked, &dialog, [&dialog, &watch] {
      watch = true;
      dialog.accept();
    });
  }
  layout->addWidget(buttons);
  dialog.resize(360, 300);
  Dialogs::exec(&dialog);
  if (watch) emit watchDemo(recording);
}
