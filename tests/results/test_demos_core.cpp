// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <string>
#include <vector>

#include "results/Demos.h"
#include "tests/support/FifoWatch.h"

namespace {

using Results::Demo;
using Results::Match;

// The text carries no zone, so the result is local time, which is what the parsed names are
// compared with further down.
QDateTime at(const char* text) { return QDateTime::fromString(QString::fromLatin1(text), Qt::ISODate); }

// ---- Names ------------------------------------------------------------------

struct NameCase {
  const char* name;
  bool valid;
  // Read only for valid names. The defaults let a rejected row stop after its `false`.
  const char* recorded = "";
  const char* server = "";
  const char* map = "";
  int protocol = 0;
};

TEST(DemoNames, OnlyTheEngineNamesAreTaken) {
  // Comes to 271 bytes (25 before the map, 240 of map, 6 of extension), past the 255 that common
  // file systems allow for a name. The string must outlive the table, because its row holds only
  // the pointer from `c_str()`.
  const std::string tooLong = "20261218090250-localhost-" + std::string(240, 'm') + ".dm_71";
  // The first "-" ends the time and the second ends the server; whatever follows, dashes included,
  // is the map. So "127.0.0.1.27960-pul1duel-oa" gives the map "pul1duel-oa". The date must exist
  // in the calendar: 29 February passes in 2024, a leap year, and fails in 2025.
  const NameCase cases[] = {
      // As the OpenArena client writes them.
      {"20261218090250-localhost-oa_dm1.dm_71", true, "2026-12-18T09:02:50", "localhost", "oa_dm1", 71},
      {"20261218090902-localhost-aggressor.dm_71", true, "2026-12-18T09:09:02", "localhost", "aggressor", 71},
      // A dedicated server on a port; a map whose name holds "-".
      {"20240229235959-127.0.0.1.27960-pul1duel-oa.dm_68", true, "2024-02-29T23:59:59",
       "127.0.0.1.27960", "pul1duel-oa", 68},
      {"20260101000000-localhost-q3dm17.dm_68", true, "2026-01-01T00:00:00", "localhost", "q3dm17", 68},
      // Wrong digits.
      {"2026121809025-localhost-oa_dm1.dm_71", false},
      {"202612180902500-localhost-oa_dm1.dm_71", false},
      {"2026121809025x-localhost-oa_dm1.dm_71", false},
      // Impossible dates and times.
      {"20261318090250-localhost-oa_dm1.dm_71", false},
      {"20260230090250-localhost-oa_dm1.dm_71", false},
      {"20250229090250-localhost-oa_dm1.dm_71", false},
      {"20261200090250-localhost-oa_dm1.dm_71", false},
      {"20261218240250-localhost-oa_dm1.dm_71", false},
      {"20261218096050-localhost-oa_dm1.dm_71", false},
      {"20261218090260-localhost-oa_dm1.dm_71", false},
      // Missing parts.
      {"20261218090250-localhost.dm_71", false},
      {"20261218090250--oa_dm1.dm_71", false},
      {"20261218090250-localhost-.dm_71", false},
      {"20261218090250.dm_71", false},
      {"-localhost-oa_dm1.dm_71", false},
      // Other extensions.
      {"20261218090250-localhost-oa_dm1", false},
      {"20261218090250-localhost-oa_dm1.dm_", false},
      {"20261218090250-localhost-oa_dm1.dm_7x", false},
      {"20261218090250-localhost-oa_dm1.DM_71", false},
      {"20261218090250-localhost-oa_dm1.dm_71.tmp", false},
      {"20261218090250-localhost-oa_dm1.dm_71~", false},
      {"20261218090250-localhost-oa_dm1.tga", false},
      // Bytes the engine never writes, and a name no file system holds.
      {"20261218090250-localhost-oa dm1.dm_71", false},
      {"20261218090250-localhost-oa\tdm1.dm_71", false},
      {"20261218090250-localhost-o\xc3\xa9.dm_71", false},
      {tooLong.c_str(), false},
      {"", false},
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.name);
    const auto parsed = Results::parseDemoName(c.name);
    // Must stop the test on a mismatch, since the lines below dereference `parsed`. Rejected names
    // leave the loop body next, having no value to look at.
    ASSERT_EQ(parsed.has_value(), c.valid);
    if (!c.valid) continue;
    EXPECT_EQ(parsed->recorded, at(c.recorded));
    // Checked apart from the time itself, because two QDateTime values compare equal when they
    // name the same instant, whatever their time spec. On a machine set to UTC a wrong spec would
    // pass the line above.
    EXPECT_EQ(parsed->recorded.timeSpec(), Qt::LocalTime);
    EXPECT_EQ(parsed->server, c.server);
    EXPECT_EQ(parsed->map, c.map);
    EXPECT_EQ(parsed->protocol, c.protocol);
  }
}

// An empty answer means the name can be used; any other text is the problem found. The extension
// is optional here, unlike in parseDemoName: the second name has none and is still accepted.
TEST(DemoNames, TheConsoleTakesOnlyOneWord) {
  EXPECT_EQ(Results::demoNameProblem(QStringLiteral("20261218090250-localhost-oa_dm1.dm_71")), QString());
  EXPECT_EQ(Results::demoNameProblem(QStringLiteral("20261218090250-127.0.0.1.27960-pul1duel-oa")),
            QString());
  // A space splits the word, a quote ends a quoted one, and ";" or a newline starts another
  // command. Slashes and backslashes could lead out of the demos folder. The rest are the empty
  // name, a control byte and a letter outside ASCII.
  for (const char* bad : {"", "a b.dm_71", "a\"b.dm_71", "a;quit", "a\nquit", "a\x7f", "../../q3config.cfg",
                          "a\\b", "zo\xc3\xab.dm_71"}) {
    SCOPED_TRACE(bad);
    // Decoded as UTF-8 so that the bytes c3 ab arrive as one accented letter, as they would from a
    // real file name.
    EXPECT_FALSE(Results::demoNameProblem(QString::fromUtf8(bad)).isEmpty());
  }
}

// ---- Linking ----------------------------------------------------------------

Match match(const char* played, const char* map, const char* mod = "") {
  Match m;
  // This is the time the match ended, not when it began: in the linking cases a match's recording
  // normally starts minutes before it.
  m.played = at(played);
  m.map = map;
  m.mod = QString::fromLatin1(mod);
  return m;
}

// Builds a recording in memory only. Its name is just the map and its path stays unset, so it
// suits linking and the sums over sizes, but not code that touches the disk.
Demo demo(const char* recorded, const char* map, const char* mod = "") {
  Demo d;
  d.what.recorded = at(recorded);
  d.what.server = "localhost";
  d.what.map = map;
  d.what.protocol = 71;
  d.mod = QString::fromLatin1(mod);
  d.name = QString::fromLatin1(map);
  return d;
}

struct LinkCase {
  const char* what;
  std::vector<Match> matches;  // newest first
  std::vector<Demo> demos;
  // One entry for each match, in the same order: the index in `demos` of its recording, or -1 when
  // it has none.
  std::vector<int> ofMatch;
  // Indexes of the recordings no match took, in rising order. Together with `ofMatch` they account
  // for each recording exactly once.
  std::vector<int> unmatched;
};

// A match takes the newest recording of its own map and mod that began after the previous match
// ended and no later than its own end. In the case of the map quit and played again, 10:02:30 and
// 09:50:09 both lie between 09:50:00 and 10:10:00, so the match takes 10:02:30 and the other stays
// unmatched.
TEST(DemoLinks, EachMatchTakesItsOwnRecording) {
  // The cases also fix how loose the limits are. A recording one second after a match's end is
  // still accepted, while one eight seconds after is not. The oldest match has no match before it
  // to bound its search: it accepts a recording 34 minutes before its end but refuses one from two
  // days earlier.
  const LinkCase cases[] = {
      {"a cycle of three maps",
       {match("2026-12-18T10:20:00", "ce1m7"), match("2026-12-18T10:12:00", "aggressor"),
        match("2026-12-18T10:05:00", "oa_dm1")},
       {demo("2026-12-18T10:12:09", "ce1m7"), demo("2026-12-18T10:05:08", "aggressor"),
        demo("2026-12-18T10:00:04", "oa_dm1")},
       {0, 1, 2},
       {}},
      // As OpenArena recorded them: each recording begins a few seconds
      // after its map's start, and the intermission waits for the player.
      {"a map change in the real game",
       {match("2026-12-18T09:09:58", "aggressor"), match("2026-12-18T09:07:55", "oa_dm1")},
       {demo("2026-12-18T09:09:02", "aggressor"), demo("2026-12-18T09:07:01", "oa_dm1"),
        demo("2026-12-18T09:05:06", "oa_dm1")},
       {0, 1},
       {2}},
      {"the same map twice in a row",
       {match("2026-12-18T10:10:00", "oa_dm1"), match("2026-12-18T10:05:00", "oa_dm1")},
       {demo("2026-12-18T10:05:08", "oa_dm1"), demo("2026-12-18T10:00:04", "oa_dm1")},
       {0, 1},
       {}},
      {"the same map twice, the earlier recording gone: the earlier match takes nothing of the later",
       {match("2026-12-18T10:10:00", "oa_dm1"), match("2026-12-18T10:05:00", "oa_dm1")},
       {demo("2026-12-18T10:05:08", "oa_dm1")},
       {0, -1},
       {}},
      {"the same map twice, the later recording gone",
       {match("2026-12-18T10:10:00", "oa_dm1"), match("2026-12-18T10:05:00", "oa_dm1")},
       {demo("2026-12-18T10:00:04", "oa_dm1")},
       {-1, 0},
       {}},
      {"a map quit and played again: the match takes the later try",
       {match("2026-12-18T10:10:00", "oa_dm1"), match("2026-12-18T09:50:00", "aggressor")},
       {demo("2026-12-18T10:02:30", "oa_dm1"), demo("2026-12-18T09:50:09", "oa_dm1")},
       {0, -1},
       {1}},
      {"the mod folder's recording goes to the mod's match, the base folder's to the base's",
       {match("2026-12-18T10:10:00", "oa_dm1", "freeze"), match("2026-12-18T10:05:00", "oa_dm1")},
       {demo("2026-12-18T10:05:08", "oa_dm1", "freeze"), demo("2026-12-18T10:00:04", "oa_dm1")},
       {0, 1},
       {}},
      {"a mod's recording is never a base match's",
       {match("2026-12-18T10:05:00", "oa_dm1")},
       {demo("2026-12-18T10:00:04", "oa_dm1", "freeze")},
       {-1},
       {0}},
      {"recordings before any match, of another map, and after the newest match",
       {match("2026-12-18T10:05:00", "oa_dm1")},
       {demo("2026-12-18T10:06:00", "oa_dm1"), demo("2026-12-18T10:00:04", "aggressor"),
        demo("2026-12-16T10:00:04", "oa_dm1")},
       {-1},
       {0, 1, 2}},
      {"the oldest match takes its recording without a match before it",
       {match("2026-12-18T10:05:00", "oa_dm1")},
       {demo("2026-12-18T09:31:00", "oa_dm1")},
       {0},
       {}},
      {"a match without a recording",
       {match("2026-12-18T10:12:00", "aggressor"), match("2026-12-18T10:05:00", "oa_dm1")},
       {demo("2026-12-18T10:00:04", "oa_dm1")},
       {-1, 0},
       {}},
      // Both clocks count whole seconds: a match that ended at once (bots
      // that kept their score) logs its end before the recording's second.
      {"a recording named a second after its match's end",
       {match("2026-12-18T10:05:00", "oa_dm1")},
       {demo("2026-12-18T10:05:01", "oa_dm1")},
       {0},
       {}},
      {"map names compare without case",
       {match("2026-12-18T10:05:00", "OA_DM1")},
       {demo("2026-12-18T10:00:04", "oa_dm1")},
       {0},
       {}},
      {"no matches", {}, {demo("2026-12-18T10:00:04", "oa_dm1")}, {}, {0}},
  };
  for (const LinkCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Both lists go in newest first, and the indexes that come back refer to that order.
    const Results::DemoLinks links = Results::linkDemos(c.matches, c.demos);
    EXPECT_EQ(links.ofMatch, c.ofMatch);
    EXPECT_EQ(links.unmatched, c.unmatched);
  }
}

// A recording begun just after the match before it ended, within the
// clocks' grain, belongs to the match it recorded, which picks first.
TEST(DemoLinks, ARecordingAtTheBoundaryGoesToTheMatchItRecorded) {
  const std::vector<Match> matches = {match("2026-12-18T10:10:00", "oa_dm1"),
                                      match("2026-12-18T10:05:00", "oa_dm1")};
  // 10:05:01 fits both matches: it follows the end of the earlier one and is within a second of
  // it. Were the earlier match to choose first, it would take this recording and leave the later
  // match with nothing, since 10:00:04 is too old for that one.
  const std::vector<Demo> demos = {demo("2026-12-18T10:05:01", "oa_dm1"),
                                   demo("2026-12-18T10:00:04", "oa_dm1")};
  EXPECT_EQ(Results::linkDemos(matches, demos).ofMatch, (std::vector<int>{0, 1}));
}

TEST(Demos, OlderThanAndSizes) {
  std::vector<Demo> demos = {demo("2026-12-18T10:00:00", "a"), demo("2026-12-10T10:00:00", "b"),
                             demo("2026-11-01T10:00:00", "c")};
  demos[0].size = 100;
  demos[1].size = 2000;
  // Five gibibytes, more than 32 bits can hold, so a sum kept in an int would show. The cast comes
  // before the shift because shifting a plain int that far would overflow.
  demos[2].size = qint64(5) << 30;
  // The present is passed in, so the result doesn't depend on the day the test runs. The ages are
  // two hours, 8 days and 47 days, hence {1, 2} past 7 days, {2} past 30 and all three past 0.
  const QDateTime now = at("2026-12-18T12:00:00");
  EXPECT_EQ(Results::demosOlderThan(demos, 7, now), (std::vector<int>{1, 2}));
  EXPECT_EQ(Results::demosOlderThan(demos, 30, now), (std::vector<int>{2}));
  EXPECT_EQ(Results::demosOlderThan(demos, 0, now), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(Results::totalSize(demos, {1, 2}), 2000 + (qint64(5) << 30));
  EXPECT_EQ(Results::totalSize(demos, {}), 0);
  // Indexes outside the list, 7 and -1 here, add nothing and are not read.
  EXPECT_EQ(Results::totalSize(demos, {0, 7, -1}), 100);
}

// ---- The folders ------------------------------------------------------------

class DemoFolders : public ::testing::Test {
 protected:
  QString game() const { return FDir.path(); }
  // The base folder and the mod folders stand side by side in the game folder. The search is given
  // only the base path and a mod's name, and has to find the mod's folder from these.
  QString base() const { return FDir.path() + QStringLiteral("/baseoa"); }
  QString demos() const { return base() + QStringLiteral("/demos"); }
  // Makes the missing parent folders first. A failed ASSERT returns from this helper alone and the
  // calling test runs on, though it is still marked as failed.
  static void write(const QString& path, qint64 size) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(int(size), 'd'));
  }
  // Each test gets a fresh folder, which is removed with its contents when the fixture is
  // destroyed.
  QTemporaryDir FDir;
};

TEST_F(DemoFolders, OnlyTheEngineRegularFilesAreDemos) {
  write(demos() + QStringLiteral("/20261218090250-localhost-oa_dm1.dm_71"), 300);
  write(demos() + QStringLiteral("/20261218090902-localhost-aggressor.dm_71"), 500);
  write(demos() + QStringLiteral("/notes.txt"), 10);
  write(demos() + QStringLiteral("/20261218090250-localhost-oa_dm1.dm_71.tmp"), 10);
  // This folder, the link and the FIFO below all have names that parse as valid, so only their
  // file type can rule them out.
  QDir().mkpath(demos() + QStringLiteral("/20261218080000-localhost-folder.dm_71"));
  ASSERT_TRUE(QFile::link(demos() + QStringLiteral("/20261218090250-localhost-oa_dm1.dm_71"),
                          demos() + QStringLiteral("/20261218070000-localhost-link.dm_71")));
  // Opening a FIFO to read can block until something writes to it, so the search must tell its
  // type without opening it. The watch reports whether it was opened.
  const FifoWatch fifo(demos() + QStringLiteral("/20261218060000-localhost-fifo.dm_71"));
  ASSERT_TRUE(fifo.made());
  write(game() + QStringLiteral("/freeze/demos/20261218100000-localhost-oa_dm1.dm_71"), 700);

  // The base path ends in a slash here and has none in the other tests; both forms must work, and
  // the paths found must not contain a doubled slash.
  const Results::DemoFolder found = Results::findDemos(base() + QLatin1Char('/'), QStringLiteral("freeze"));
  EXPECT_FALSE(fifo.opened());
  EXPECT_TRUE(found.lines.isEmpty()) << found.lines.join(QLatin1Char('\n')).toStdString();
  // The text file, the ".tmp" file, the folder, the link and the FIFO. They are counted without a
  // line of complaint.
  EXPECT_EQ(found.foreign, 5);
  ASSERT_EQ(found.demos.size(), 3u);
  // Newest first, across both folders.
  EXPECT_EQ(found.demos[0].name, QStringLiteral("20261218100000-localhost-oa_dm1.dm_71"));
  EXPECT_EQ(found.demos[0].mod, QStringLiteral("freeze"));
  EXPECT_EQ(found.demos[0].path, game() + QStringLiteral("/freeze/demos/20261218100000-localhost-oa_dm1.dm_71"));
  EXPECT_EQ(found.demos[0].size, 700);
  EXPECT_EQ(found.demos[1].what.map, "aggressor");
  // A recording from the base folder has an empty mod, which is what lets it be linked to base
  // matches only.
  EXPECT_EQ(found.demos[1].mod, QString());
  EXPECT_EQ(found.demos[1].size, 500);
  EXPECT_EQ(found.demos[2].path, demos() + QStringLiteral("/20261218090250-localhost-oa_dm1.dm_71"));
  EXPECT_EQ(found.demos[2].size, 300);

  // Without the mod, its folder is not looked at.
  EXPECT_EQ(Results::findDemos(base(), QString()).demos.size(), 2u);
}

TEST_F(DemoFolders, MissingUnreadableAndNotAFolder) {
  // No demos folder (nothing recorded yet), no mod folder: no demos, no line.
  QDir().mkpath(base());
  Results::DemoFolder found = Results::findDemos(base(), QStringLiteral("freeze"));
  EXPECT_TRUE(found.demos.empty());
  EXPECT_TRUE(found.lines.isEmpty());
  // An empty base path counts as nothing to look at, not as an error.
  EXPECT_TRUE(Results::findDemos(QString(), QString()).lines.isEmpty());

  // A file where the folder should be.
  write(demos(), 5);
  found = Results::findDemos(base(), QString());
  EXPECT_TRUE(found.demos.empty());
  // Something in the folder's place is a problem worth telling, unlike a missing folder: one line,
  // which names the path.
  ASSERT_EQ(found.lines.size(), 1);
  EXPECT_TRUE(found.lines[0].contains(demos())) << found.lines[0].toStdString();
  // The file has to go before the next step can make a folder at the same path.
  ASSERT_TRUE(QFile::remove(demos()));

  // A folder that cannot be read (the superuser reads every folder).
  write(demos() + QStringLiteral("/20261218090250-localhost-oa_dm1.dm_71"), 3);
  if (::geteuid() != 0) {
    ASSERT_EQ(::chmod(QFile::encodeName(demos()).constData(), 0), 0);
    found = Results::findDemos(base(), QString());
    // The permissions come back before anything is checked. A failed ASSERT would otherwise leave
    // the test with the folder still locked, and the temporary folder could not be cleared.
    ASSERT_EQ(::chmod(QFile::encodeName(demos()).constData(), 0755), 0);
    EXPECT_TRUE(found.demos.empty());
    ASSERT_EQ(found.lines.size(), 1);
    EXPECT_TRUE(found.lines[0].contains(demos())) << found.lines[0].toStdString();
  }
}

TEST_F(DemoFolders, DeletionLeavesWhatIsNoLongerTheDemoAlone) {
  for (const char* name : {"20261218090250-localhost-oa_dm1.dm_71", "20261218090902-localhost-aggressor.dm_71",
                           "20261218091500-localhost-ce1m7.dm_71", "20261218092000-localhost-oa_dm1.dm_71"})
    write(demos() + QLatin1Char('/') + QString::fromLatin1(name), 10);
  const Results::DemoFolder found = Results::findDemos(base(), QString());
  ASSERT_EQ(found.demos.size(), 4u);
  // Newest first: 0 is kept, 1 is gone already, 2 became a FIFO, 3 is deleted.
  ASSERT_TRUE(QFile::remove(found.demos[1].path));
  ASSERT_TRUE(QFile::remove(found.demos[2].path));
  const FifoWatch fifo(found.demos[2].path);
  ASSERT_TRUE(fifo.made());

  // Of the four indexes only 2 gives a line. The file at 1 is already gone, which is the result
  // wanted; 3 is deleted; 42 is outside the list and is passed over.
  const QStringList lines = Results::deleteDemos(found.demos, {1, 2, 3, 42});
  EXPECT_FALSE(fifo.opened());
  ASSERT_EQ(lines.size(), 1);
  EXPECT_TRUE(lines[0].contains(found.demos[2].path)) << lines[0].toStdString();
  EXPECT_TRUE(QFileInfo::exists(found.demos[0].path));
  EXPECT_TRUE(QFileInfo::exists(found.demos[2].path));
  EXPECT_FALSE(QFileInfo::exists(found.demos[3].path));
  EXPECT_TRUE(Results::deleteDemos(found.demos, {}).isEmpty());
}

// The file type has to be looked at again at the time of deletion, since what the search found may
// have been replaced since then.
TEST_F(DemoFolders, ALinkPutInADemosPlaceIsLeftAlone) {
  write(base() + QStringLiteral("/keep.cfg"), 10);
  write(demos() + QStringLiteral("/20261218090250-localhost-oa_dm1.dm_71"), 10);
  const Results::DemoFolder found = Results::findDemos(base(), QString());
  ASSERT_EQ(found.demos.size(), 1u);
  ASSERT_TRUE(QFile::remove(found.demos[0].path));
  ASSERT_TRUE(QFile::link(base() + QStringLiteral("/keep.cfg"), found.demos[0].path));
  // The link's target is a regular file of 10 bytes, just like the demo it replaces, so a check
  // that followed the link would notice no difference. The refusal is reported in one line.
  EXPECT_EQ(Results::deleteDemos(found.demos, {0}).size(), 1);
  EXPECT_TRUE(QFileInfo::exists(base() + QStringLiteral("/keep.cfg")));
  // `QFileInfo::exists` follows links, so it vouches only for the target. This line shows that the
  // link itself was left in place too.
  EXPECT_TRUE(QFileInfo(found.demos[0].path).isSymLink());
}

}  // namespace
