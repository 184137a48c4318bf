// SPDX-License-Identifier: MIT
// The "Results" page seen from the window: the game's logs are read at
// start-up and whenever they change (the game writes a match's end when its
// map closes, and its last lines when it quits), off the window's thread; the
// page then shows the history kept in results.sqlite.
#include <QDir>
#include <QFutureWatcher>
#include <QLineEdit>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QtConcurrent>

#include "platform/Platform.h"
#include "results/Results.h"
#include "text/Text.h"
#include "ui/Caption.h"
#include "ui/Dialogs.h"
#include "ui/ResultsPage.h"
#include "ui/TForm1.h"
#include "ui/pages/OptionsPage.h"
#include "ui/pages/TeamModPage.h"

namespace {

// How often the logs are looked at while the window is open.
constexpr int kResultsCheckMs = 2000;

}  // namespace

void TForm1::BuildResultsPage(QWidget* page) {
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(0, 0, 0, 0);
  FResultsPage = new TResultsPage(page);
  layout->addWidget(FResultsPage);
  connect(FResultsPage, &TResultsPage::clearClicked, this,
          [this] { RunHandler([this] { ButtonClearResultsClick(); }); });
  FResultsJob = new QFutureWatcher<Results::Update>(this);
  connect(FResultsJob, &QFutureWatcher<Results::Update>::finished, this,
          [this] { RunHandler([this] { ResultsRead(); }); });
  FResultsTimer = new QTimer(this);
  FResultsTimer->setInterval(kResultsCheckMs);
  connect(FResultsTimer, &QTimer::timeout, this, [this] { RunHandler([this] { CheckResults(); }); });
  connect(PageControl1, &QTabWidget::currentChanged, this, [this](int) {
    if (PageControl1->currentWidget() == FResultsPage->parentWidget())
      RunHandler([this] { ShowResults(); });
  });
}

QString TForm1::ResultsDatabase() const {
  const QString folder = Platform::dataFolder();
  return folder.isEmpty() ? QString() : Results::databasePath(folder);
}

void TForm1::StartResults() { FResultsTimer->start(); }

void TForm1::CheckResults() {
  const QString stamp = Results::logsStamp(
      Results::logsOf(FOptions->baseFolder(), FTeamMod->fsGame().trimmed()));
  if (!FResultsStarted || stamp != FResultsStamp || FResults.reading.again()) ReadResults();
}

void TForm1::ReadResults() {
  FResultsStarted = true;
  if (FResultsJob->isRunning()) {
    FResultsAgain = true;
    return;
  }
  FResultsAgain = false;
  const QString database = ResultsDatabase();
  const QString base = FOptions->baseFolder();
  const QString mod = FTeamMod->fsGame().trimmed();
  FResultsStamp = Results::logsStamp(Results::logsOf(base, mod));
  if (database.isEmpty()) {
    FResults = Results::Update();
    ShowResults();
    return;
  }
  auto cancel = std::make_shared<std::atomic<bool>>(false);
  FResultsCancel = cancel;
  FResultsStale = false;
  FResultsPending = true;
  FResultsJob->setFuture(QtConcurrent::run([database, base, mod, cancel] {
    Results::Options options;
    options.cancelled = [cancel] { return cancel->load(); };
    return Results::update(database, base, mod, options);
  }));
}

void TForm1::CancelResults() {
  if (!FResultsJob->isRunning()) return;
  FResultsCancel->store(true);
  FResultsJob->waitForFinished();
}

void TForm1::ResultsRead() {
  FResultsPending = false;
  Results::Update update = FResultsJob->result();
  if (update.reading.cancelled || FResultsStale) {
    // Given up, or begun before the history was cleared: read again.
    ReadResults();
    return;
  }
  // A database locked by another program shows the matches read before.
  if (update.history.locked) update.history.matches = std::move(FResults.history.matches);
  FResults = std::move(update);
  ++FResultsReadings;
  ShowResults();
  if (FResultsAgain) ReadResults();
}

void TForm1::ShowResults() {
  TResultsPage::View view;
  view.history = FResults.history;
  view.player = GameLog::plainName(typedBytes(FOptions->playerName()));
  view.mapTitle = [this](const std::string& map) {
    const std::string title = FCatalogue.scriptTitle(map);
    return title.empty() ? QString() : displayText(title);
  };
  view.lines = FResults.logs.lines + FResults.reading.lines;
  const QString database = ResultsDatabase();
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
  FResultsPage->Show(std::move(view));
}

void TForm1::ButtonClearResultsClick() {
  const int count = int(FResults.history.matches.size());
  if (count == 0) return;
  const int answer = Dialogs::message(
      this, Dialogs::Icon::Warning, programCaption(),
      QStringLiteral("Clear the history of %1 match%2? The matches already read from the game's "
                     "log are not read again.")
          .arg(count)
          .arg(count == 1 ? "" : "es"),
      Dialogs::Yes | Dialogs::No, Dialogs::No);
  if (answer != Dialogs::Yes) return;
  // A reading under way, or ended but not shown yet, would show the matches
  // of before: it is given up and begun again.
  if (FResultsPending) {
    CancelResults();
    FResultsStale = true;
  }
  const QString failure = Results::clear(ResultsDatabase());
  if (!failure.isEmpty()) Dialogs::message(this, Dialogs::Icon::Warning, programCaption(), failure);
  FResults.history = Results::load(ResultsDatabase());
  ShowResults();
}

bool TForm1::readingRuns() const { return FResultsJob->isRunning(); }
