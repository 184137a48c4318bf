// SPDX-License-Identifier: MIT
// How fast the history of matches is read and shown:
//  1. the log reader over a log of 100,000 matches, as a ratio to a plain
//     read of the same file (goal: 5), and the whole reading into the
//     database beside it, a look of kLookBytes after the other; how soon a
//     reading given up midway ends (goal: 250 ms);
//  2. showing the Results page with 10,000 stored matches (its table, the
//     record against each bot, the chart, drawn once), against the empty
//     page (goal: 100 ms of the window's time);
//  3. rating the player and the bots from 10,000 matches of 8 players as the
//     history holds them (goal: 200 ms).
// Each time is the median of a few runs. Exits with status 1 when a goal is
// missed.
#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <thread>
#include <vector>

#include "results/GameLog.h"
#include "results/Ratings.h"
#include "results/Results.h"
#include "ui/ResultsPage.h"

namespace {

constexpr qint64 kChunk = 1 << 20;

// A match as OpenArena's server logs it, with a few kills and items.
QByteArray match(int n) {
  static const char* const bots[] = {"Sarge", "Kyonshi", "Major", "Angelyss"};
  const QByteArray map = "oa_dm" + QByteArray::number(n % 7 + 1);
  QByteArray log =
      "  0:00 ------------------------------------------------------------\n"
      "  0:00 InitGame: \\com_protocol\\71\\g_gametype\\0\\sv_hostname\\Frag Hall\\sv_maxclients\\8"
      "\\dmflags\\0\\fraglimit\\20\\timelimit\\15\\capturelimit\\8\\version\\ioq3 1.36 linux-x86_64"
      "\\g_maxGameClients\\0\\mapname\\" + map + "\\gamename\\baseoa\\g_needpass\\0"
      "\\g_timestamp\\" +
      QDateTime(QDate(2026, 1, 1), QTime(0, 0)).addSecs(qint64(n) * 600)
          .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toLatin1() + "\n";
  for (int c = 0; c < 4; ++c)
    log += "  0:01 ClientUserinfoChanged: " + QByteArray::number(c) + " n\\" + bots[c] +
           "\\t\\0\\model\\sarge\\hmodel\\sarge\\c1\\4\\c2\\5\\hc\\100\\w\\0\\l\\0\\skill\\ 4.00\\tt\\0\\tl\\0\\id\\\n"
           "  0:01 ClientConnect: " + QByteArray::number(c) + "\n"
           "  0:01 ClientBegin: " + QByteArray::number(c) + "\n";
  log += "  0:02 ClientUserinfoChanged: 4 n\\^1Mar^7vok\\t\\0\\model\\sarge\\hmodel\\sarge\\hc\\100\\w\\0\\l\\0\\tt\\0\\tl\\0\n";
  for (int k = 0; k < 6; ++k)
    log += "  1:0" + QByteArray::number(k) + " Kill: 2 1 1: Major killed Kyonshi by MOD_SHOTGUN\n"
           "  1:0" + QByteArray::number(k) + " Item: 0 weapon_rocketlauncher\n";
  log += "  9:57 Exit: Fraglimit hit.\n";
  for (int c = 0; c < 5; ++c)
    log += "  9:57 score: " + QByteArray::number(20 - c * 3 - (n + c) % 3) + "  ping: 0  client: " +
           QByteArray::number(c) + " " + (c < 4 ? QByteArray(bots[c]) : QByteArray("^1Mar^7vok")) + "\n";
  return log + " 10:09 ShutdownGame:\n";
}

QString writeLog(const QString& path, int matches) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return file.errorString();
  for (int n = 0; n < matches; ++n) file.write(match(n));
  return QString();
}

// 10,000 matches of the player and 7 bots, drawn from 24 bots at levels 1..5
// by a fixed sequence, the scores leaning with the levels.
std::vector<Results::Match> ratedMatches() {
  std::uint32_t state = 12345;
  const auto next = [&state](std::uint32_t below) {
    state = state * 1664525u + 1013904223u;
    return int((state >> 8) % below);
  };
  std::vector<Results::Match> matches;
  for (int n = 0; n < 10000; ++n) {
    Results::Match m;
    m.id = n + 1;
    m.played = QDateTime(QDate(2026, 1, 1), QTime(0, 0)).addSecs(qint64(n) * 600);
    m.map = "oa_dm1";
    GameLog::Player me;
    me.client = 0;
    me.name = "^1Mar^7vok";
    me.score = 8 + next(10);
    m.players.push_back(me);
    for (int c = 1; c < 8; ++c) {
      GameLog::Player bot;
      bot.client = c;
      bot.name = "Bot" + std::to_string(next(24));
      bot.bot = true;
      bot.level = 1 + next(5);
      bot.score = bot.level * 3 + next(8);
      m.players.push_back(bot);
    }
    matches.push_back(std::move(m));
  }
  return matches;
}

double median(int runs, const std::function<void()>& job) {
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    QElapsedTimer timer;
    timer.start();
    job();
    times.push_back(double(timer.nsecsElapsed()) / 1e6);
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  int logMatches = 100000;
  const QStringList args = app.arguments();
  if (const qsizetype at = args.indexOf(QStringLiteral("--matches")); at >= 0 && at + 1 < args.size())
    logMatches = args[at + 1].toInt();
  QTemporaryDir dir;
  const QString log = dir.path() + QStringLiteral("/games.log");
  if (const QString failure = writeLog(log, logMatches); !failure.isEmpty()) {
    std::fprintf(stderr, "cannot write %s: %s\n", qPrintable(log), qPrintable(failure));
    return 2;
  }
  const double megabytes = double(QFile(log).size()) / (1 << 20);
  int failed = 0;

  // 1. The log reader against a plain read.
  std::size_t found = 0;
  const double plain = median(5, [&] {
    QFile file(log);
    file.open(QIODevice::ReadOnly);
    qint64 bytes = 0;
    for (QByteArray chunk; !(chunk = file.read(kChunk)).isEmpty();) bytes += chunk.size();
    if (bytes == 0) std::abort();
  });
  const double reader = median(5, [&] {
    QFile file(log);
    file.open(QIODevice::ReadOnly);
    GameLog::Reader r;
    found = 0;
    for (QByteArray chunk; !(chunk = file.read(kChunk)).isEmpty();) {
      r.feed(std::string_view(chunk.constData(), std::size_t(chunk.size())));
      found += r.take().size();
    }
  });
  const QString database = dir.path() + QStringLiteral("/results.sqlite");
  int stored = 0, looks = 0;
  const double store = median(1, [&] {
    Results::Reading reading;
    do {
      reading = Results::readLogs(database, {{log, QString()}});
      stored += reading.added;
      ++looks;
    } while (reading.partly);
  });
  // A reading given up a moment after it began (the window closing).
  double cancelled = 0;
  {
    const QString fresh = dir.path() + QStringLiteral("/cancelled.sqlite");
    std::atomic<bool> cancel{false};
    Results::Options options;
    options.cancelled = [&cancel] { return cancel.load(); };
    QElapsedTimer given;
    std::thread reading([&] { Results::readLogs(fresh, {{log, QString()}}, options); });
    QThread::msleep(300);
    given.start();
    cancel = true;
    reading.join();
    cancelled = double(given.nsecsElapsed()) / 1e6;
  }
  std::printf("log of %d matches, %.0f MiB\n", logMatches, megabytes);
  std::printf("  plain read             %8.1f ms\n", plain);
  std::printf("  log reader             %8.1f ms  ratio %.2f (goal 5)  %zu matches\n", reader,
              reader / plain, found);
  std::printf("  reading into database  %8.1f ms  ratio %.2f  %d matches stored in %d looks\n",
              store, store / plain, stored, looks);
  std::printf("  cancelled reading      %8.1f ms to end (goal: 250 ms)\n", cancelled);
  if (reader / plain > 5 || found != std::size_t(logMatches)) ++failed;
  if (stored != logMatches || cancelled > 250) ++failed;

  // 2. The page with 10,000 stored matches against the empty page.
  const QString pageLog = dir.path() + QStringLiteral("/page.log");
  const QString pageDatabase = dir.path() + QStringLiteral("/page.sqlite");
  writeLog(pageLog, 10000);
  Results::readLogs(pageDatabase, {{pageLog, QString()}});
  const Results::History history = Results::load(pageDatabase);
  TResultsPage page;
  page.resize(582, 415);
  page.show();
  const std::string player = GameLog::plainName("Marvok");
  // Rated with the reading, off the window's thread: shown, not made, here.
  const Results::Ratings pageRatings =
      Results::rate(history.matches, player, TResultsPage::kChartMatches);
  auto open = [&](const Results::History& shown) {
    return median(5, [&] {
      TResultsPage::View view;
      view.history = shown;
      view.player = player;
      if (!shown.matches.empty()) view.ratings = pageRatings;
      view.emptyText = QStringLiteral("No match yet.");
      page.Show(std::move(view));
      page.grab();
    });
  };
  const double empty = open(Results::History());
  const double full = open(history);
  std::printf("Results page\n");
  std::printf("  empty                  %8.1f ms\n", empty);
  std::printf("  %zu matches          %8.1f ms  ratio %.2f (goal: 100 ms)\n",
              history.matches.size(), full, full / std::max(empty, 0.001));
  if (full > 100 || history.matches.size() != 10000) ++failed;

  // 3. The ratings of 10,000 matches.
  const std::vector<Results::Match> rated = ratedMatches();
  Results::Ratings ratings;
  const double rating = median(5, [&] { ratings = Results::rate(rated, player); });
  std::printf("Ratings\n");
  std::printf("  %zu matches of 8     %8.1f ms  (goal: 200 ms)  %zu bots at levels, player %.0f\n",
              rated.size(), rating, ratings.bots.size(), ratings.player.points);
  if (rating > 200 || ratings.matches != 10000) ++failed;
  return failed ? 1 : 0;
}
