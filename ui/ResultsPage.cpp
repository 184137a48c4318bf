// SPDX-License-Identifier: MIT
#include "ui/ResultsPage.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "text/Text.h"
#include "ui/Dialogs.h"

namespace {

// How many of the player's last matches the chart shows.
constexpr int kChartMatches = 50;

QString dateText(const QDateTime& played) {
  return played.isValid() ? played.toString(QStringLiteral("yyyy-MM-dd HH:mm")) : QString();
}

QString sideText(int team) {
  switch (team) {
    case GameLog::Red: return QStringLiteral("Red");
    case GameLog::Blue: return QStringLiteral("Blue");
    case GameLog::Spectator: return QStringLiteral("Spectator");
    default: return QString();
  }
}

QTableWidgetItem* cell(const QString& text, bool number = false) {
  auto* item = new QTableWidgetItem(text);
  item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
  if (number) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return item;
}

}  // namespace

void TMatchesModel::setRows(std::vector<Row> rows) {
  beginResetModel();
  FRows = std::move(rows);
  endResetModel();
}

int TMatchesModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : int(FRows.size());
}

int TMatchesModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 6; }

QVariant TMatchesModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || std::size_t(index.row()) >= FRows.size()) return {};
  const Row& row = FRows[std::size_t(index.row())];
  if (role == Qt::TextAlignmentRole && index.column() >= 4)
    return QVariant(Qt::AlignRight | Qt::AlignVCenter);
  if (role != Qt::DisplayRole) return {};
  switch (index.column()) {
    case 0: return row.date;
    case 1: return row.map;
    case 2: return row.rules;
    case 3: return row.winner;
    case 4: return row.place;
    default: return row.score;
  }
}

QVariant TMatchesModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  static const char* const names[] = {"Date", "Map", "Rules", "Winner", "Place", "Score"};
  return section >= 0 && section < 6 ? QString::fromLatin1(names[section]) : QVariant();
}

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
  // The tables of matches and of bots, and the chart, come here when the
  // page is first shown (BuildViews).
  FLayout = layout;
  FLower = new QHBoxLayout;
  FLower->setSpacing(4);
  layout->addLayout(FLower, 2);

  auto* bottom = new QHBoxLayout;
  bottom->addStretch(1);
  ButtonClearResults = new QPushButton(QStringLiteral("Clear…"), this);
  ButtonClearResults->setObjectName(QStringLiteral("ButtonClearResults"));
  ButtonClearResults->setAutoDefault(false);
  ButtonClearResults->setStatusTip(QStringLiteral("Empty the history of matches"));
  bottom->addWidget(ButtonClearResults);
  layout->addLayout(bottom);
  connect(ButtonClearResults, &QPushButton::clicked, this, &TResultsPage::clearClicked);
}

void TResultsPage::showEvent(QShowEvent* event) {
  BuildViews();
  QWidget::showEvent(event);
}

void TResultsPage::BuildViews() {
  if (TableMatches) return;
  TableMatches = new QTableView(this);
  TableMatches->setObjectName(QStringLiteral("TableMatches"));
  TableMatches->setModel(MatchesModel);
  TableMatches->setSelectionBehavior(QAbstractItemView::SelectRows);
  TableMatches->setSelectionMode(QAbstractItemView::SingleSelection);
  TableMatches->setEditTriggers(QAbstractItemView::NoEditTriggers);
  TableMatches->verticalHeader()->hide();
  TableMatches->verticalHeader()->setDefaultSectionSize(18);
  TableMatches->setWordWrap(false);
  TableMatches->setStatusTip(QStringLiteral("Double-click a match for its scoreboard"));
  QHeaderView* header = TableMatches->horizontalHeader();
  header->setHighlightSections(false);
  const int widths[] = {100, 120, 100, 120, 40, 40};
  for (int c = 0; c < 6; ++c) header->resizeSection(c, widths[c]);
  header->setStretchLastSection(true);
  // Under the label of the reading's lines.
  FLayout->insertWidget(1, TableMatches, 3);
  connect(TableMatches, &QTableView::doubleClicked, this,
          [this](const QModelIndex& index) { ShowScoreboard(index.row()); });

  TableBots = new QTableWidget(0, 3, this);
  TableBots->setObjectName(QStringLiteral("TableBots"));
  TableBots->setHorizontalHeaderLabels(
      {QStringLiteral("Bot"), QStringLiteral("Matches"), QStringLiteral("You ahead")});
  TableBots->verticalHeader()->hide();
  TableBots->verticalHeader()->setDefaultSectionSize(18);
  TableBots->horizontalHeader()->setHighlightSections(false);
  TableBots->horizontalHeader()->resizeSection(0, 78);
  TableBots->horizontalHeader()->resizeSection(1, 52);
  TableBots->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  TableBots->horizontalHeader()->setStretchLastSection(true);
  TableBots->setEditTriggers(QAbstractItemView::NoEditTriggers);
  TableBots->setStatusTip(QStringLiteral("Matches played with each bot, and how often you ended "
                                         "with a higher score"));
  TableBots->setFixedWidth(236);
  FLower->addWidget(TableBots);
  ShowRecords();

  FChart = std::make_unique<TPlacesChart>(this);
  ChartPlaces = FChart->view();
  FLower->addWidget(ChartPlaces, 1);
  TableMatches->show();
  TableBots->show();
  ChartPlaces->show();
  ShowPlaces();
}

void TResultsPage::ShowRecords() {
  if (!TableBots) return;
  TableBots->setRowCount(int(FRecords.size()));
  for (std::size_t i = 0; i < FRecords.size(); ++i) {
    const Results::Record& r = FRecords[i];
    const int row = int(i);
    TableBots->setItem(row, 0, cell(displayText(r.bot)));
    TableBots->setItem(row, 1, cell(QString::number(r.together), true));
    TableBots->setItem(row, 2,
                       cell(QStringLiteral("%1 (%2%)").arg(r.ahead).arg(
                                (r.ahead * 100 + r.together / 2) / std::max(1, r.together)),
                            true));
  }
}

void TResultsPage::ShowPlaces() {
  if (!FChart) return;
  const int n = int(FPlaces.size());
  FChart->setPlaces(FPlaces, FMostPlayers,
                    n == 0 ? QStringLiteral("Your place in your last matches")
                           : QStringLiteral("Your place in your last %1 match%2")
                                 .arg(n)
                                 .arg(n == 1 ? "" : "es"));
}

void TResultsPage::Show(View view) {
  FView = std::move(view);
  const std::vector<Results::Match>& matches = FView.history.matches;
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
  int mostPlayers = 1;
  for (const Results::Match& match : matches) {
    TMatchesModel::Row row;
    row.date = dateText(match.played);
    row.map = title(match.map);
    row.rules = Results::rulesName(match.gametype, match.mod);
    row.winner = Results::winnerText(match);
    const int me = Results::playerIndex(match, FView.player);
    if (me >= 0) {
      const int place = Results::placeOf(match, me);
      row.place = QString::number(place);
      row.score = QString::number(match.players[std::size_t(me)].score);
      if (int(places.size()) < kChartMatches) {
        places.push_back(place);
        mostPlayers = std::max(mostPlayers, int(match.players.size()));
      }
    }
    rows.push_back(std::move(row));
  }
  MatchesModel->setRows(std::move(rows));

  FRecords = Results::records(matches, FView.player);
  ShowRecords();

  FPlaces = std::move(places);
  FMostPlayers = mostPlayers;
  ShowPlaces();

  QStringList text = FView.lines;
  if (!FView.history.problem.isEmpty()) text.prepend(FView.history.problem);
  if (matches.empty() && !FView.emptyText.isEmpty()) text.prepend(FView.emptyText);
  LabelResults->setText(text.join(QLatin1Char('\n')));
  LabelResults->setVisible(!text.isEmpty());
  ButtonClearResults->setEnabled(!matches.empty());
}

void TResultsPage::ShowScoreboard(int row) {
  if (row < 0 || std::size_t(row) >= FView.history.matches.size()) return;
  const Results::Match& match = FView.history.matches[std::size_t(row)];
  QDialog dialog(this);
  dialog.setObjectName(QStringLiteral("DialogScoreboard"));
  dialog.setWindowTitle(QStringLiteral("%1 — %2").arg(
      MatchesModel->data(MatchesModel->index(row, 1)).toString(), dateText(match.played)));
  auto* layout = new QVBoxLayout(&dialog);
  // The rules, the end reason as the game writes it ("Fraglimit hit.") with
  // one period after it, and the winner; the reason and the names are the
  // log's text, shown as text.
  QString summary = Results::rulesName(match.gametype, match.mod);
  const QString reason = displayText(match.reason).trimmed();
  if (!reason.isEmpty()) summary += QStringLiteral(", ") + reason;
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
    table->setItem(r, 0, cell(QString::number(Results::placeOf(match, r)), true));
    QString name = displayText(GameLog::plainName(p.name));
    if (p.bot) name += QStringLiteral(" (bot)");
    table->setItem(r, 1, cell(name));
    table->setItem(r, 2, cell(QString::number(p.score), true));
    table->setItem(r, 3, cell(sideText(p.team)));
  }
  table->resizeColumnsToContents();
  layout->addWidget(table);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, &dialog);
  connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  layout->addWidget(buttons);
  dialog.resize(360, 300);
  Dialogs::exec(&dialog);
}
