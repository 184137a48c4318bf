// SPDX-License-Identifier: MIT
// Finding the installed game: fake install trees below a temporary root and a
// temporary home stand for the system.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <string>
#include <vector>

#include "ini/IniFile.h"
#include "gamedata/FirstStart.h"
#include "gamedata/Installs.h"
#include "platform/Platform.h"
#include "tests/support/WriterSupport.h"

namespace {

using Installs::Install;

// Each test gets its own empty system: places tells the code under test where the root and the
// home are, and the helpers put files below them. Nothing of the real system is looked at through
// found().
class InstallTree : public ::testing::Test {
 protected:
  void SetUp() override {
    places.root = FDir.path().toStdString() + "/root";
    places.home = FDir.path().toStdString() + "/home";
    // Only the path is set here. The folder itself is not made, so a test that needs it there has
    // to create it.
    places.dataHome = places.home + "/.local/share";
    QDir().mkpath(QString::fromStdString(places.root));
    QDir().mkpath(QString::fromStdString(places.home));
  }

  // A file below the fake system (a path starting with '/') or the home ("~/...").
  QString at(const std::string& path) const {
    // substr(1) drops the '~' and keeps the slash: "~/.q3a" becomes the home followed by "/.q3a".
    // Any other path is put behind the root as it is and so has to start with '/'.
    if (path.rfind("~/", 0) == 0) return QString::fromStdString(places.home + path.substr(1));
    return QString::fromStdString(places.root + path);
  }
  void program(const std::string& path) const {
    file(path, "#!/bin/sh\n");
    // The file has to exist before its permissions can be set. The owner's execute bit is what
    // sets a program apart from a plain file here; the tests never run it.
    QFile(at(path)).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }
  // Opening with WriteOnly empties an existing file, so a second call for the same path replaces
  // the content. The tests of the first start rely on this.
  void file(const std::string& path, const std::string& bytes) const {
    QDir().mkpath(QFileInfo(at(path)).absolutePath());
    QFile f(at(path));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes.data(), qint64(bytes.size()));
  }
  void folder(const std::string& path) const { QDir().mkpath(at(path)); }
  // A pk3 archive holding the given member names (each with a few bytes).
  void archive(const std::string& path, const std::vector<std::string>& members) const {
    std::vector<std::pair<std::string, std::string>> named;
    // Every member gets the same four bytes, even a text file, which will do where only the names
    // matter. A test whose members are really read uses archiveOf.
    for (const std::string& name : members) named.emplace_back(name, "IBSP");
    archiveOf(path, named);
  }
  void archiveOf(const std::string& path,
                 const std::vector<std::pair<std::string, std::string>>& members) const {
    ASSERT_TRUE(WriterSupport::writeZip(at(path), members)) << path;
  }

  // Searches anew at each call, so a test can change the tree or places between two calls and see
  // the effect.
  std::vector<Install> found() const { return Installs::findInstalls(places); }
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const Install& i : found()) out.push_back(i.name);
    return out;
  }

  Installs::Places places;

 private:
  QTemporaryDir FDir;
};

TEST_F(InstallTree, DebianOpenArenaGivesItsProgramDataAndHome) {
  program("/usr/games/openarena");
  archive("/usr/share/games/openarena/baseoa/pak0.pk3", {"maps/oa_dm1.bsp", "maps/oa_dm1.aas"});
  const std::vector<Install> installs = found();
  ASSERT_EQ(installs.size(), 1u);
  const Install& oa = installs[0];
  EXPECT_EQ(oa.name, "OpenArena (Debian)");
  EXPECT_EQ(oa.program, places.root + "/usr/games/openarena");
  EXPECT_EQ(oa.scriptFolder, places.home + "/.openarena/baseoa");
  // The system's folder comes first and the home folder last. The home folder is listed although
  // this test never creates it.
  EXPECT_EQ(oa.dataFolders,
            (std::vector<std::string>{places.root + "/usr/share/games/openarena/baseoa",
                                      places.home + "/.openarena/baseoa"}));
  EXPECT_FALSE(oa.quake3);
}

// An install counts with its program and the game's own pak0.pk3 in its data
// folder; maps elsewhere (in the home folder, in other archives) make none.
// OpenArena alone installs Debian's ioquake3 engine, which Quake III's entry
// names too.
TEST_F(InstallTree, AnInstallCountsOnlyWithItsProgramAndItsOwnData) {
  // Quake III's data without a program.
  archive("/usr/share/games/quake3/baseq3/pak0.pk3", {"maps/q3dm1.bsp"});
  EXPECT_TRUE(found().empty());
  // Takes the data away again, so that the next steps start with no pak0.pk3 at all and Quake
  // III's engine can be tested without its data.
  QFile::remove(at("/usr/share/games/quake3/baseq3/pak0.pk3"));

  program("/usr/games/openarena");
  program("/usr/lib/ioquake3/ioquake3");
  // Maps, but not the game's own archive: in other archives, in the home
  // folder as archives and as loose files.
  archive("/usr/share/games/openarena/baseoa/pak6-maps.pk3", {"maps/oa_dm1.bsp"});
  archive("~/.openarena/baseoa/mine.pk3", {"maps/mine.bsp"});
  // The capitals make this a map only for a search that ignores letter case, and even then it does
  // not make an install.
  archive("~/.q3a/baseq3/map-pack.pk3", {"MAPS/Big.BSP"});
  file("~/.q3a/baseq3/maps/loose.bsp", "IBSP");
  EXPECT_TRUE(found().empty());

  // OpenArena's own pak0.pk3: OpenArena counts, Quake III still does not.
  archive("/usr/share/games/openarena/baseoa/pak0.pk3", {"scripts/bots.txt"});
  // This pak0.pk3 holds no map, so it is the archive's name and place that count, not what is in
  // it.
  EXPECT_EQ(names(), std::vector<std::string>{"OpenArena (Debian)"});

  // Without a home folder, nothing is looked for.
  places.home.clear();
  // OpenArena is still complete at this point, so the empty home is the only reason for the empty
  // result.
  EXPECT_TRUE(found().empty());
}

TEST_F(InstallTree, DebianQuake3UsesTheWrapperWhereItIsElseTheEngineWithItsData) {
  archive("/usr/share/games/quake3/baseq3/pak0.pk3", {"maps/q3dm1.bsp"});
  program("/usr/lib/ioquake3/ioquake3");
  std::vector<Install> installs = found();
  ASSERT_EQ(installs.size(), 1u);
  EXPECT_EQ(installs[0].name, "Quake III Arena (Debian)");
  // The engine started directly has to be told where the data is. fs_basepath is the folder above
  // baseq3, not baseq3 itself.
  EXPECT_EQ(installs[0].program, places.root + "/usr/lib/ioquake3/ioquake3 +set fs_basepath " +
                                     places.root + "/usr/share/games/quake3");
  EXPECT_EQ(installs[0].scriptFolder, places.home + "/.q3a/baseq3");
  EXPECT_TRUE(installs[0].quake3);

  // The engine and its data stay in place, so this also checks that the wrapper takes over the
  // same entry and does not add a second one.
  program("/usr/games/quake3");
  installs = found();
  ASSERT_EQ(installs.size(), 1u);
  EXPECT_EQ(installs[0].program, places.root + "/usr/games/quake3");
}

TEST_F(InstallTree, Ioquake3sOwnInstallKeepsItsHomeWhereItExists) {
  program("/usr/local/games/quake3/ioquake3.x86_64");
  archive("/usr/local/games/quake3/baseq3/pak0.pk3", {"maps/q3dm17.bsp"});
  std::vector<Install> installs = found();
  ASSERT_EQ(installs.size(), 1u);
  EXPECT_EQ(installs[0].name, "Quake III Arena (ioquake3)");
  // Neither home folder exists yet, and ~/.q3a is the one chosen.
  EXPECT_EQ(installs[0].scriptFolder, places.home + "/.q3a/baseq3");

  // Once this folder exists it is preferred, and the list of data folders has to follow: its last
  // entry is again the script folder.
  folder("~/.local/share/Quake3/baseq3");
  installs = found();
  ASSERT_EQ(installs.size(), 1u);
  EXPECT_EQ(installs[0].scriptFolder, places.home + "/.local/share/Quake3/baseq3");
  EXPECT_EQ(installs[0].dataFolders.back(), installs[0].scriptFolder);
}

TEST_F(InstallTree, FlatpaksStartThroughFlatpakWithTheirFoldersInTheSandboxHome) {
  // Both games start through this one program, so it has to be there for either Flatpak to count.
  program("/usr/bin/flatpak");
  archive(
      "/var/lib/flatpak/app/ws.openarena.OpenArena/current/active/files/share/openarena/baseoa/"
      "pak0.pk3",
      {"maps/oa_dm1.bsp"});
  // ioquake3's Flatpak holds no data of its own: the player's copy counts.
  folder("/var/lib/flatpak/app/org.ioquake3.ioquake3/current/active/files");
  // The sandbox has a home of its own below ~/.var/app, so the player's pak0.pk3 is looked for
  // there and not in ~/.q3a.
  archive("~/.var/app/org.ioquake3.ioquake3/.q3a/baseq3/pak0.pk3", {"maps/q3dm1.bsp"});

  const std::vector<Install> installs = found();
  ASSERT_EQ(installs.size(), 2u);
  // Quake III is listed first although OpenArena was set up first, so index 0 is ioquake3 here.
  // The program is a command with its arguments, not just a path.
  EXPECT_EQ(installs[0].program, places.root + "/usr/bin/flatpak run org.ioquake3.ioquake3");
  EXPECT_EQ(installs[0].scriptFolder, places.home + "/.var/app/org.ioquake3.ioquake3/.q3a/baseq3");
  EXPECT_EQ(installs[1].program, places.root + "/usr/bin/flatpak run ws.openarena.OpenArena");
  EXPECT_EQ(installs[1].scriptFolder,
            places.home + "/.var/app/ws.openarena.OpenArena/.openarena/baseoa");
  EXPECT_EQ(installs[1].dataFolders.front(),
            places.root +
                "/var/lib/flatpak/app/ws.openarena.OpenArena/current/active/files/share/"
                "openarena/baseoa");
}

TEST_F(InstallTree, SeveralInstallsListQuake3First) {
  program("/usr/games/openarena");
  archive("/usr/share/games/openarena/baseoa/pak0.pk3", {"maps/oa_dm1.bsp"});
  program("/usr/local/games/quake3/ioquake3.x86_64");
  archive("/usr/local/games/quake3/baseq3/pak0.pk3", {"maps/q3dm17.bsp"});
  // The tree is built in the opposite order, so the result cannot simply follow the order in which
  // the files were made.
  EXPECT_EQ(names(),
            (std::vector<std::string>{"Quake III Arena (ioquake3)", "OpenArena (Debian)"}));
}

TEST_F(InstallTree, AFolderBelongsToTheInstallWhoseDataOrScriptFolderItIs) {
  program("/usr/games/openarena");
  archive("/usr/share/games/openarena/baseoa/pak0.pk3", {"maps/oa_dm1.bsp"});
  const std::vector<Install> installs = found();
  ASSERT_EQ(installs.size(), 1u);
  // A slash at the end makes no difference. The result points into the list passed in, so it is
  // valid only as long as that list is neither changed nor destroyed.
  EXPECT_EQ(Installs::installOfFolder(installs, places.home + "/.openarena/baseoa/"), &installs[0]);
  EXPECT_EQ(Installs::installOfFolder(installs, places.root + "/usr/share/games/openarena/baseoa"),
            &installs[0]);
  // The folder above a script folder belongs to no install: the whole path has to match, not just
  // its beginning.
  EXPECT_EQ(Installs::installOfFolder(installs, places.home + "/.openarena"), nullptr);
  EXPECT_TRUE(Installs::holdsArchives(places.root + "/usr/share/games/openarena/baseoa"));
  EXPECT_FALSE(Installs::holdsArchives(places.home));
}

TEST_F(InstallTree, AFirstStartIsOneWithoutMapsAndBots) {
  const QString ini = at("~/KORVENTA.INI");
  EXPECT_TRUE(FirstStart::isFirstStart(ini));
  // A file with settings, empty sections and a comment still counts as a first start. Only an
  // entry under Maps or Bots ends it, and one of the two is enough, as the next two steps show.
  file("~/KORVENTA.INI", "[Options]\nplayername=Me\n[Maps]\n[Bots]\n; none yet\n");
  EXPECT_TRUE(FirstStart::isFirstStart(ini));
  file("~/KORVENTA.INI", "[Bots]\nSarge=1,sarge_default\n");
  EXPECT_FALSE(FirstStart::isFirstStart(ini));
  file("~/KORVENTA.INI", "[Maps]\nq3dm1=Arena,1,0,1\n");
  EXPECT_FALSE(FirstStart::isFirstStart(ini));
}

TEST_F(InstallTree, AFirstStartFillsTheCatalogueAndPointsTheSettingsAtTheGame) {
  program("/usr/games/openarena");
  // The import really reads these members, so the texts have to be valid and the map needs both
  // its .bsp and its .aas to be added.
  archiveOf(
      "/usr/share/games/openarena/baseoa/pak0.pk3",
      {{"maps/oa_dm1.bsp", "IBSP"},
       {"maps/oa_dm1.aas", "EAAS"},
       {"scripts/arenas.txt", "{ map \"oa_dm1\" longname \"Bloodlust\" type \"ffa tourney\" }"},
       {"scripts/bots.txt", "{ name Sarge model sarge aifile bots/sarge_c.c }"}});
  const std::vector<Install> installs = found();
  ASSERT_EQ(installs.size(), 1u);
  // The home data folder is not there yet: only the data that is there is read.
  const std::string ini = places.home + "/.local/share/q3a-tarvenol/KORVENTA.INI";
  // The test does not make the folder of this file. The import has to create it, or the values
  // read back below would be missing.
  const Import::Options options = FirstStart::importOptions(installs[0], ini);
  EXPECT_EQ(options.folders,
            std::vector<std::string>{places.root + "/usr/share/games/openarena/baseoa"});

  // Discards all output, so the result is judged by the exit code and the written file. The
  // missing pictures are reported as problems and still leave the exit code at 0.
  struct Quiet : Import::Output {
    void print(const std::string&) override {}
    void problem(const std::string&) override {}  // the fixture has no pictures
  } out;
  const Import::Outcome outcome = Import::run(options, out);
  EXPECT_EQ(outcome.exitCode(), 0);
  // An empty text means success; otherwise the text gives the reason, as the test of the unusable
  // script folders shows.
  EXPECT_EQ(FirstStart::makeScriptFolder(installs[0]), QString());
  EXPECT_TRUE(QFileInfo(at("~/.openarena/baseoa")).isDir());

  const IniFile file = IniFile::load(QString::fromStdString(ini));
  // Type "ffa tourney" without ctf gives 1,0,1. The bot's model sarge names no skin, so it is
  // written as sarge_default.
  EXPECT_EQ(file.value("Maps", "oa_dm1"), "Bloodlust,1,0,1");
  EXPECT_EQ(file.value("Bots", "Sarge"), "1,sarge_default");
  // The key keeps its name for every game: for OpenArena it holds the path of baseoa.
  EXPECT_EQ(file.value("Options", "baseq3dir"), places.home + "/.openarena/baseoa");
  EXPECT_EQ(file.value("Options", "gameprogram"), places.root + "/usr/games/openarena");
  EXPECT_EQ(file.value("Options", "ram"), "128");
  EXPECT_EQ(file.value("Options", "recorddemos"), "1");
  EXPECT_FALSE(FirstStart::isFirstStart(QString::fromStdString(ini)));
}

// A script folder that is a file or a link to nothing is left alone and said
// what it is; one that cannot be made gives the system's reason.
TEST_F(InstallTree, AScriptFolderThatIsNoFolderIsSaidWhatItIs) {
  program("/usr/games/openarena");
  archive("/usr/share/games/openarena/baseoa/pak0.pk3", {"maps/oa_dm1.bsp"});
  // A copy, because found() returns a temporary list. at(0) throws if the install was not found,
  // which ends the test here.
  const Install oa = found().at(0);
  const QString script = at("~/.openarena/baseoa");
  // make puts the obstacle in place and said is the part of the message it should cause. The
  // lambdas use the fixture and script by reference, so they can only run inside this test.
  struct Case {
    const char* what;
    std::function<void()> make;
    std::string said;
  } cases[] = {
      {"a file", [&] { file("~/.openarena/baseoa", "x"); }, "is a file, not a folder"},
      {"a dead link",
       [&] {
         QDir().mkpath(at("~/.openarena"));
         // The first argument is the target, the second the link. ~/nowhere is never created, so
         // the link stays dead.
         QFile::link(at("~/nowhere"), script);
       },
       "is a link to \"" + at("~/nowhere").toStdString() + "\", which does not exist"},
      {"under a file",
       [&] { file("~/.openarena", "x"); },
       "cannot be made: Not a directory"},
  };
  for (const Case& c : cases) {
    // Clears what the case before left behind. The script path goes first, as a file or a link,
    // then ~/.openarena as a file or, failing that, as a folder with its contents. Calls that find
    // nothing to remove do no harm. Without this, the last case could not put a file where the
    // folder was.
    QFile::remove(script);
    QFile::remove(at("~/.openarena"));
    QDir(at("~/.openarena")).removeRecursively();
    c.make();
    const QString problem = FirstStart::makeScriptFolder(oa);
    EXPECT_NE(problem.toStdString().find(c.said), std::string::npos) << c.what << ": "
                                                                      << problem.toStdString();
    EXPECT_NE(problem.toStdString().find(script.toStdString()), std::string::npos) << c.what;
    // isDir follows links, so this would also notice if the folder had been made at the link's
    // target.
    EXPECT_FALSE(QFileInfo(script).isDir()) << c.what;
  }
}

// The user's folders: a relative or empty XDG_DATA_HOME is ignored; an empty
// or relative HOME leaves them unknown, with one clear reason, and makes no
// game's home folder count.
TEST(UserFolders, OnlyAbsoluteHomeAndDataFoldersAreUsed) {
  // Kept so that the variables can be put back at the end, since they belong to the whole process
  // and later tests read them too.
  const QByteArray home = qgetenv("HOME"), xdg = qgetenv("XDG_DATA_HOME");
  // A slash at the end is dropped, as the fourth row shows. In the last two the data folder is
  // usable by itself, yet it comes back empty because the home is unknown.
  const struct {
    const char *home, *xdg;
    const char *wantHome, *wantData;
  } cases[] = {
      {"/h/me", "/x/data", "/h/me", "/x/data"},
      {"/h/me", "", "/h/me", "/h/me/.local/share"},
      {"/h/me", "rel/data", "/h/me", "/h/me/.local/share"},
      {"/h/me/", "/x/data/", "/h/me", "/x/data"},
      {"", "/x/data", "", ""},
      {"rel/home", "/x/data", "", ""},
  };
  for (const auto& c : cases) {
    qputenv("HOME", c.home);
    qputenv("XDG_DATA_HOME", c.xdg);
    // The loop uses only EXPECT_, which carries on after a failure. An ASSERT_ would return before
    // the variables are restored.
    EXPECT_EQ(Platform::userHome().toStdString(), c.wantHome) << c.home << " " << c.xdg;
    EXPECT_EQ(Platform::userDataHome().toStdString(), c.wantData) << c.home << " " << c.xdg;
    // The first character of wantHome is zero only for an empty text, so a problem has to be
    // reported exactly when no home is known.
    EXPECT_EQ(Platform::homeProblem().isEmpty(), *c.wantHome != 0) << c.home;
    const Installs::Places places = Installs::systemPlaces();
    EXPECT_EQ(places.home, c.wantHome);
    EXPECT_EQ(places.dataHome, c.wantData);
  }
  qputenv("HOME", home);
  // qgetenv gives a null array for a variable that was not set and an empty one for a variable set
  // to nothing, so isNull restores the first state and not the second.
  if (xdg.isNull())
    qunsetenv("XDG_DATA_HOME");
  else
    qputenv("XDG_DATA_HOME", xdg);
}

}  // namespace
