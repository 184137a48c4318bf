// SPDX-License-Identifier: MIT
#include "ui/ResultsControl.h"

#include <QDir>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QtConcurrent>

#include "platform/Platform.h"
#include "script/CommandLine.h"
#include "ui/Caption.h"
#include "ui/Dialogs.h"
#include "ui/GameStart.h"
#include "ui/Guard.h"
#include "ui/ResultsPage.h"

namespace {

// How often the logs are looked at while the window is open.
constexpr int kResultsCheckMs = 2000;

}  // namespace

TResultsControl::TResultsControl(QWidget* tab, QTabWidget* pages, Sources sources,
                                 QWidget* window)
    : QObject(window), FPages(pages), FSources(std::move(sources)), FWindow(window) {
  auto* layout = new QVBoxLayout(tab);
  layout->setContentsMargins(0, 0, 0, 0);
  FPage = new TResultsPage(tab);
  layout->addWidget(FPage);
  connect(FPage, &TResultsPage::clearClicked, this, [this] { FSources.guard([this] { clearHistory(); }); });
  connect(FPage, &TResultsPage::watchDemo, this,
          [this](const Results::Demo& demo) { FSources.guard([this, demo] { watch(demo); }); });
  connect(FPage, &TResultsPage::deleteDemosClicked, this,
          [this] { FSources.guard([this] { deleteDemos(); }); });
  FJob = new QFutureWatcher<TResultsReading>(this);
  connect(FJob, &QFutureWatcher<TResultsReading>::finished, this,
          [this] { FSources.guard([this] { readingDone(); }); });
  FTimer = new QTimer(this);
  FTimer->setInterval(kResultsCheckMs);
  connect(FTimer, &QTimer::timeout, this, [this] { FSources.guard([this] { check(); }); });
  connect(FPages, &QTabWidget::currentChanged, this, [this](int) {
    if (FPages->currentWidget() == FPage->parentWidget()) FSources.guard([this] { show(); });
  });
}

TResultsControl::~TResultsControl() {
  // A reading of the logs that still runs is given up: it ends within a
  // piece of a log, leaving no lock or journal behind.
  cancel();
}

void TResultsControl::firstLook() {
  if (!FStarted && FTimer->isActive()) read();
}

QString TResultsControl::database() const {
  const QString folder = Platform::dataFolder();
  return folder.isEmpty() ? QString() : Results::databasePath(folder);
}

void TResultsControl::start() { FTimer->start(); }

void TResultsControl::check() {
  const QString stamp = Results::logsStamp(
      Results::logsOf(FSources.baseFolder(), FSources.mod().trimmed()));
  if (!FStarted || stamp != FStamp || FResults.reading.again()) read();
}

void TResultsControl::read() {
  FStarted = true;
  if (FJob->isRunning()) {
    FAgain = true;
    return;
  }
  FAgain = false;
  const QString database = this->database();
  const QString base = FSources.baseFolder();
  const QString mod = FSources.mod().trimmed();
  const std::string player = GameLog::plainName(FSources.player());
  FStamp = Results::logsStamp(Results::logsOf(base, mod));
  if (database.isEmpty()) {
    FResults = Results::Update();
    FRatings = Results::rate({}, player);
    FRatedPlayer = player;
    FRated = true;
    FDemos = Results::findDemos(base, mod);
    FDemoLinks = Results::linkDemos(FResults.history.matches, FDemos.demos);
    show();
    return;
  }
  auto cancel = std::make_shared<std::atomic<bool>>(false);
  FCancel = cancel;
  FStale = false;
  FPending = true;
  FJob->setFuture(QtConcurrent::run([database, base, mod, player, cancel, looked = FDemosLooked] {
    TResultsReading out;
    Results::Options options;
    options.cancelled = [cancel] { return cancel->load(); };
    out.update = Results::update(database, base, mod, options);
    // Rated with the reading: 10,000 matches take some 15 ms.
    out.ratings = Results::rate(out.update.history.matches, player, TResultsPage::kChartMatches);
    out.ratedPlayer = player;
    // The folder's entries and their sizes only: no file is opened.
    out.demos = Results::findDemos(base, mod);
    out.links = Results::linkDemos(out.update.history.matches, out.demos.demos);
    out.demosLooked = looked;
    return out;
  }));
}

void TResultsControl::cancel() {
  if (!FJob->isRunning()) return;
  FCancel->store(true);
  FJob->waitForFinished();
}

void TResultsControl::readingDone() {
  FPending = false;
  TResultsReading result = FJob->result();
  Results::Update& update = result.update;
  if (update.reading.cancelled || FStale) {
    // Given up, or begun before the history was cleared: read again.
    read();
    return;
  }
  FDemoLines.clear();
  // Demos looked for before they were looked for again on the window's
  // thread (after a deletion) are older than those found then, which stay.
  const bool demosFresh = result.demosLooked == FDemosLooked;
  if (demosFresh) FDemos = std::move(result.demos);
  // A database locked by another program shows the matches read before, and
  // their ratings.
  if (update.history.locked) {
    update.history.matches = std::move(FResults.history.matches);
  } else {
    FRatings = std::move(result.ratings);
    FRatedPlayer = std::move(result.ratedPlayer);
    FRated = true;
  }
  FDemoLinks = !update.history.locked && demosFresh
                   ? std::move(result.links)
                   : Results::linkDemos(update.history.matches, FDemos.demos);
  FResults = std::move(update);
  ++FReadings;
  show();
  if (FAgain) read();
}

void TResultsControl::show() {
  // Ratings for another player, or of a history since cleared, are made
  // again with a reading; meanwhile the page shows none. (One under way is
  // checked again when it ends; with no database the reading shows the page.)
  if ((!FRated || FRatedPlayer != GameLog::plainName(FSources.player())) && FStarted && !FPending) {
    read();
    if (!FPending) return;
  }
  TResultsPage::View view;
  view.history = FResults.history;
  view.player = GameLog::plainName(FSources.player());
  view.mapTitle = FSources.mapTitle;
  view.lines = FResults.logs.lines + FResults.reading.lines + FDemos.lines + FDemoLines;
  view.demos = FDemos;
  view.links = FDemoLinks;
  if (FRated && FRatedPlayer == view.player) view.ratings = FRatings;
  const QString database = this->database();
  if (database.isEmpty()) {
    view.emptyText = QStringLiteral("The history of matches cannot be kept: %1")
                         .arg(Platform::homeProblem());
  } else if (!FResults.logs.noLog.isEmpty()) {
    // Said also above the matches of earlier logs.
    view.lines.prepend(
        QStringLiteral("The game keeps no log, so its matches cannot be listed here: its "
                       "setting g_log is empty in %1. To keep one, type \\seta g_log games.log "
                       "in the game's console; the log starts with the next map.")
            .arg(QDir::toNativeSeparators(FResults.logs.noLog)));
  } else {
    QStringList paths;
    for (const Results::Log& log : FResults.logs.logs)
      paths << QDir::toNativeSeparators(log.path);
    view.emptyText =
        QStringLiteral("No match yet. Play a cycle with \"Create & run Q3A\": every match that "
                       "ends is read from the game's log (%1) and listed here.")
            .arg(paths.isEmpty() ? QStringLiteral("games.log in the base folder")
                                 : paths.join(QStringLiteral(", ")));
  }
  FPage->Show(std::move(view));
}

void TResultsControl::clearHistory() {
  const int count = int(FResults.history.matches.size());
  if (count == 0) return;
  const int answer = Dialogs::message(
      FWindow, Dialogs::Icon::Warning, programCaption(),
      QStringLiteral("Clear the history of %1 match%2? The matches already read from the game's "
                     "log are not read again.")
          .arg(count)
          .arg(count == 1 ? "" : "es"),
      Dialogs::Yes | Dialogs::No, Dialogs::No);
  if (answer != Dialogs::Yes) return;
  // A reading under way, or ended but not shown yet, would show the matches
  // of before: it is given up and begun again.
  if (FPending) {
    cancel();
    FStale = true;
  }
  const QString failure = Results::clear(database());
  if (!failure.isEmpty()) Dialogs::message(FWindow, Dialogs::Icon::Warning, programCaption(), failure);
  FResults.history = Results::load(database());
  FRated = false;
  FDemoLinks = Results::linkDemos(FResults.history.matches, FDemos.demos);
  show();
}

void TResultsControl::watch(const Results::Demo& demo) {
  const QString shownName = QDir::toNativeSeparators(demo.path);
  // The demo's name and its mod folder's go to the console as one word each.
  QString problem = Results::demoNameProblem(demo.name);
  if (problem.isEmpty() && !demo.mod.isEmpty())
    if (const QString modProblem = Results::demoNameProblem(demo.mod); !modProblem.isEmpty())
      problem = QStringLiteral("its mod folder's name cannot be passed to the game: ") + modProblem;
  if (!problem.isEmpty()) {
    Dialogs::message(FWindow, Dialogs::Icon::Warning, programCaption(),
                     QStringLiteral("The demo \"%1\" cannot be played: %2").arg(shownName, problem));
    return;
  }
  if (!QFileInfo(demo.path).isFile()) {
    Dialogs::message(FWindow, Dialogs::Icon::Warning, programCaption(),
                     QStringLiteral("The demo \"%1\" is gone: it was moved or deleted.")
                         .arg(shownName));
    refreshDemos();
    return;
  }
  // Started as "Create & run Q3A" starts the game.
  startGame(FWindow, FSources.baseFolder(), FSources.gameProgram(),
            buildDemoCommandLine(demo.mod.toStdString(), demo.name.toStdString()),
            QStringLiteral("The demo was not played."));
}

void TResultsControl::deleteDemos() {
  if (FDemos.demos.empty()) return;
  const std::optional<TResultsPage::DeleteChoice> choice = FPage->AskDeleteDemos();
  if (!choice) return;
  // The page shows FDemos, so its selection indexes them; the demos chosen
  // are copied, as a reading may end while the question is open.
  const std::vector<int> which =
      choice->selection
          ? FPage->selectedDemos()
          : Results::demosOlderThan(FDemos.demos, choice->days, QDateTime::currentDateTime());
  std::vector<Results::Demo> chosen;
  for (int i : which)
    if (i >= 0 && std::size_t(i) < FDemos.demos.size()) chosen.push_back(FDemos.demos[std::size_t(i)]);
  if (chosen.empty()) {
    Dialogs::message(FWindow, Dialogs::Icon::Information, programCaption(),
                     choice->selection
                         ? QStringLiteral("The selected matches have no demo.")
                         : QStringLiteral("No demo is older than %1 day%2.")
                               .arg(choice->days)
                               .arg(choice->days == 1 ? "" : "s"));
    return;
  }
  std::vector<int> all(chosen.size());
  for (std::size_t i = 0; i < all.size(); ++i) all[i] = int(i);
  const int answer = Dialogs::message(
      FWindow, Dialogs::Icon::Warning, programCaption(),
      QStringLiteral("Delete %1 demo%2 (%3)?")
          .arg(chosen.size())
          .arg(chosen.size() == 1 ? "" : "s")
          .arg(TResultsPage::sizeText(Results::totalSize(chosen, all))),
      Dialogs::Yes | Dialogs::No, Dialogs::No);
  if (answer != Dialogs::Yes) return;
  const QStringList failed = Results::deleteDemos(chosen, all);
  refreshDemos();
  FDemoLines = failed;
  show();
}

void TResultsControl::refreshDemos() {
  ++FDemosLooked;
  FDemos = Results::findDemos(FSources.baseFolder(), FSources.mod().trimmed());
  FDemoLinks = Results::linkDemos(FResults.history.matches, FDemos.demos);
  FDemoLines.clear();
  show();
}

bool TResultsControl::readingRuns() const { return FJob->isRunning(); }
