// SPDX-License-Identifier: MIT
// The "Results" page of the window: what it says with no match and with no
// log, the matches of the game's log with the player's place, the record
// against each bot and the chart, a match's scoreboard, a log that grows while
// the window is open, "Clear…", a database that cannot be read or that
// another program holds, the log's names shown as text, a log that is no
// file or is being read when the window closes, and the matches' demos:
// shown, watched and deleted.
#include <sys/stat.h>

#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTableView>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QtTest>

#include "tests/support/QtTestRun.h"
#include "tests/support/TestSupport.h"
#include "results/Ratings.h"
#include "ui/BotRecords.h"
#include "ui/ResultsControl.h"
#include "ui/Dialogs.h"
#include "ui/PlacesChart.h"
#include "ui/ResultsPage.h"

using namespace TestSupport;

namespace {

// The page's controls by the names a user or assistive technology knows;
// the tables and the chart are null until the page is first shown.
QLabel* statusLabel(const TResultsPage& page) { return control<QLabel>(page, "LabelResults"); }
QTableView* matchTable(const TResultsPage* page) {
  return page->findChild<QTableView*>(QStringLiteral("TableMatches"));
}
QTableWidget* botTable(const TResultsPage* page) {
  return page->findChild<QTableWidget*>(QStringLiteral("TableBots"));
}
QWidget* chartView(const TResultsPage* page) {
  return page->findChild<QWidget*>(QStringLiteral("ChartPlaces"));
}

QByteArray realLog() {
  QFile file(QStringLiteral(TARVENOL_RESULTS_DATA "/openarena-games.log"));
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A Free-for-all match of the player and two bots, as the game logs it, with
// the bots' skills.
QByteArray playerMatch(const QByteArray& map, const QByteArray& date, int me, int sarge, int major,
                       const QByteArray& sargeSkill = "4.00", const QByteArray& majorSkill = "4.00") {
  QList<QPair<int, QByteArray>> scores = {{me, "2 ^1Mar^7vok"}, {sarge, "0 Sarge"}, {major, "1 Major"}};
  std::stable_sort(scores.begin(), scores.end(), [](auto& a, auto& b) { return a.first > b.first; });
  QByteArray log = "  0:00 InitGame: \\g_gametype\\0\\mapname\\" + map + "\\g_timestamp\\" + date + "\n"
                   "  0:00 ClientUserinfoChanged: 0 n\\Sarge\\t\\0\\model\\sarge\\skill\\ " + sargeSkill + "\n"
                   "  0:00 ClientUserinfoChanged: 1 n\\Major\\t\\0\\model\\major\\skill\\ " + majorSkill + "\n"
                   "  0:05 ClientUserinfoChanged: 2 n\\^1Mar^7vok\\t\\0\\model\\sarge\\hc\\100\n"
                   "  5:00 Exit: Fraglimit hit.\n";
  for (const auto& s : scores)
    log += "  5:00 score: " + QByteArray::number(s.first) + "  ping: 0  client: " + s.second + "\n";
  return log + "  5:10 ShutdownGame:\n";
}

// Brings the "Results" page to the front, as a click on its tab does.
void showResultsTab(TForm1& w) {
  QTabWidget* pages = control<QTabWidget>(w, "PageControl1");
  for (int i = 0; i < pages->count(); ++i)
    if (pages->tabText(i) == QStringLiteral("Results")) return pages->setCurrentIndex(i);
  qFatal("no Results tab");
}

}  // namespace

class TestResultsPage : public QObject {
  Q_OBJECT
 private slots:
  void init() {
    FSandbox = std::make_unique<Sandbox>();
    QVERIFY(QDir().mkpath(FSandbox->file(QStringLiteral("game/baseoa"))));
    // A mod folder that the game made once, without a log.
    QVERIFY(QDir().mkpath(FSandbox->file(QStringLiteral("game/freeze"))));
  }
  void cleanup() { FSandbox.reset(); }
  void emptyPageSaysHowMatchesGetThere();
  void aLogTurnedOffIsSaid();
  void matchesOfTheLog();
  void ratingsOfThePlayerAndEachBotAtEachLevel();
  void anUnreadableDatabaseIsOneLine();
  void aLockedDatabaseIsTriedAgain();
  void namesFromTheLogAreText();
  void closingNeverWaitsOnAReading_data();
  void closingNeverWaitsOnAReading();
  void clearNeverWaitsOnAReading();
  void demosAreShownWatchedAndDeleted();
  void sizesAsShown();

 private:
  QString base() const { return FSandbox->file(QStringLiteral("game/baseoa")); }
  void writeLog(const QByteArray& bytes, QIODevice::OpenMode mode = QIODevice::WriteOnly) {
    QFile file(base() + QStringLiteral("/games.log"));
    QVERIFY(file.open(mode));
    file.write(bytes);
  }
  std::unique_ptr<TForm1> window(const QByteArray& options = QByteArray()) {
    FSandbox->writeIni("[Maps]\r\noa_dm1=\"OA DM 1\",1,0,1\r\n[Bots]\r\n[Options]\r\nbaseq3dir=" +
                       QFile::encodeName(base()) + "\r\nplayername=^1Mar^7vok\r\n" + options);
    FSandbox->writeJpeg(QStringLiteral("maps/oa_dm1.jpg"));
    // The first reading begins once the window is drawn.
    std::unique_ptr<TForm1> w = makeWindow();
    w->show();
    if (!QTest::qWaitForWindowExposed(w.get())) qWarning("the window was not exposed");
    return w;
  }
  static void waitForReading(TForm1& w, int readings = 1) {
    QTRY_VERIFY_WITH_TIMEOUT(w.resultsControl()->readings() >= readings, 15000);
  }
  // The window once its first reading is done, showing the Results page.
  std::unique_ptr<TForm1> resultsWindow(const QByteArray& options = QByteArray()) {
    std::unique_ptr<TForm1> w = window(options);
    waitForReading(*w);
    showResultsTab(*w);
    return w;
  }
  std::unique_ptr<Sandbox> FSandbox;
};

void TestResultsPage::emptyPageSaysHowMatchesGetThere() {
  auto w = window();
  {
    // A window not drawn yet has not begun to read the logs.
    const std::unique_ptr<TForm1> hidden = makeWindow();
    QCoreApplication::processEvents();
    QVERIFY(!hidden->resultsControl()->readingRuns());
    QCOMPARE(hidden->resultsControl()->readings(), 0);
  }
  waitForReading(*w);
  TResultsPage* page = w->results();
  QCOMPARE(page->matches()->rowCount(), 0);
  QVERIFY2(statusLabel(*page)->text().startsWith(QStringLiteral("No match yet.")),
           qPrintable(statusLabel(*page)->text()));
  QVERIFY(statusLabel(*page)->text().contains(QDir::toNativeSeparators(base() + "/games.log")));
  QVERIFY2(statusLabel(*page)->text().contains(QStringLiteral("with \"Create & run Q3A\":")),
           qPrintable(statusLabel(*page)->text()));
  QVERIFY(!control<QPushButton>(*page, "ButtonClearResults")->isEnabled());
  // Nothing to read: no database is made.
  QVERIFY(!QFile::exists(FSandbox->file(QStringLiteral("results.sqlite"))));
}

void TestResultsPage::aLogTurnedOffIsSaid() {
  FSandbox->write(QStringLiteral("game/baseoa/q3config.cfg"), "seta g_log \"\"\n");
  writeLog(realLog());  // an old log, no longer written
  auto w = window();
  waitForReading(*w);
  const QString text = statusLabel(*w->results())->text();
  QVERIFY2(text.contains(QStringLiteral("keeps no log")), qPrintable(text));
  QVERIFY(text.contains(QStringLiteral("q3config.cfg")));
  QVERIFY(text.contains(QStringLiteral("seta g_log games.log")));
  QCOMPARE(w->results()->matches()->rowCount(), 0);
}

void TestResultsPage::matchesOfTheLog() {
  writeLog(realLog() + playerMatch("oa_dm1", "2026-12-16 20:00:00", 3, 5, 1));
  auto w = window();
  waitForReading(*w);
  TResultsPage* page = w->results();
  const TMatchesModel* model = page->matches();
  QCOMPARE(model->rowCount(), 3);
  // Newest first: the player's match, with the catalogue's title, the
  // winner, the player's place and score.
  QCOMPARE(model->index(0, 0).data().toString(), QStringLiteral("2026-12-16 20:05"));
  QCOMPARE(model->index(0, 1).data().toString(), QStringLiteral("OA DM 1"));
  QCOMPARE(model->index(0, 2).data().toString(), QStringLiteral("Free for all"));
  QCOMPARE(model->index(0, 3).data().toString(), QStringLiteral("Sarge"));
  QCOMPARE(model->index(0, 4).data().toString(), QStringLiteral("2"));
  QCOMPARE(model->index(0, 5).data().toString(), QStringLiteral("3"));
  // The bots' match: the team score wins; the player has no place in it.
  QCOMPARE(model->index(1, 2).data().toString(), QStringLiteral("Team Deathmatch"));
  QCOMPARE(model->index(1, 3).data().toString(), QStringLiteral("Red 2 : 0 Blue"));
  QCOMPARE(model->index(1, 4).data().toString(), QString());
  QVERIFY(statusLabel(*page)->isHidden());

  // The tables and the chart of places are made when the page is first shown.
  QVERIFY(!matchTable(page) && !botTable(page) && !chartView(page));
  showResultsTab(*w);
  w->show();
  QVERIFY(QTest::qWaitForWindowExposed(w.get()));
  QVERIFY(matchTable(page) && matchTable(page)->isVisible());
  QCOMPARE(matchTable(page)->model(), model);
  QVERIFY(chartView(page) && chartView(page)->isVisible());
  QVERIFY(page->chart());
  QCOMPARE(chartView(page), static_cast<const QWidget*>(page->chart()));
  // The record against each bot of the player's matches.
  QVERIFY(botTable(page)->isVisible());
  QCOMPARE(botTable(page)->rowCount(), 2);
  QStringList bots;
  for (int r = 0; r < 2; ++r)
    bots << botTable(page)->item(r, 0)->text() + QLatin1Char(' ') +
                botTable(page)->item(r, 3)->text();
  bots.sort();
  QCOMPARE(bots, QStringList({QStringLiteral("Major 1 (100%)"), QStringLiteral("Sarge 0 (0%)")}));
  QCOMPARE(page->chart()->points().size(), 1);
  QCOMPARE(page->chart()->points().at(0).y(), 2.0);

  // A match's scoreboard, under the rules, the end reason and the winner.
  QStringList board;
  Dialogs::setDialogHook([&board](QDialog* dialog) {
    board << dialog->findChild<QLabel*>(QStringLiteral("LabelScoreboard"))->text();
    auto* table = dialog->findChild<QTableWidget*>(QStringLiteral("TableScoreboard"));
    for (int r = 0; table && r < table->rowCount(); ++r)
      board << table->item(r, 0)->text() + QLatin1Char(' ') + table->item(r, 1)->text() +
                   QLatin1Char(' ') + table->item(r, 2)->text();
    return int(QDialog::Rejected);
  });
  page->ShowScoreboard(0);
  Dialogs::setDialogHook(nullptr);
  QCOMPARE(board, QStringList({QStringLiteral("Free for all, Fraglimit hit. Sarge"),
                               QStringLiteral("1 Sarge (bot) 5"), QStringLiteral("2 Marvok 3"),
                               QStringLiteral("3 Major (bot) 1")}));

  // The log grows while the window is open: the new match comes in by itself.
  writeLog(playerMatch("oa_dm1", "2026-12-16 21:00:00", 9, 2, 1), QIODevice::Append);
  waitForReading(*w, 2);
  QCOMPARE(model->rowCount(), 4);
  QCOMPARE(model->index(0, 4).data().toString(), QStringLiteral("1"));
  QCOMPARE(page->chart()->points().size(), 2);

  // "Clear…" asks; No keeps everything, Yes empties the history for good.
  Dialogs::clearShown();
  Dialogs::queueAnswer(Dialogs::No);
  control<QPushButton>(*page, "ButtonClearResults")->click();
  QCOMPARE(model->rowCount(), 4);
  QCOMPARE(Dialogs::shown().size(), std::size_t(1));
  QVERIFY(Dialogs::shown()[0].text.startsWith(QStringLiteral("Clear the history of 4 matches?")));
  Dialogs::queueAnswer(Dialogs::Yes);
  control<QPushButton>(*page, "ButtonClearResults")->click();
  QCOMPARE(model->rowCount(), 0);
  QVERIFY(statusLabel(*page)->text().startsWith(QStringLiteral("No match yet.")));
  w.reset();
  w = window();
  waitForReading(*w);
  QCOMPARE(w->results()->matches()->rowCount(), 0);
}

// The player's rating over the record, and each bot's at each level in it,
// made with the reading for the player of the Options page; the chart draws
// the player's rating after each match beside the places.
void TestResultsPage::ratingsOfThePlayerAndEachBotAtEachLevel() {
  QByteArray log;
  // Always ahead of Sarge at level 2; Major at level 4 sometimes ahead.
  for (int day = 10; day < 16; ++day)
    log += playerMatch("oa_dm1", "2026-12-" + QByteArray::number(day) + " 20:00:00", 8, 2,
                       day % 2 ? 12 : 4, "2.00");
  // Sarge met at level 5 too; and Major once at a level the log does not give.
  log += playerMatch("oa_dm1", "2026-12-16 20:00:00", 3, 10, 1, "5.00");
  log += playerMatch("oa_dm1", "2026-12-16 21:00:00", 6, 10, 1, "5.00", "x");
  writeLog(log);
  auto w = resultsWindow();
  QVERIFY(QTest::qWaitForWindowExposed(w.get()));
  TResultsPage* page = w->results();
  QTableWidget* table = botTable(page);
  QCOMPARE(table->columnCount(), 5);
  QStringList headers;
  for (int c = 0; c < 5; ++c) headers << table->horizontalHeaderItem(c)->text();
  QCOMPARE(headers, QStringList({"Bot", "Level", "Matches", "You ahead", "Rating"}));
  QStringList rows;
  for (int r = 0; r < table->rowCount(); ++r) {
    QStringList row;
    for (int c = 0; c < 4; ++c) row << table->item(r, c)->text();
    rows << row.join(QLatin1Char(' '));
  }
  QCOMPARE(rows, QStringList({"Major 4 7 4 (57%)", "Sarge 2 6 6 (100%)", "Sarge 5 2 0 (0%)",
                              "Major ? 1 1 (100%)"}));

  // The ratings are the history's, for the player; a level not kept has none.
  const Results::Ratings ratings =
      Results::rate(w->resultsControl()->reading().history.matches, "Marvok");
  QCOMPARE(ratings.player.matches, 8);
  auto* label = control<QLabel>(*page, "LabelRating");
  QVERIFY(label->isVisible());
  QCOMPARE(label->text(), TBotRecords::playerText(ratings));
  const QRegularExpression shape(QStringLiteral("^Your rating: (\\d+) ±(\\d+) from 8 matches$"));
  const QRegularExpressionMatch mine = shape.match(label->text());
  QVERIFY2(mine.hasMatch(), qPrintable(label->text()));
  const QString sarge2 = table->item(1, 4)->text();
  QCOMPARE(sarge2, TBotRecords::ratingText(ratings.of("Sarge", 2)));
  QVERIFY2(QRegularExpression(QStringLiteral("^\\d+ ±\\d+$")).match(sarge2).hasMatch(), qPrintable(sarge2));
  QVERIFY2(sarge2.split(QLatin1Char(' ')).at(0).toInt() + 50 < mine.captured(1).toInt(),
           qPrintable(sarge2 + QStringLiteral(" / ") + label->text()));
  QCOMPARE(table->item(2, 4)->text(), TBotRecords::ratingText(ratings.of("Sarge", 5)));
  QCOMPARE(table->item(3, 4)->text(), QString());

  // The chart: the place and the rating after each of the matches.
  // Both lines are drawn across the plot (its middle, away from the
  // axes' labels in the same colours).
  QWidget* chart = chartView(page);
  chart->resize(480, 320);
  const QImage drawn = chart->grab().toImage();
  const auto drawsIn = [&drawn](const QColor& colour) {
    for (int y = drawn.height() / 5; y < drawn.height() * 4 / 5; ++y)
      for (int x = drawn.width() / 4; x < drawn.width() * 3 / 4; ++x)
        if (drawn.pixelColor(x, y) == colour) return true;
    return false;
  };
  QVERIFY(drawsIn(TPlacesChart::placeColour()));
  QVERIFY(drawsIn(TPlacesChart::ratingColour()));
  QCOMPARE(page->chart()->points().size(), 8);
  const QList<QPointF> rated = page->chart()->ratingPoints();
  QCOMPARE(rated.size(), 8);
  QCOMPARE(rated.first().x(), 1.0);
  QCOMPARE(rated.last().x(), 8.0);
  QCOMPARE(rated.last().y(), ratings.playerOverTime.back().second);
  // Ahead of everyone in the first match: the rating rises from 1500.
  QVERIFY(rated.first().y() > 1500);

  // Another player's name: the page shows no rating of the one before, and a
  // reading rates the name as it now is.
  const int readings = w->resultsControl()->readings();
  control<QLineEdit>(*w, "Edit8")->setText(QStringLiteral("Grunt"));
  auto* pages = control<QTabWidget>(*w, "PageControl1");
  pages->setCurrentIndex(0);
  showResultsTab(*w);
  QVERIFY(label->isHidden());
  QCOMPARE(table->rowCount(), 0);
  waitForReading(*w, readings + 1);
  control<QLineEdit>(*w, "Edit8")->setText(QStringLiteral("^1Mar^7vok"));
  pages->setCurrentIndex(0);
  showResultsTab(*w);
  QCOMPARE(table->rowCount(), 4);
  QVERIFY(label->isHidden());
  QCOMPARE(table->item(1, 4)->text(), QString());
  QTRY_COMPARE_WITH_TIMEOUT(label->text(), TBotRecords::playerText(ratings), 15000);
  QVERIFY(label->isVisible());
  QCOMPARE(table->item(1, 4)->text(), sarge2);
}

// A database that is not one: the window opens without a box, the page says
// why in one line, and the file is left as it was.
void TestResultsPage::anUnreadableDatabaseIsOneLine() {
  FSandbox->write(QStringLiteral("results.sqlite"), QByteArray(2048, 'z'));
  writeLog(playerMatch("oa_dm1", "2026-12-16 20:00:00", 3, 5, 1));
  auto w = window();
  waitForReading(*w);
  const QString text = statusLabel(*w->results())->text();
  QVERIFY2(text.contains(QStringLiteral("results.sqlite")), qPrintable(text));
  QCOMPARE(FSandbox->read(QStringLiteral("results.sqlite")), QByteArray(2048, 'z'));
}

// Another program holds the database: the page says so and keeps the matches
// it showed; once the lock is gone the next look reads again, though no log
// changed, and the line goes.
void TestResultsPage::aLockedDatabaseIsTriedAgain() {
  writeLog(playerMatch("oa_dm1", "2026-12-16 20:00:00", 3, 5, 1));
  auto w = window();
  waitForReading(*w);
  TResultsPage* page = w->results();
  QCOMPARE(page->matches()->rowCount(), 1);
  {
    QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
    other.setDatabaseName(FSandbox->file(QStringLiteral("results.sqlite")));
    QVERIFY(other.open());
    QVERIFY(QSqlQuery(other).exec(QStringLiteral("BEGIN EXCLUSIVE")));
    writeLog(playerMatch("oa_dm1", "2026-12-16 21:00:00", 9, 2, 1), QIODevice::Append);
    waitForReading(*w, 2);
    const QString text = statusLabel(*page)->text();
    QVERIFY2(text.contains(QStringLiteral("is locked by another program: it is tried again in a "
                                          "moment.")),
             qPrintable(text));
    QCOMPARE(text.count(QStringLiteral("locked")), 1);
    QCOMPARE(page->matches()->rowCount(), 1);
    QVERIFY(QSqlQuery(other).exec(QStringLiteral("COMMIT")));
    other.close();
  }
  QSqlDatabase::removeDatabase(QStringLiteral("other"));
  QTRY_COMPARE_WITH_TIMEOUT(page->matches()->rowCount(), 2, 10000);
  QVERIFY(statusLabel(*page)->isHidden());
}

// Names, map names and end reasons from the game's log are shown as they are
// written, never as markup: neither the page (its lines, the matches, the
// record against each bot) nor the scoreboard draws a picture they name.
void TestResultsPage::namesFromTheLogAreText() {
  const Markup markup;
  // A name is shown as the game keeps it, 35 bytes at most: a picture named
  // short, found in the working folder.
  QTemporaryDir here;
  QImage picture(24, 24, QImage::Format_RGB32);
  picture.fill(Markup::colour());
  QVERIFY(picture.save(here.filePath(QStringLiteral("m.png"))));
  const QString previous = QDir::currentPath();
  QVERIFY(QDir::setCurrent(here.path()));
  const QByteArray name = "<img src=m.png><h1>Big</h1>";
  const QByteArray log =
      "  0:00 InitGame: \\g_gametype\\0\\mapname\\" + markup.text().toUtf8() +
      "\\g_timestamp\\2026-12-16 20:00:00\n"
      "  0:00 ClientUserinfoChanged: 0 n\\" + name + "\\t\\0\\model\\sarge\\skill\\ 4.00\n"
      "  0:05 ClientUserinfoChanged: 1 n\\^1Mar^7vok\\t\\0\\model\\sarge\\hc\\100\n"
      "  5:00 Exit: " + markup.text().toUtf8() + "\n"
      "  5:00 score: 9  ping: 0  client: 0 " + name + "\n"
      "  5:00 score: 3  ping: 0  client: 1 ^1Mar^7vok\n"
      "  5:10 ShutdownGame:\n" + name + "\n";
  writeLog(log);
  auto w = resultsWindow();
  QVERIFY(QTest::qWaitForWindowExposed(w.get()));
  TResultsPage* page = w->results();
  QCOMPARE(page->matches()->rowCount(), 1);
  QVERIFY2(statusLabel(*page)->text().contains(QString::fromUtf8(name)),
           qPrintable(statusLabel(*page)->text()));
  QCOMPARE(botTable(page)->item(0, 0)->text(), QString::fromUtf8(name));
  QVERIFY(!markup.drawnIn(statusLabel(*page)));
  QVERIFY(!markup.drawnIn(matchTable(page)));
  QVERIFY(!markup.drawnIn(botTable(page)));
  QVERIFY(!markup.drawnIn(page));

  QString about;
  bool drawn = true;
  Dialogs::setDialogHook([&](QDialog* dialog) {
    dialog->show();
    if (!QTest::qWaitForWindowExposed(dialog)) qWarning("the scoreboard was not exposed");
    about = dialog->findChild<QLabel*>(QStringLiteral("LabelScoreboard"))->text();
    drawn = markup.drawnIn(dialog);
    return int(QDialog::Rejected);
  });
  page->ShowScoreboard(0);
  Dialogs::setDialogHook(nullptr);
  QDir::setCurrent(previous);
  QCOMPARE(about, QStringLiteral("Free for all, %1. %2").arg(markup.text(), QString::fromUtf8(name)));
  QVERIFY(!drawn);
}

void TestResultsPage::closingNeverWaitsOnAReading_data() {
  QTest::addColumn<QString>("log");
  QTest::newRow("a FIFO") << QStringLiteral("fifo");
  QTest::newRow("a link to /dev/zero") << QStringLiteral("/dev/zero");
  QTest::newRow("a long log being read") << QStringLiteral("long");
}

// The window closes at once whatever the reading of the logs is doing, and
// the process's threads end with it: a log that is no regular file is never
// waited on (it is named in the page), and a reading under way is given up,
// leaving no lock and no journal behind.
void TestResultsPage::closingNeverWaitsOnAReading() {
  QFETCH(QString, log);
  const QString games = base() + QStringLiteral("/games.log");
  if (log == QStringLiteral("fifo")) {
    QCOMPARE(::mkfifo(QFile::encodeName(games).constData(), 0600), 0);
  } else if (log.startsWith(QLatin1Char('/'))) {
    QVERIFY(QFile::link(log, games));
  } else {
    QFile file(games);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QByteArray piece;
    for (int n = 0; n < 1000; ++n) piece += playerMatch("oa_dm" + QByteArray::number(n), "2026-12-16 20:00:00", n, 5, 1);
    while (file.size() < (40 << 20)) file.write(piece);
  }
  auto w = window();
  if (log == QStringLiteral("long")) {
    QTRY_VERIFY_WITH_TIMEOUT(w->resultsControl()->readingRuns(), 15000);
    QTest::qWait(300);
    QVERIFY(w->resultsControl()->readingRuns());
  } else {
    waitForReading(*w);
    const QString text = statusLabel(*w->results())->text();
    QVERIFY2(text.contains(QStringLiteral("The game's log %1 cannot be read: it is not a regular file.")
                               .arg(QDir::toNativeSeparators(games))),
             qPrintable(text));
  }
  QElapsedTimer closing;
  closing.start();
  w.reset();
  QVERIFY(QThreadPool::globalInstance()->waitForDone(2000));
  QVERIFY2(closing.elapsed() < 2000, qPrintable(QString::number(closing.elapsed())));
  const QString database = FSandbox->file(QStringLiteral("results.sqlite"));
  QVERIFY(!QFile::exists(database + QStringLiteral("-journal")));
  if (QFile::exists(database)) {
    QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
    other.setDatabaseName(database);
    QVERIFY(other.open());
    QVERIFY(QSqlQuery(other).exec(QStringLiteral("BEGIN IMMEDIATE")));
    QVERIFY(QSqlQuery(other).exec(QStringLiteral("ROLLBACK")));
    other.close();
    other = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("other"));
  }
}

// "Clear…" while a reading is under way gives it up instead of waiting for
// it; the history stays cleared, and the reading is begun again.
void TestResultsPage::clearNeverWaitsOnAReading() {
  writeLog(playerMatch("oa_dm1", "2026-12-15 20:00:00", 3, 5, 1));
  auto w = window();
  waitForReading(*w);
  const TMatchesModel* model = w->results()->matches();
  QCOMPARE(model->rowCount(), 1);
  QByteArray piece;
  for (int n = 0; n < 1000; ++n)
    piece += playerMatch("oa_dm" + QByteArray::number(n), "2026-12-16 20:00:00", n, 5, 1);
  {
    QFile file(base() + QStringLiteral("/games.log"));
    QVERIFY(file.open(QIODevice::Append));
    while (file.size() < (34 << 20)) file.write(piece);
  }
  QTRY_VERIFY_WITH_TIMEOUT(w->resultsControl()->readingRuns(), 15000);
  QTest::qWait(300);
  QVERIFY(w->resultsControl()->readingRuns());
  Dialogs::queueAnswer(Dialogs::Yes);
  QElapsedTimer clearing;
  clearing.start();
  control<QPushButton>(*w->results(), "ButtonClearResults")->click();
  QVERIFY2(clearing.elapsed() < 2000, qPrintable(QString::number(clearing.elapsed())));
  QCOMPARE(model->rowCount(), 0);
  // The log's new part is read again; the cleared match stays away.
  QTRY_VERIFY_WITH_TIMEOUT(model->rowCount() > 0 && !w->resultsControl()->reading().reading.partly &&
                               !w->resultsControl()->readingRuns(),
                           60000);
  for (int r = 0; r < model->rowCount(); ++r)
    QVERIFY(!model->index(r, 0).data().toString().startsWith(QStringLiteral("2026-12-15")));
}

// The game records each match into <base folder>/demos. The page shows the
// size of a match's demo in its row and lists a demo no match claims; "Watch"
// starts the game program as "Create & run Q3A" does, with +demo and the
// file's name, and says so instead when the file is gone or the program is
// missing; "Delete demos…" deletes nothing until it is answered "Yes".
void TestResultsPage::demosAreShownWatchedAndDeleted() {
  writeLog(playerMatch("oa_dm1", "2026-12-15 22:27:30", 3, 5, 1));
  const QString demos = base() + QStringLiteral("/demos/");
  const QString matched = QStringLiteral("20261215222740-localhost-oa_dm1.dm_71");
  const QString stray = QStringLiteral("20261215223500-localhost-ce1m7.dm_71");
  FSandbox->write(QStringLiteral("game/baseoa/demos/") + matched, "12345");
  FSandbox->write(QStringLiteral("game/baseoa/demos/") + stray, "1234567");
  // A name of the engine's form that the console would cut at its ";".
  const QString split = QStringLiteral("20261215224000-localhost-oa;quit.dm_71");
  FSandbox->write(QStringLiteral("game/baseoa/demos/") + split, "123");
  // A game program that writes its folder and arguments, one a line.
  const QString game = FSandbox->file(QStringLiteral("game"));
  FSandbox->write(QStringLiteral("game/fakegame"),
                  "#!/bin/sh\n"
                  "out=\"$(dirname \"$0\")/record\"\n"
                  "{ pwd; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } > \"$out.tmp\"\n"
                  "mv \"$out.tmp\" \"$out.txt\"\n");
  QFile(game + QStringLiteral("/fakegame"))
      .setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  const QString record = game + QStringLiteral("/record.txt");
  const auto started = [&record] {
    QFile file(record);
    if (!file.open(QIODevice::ReadOnly)) return QStringList();
    QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
  };
  // Whether the game started with these arguments (then forgotten).
  const auto startedWith = [&](const QStringList& arguments) {
    return QTest::qWaitFor([&] { return started() == arguments; }, 10000) &&
           QFile::remove(record);
  };
  const QStringList played = {QDir(game).canonicalPath(), QStringLiteral("+demo"), matched};

  auto w = resultsWindow("gameprogram=fakegame\r\n");
  QVERIFY(QTest::qWaitForWindowExposed(w.get()));
  TResultsPage* page = w->results();
  QCOMPARE(page->matches()->rowCount(), 1);
  QCOMPARE(page->matches()->headerData(6, Qt::Horizontal).toString(), QStringLiteral("Demo"));
  QCOMPARE(page->matches()->index(0, 6).data().toString(), QStringLiteral("5 bytes"));
  QCOMPARE(control<QLabel>(*page, "LabelDemos")->text(),
           QStringLiteral("Demos: 3 files, 15 bytes; 2 not matched to a stored match"));
  auto* unmatched = control<QTableWidget>(*page, "TableDemos");
  QVERIFY(unmatched->isVisible());
  QCOMPARE(unmatched->rowCount(), 2);
  QCOMPARE(unmatched->item(1, 0)->text(), QStringLiteral("2026-12-15 22:35:00"));
  QCOMPARE(unmatched->item(1, 1)->text(), QStringLiteral("ce1m7"));
  QCOMPARE(unmatched->item(1, 2)->text(), QStringLiteral("7 bytes"));

  // "Watch" plays the selected match's demo, or the selected unmatched one.
  auto* watch = control<QPushButton>(*page, "ButtonWatch");
  QVERIFY(!watch->isEnabled());
  matchTable(page)->selectRow(0);
  QVERIFY(watch->isEnabled());
  watch->click();
  QVERIFY2(startedWith(played), qPrintable(started().join(QLatin1Char('|'))));
  unmatched->selectRow(1);
  QVERIFY(matchTable(page)->selectionModel()->selectedRows().isEmpty());
  watch->click();
  QVERIFY2(startedWith({played[0], QStringLiteral("+demo"), stray}),
           qPrintable(started().join(QLatin1Char('|'))));
  // Enter on the match's row, and the scoreboard's "Watch".
  matchTable(page)->selectRow(0);
  w->activateWindow();
  matchTable(page)->setFocus();
  QTRY_VERIFY(matchTable(page)->hasFocus());
  QTest::keyClick(matchTable(page), Qt::Key_Return);
  QVERIFY2(startedWith(played), qPrintable(started().join(QLatin1Char('|'))));
  Dialogs::setDialogHook([](QDialog* dialog) {
    dialog->findChild<QPushButton*>(QStringLiteral("ButtonScoreboardWatch"))->click();
    return dialog->result();
  });
  page->ShowScoreboard(0);
  Dialogs::setDialogHook(nullptr);
  QVERIFY2(startedWith(played), qPrintable(started().join(QLatin1Char('|'))));

  // A name the console would split is refused with its name.
  unmatched->selectRow(0);
  Dialogs::clearShown();
  watch->click();
  QCOMPARE(Dialogs::shown().size(), std::size_t(1));
  QCOMPARE(Dialogs::shown()[0].text,
           QStringLiteral("The demo \"%1\" cannot be played: the name holds \";\"")
               .arg(QDir::toNativeSeparators(demos + split)));

  // The program missing: one line, nothing started.
  matchTable(page)->selectRow(0);
  Dialogs::clearShown();
  control<QLineEdit>(*w, "EditGameProgram")->setText(QStringLiteral("nogame"));
  watch->click();
  QCOMPARE(Dialogs::shown().size(), std::size_t(1));
  QVERIFY2(Dialogs::shown()[0].text.endsWith(QStringLiteral("nogame\" was not found. The demo was "
                                                           "not played.")),
           qPrintable(Dialogs::shown()[0].text));
  control<QLineEdit>(*w, "EditGameProgram")->setText(QStringLiteral("fakegame"));

  // "Delete demos…": the selected match's demo, asked first.
  int dialogs = 0;
  Dialogs::setDialogHook([&dialogs](QDialog* dialog) {
    ++dialogs;
    auto* selected = dialog->findChild<QRadioButton*>(QStringLiteral("RadioDeleteSelected"));
    if (!selected || !selected->isEnabled()) return int(QDialog::Rejected);
    selected->setChecked(true);
    return int(QDialog::Accepted);
  });
  Dialogs::clearShown();
  Dialogs::queueAnswer(Dialogs::No);
  control<QPushButton>(*page, "ButtonDeleteDemos")->click();
  QCOMPARE(dialogs, 1);
  QCOMPARE(Dialogs::shown().size(), std::size_t(1));
  QCOMPARE(Dialogs::shown()[0].text, QStringLiteral("Delete 1 demo (5 bytes)?"));
  // Or every demo older than a number of days.
  Dialogs::setDialogHook([](QDialog* dialog) {
    dialog->findChild<QRadioButton*>(QStringLiteral("RadioDeleteOlder"))->setChecked(true);
    dialog->findChild<QSpinBox*>(QStringLiteral("SpinDeleteDays"))->setValue(0);
    return int(QDialog::Accepted);
  });
  Dialogs::queueAnswer(Dialogs::No);
  control<QPushButton>(*page, "ButtonDeleteDemos")->click();
  QCOMPARE(Dialogs::shown().size(), std::size_t(2));
  QCOMPARE(Dialogs::shown()[1].text, QStringLiteral("Delete 3 demos (15 bytes)?"));
  QCOMPARE(QDir(demos).entryList(QDir::Files).size(), 3);
  Dialogs::setDialogHook([&dialogs](QDialog* dialog) {
    ++dialogs;
    dialog->findChild<QRadioButton*>(QStringLiteral("RadioDeleteSelected"))->setChecked(true);
    return int(QDialog::Accepted);
  });
  QVERIFY(QFile::exists(demos + matched));
  Dialogs::queueAnswer(Dialogs::Yes);
  control<QPushButton>(*page, "ButtonDeleteDemos")->click();
  Dialogs::setDialogHook(nullptr);
  QCOMPARE(QDir(demos).entryList(QDir::Files), QStringList({stray, split}));
  QCOMPARE(page->matches()->index(0, 6).data().toString(), QString());
  QCOMPARE(control<QLabel>(*page, "LabelDemos")->text(),
           QStringLiteral("Demos: 2 files, 10 bytes; 2 not matched to a stored match"));
  QVERIFY(!watch->isEnabled());

  // The file gone: one line, nothing started, and the page looks again.
  unmatched->selectRow(1);
  QVERIFY(QFile::remove(demos + stray));
  Dialogs::clearShown();
  watch->click();
  QCOMPARE(Dialogs::shown().size(), std::size_t(1));
  QCOMPARE(Dialogs::shown()[0].text,
           QStringLiteral("The demo \"%1\" is gone: it was moved or deleted.")
               .arg(QDir::toNativeSeparators(demos + stray)));
  QCOMPARE(unmatched->rowCount(), 1);
  QCOMPARE(control<QLabel>(*page, "LabelDemos")->text(),
           QStringLiteral("Demos: 1 file, 3 bytes; 1 not matched to a stored match"));
  QTest::qWait(300);
  QVERIFY(!QFile::exists(record));
}

void TestResultsPage::sizesAsShown() {
  const QList<QPair<qint64, QString>> cases = {
      {0, "0 bytes"},        {1, "1 byte"},           {999, "999 bytes"},
      {1000, "1.0 kB"},      {99949, "99.9 kB"},      {99950, "100 kB"},
      {999499, "999 kB"},    {999500, "1.0 MB"},      {12345678, "12.3 MB"},
      {212000000, "212 MB"}, {4500000000, "4.5 GB"},
  };
  for (const auto& [bytes, text] : cases) QCOMPARE(TResultsPage::sizeText(bytes), text);
}

TARVENOL_QTEST_MAIN(TestResultsPage)
#include "test_results_page.moc"
