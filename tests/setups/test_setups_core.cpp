// SPDX-License-Identifier: MIT
// The cycle kept in [Cycle] of KORVENTA.INI and the named setup files, as
// plain data: what is written reads back, hand edits are read as far as they
// are valid, and a stored cycle finds its maps and bots by name.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <unistd.h>

#include <algorithm>
#include <set>
#include <tuple>

#include "cycle/MapSlots.h"
#include "ini/IniFile.h"
#include "setups/CycleStore.h"
#include "setups/Setups.h"
#include "tests/support/FifoWatch.h"

using CycleStore::Bot;
using CycleStore::Cycle;

namespace {

Cycle sampleCycle() {
  Cycle c;
  c.maps = 3;
  c.shown = 2;
  c.bySlot.resize(std::size_t(kMapSlots));
  c.bySlot[0].map = "oa_dm1";
  c.bySlot[0].red = {{"Sarge", 1}, {"Major", 0}, {"Odd, name 50%", 5}, {"Zo\xeb", 3}};
  c.bySlot[0].blue = {{"Jenna", 0}};
  c.bySlot[0].tourney = {"Tanisha", 4};
  c.bySlot[0].limits = {1, std::nullopt, 8};
  c.bySlot[2].limits.time = 0;
  c.bySlot[1].map = "map with blank";
  c.bySlot[2].map = "aggressor";
  c.bySlot[2].red = {{" Edge ", 2}};
  return c;
}

const std::string kCatalogue =
    "[Maps]\r\noa_dm1=\"OA DM 1\",1,0,1\r\n[Bots]\r\nSarge=1,sarge_default\r\n"
    "[Options]\r\nnMaps=3\r\nlastMap1=0\r\n";

}  // namespace

TEST(CycleStore, WhatIsWrittenReadsBackAndTheRestOfTheFileStays) {
  IniFile file = IniFile::fromBytes(kCatalogue);
  EXPECT_FALSE(CycleStore::read(file).has_value());  // a file without [Cycle] starts as before

  const Cycle cycle = sampleCycle();
  CycleStore::write(file, cycle);
  const std::string bytes = file.bytes();
  EXPECT_EQ(bytes.substr(0, kCatalogue.size()), kCatalogue);
  EXPECT_NE(bytes.find("red1=Sarge 1,Major,Odd%2C%20name%2050%25 5,Zo\xeb 3\r\n"), std::string::npos);
  EXPECT_NE(bytes.find("bot1=Tanisha 4\r\n"), std::string::npos);
  for (const char* limits : {"limits1=1,,8\r\n", "limits2=\r\n", "limits3=,0,\r\n"})
    EXPECT_NE(bytes.find(limits), std::string::npos) << limits;
  EXPECT_EQ(CycleStore::read(IniFile::fromBytes(bytes)), cycle);

  // A later save with less in it leaves nothing of the earlier one behind.
  Cycle smaller;
  smaller.bySlot.resize(std::size_t(kMapSlots));
  smaller.bySlot[0].map = "aggressor";
  CycleStore::write(file, smaller);
  EXPECT_EQ(CycleStore::read(IniFile::fromBytes(file.bytes())), smaller);
}

TEST(CycleStore, HandEditsAreReadAsFarAsTheyAreValid) {
  struct Case {
    const char* name;
    std::string section;
    int maps, shown;
    std::vector<Bot> red1;
  } cases[] = {
      {"numbers that are none", "maps=abc\nshown=2x\nred1=Sarge 9,Major 0x2", 1, 1,
       {{"Sarge", 0}, {"Major", 0}}},
      {"out of range", "maps=99\nshown=33", kMapSlots, 1, {}},
      {"the last slot", "maps=32\nshown=32", 32, 32, {}},
      {"blanks, empty items, a bad code", "maps=-3\nred1= Sarge  2 ,, ,%zz, %4", 1, 1,
       {{"Sarge", 2}, {"%zz", 0}, {"%4", 0}}},
      {"an unknown key and a slot beyond the last", "colour=red\nred33=Major\nred1=Major", 1, 1,
       {{"Major", 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto cycle = CycleStore::read(IniFile::fromBytes("[Cycle]\n" + c.section + "\n"));
    ASSERT_TRUE(cycle.has_value());
    EXPECT_EQ(cycle->maps, c.maps);
    EXPECT_EQ(cycle->shown, c.shown);
    ASSERT_EQ(cycle->bySlot.size(), std::size_t(kMapSlots));
    EXPECT_EQ(cycle->bySlot[0].red, c.red1);
  }
}

// A limit is a number from 0 to 100; anything else in its field is the
// Options page's, and the other fields still count.
TEST(CycleStore, HandEditedLimitsAreReadAsFarAsTheyAreValid) {
  const std::optional<int> none;
  struct Case {
    const char* value;
    MapLimits limits;
  } cases[] = {
      {"20,10,8", {20, 10, 8}},
      {" 5 , ,", {5, none, none}},
      {"7", {7, none, none}},
      {",,3,9", {none, none, 3}},
      {"abc,-1,101", {}},
      {"1x,+2,100", {none, none, 100}},
      {"", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    const auto cycle =
        CycleStore::read(IniFile::fromBytes(std::string("[Cycle]\nlimits2=") + c.value + "\n"));
    ASSERT_TRUE(cycle.has_value());
    EXPECT_EQ(cycle->bySlot[1].limits, c.limits);
    EXPECT_EQ(cycle->bySlot[0].limits, MapLimits());
  }
}

TEST(CycleStore, PlacesMapsAndBotsByNameAndNamesWhatIsGone) {
  Cycle cycle = sampleCycle();
  cycle.bySlot[0].red.push_back({"Sarge", 2});  // twice: the first one counts
  const std::vector<std::string> maps = {"aggressor", "oa_dm1"};  // an import put one in front
  const std::vector<std::string> bots = {"Jenna", "Major", "Sarge", "Tanisha"};

  const CycleStore::Placement team = CycleStore::place(cycle, maps, bots, 8, 8);
  EXPECT_EQ(team.maps, 3);
  EXPECT_EQ(team.shown, 2);
  EXPECT_EQ(team.bySlot[0].map, 1);
  EXPECT_EQ(team.bySlot[0].red, (std::vector<CycleStore::PlacedBot>{{2, 1}, {1, 0}}));
  EXPECT_EQ(team.bySlot[0].blue, (std::vector<CycleStore::PlacedBot>{{0, 0}}));
  EXPECT_EQ(team.bySlot[0].tourney, (CycleStore::PlacedBot{3, 4}));
  EXPECT_EQ(team.bySlot[1].map, -1);  // gone: the slot keeps the map it has
  EXPECT_EQ(team.bySlot[0].limits, cycle.bySlot[0].limits);  // each slot keeps its own limits
  EXPECT_EQ(team.bySlot[2].limits, cycle.bySlot[2].limits);
  EXPECT_EQ(team.bySlot[2].map, 0);
  EXPECT_EQ(team.dropped, (std::vector<std::string>{"Odd, name 50%", "Zo\xeb", "map with blank", " Edge "}));
  EXPECT_EQ(CycleStore::droppedLine(team.dropped),
            "Not in the catalogue any more, left out of the cycle: Odd, name 50%, Zo\xeb, "
            "map with blank,  Edge ");
  EXPECT_EQ(CycleStore::droppedLine({}), "");

  // Limits: Tournament keeps one red bot and no blue list.
  const CycleStore::Placement duel = CycleStore::place(cycle, maps, bots, 1, 0);
  EXPECT_EQ(duel.bySlot[0].red, (std::vector<CycleStore::PlacedBot>{{2, 1}}));
  EXPECT_TRUE(duel.bySlot[0].blue.empty());
}

TEST(Setups, FileNamesForAnyName) {
  struct Case {
    std::string name;
    QString file;
  } cases[] = {
      {"Duel night", "Duel night.ini"},
      {"a/b\\c:d", "a_2Fb_5Cc_3Ad.ini"},
      {".hidden", "_2Ehidden.ini"},
      {"\xc5\xbd\x65nsk\xc3\xa9", QString::fromUtf8("\xc5\xbd\x65nsk\xc3\xa9.ini")},
      // The escape itself where it would read as one, and only there.
      {"a_2Fb", "a_5F2Fb.ini"},
      {"a_2fb", "a_5F2fb.ini"},
      {"ctf_night", "ctf_night.ini"},
      {"_", "_.ini"},
      {"x_4", "x_4.ini"},
      {"_4/", "_4_2F.ini"},
      {"__2F", "__5F2F.ini"},
      // Names Windows keeps for its devices.
      {"CON", "_43ON.ini"},
      {"nul.txt", "_6Eul.txt.ini"},
      {"com1", "_63om1.ini"},
      {"Console", "Console.ini"},
      {"LPT", "LPT.ini"},
      // Not UTF-8: each byte that is not ASCII in hex.
      {"caf\xe9", "caf_E9.ini"},
      {"\xff_41", "_FF_5F41.ini"},
      {std::string(200, 'x'), QString(200, 'x') + ".ini"},
  };
  for (const Case& c : cases) {
    QString why;
    EXPECT_EQ(Setups::fileNameFor(c.name, &why), c.file) << c.name;
    EXPECT_EQ(why, QString()) << c.name;
  }

  // Refused, with the reason: nothing is cut, so that two long names never
  // meet in one file.
  struct Refusal {
    std::string name;
    const char* why;
  } refusals[] = {
      {"", "its name is empty"},
      {std::string(201, 'x'), "takes 201 bytes there, and the longest allowed is 200"},
      {std::string(67, '/'), "takes 201 bytes there"},
      {std::string(250, 'y'), "takes 250 bytes there"},
  };
  for (const Refusal& r : refusals) {
    QString why;
    EXPECT_EQ(Setups::fileNameFor(r.name, &why), QString()) << r.name;
    EXPECT_TRUE(why.contains(r.why)) << why.toStdString();
  }

  // One name, one file: every name of up to five of these characters has a
  // file name of its own.
  const std::string alphabet = "_2Ff/.CON\xe9";
  std::set<QString> files;
  std::size_t names = 0;
  std::vector<std::string> level = {""};
  for (int length = 1; length <= 5; ++length) {
    std::vector<std::string> next;
    for (const std::string& stem : level)
      for (const char c : alphabet) next.push_back(stem + c);
    for (const std::string& name : next) files.insert(Setups::fileNameFor(name));
    names += next.size();
    level = std::move(next);
  }
  EXPECT_EQ(files.size(), names);
}

TEST(Setups, SavedLoadedListedAndRefused) {
  QTemporaryDir dir;
  const QString folder = Setups::folderIn(dir.path() + "/");
  Settings::Values machine = Settings::defaults();
  machine.baseq3dir = "/here/baseq3";
  machine.gameprogram = "ioquake3";
  machine.serverprogram = "/usr/lib/ioquake3/ioq3ded";

  Setups::Setup setup;
  setup.name = "CTF / friday";
  setup.values = Settings::defaults();
  setup.values.lastRules = 3;
  setup.values.fraglimit = 42;
  setup.values.fs_game = "osp";
  setup.values.baseq3dir = "/elsewhere";  // never saved
  setup.values.gameprogram = "other";
  // The dedicated server's set-up goes with the setup; its program is the
  // machine's.
  setup.values.where = 1;
  setup.values.port = 27999;
  setup.values.join = false;
  setup.values.serverprogram = "/elsewhere/ioq3ded";
  setup.values.recorddemos = true;  // "Record every match" goes with the setup
  setup.cycle = sampleCycle();
  const QString path = folder + Setups::fileNameFor(setup.name);
  ASSERT_EQ(Setups::save(path, setup), QString());  // makes the folder

  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  file.close();
  EXPECT_FALSE(bytes.contains("baseq3dir")) << bytes.constData();
  EXPECT_FALSE(bytes.contains("gameprogram"));
  EXPECT_FALSE(bytes.contains("ioq3ded"));
  EXPECT_TRUE(bytes.contains("fraglimit=42"));
  EXPECT_TRUE(bytes.contains("\nrecorddemos=1\n"));
  EXPECT_TRUE(bytes.contains("[Server]\nwhere=1\nport=27999\n")) << bytes.constData();

  QString why;
  const auto loaded = Setups::load(path, machine, why);
  ASSERT_TRUE(loaded.has_value()) << why.toStdString();
  EXPECT_EQ(loaded->name, setup.name);
  EXPECT_EQ(loaded->cycle, setup.cycle);
  Settings::Values expected = setup.values;
  expected.baseq3dir = machine.baseq3dir;  // this machine's own
  expected.gameprogram = machine.gameprogram;
  expected.serverprogram = machine.serverprogram;
  EXPECT_TRUE(loaded->values == expected);

  // A file copied in without a name shows its file name; one that holds no
  // setup is listed, and choosing it tells why.
  ASSERT_TRUE(QFile::copy(path, folder + "copied.ini"));
  {
    QFile edit(folder + "copied.ini");
    ASSERT_TRUE(edit.open(QIODevice::ReadWrite));
    QByteArray text = edit.readAll();
    text.replace("name=CTF / friday", "");
    edit.resize(0);
    edit.write(text);
  }
  QFile junk(folder + "junk.ini");
  ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
  junk.write("\x01\x02 not a setup");
  junk.close();
  const Setups::Listing listing = Setups::list(folder);
  EXPECT_TRUE(listing.refused.empty());
  const std::vector<Setups::Listed>& listed = listing.setups;
  ASSERT_EQ(listed.size(), 3u);
  EXPECT_EQ(listed[0].name, "copied");
  EXPECT_EQ(listed[1].name, "CTF / friday");
  EXPECT_EQ(listed[2].name, "junk");
  EXPECT_FALSE(Setups::load(folder + "junk.ini", machine, why).has_value());
  EXPECT_FALSE(why.isEmpty());
  EXPECT_FALSE(Setups::load(folder + "missing.ini", machine, why).has_value());

  // A read-only setup is not overwritten, and stays as it was.
  if (geteuid() != 0) {
    QFile::setPermissions(path, QFile::ReadOwner);
    setup.values.fraglimit = 7;
    EXPECT_NE(Setups::save(path, setup), QString());
    QFile again(path);
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    EXPECT_EQ(again.readAll(), bytes);
  }
  EXPECT_EQ(Setups::remove(folder + "copied.ini"), QString());
  EXPECT_EQ(Setups::list(folder).setups.size(), 2u);
}

// Setup files that are no regular files, such as a file copied in could be:
// each reader refuses them at once, the list with one line naming each, and
// nothing ever waits on the FIFO.
TEST(Setups, FilesThatAreNotRegularAreRefusedByEachReaderAndNeverWaitedOn) {
  QTemporaryDir dir;
  const QString folder = Setups::folderIn(dir.path() + "/");
  ASSERT_TRUE(QDir().mkpath(folder + "a folder.ini"));
  FifoWatch linked(dir.filePath("fifo"));
  FifoWatch inPlace(folder + "pipe.ini");
  ASSERT_TRUE(linked.made() && inPlace.made());
  auto link = [&](const char* target, const char* name) {
    ASSERT_EQ(::symlink(target, QFile::encodeName(folder + name).constData()), 0) << name;
  };
  link("../fifo", "fifo.ini");
  link("/dev/zero", "zero.ini");
  link("a folder.ini", "folder.ini");
  link("nowhere", "gone.ini");
  Setups::Setup good;
  good.name = "Good";
  good.values = Settings::defaults();
  ASSERT_EQ(Setups::save(folder + "good.ini", good), QString());

  const Setups::Listing listing = Setups::list(folder);
  ASSERT_EQ(listing.setups.size(), 1u);
  EXPECT_EQ(listing.setups[0].name, "Good");

  const std::string notRegular = "it is not a regular file";
  struct Case {
    const char* file;
    const char* listed;  // the reason of its line; nullptr: no setup file, no line
    std::string loaded, saved;  // "": not tried
  } cases[] = {
      {"fifo.ini", "it is not a regular file", notRegular, notRegular},
      {"pipe.ini", "it is not a regular file", notRegular, notRegular},
      {"zero.ini", "it is not a regular file", notRegular, notRegular},
      {"folder.ini", nullptr, notRegular, "it is a folder"},
      {"gone.ini", "No such file or directory", "No such file or directory", ""},
  };
  const Settings::Values machine = Settings::defaults();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const auto line = std::find_if(listing.refused.begin(), listing.refused.end(),
                                   [&](const Setups::Refused& r) { return r.fileName == c.file; });
    if (!c.listed) {
      EXPECT_EQ(line, listing.refused.end());
    } else {
      ASSERT_NE(line, listing.refused.end());
      EXPECT_EQ(line->why.toStdString(), c.listed);
    }
    QString why;
    EXPECT_FALSE(Setups::load(folder + c.file, machine, why).has_value());
    EXPECT_EQ(why.toStdString(), c.loaded);
    if (!c.saved.empty()) {
      EXPECT_EQ(Setups::save(folder + c.file, good).toStdString(), c.saved);
    }
  }
  EXPECT_EQ(listing.refused.size(), 4u);
  EXPECT_EQ(Setups::refusedLine(listing.refused).toStdString(),
            "Setup files left out: fifo.ini (it is not a regular file), gone.ini (No such file or "
            "directory), pipe.ini (it is not a regular file), zero.ini (it is not a regular file)");
  EXPECT_EQ(Setups::refusedLine({}), QString());
  EXPECT_FALSE(linked.opened());
  EXPECT_FALSE(inPlace.opened());

  // A setup larger than any the program writes is refused unread.
  QFile large(folder + "large.ini");
  ASSERT_TRUE(large.open(QIODevice::WriteOnly));
  ASSERT_TRUE(large.resize(Setups::kLargestFile + 1));
  large.close();
  QString why;
  EXPECT_FALSE(Setups::load(large.fileName(), machine, why).has_value());
  EXPECT_EQ(why, QStringLiteral("it is larger than %1 bytes").arg(Setups::kLargestFile));
}

// Files that hold the same name are marked, so that the list can tell them
// apart; what is at a path is named by the setup it holds; saving through a
// link writes the file it leads to, and the link stays.
TEST(Setups, SharedNamesLinksAndWhatAFileHolds) {
  QTemporaryDir dir;
  const QString folder = Setups::folderIn(dir.path() + "/");
  const QString elsewhere = dir.filePath("elsewhere/");
  ASSERT_TRUE(QDir().mkpath(elsewhere));
  auto setupNamed = [](const char* name) {
    Setups::Setup setup;
    setup.name = name;
    setup.values = Settings::defaults();
    return setup;
  };
  ASSERT_EQ(Setups::save(folder + "a.ini", setupNamed("Twin")), QString());
  ASSERT_EQ(Setups::save(folder + "b.ini", setupNamed("Twin")), QString());
  ASSERT_EQ(Setups::save(folder + "c.ini", setupNamed("Other")), QString());
  const std::vector<Setups::Listed> listed = Setups::list(folder).setups;
  ASSERT_EQ(listed.size(), 3u);
  for (const auto& [at, name, file, shared] :
       {std::tuple{0, "Other", "c.ini", false}, {1, "Twin", "a.ini", true}, {2, "Twin", "b.ini", true}}) {
    EXPECT_EQ(listed[std::size_t(at)].name, name);
    EXPECT_EQ(listed[std::size_t(at)].fileName, QString(file));
    EXPECT_EQ(listed[std::size_t(at)].shared, shared) << name;
  }

  Setups::Setup linked = setupNamed("Linked");
  ASSERT_EQ(Setups::save(elsewhere + "target.ini", linked), QString());
  auto link = [&](const char* target, const char* name) {
    ASSERT_EQ(::symlink(target, QFile::encodeName(folder + name).constData()), 0) << name;
  };
  link("../elsewhere/target.ini", "linked.ini");
  link("../elsewhere/new.ini", "dangling.ini");
  link("loop.ini", "loop.ini");
  {
    QFile junk(folder + "junk.ini");
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("no name here");
  }
  using Name = std::optional<std::string>;
  EXPECT_EQ(Setups::nameAt(folder + "a.ini"), Name("Twin"));
  EXPECT_EQ(Setups::nameAt(folder + "linked.ini"), Name("Linked"));
  EXPECT_EQ(Setups::nameAt(folder + "junk.ini"), Name("junk"));
  EXPECT_EQ(Setups::nameAt(folder + "dangling.ini"), Name("dangling"));
  EXPECT_EQ(Setups::nameAt(folder + "missing.ini"), std::nullopt);

  linked.values.fraglimit = 77;
  ASSERT_EQ(Setups::save(folder + "linked.ini", linked), QString());
  EXPECT_TRUE(QFileInfo(folder + "linked.ini").isSymLink());
  QString why;
  const auto loaded = Setups::load(elsewhere + "target.ini", Settings::defaults(), why);
  ASSERT_TRUE(loaded.has_value()) << why.toStdString();
  EXPECT_EQ(loaded->values.fraglimit, 77);
  // A link that leads nowhere makes the file it names.
  ASSERT_EQ(Setups::save(folder + "dangling.ini", linked), QString());
  EXPECT_TRUE(QFileInfo(folder + "dangling.ini").isSymLink());
  EXPECT_TRUE(QFileInfo(elsewhere + "new.ini").isFile());
  EXPECT_EQ(Setups::save(folder + "loop.ini", linked).toStdString(), "Too many levels of symbolic links");
}
