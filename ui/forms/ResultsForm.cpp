// SPDX-License-Identifier: MIT
// The "Results" page seen from the window: the game's logs are read at
// start-up and whenever they change (the game writes a match's end when its
// map closes, and its last lines when it quits), off the window's thread; the
// page then shows the history kept in results.sqlite, and the game's
// recordings of the matches (demos), found with each reading.
#include <QDir>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QLineEdit>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QtConcurrent>

#include "platform/Platform.h"
#include "results/Demos.h"
#include "results/Results.h"
#include "script/CommandLine.h"
#include "script/GameLaunch.h"
#include "text/Text.h"
#include "ui/Caption.h"
#include "ui/Dialogs.h"
#include "ui/Guard.h"
#include "ui/ResultsPage.h"
#include "ui/TForm1.h"
#include "ui/pages/OptionsPage.h"
#include "ui/pages/TeamModPage.h"

namespace {

// How often the logs are looked at while the window is open.
constexpr int kResultsCheckMs = 2000;

}  // namespace

// Builds the page and wires it up, but starts nothing: the timer stands still until StartResults.
// FResultsJob and FResultsTimer are created here, so this has to run before the methods that use
// them.
void TForm1::BuildResultsPage(QWidget* page) {
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(0, 0, 0, 0);
  FResultsPage = new TResultsPage(page);
  layout->addWidget(FResultsPage);
  connect(FResultsPage, &TResultsPage::clearClicked, this,
          [this] { RunHandler([this] { ButtonClearResultsClick(); }); });
  connect(FResultsPage, &TResultsPage::watchDemo, this,
          [this](const Results::Demo& demo) { RunHandler([this, demo] { WatchDemo(demo); }); });
  connect(FResultsPage, &TResultsPage::deleteDemosClicked, this,
          [this] { RunHandler([this] { ButtonDeleteDemosClick(); }); });
  FResultsJob = new QFutureWatcher<TResultsReading>(this);
  // The watcher belongs to the window, so ResultsRead runs on the window's thread and may change
  // the members that the worker leaves alone.
  connect(FResultsJob, &QFutureWatcher<TResultsReading>::finished, this,
          [this] { RunHandler([this] { ResultsRead(); }); });
  FResultsTimer = new QTimer(this);
  FResultsTimer->setInterval(kResultsCheckMs);
  connect(FResultsTimer, &QTimer::timeout, this, [this] { RunHandler([this] { CheckResults(); }); });
  connect(PageControl1, &QTabWidget::currentChanged, this, [this](int) {
    // FResultsPage sits inside the tab's own widget, so it is its parent that is compared with the
    // current tab. Coming to the tab redraws what is already held; it starts no reading.
    if (PageControl1->currentWidget() == FResultsPage->parentWidget())
      RunHandler([this] { ShowResults(); });
  });
}

// An empty result means that there is no data folder. ReadResults and ShowResults both test for it
// and then do without a database.
QString TForm1::ResultsDatabase() const {
  const QString folder = Platform::dataFolder();
  return folder.isEmpty() ? QString() : Results::databasePath(folder);
}

// The first check comes one interval later. It reads whatever the stamp says, since
// FResultsStarted is still false then.
void TForm1::StartResults() { FResultsTimer->start(); }

// Runs at each tick of the timer. The logs are read when none was read yet, when their stamp
// differs from the one kept by ReadResults, or when the last reading itself asks for another.
void TForm1::CheckResults() {
  const QString stamp = Results::logsStamp(
      Results::logsOf(FOptions->baseFolder(), FTeamMod->fsGame().trimmed()));
  if (!FResultsStarted || stamp != FResultsStamp || FResults.reading.again()) ReadResults();
}

// Starts a reading on a worker thread; ResultsRead takes over when it ends. One reading runs at a
// time: a call during a reading leaves a note in FResultsAgain, and ResultsRead then starts the
// next.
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
  // The stamp is taken before the logs are read. A log that grows during the reading then differs
  // from it at the next check and is read again; a stamp taken afterwards would hide those lines.
  FResultsStamp = Results::logsStamp(Results::logsOf(base, mod));
  // With nowhere to keep a history no job is started: the matches are left empty, while the demos
  // are still looked for, here on the window's thread.
  if (database.isEmpty()) {
    FResults = Results::Update();
    FDemos = Results::findDemos(base, mod);
    FDemoLinks = Results::linkDemos(FResults.history.matches, FDemos.demos);
    ShowResults();
    return;
  }
  // Each reading has a flag of its own, shared by the window and the worker, so it lives as long
  // as either needs it and cancelling one reading does not touch the next.
  auto cancel = std::make_shared<std::atomic<bool>>(false);
  FResultsCancel = cancel;
  FResultsStale = false;
  FResultsPending = true;
  // The worker gets copies of all it needs and touches no member of the window. FDemosLooked is
  // copied as it stands at the start, so that ResultsRead can tell whether the demos were looked
  // for again meanwhile.
  FResultsJob->setFuture(QtConcurrent::run([database, base, mod, cancel, looked = FDemosLooked] {
    TResultsReading out;
    Results::Options options;
    options.cancelled = [cancel] { return cancel->load(); };
    out.update = Results::update(database, base, mod, options);
    // The folder's entries and their sizes only: no file is opened.
    out.demos = Results::findDemos(base, mod);
    out.links = Results::linkDemos(out.update.history.matches, out.demos.demos);
    out.demosLooked = looked;
    return out;
  }));
}

// Blocks the window's thread until the worker has returned. The watcher's finished signal still
// comes later through the event loop, so FResultsPending stays true until ResultsRead runs.
void TForm1::CancelResults() {
  if (!FResultsJob->isRunning()) return;
  FResultsCancel->store(true);
  FResultsJob->waitForFinished();
}

// Takes a finished reading into the window's members and shows it. A reading that was cancelled or
// made stale is dropped whole, and a new one is started in its place.
void TForm1::ResultsRead() {
  FResultsPending = false;
  TResultsReading result = FResultsJob->result();
  Results::Update& update = result.update;
  if (update.reading.cancelled || FResultsStale) {
    // Given up, or begun before the history was cleared: read again.
    ReadResults();
    return;
  }
  // Messages about demos that could not be deleted last until the next reading is taken over.
  FDemoLines.clear();
  // Demos looked for before they were looked for again on the window's
  // thread (after a deletion) are older than those found then, which stay.
  const bool demosFresh = result.demosLooked == FDemosLooked;
  // If a reading began with FDemosLooked at 3 and a deletion has since made it 4, its list may
  // still name deleted demos, so FDemos is kept.
  if (demosFresh) FDemos = std::move(result.demos);
  // A database locked by another program shows the matches read before.
  if (update.history.locked) {
    // The old matches are moved out before FResults is overwritten below. The worker's links were
    // made for the matches it read itself, so they are made again for these.
    update.history.matches = std::move(FResults.history.matches);
    FDemoLinks = Results::linkDemos(update.history.matches, FDemos.demos);
  } else if (!demosFresh) {
    // The worker linked the matches to its own list of demos, which was not taken over.
    FDemoLinks = Results::linkDemos(update.history.matches, FDemos.demos);
  } else {
    FDemoLinks = std::move(result.links);
  }
  FResults = std::move(update);
  ++FResultsReadings;
  ShowResults();
  // Comes last, so the finished reading is on the page while the next one runs.
  if (FResultsAgain) ReadResults();
}

// Builds the whole view anew from the members and hands it to the page. It reads no log and no
// database, so it can be called after any change to FResults, FDemos, FDemoLinks or FDemoLines.
void TForm1::ShowResults() {
  TResultsPage::View view;
  view.history = FResults.history;
  view.player = GameLog::plainName(typedBytes(FOptions->playerName()));
  view.mapTitle = [this](const std::string& map) {
    const std::string title = FCatalogue.scriptTitle(map);
    // A map without a title in the catalogue gives a null string, which leaves the choice of what
    // to show to the page.
    return title.empty() ? QString() : displayText(title);
  };
  view.lines = FResults.logs.lines + FResults.reading.lines + FDemos.lines + FDemoLines;
  view.demos = FDemos;
  view.links = FDemoLinks;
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

// Clears the stored history once the user agrees, then shows what the database holds afterwards.
// With no match listed it does nothing and asks nothing.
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
    // The worker must have ended before the database is cleared, or it could write its matches
    // after the clearing. The stale mark covers a job that had already finished, whose result
    // would not say cancelled.
    CancelResults();
    FResultsStale = true;
  }
  const QString failure = Results::clear(ResultsDatabase());
  if (!failure.isEmpty()) Dialogs::message(this, Dialogs::Icon::Warning, programCaption(), failure);
  // Loaded again even when clearing failed, so the page shows what is really stored instead of an
  // empty list.
  FResults.history = Results::load(ResultsDatabase());
  FDemoLinks = Results::linkDemos(FResults.history.matches, FDemos.demos);
  ShowResults();
}

// Checks the names first, then that the file is there, and only then starts the game. A folder
// that cannot be entered is thrown as a TError; the other failures are told in a message.
void TForm1::WatchDemo(const Results::Demo& demo) {
  const QString shownName = QDir::toNativeSeparators(demo.path);
  // The demo's name and its mod folder's go to the console as one word each.
  QString problem = Results::demoNameProblem(demo.name);
  // A demo with an empty mod skips this check.
  if (problem.isEmpty() && !demo.mod.isEmpty())
    if (const QString modProblem = Results::demoNameProblem(demo.mod); !modProblem.isEmpty())
      problem = QStringLiteral("its mod folder's name cannot be passed to the game: ") + modProblem;
  if (!problem.isEmpty()) {
    Dialogs::message(this, Dialogs::Icon::Warning, programCaption(),
                     QStringLiteral("The demo \"%1\" cannot be played: %2").arg(shownName, problem));
    return;
  }
  if (!QFileInfo(demo.path).isFile()) {
    Dialogs::message(this, Dialogs::Icon::Warning, programCaption(),
                     QStringLiteral("The demo \"%1\" is gone: it was moved or deleted.")
                         .arg(shownName));
    // The list is out of date, so it is looked up again and the missing demo leaves the page.
    RefreshDemos();
    return;
  }
  // Started as "Create & run Q3A" starts the game.
  const QString program = FOptions->gameProgram().isEmpty() ? Platform::defaultGameProgram()
                                                               : FOptions->gameProgram();
  const std::string commandLine =
      buildDemoCommandLine(demo.mod.toStdString(), demo.name.toStdString());
  const GameLaunch launch =
      launchGame(FOptions->baseFolder(), Platform::separator(), program, commandLine);
  switch (launch.outcome) {
    case GameLaunch::Outcome::Started:
      break;
    case GameLaunch::Outcome::FolderNotEntered:
      throw TError(QStringLiteral("Cannot change to the folder \"") + launch.folder +
                   QStringLiteral("\": ") + launch.reason + QLatin1Char('.'));
    case GameLaunch::Outcome::ProgramMissing:
      Dialogs::message(this, Dialogs::Icon::Warning, programCaption(),
                       QStringLiteral("The game program \"") + launch.program +
                           QStringLiteral("\" was not found. The demo was not played."));
      break;
    case GameLaunch::Outcome::NotStarted:
      Dialogs::message(this, Dialogs::Icon::Warning, programCaption(),
                       QStringLiteral("The game program \"") + launch.program +
                           QStringLiteral("\" could not be started: ") + launch.reason);
      break;
  }
}

// Asks which demos to delete, by selection or by age, then asks again with their number and total
// size. Nothing is deleted before the second answer is Yes.
void TForm1::ButtonDeleteDemosClick() {
  if (FDemos.demos.empty()) return;
  const std::optional<TResultsPage::DeleteChoice> choice = FResultsPage->AskDeleteDemos();
  if (!choice) return;
  // The page shows FDemos, so its selection indexes them; the demos chosen
  // are copied, as a reading may end while the question is open.
  const std::vector<int> which =
      choice->selection
          ? FResultsPage->selectedDemos()
          : Results::demosOlderThan(FDemos.demos, choice->days, QDateTime::currentDateTime());
  std::vector<Results::Demo> chosen;
  for (int i : which)
    if (i >= 0 && std::size_t(i) < FDemos.demos.size()) chosen.push_back(FDemos.demos[std::size_t(i)]);
  if (chosen.empty()) {
    Dialogs::message(this, Dialogs::Icon::Information, programCaption(),
                     choice->selection
                         ? QStringLiteral("The selected matches have no demo.")
                         : QStringLiteral("No demo is older than %1 day%2.")
                               .arg(choice->days)
                               .arg(choice->days == 1 ? "" : "s"));
    return;
  }
  // The calls below take a list and indexes into it. All of the copied demos are meant, so three
  // chosen demos give 0, 1, 2.
  std::vector<int> all(chosen.size());
  for (std::size_t i = 0; i < all.size(); ++i) all[i] = int(i);
  const int answer = Dialogs::message(
      this, Dialogs::Icon::Warning, programCaption(),
      QStringLiteral("Delete %1 demo%2 (%3)?")
          .arg(chosen.size())
          .arg(chosen.size() == 1 ? "" : "s")
          .arg(TResultsPage::sizeText(Results::totalSize(chosen, all))),
      Dialogs::Yes | Dialogs::No, Dialogs::No);
  if (answer != Dialogs::Yes) return;
  const QStringList failed = Results::deleteDemos(chosen, all);
  RefreshDemos();
  // Set after RefreshDemos, which empties FDemoLines. The page is then shown a second time, now
  // with the failures.
  FDemoLines = failed;
  ShowResults();
}

void TForm1::RefreshDemos() {
  // Counted up so that a reading already under way is known to be older, and ResultsRead keeps the
  // list found here.
  ++FDemosLooked;
  FDemos = Results::findDemos(FOptions->baseFolder(), FTeamMod->fsGame().trimmed());
  FDemoLinks = Results::linkDemos(FResults.history.matches, FDemos.demos);
  FDemoLines.clear();
  ShowResults();
}

// Turns false as soon as the worker ends, which can be before ResultsRead has taken its result;
// FResultsPending covers that gap.
bool TForm1::readingRuns() const { return FResultsJob->isRunning(); }
