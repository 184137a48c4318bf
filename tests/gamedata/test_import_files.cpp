// SPDX-License-Identifier: MIT
// The import as a writer of the catalogue: two imports at once, another
// program holding the catalogue's lock, a catalogue that is no regular file,
// the administrator importing into another user's catalogue, names that hold
// control bytes, and a picture that cannot be written.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "ini/IniFile.h"
#include "tests/support/FileFixtures.h"
#include "tests/support/WriterSupport.h"

using namespace WriterSupport;

namespace {

using Members = std::vector<std::pair<std::string, std::string>>;

using TestSupport::readFile;
using TestSupport::writeFile;

// A 24-bit uncompressed TGA of one colour.
std::string tga(int w, int h) {
  std::string out(18, '\0');
  out[2] = 2;
  out[12] = char(w);
  out[14] = char(h);
  out[16] = 24;
  for (int i = 0; i < w * h; ++i) out += std::string{char(20 + i % 200), char(i % 256), '\x70'};
  return out;
}

std::string botsText(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names)
    text += "{ name " + name + " model sarge aifile bots/sarge_c.c }\n";
  return text;
}

std::string folded(std::string text) {
  for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

class ImportFiles : public ::testing::Test {
 protected:
  QString path(const QString& relative) const { return FDir.filePath(relative); }
  QString ini() const { return path(QStringLiteral("home/KORVENTA.INI")); }
  QTemporaryDir FDir;
};

// Two imports into one catalogue at once, started together or one a little
// later, as a user runs them: every name of both ends up in the file, and
// the [Options] already there stay. A name the other import has added
// meanwhile in other letter case is not added a second time.
TEST_F(ImportFiles, TwoImportsAtOnceKeepBothAdditions) {
  std::vector<std::string> many;
  for (int i = 0; i < 300; ++i) {
    const std::string name =
        std::string("m").append(QByteArray::number(i).rightJustified(4, '0').toStdString());
    many.push_back(name);
    ASSERT_TRUE(writeZip(path(QStringLiteral("many/%1.pk3").arg(QString::fromStdString(name))),
                         mapMembers({name}, "scripts/" + name + ".arena")));
  }
  std::vector<std::string> few = {"M0000"};
  for (int i = 0; i < 20; ++i) few.push_back(std::string("b").append(std::to_string(10 + i)));
  Members members = mapMembers(few, "scripts/few.arena");
  members.push_back({"scripts/bots.txt", botsText({"Alpha", "Bravo", "Charlie"})});
  ASSERT_TRUE(writeZip(path(QStringLiteral("few/zz.pk3")), members));

  for (const int delay : {0, 200, 50}) {
    SCOPED_TRACE("second import " + std::to_string(delay) + " ms later");
    writeFile(ini(), "[Options]\nservername=kept\n");
    QProcess first, second;
    startImport(first, {QStringLiteral("--ini"), ini(), path(QStringLiteral("many"))});
    QThread::msleep(unsigned(delay));
    startImport(second, {QStringLiteral("--ini"), ini(), path(QStringLiteral("few"))});
    for (QProcess* p : {&first, &second}) {
      ASSERT_TRUE(p->waitForFinished(120000));
      EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
    }
    const QByteArray said = first.readAllStandardError() + second.readAllStandardError();

    const IniFile file = IniFile::load(ini());
    EXPECT_EQ(file.value("Options", "servername"), std::optional<std::string>("kept"));
    std::set<std::string> maps;
    for (const std::string& key : file.keys("Maps")) maps.insert(key);
    std::set<std::string> names;
    for (const std::string& key : maps) names.insert(folded(key));
    // One key per name without regard to case, every name of both imports.
    EXPECT_EQ(maps.size(), std::size_t(320));
    EXPECT_EQ(names.size(), maps.size());
    std::string missing;
    for (const std::vector<std::string>* set : {&many, &few})
      for (const std::string& name : *set)
        if (!names.count(folded(name))) missing += name + " ";
    EXPECT_EQ(missing, "");
    EXPECT_EQ(file.keys("Bots"), (std::vector<std::string>{"Alpha", "Bravo", "Charlie"}));
    // Whichever came second said why it left its spelling out.
    EXPECT_TRUE(said.contains("map \"M0000\" not added: the catalogue has \"m0000\"") ||
                said.contains("map \"m0000\" not added: the catalogue has \"M0000\""))
        << said.toStdString();
  }
}

// Another program holds the lock. While it lets go within the wait, the
// import goes on; while it keeps it, the import fails with the reason and
// leaves the file byte for byte; when it was killed, its lock is taken over.
TEST_F(ImportFiles, TheLockOfAnotherProgramIsWaitedForOrTakenOverWhenStale) {
  ASSERT_TRUE(writeZip(path(QStringLiteral("data/pak0.pk3")),
                       mapMembers({"alpha", "bravo"}, "scripts/arenas.txt")));
  const std::string before = "; by hand\n[Maps]\nzulu=Zulu,1,0,0\n";
  writeFile(ini(), before);
  const QStringList args = {QStringLiteral("--ini"), ini(), path(QStringLiteral("data"))};
  const QString lockFile = ini() + QStringLiteral(".lock");

  {
    QProcess holder;
    ASSERT_TRUE(startLockHolder(holder, ini()));
    const Ran refused = runImport(args);
    EXPECT_EQ(refused.status, 1);
    EXPECT_TRUE(refused.err.contains(QFile::encodeName(ini()) +
                                     ": cannot write the catalogue (the catalogue is in use by "
                                     "another program)"))
        << refused.err.toStdString();
    EXPECT_TRUE(refused.out.startsWith("Added 0 maps and 0 bots")) << refused.out.toStdString();
    EXPECT_EQ(readFile(ini()), before);

    // Killed while holding it: the lock file stays behind.
    holder.kill();
    ASSERT_TRUE(holder.waitForFinished());
    ASSERT_TRUE(QFileInfo::exists(lockFile));
  }
  const Ran stale = runImport(args);
  EXPECT_EQ(stale.status, 0) << stale.err.toStdString();
  EXPECT_EQ(readFile(ini()), before + "alpha=alpha,1,0,0\nbravo=bravo,1,0,0\n");
  EXPECT_FALSE(QFileInfo::exists(lockFile));

  // Let go while the import waits.
  writeFile(ini(), before);
  QProcess holder;
  ASSERT_TRUE(startLockHolder(holder, ini()));
  QProcess import;
  startImport(import, args);
  QThread::msleep(500);
  holder.closeWriteChannel();
  ASSERT_TRUE(holder.waitForFinished());
  ASSERT_TRUE(import.waitForFinished(60000));
  EXPECT_EQ(import.exitCode(), 0) << import.readAllStandardError().toStdString();
  EXPECT_EQ(readFile(ini()), before + "alpha=alpha,1,0,0\nbravo=bravo,1,0,0\n");
}

// A pipe would keep the import waiting for a writer, a device or a folder
// cannot be a catalogue: each is refused at once, also in a dry run, and
// stays as it was.
TEST_F(ImportFiles, ACatalogueThatIsNoRegularFileIsRefusedAtOnce) {
  ASSERT_TRUE(
      writeZip(path(QStringLiteral("data/pak0.pk3")), mapMembers({"alpha"}, "scripts/arenas.txt")));
  struct Case {
    const char* what;
    mode_t type;
  };
  for (const Case& c : {Case{"pipe", S_IFIFO}, Case{"device", S_IFCHR}, Case{"folder", S_IFDIR}}) {
    for (const bool dry : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (dry ? ", dry run" : ""));
      const QString target = path(QStringLiteral("%1%2/KORVENTA.INI").arg(c.what).arg(dry));
      QDir().mkpath(QFileInfo(target).absolutePath());
      const QByteArray name = QFile::encodeName(target);
      if (c.type == S_IFDIR) {
        ASSERT_TRUE(QDir().mkpath(target));
      } else if (c.type == S_IFCHR) {
        // A copy of the null device.
        if (::mknod(name.constData(), S_IFCHR | 0666, makedev(1, 3)) != 0) {
          std::fprintf(stderr, "no device node here (not root)\n");
          continue;
        }
      } else {
        ASSERT_EQ(::mkfifo(name.constData(), 0666), 0);
      }
      QStringList args = {QStringLiteral("--ini"), target, path(QStringLiteral("data"))};
      if (dry) args << QStringLiteral("--dry-run");
      const Ran r = runImport(args, 20000);
      EXPECT_EQ(r.status, 1);
      EXPECT_TRUE(r.err.contains(name + ": cannot open the catalogue (it is "))
          << r.err.toStdString();
      struct stat st {};
      ASSERT_EQ(::stat(name.constData(), &st), 0);
      EXPECT_EQ(st.st_mode & S_IFMT, c.type);
      EXPECT_FALSE(QFileInfo::exists(QFileInfo(target).absolutePath() + QStringLiteral("/maps")));
    }
  }
}

// The administrator fills another user's catalogue: the file, the folders
// and pictures made for it belong to that user and group, who can go on
// saving; with no catalogue yet, they take the owner of the folder it goes
// in. (Permission bits do not stop the administrator, so only the owners
// tell.)
TEST_F(ImportFiles, AsAdministratorEverythingWrittenKeepsTheCataloguesOwner) {
  if (!runningAsRoot()) GTEST_SKIP() << "needs root";
  Members members = mapMembers({"alpha"}, "scripts/arenas.txt");
  members.push_back({"levelshots/alpha.tga", tga(16, 16)});
  members.push_back({"scripts/bots.txt", botsText({"Sarge"})});
  for (const char* icon : {"default", "red", "blue"})
    members.push_back({std::string("models/players/sarge/icon_") + icon + ".tga", tga(8, 8)});
  ASSERT_TRUE(writeZip(path(QStringLiteral("data/pak0.pk3")), members));
  const std::string nobody = std::to_string(kNobody) + ":" + std::to_string(kNogroup);

  // An existing catalogue, readable by its owner alone.
  writeFile(ini(), "[Options]\nservername=mine\n");
  const QString home = path(QStringLiteral("home"));
  ASSERT_TRUE(giveAway(home, kNobody, kNogroup));
  ASSERT_TRUE(giveAway(ini(), kNobody, kNogroup));
  ASSERT_TRUE(QFile::setPermissions(ini(), QFile::ReadOwner | QFile::WriteOwner));
  const Ran r = runImport({QStringLiteral("--ini"), ini(), path(QStringLiteral("data"))});
  ASSERT_EQ(r.status, 0) << r.err.toStdString();
  ASSERT_TRUE(r.out.startsWith("Added 1 map and 1 bot, wrote 4 pictures")) << r.out.toStdString();
  for (const char* made :
       {"KORVENTA.INI", "maps", "maps/alpha.jpg", "players", "players/sarge_default.jpg",
        "players/sarge_red.jpg", "players/sarge_blue.jpg"})
    EXPECT_EQ(ownerOf(home + QLatin1Char('/') + QLatin1String(made)), nobody) << made;
  const QFile::Permissions mask = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                  QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther;
  EXPECT_EQ(QFileInfo(ini()).permissions() & mask, QFile::ReadOwner | QFile::WriteOwner);

  // No catalogue yet, in folders that are still to be made.
  const QString other = path(QStringLiteral("other"));
  ASSERT_TRUE(QDir().mkpath(other));
  ASSERT_TRUE(giveAway(other, kNobody, kNogroup));
  const QString deep = other + QStringLiteral("/new/sub/KORVENTA.INI");
  const Ran fresh = runImport({QStringLiteral("--ini"), deep, path(QStringLiteral("data"))});
  ASSERT_EQ(fresh.status, 0) << fresh.err.toStdString();
  for (const char* made : {"new", "new/sub", "new/sub/KORVENTA.INI", "new/sub/maps",
                           "new/sub/maps/alpha.jpg", "new/sub/players/sarge_red.jpg"})
    EXPECT_EQ(ownerOf(other + QLatin1Char('/') + QLatin1String(made)), nobody) << made;
}

// Archive and member names reach the messages. Whatever bytes they hold, no
// control character reaches the terminal: C0 and C1 controls, DEL and bytes
// that are not UTF-8 come out as \xNN.
TEST_F(ImportFiles, ControlBytesInNamesAreEscapedInEveryLine) {
  const std::string clear = "\x1b[2J\x1b]0;owned\x07";
  writeFile(path(QStringLiteral("data/")) + QFile::decodeName(("evil" + clear + ".pk3").c_str()),
            "not an archive");
  writeFile(path(QStringLiteral("data/")) +
                QFile::decodeName((std::string("c1\xc2\x9b") + "2J.pk3").c_str()),
            "not an archive either");
  ASSERT_TRUE(writeZip(path(QStringLiteral("data/pak0.pk3")),
                       {{"scripts/x" + clear + ".arena", "{ map \"a\x1b[2J\" type ffa }"},
                        {"scripts/y\x9b\x7f.arena", "{ map \"b\xc2\x85\" type ffa }"}}));
  for (const bool dry : {false, true}) {
    QStringList args = {QStringLiteral("--ini"), ini(), path(QStringLiteral("data"))};
    if (dry) args << QStringLiteral("--dry-run");
    const Ran r = runImport(args);
    EXPECT_EQ(r.status, 1);
    const QByteArray all = r.out + r.err;
    for (int i = 0; i < all.size(); ++i) {
      const auto c = static_cast<unsigned char>(all[i]);
      ASSERT_TRUE((c >= 0x20 && c < 0x7F) || c == '\n') << "byte " << int(c) << " in\n"
                                                        << all.toStdString();
    }
    EXPECT_TRUE(r.err.contains("evil\\x1B[2J\\x1B]0;owned\\x07.pk3: cannot open the archive"))
        << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("c1\\xC2\\x9B2J.pk3: cannot open the archive"))
        << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("pak0.pk3: scripts/y\\x9B\\x7F.arena")) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("pak0.pk3: scripts/x\\x1B[2J\\x1B]0;owned\\x07.arena"))
        << r.err.toStdString();
  }
}

// A picture that cannot be written (here a file-size limit, which stops the
// write part-way as a full disk does) is reported with the system's reason.
TEST_F(ImportFiles, AnUnwritablePictureGivesTheSystemsReason) {
  Members members = mapMembers({"alpha"}, "scripts/arenas.txt");
  members.push_back({"levelshots/alpha.tga", tga(64, 64)});
  ASSERT_TRUE(writeZip(path(QStringLiteral("data/pak0.pk3")), members));
  const Ran r =
      runImport({QStringLiteral("--ini"), ini(), path(QStringLiteral("data"))}, 60000, [] {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit small{400, 400};
        ::setrlimit(RLIMIT_FSIZE, &small);
      });
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(r.err.contains("maps/alpha.jpg: cannot write (File too large)"))
      << r.err.toStdString();
  EXPECT_FALSE(r.err.contains("Unknown error"));
  EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("home/maps/alpha.jpg"))));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 3 && std::strcmp(argv[1], kHoldLock) == 0) return holdLockInChild(argv[2]);
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
