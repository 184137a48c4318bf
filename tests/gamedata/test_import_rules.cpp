// SPDX-License-Identifier: MIT
// The import adds only maps and bots the game can use, as the game itself
// reads its files: each row is a small crafted data folder and what the real
// engine (ioquake3's dedicated server with OpenArena's game code) makes of it.
// The rows' bots are proved once more in that engine (label engine): every bot
// the import adds joins the game with the same model, and every bot a row
// names as absent cannot be added.
#include <gtest/gtest.h>
#include <zip.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <functional>
#include <string>
#include <vector>

#include "gamedata/GameCatalogue.h"
#include "gamedata/GameFiles.h"
#include "tests/support/EngineSupport.h"
#include "tests/support/ZipWriter.h"
#include "tests/support/ImportRecorder.h"

namespace {

using Members = std::vector<std::pair<std::string, std::string>>;

// A data folder being written.
class Data {
 public:
  // The folder every path of this object is joined to with a '/'. The import test passes a
  // temporary folder and the engine test the game's baseq3, so the same row can be written for
  // both.
  explicit Data(QString root) : FRoot(std::move(root)) {}
  // An archive of the members (name, bytes), stored uncompressed in that order.
  void zip(const QString& name, const Members& members) const {
    // A failed ASSERT_ returns from this method alone, which is why zip and file return void. The
    // test is then marked as failed, but the row's remaining writes still run.
    ASSERT_TRUE(ZipWriter::write(FRoot + '/' + name, members, true)) << name.toStdString();
  }
  // Writes a loose file. Missing parent folders are made first, because QFile::open creates the
  // file but no folder, and Truncate replaces what an earlier call wrote to the same path.
  void file(const QString& relative, const std::string& bytes) const {
    const QString path = FRoot + '/' + relative;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes.data(), qint64(bytes.size()));
  }

 private:
  QString FRoot;
};

// Name and model go into the text as they are, so a caller that wants a quoted value passes the
// quotes too, as in bot("\"Zo\"", "major"). With aifile false the whole aifile line is left out.
std::string bot(const std::string& name, const std::string& model, bool aifile = true) {
  return "{\nname " + name + "\nmodel " + model + "\n" + (aifile ? "aifile bots/sarge_c.c\n" : "") +
         "}\n";
}

// The members a playable map needs.
Members mapFiles(const std::vector<std::string>& names) {
  // Each name gives two members, the .bsp directly followed by its .aas. Four bytes are enough for
  // them: the import rows need the files to be there, and the engine test plays on oa_dm1, not on
  // these maps.
  Members out;
  for (const std::string& name : names) {
    out.emplace_back("maps/" + name + ".bsp", "IBSP");
    out.emplace_back("maps/" + name + ".aas", "EAAS");
  }
  return out;
}

// Takes the first list by value, so the caller's list stays as it was. The second list follows the
// first, and since Data::zip keeps the order, this is also the order inside the archive.
Members with(Members members, const Members& more) {
  members.insert(members.end(), more.begin(), more.end());
  return members;
}

// One case of the table. maps and bots are compared whole, so a missing, an extra or a reordered
// entry fails. said holds parts that must occur in the problem text, where further problems do no
// harm. absent is read by the engine test alone and may be left out, as it defaults to an empty
// list.
struct Row {
  const char* rule;  // names the case
  std::function<void(const Data&)> write;
  std::vector<std::string> maps;         // "name:ffa+ctf+tourney" (ffa: Free for all and teams)
  std::vector<std::string> bots;         // "Name=model" as the game names the model
  std::vector<std::string> said;         // parts of problem lines
  std::vector<std::string> absent = {};  // bots in the files that the game cannot add
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Row.
// It prints the rule's name where a failure would otherwise show the bytes of the struct.
void PrintTo(const Row& row, std::ostream* out) { *out << row.rule; }

std::string flagsText(const Import::Flags& f) {
  std::string out;
  // The order of this list is fixed, so a row has to write its flags in the same order: ctf and
  // tourney give "ctf+tourney", never the reverse, and no flag gives an empty text. The first
  // element spells out std::pair because the braces after it take their type from it.
  for (const auto& [on, word] : {std::pair{f.teams, "ffa"}, {f.ctf, "ctf"}, {f.tourney, "tourney"}})
    if (on) out.append(out.empty() ? "" : "+").append(word);
  return out;
}

// 80 bot files whose names take 10 to 26 bytes.
std::string listedName(int i) {
  // For i from 0 to 79 the number is 10 to 89, always two digits, so name order and index order
  // agree. The run of x makes the lengths differ: i = 0 gives "b10_.bot" and i = 62 gives 11 times
  // x, since 62 % 17 is 11.
  return std::string("b")
      .append(std::to_string(10 + i).substr(0, 2))
      .append("_")
      .append(std::size_t(i % 17), 'x')
      .append(".bot");
}
std::string listedBot(int i) { return std::string("B").append(std::to_string(10 + i)); }

// The table is built at the first call and then shared: both suites take their parameters from it,
// so a new row with bots is also tried in the engine without further work.
const std::vector<Row>& rows() {
  static const std::vector<Row> table = {
      {"NamesArePrintableAscii",
       [](const Data& d) {
         // The arena's map has both its .bsp and its .aas under the same bytes, so nothing but its
         // name can keep it out. The same goes for the bots, which all have an aifile.
         d.zip("z.pk3", with({{"scripts/bots.txt", bot("\"Zo\xC3\xAB\"", "major") +
                                                       bot("Zo\xC3\xABx", "major") +
                                                       bot("Ace", "\"m\xC3\xA4jor\"")},
                              {"scripts/arenas.txt", "{ map \"caf\xC3\xA9\" type ffa }"}},
                             mapFiles({"caf\xC3\xA9"})));
       },
       {},
       // Unquoted, the byte 0xC3 ends the word: the game's bot is "Zo".
       {"Zo=major"},
       {"bot \"Zo\xC3\xAB\" refused: the name holds a character outside ASCII",
        "bot \"Ace\" refused: the model holds a character outside ASCII",
        "map \"caf\xC3\xA9\" refused: the name holds a character outside ASCII"}},

      {"InfoFilesOf8192BytesAreNotRead",
       [](const Data& d) {
         // The two bots lie on either side of the limit: the padding brings edge.bot to 8191 bytes
         // and big.bot to 8192. The slashes follow the closing brace and its line end, so they
         // read as one // comment and add no tokens. The arena text has 18 characters, and 8174
         // spaces bring it to 8192 as well.
         const std::string edge = bot("Edge", "major"), big = bot("Big", "major");
         d.zip("z.pk3",
               with({{"scripts/edge.bot", edge + std::string(8191 - edge.size(), '/')},
                     {"scripts/big.bot", big + std::string(8192 - big.size(), '/')},
                     {"scripts/arenas.txt", "{ map m type ffa }" + std::string(8174, ' ')}},
                    mapFiles({"m"})));
       },
       {},
       {"Edge=major"},
       {"z.pk3: scripts/big.bot: not read: the game ignores info files of 8192 bytes or more "
        "(this one has 8192)",
        "z.pk3: scripts/arenas.txt: not read"},
       {"Big"}},

      {"OnlyTheBotFilesTheGameListsAreRead",
       [](const Data& d) {
         Members members;
         for (int i = 0; i < 80; ++i)
           members.emplace_back("scripts/" + listedName(i), bot(listedBot(i), "major"));
         // With a zero byte after each name, the first 62 names take 1021 bytes. The next one
         // needs 20 more, which would make 1041, beyond the 1024 of the list. A change to
         // listedName moves this cut and with it the 62 in the expectations.
         d.zip("z.pk3", members);
       },
       {},
       [] {
         // The bots of the files that fit, B10 to B71, in the order of the files.
         std::vector<std::string> bots;
         for (int i = 0; i < 62; ++i) bots.push_back(listedBot(i) + "=major");
         return bots;
       }(),
       {"scripts/" + listedName(62) +
            ": not read: the game lists only the first 62 of the 80 files scripts/*.bot (their "
            "names fill its 1024-byte list)",
        "scripts/" + listedName(79) + ": not read"},
       [] {
         // The bots of the 18 files past the cut, B72 to B89.
         std::vector<std::string> absent;
         for (int i = 62; i < 80; ++i) absent.push_back(listedBot(i));
         return absent;
       }()},

      // The server menu lists the arena files in 4096 bytes: 11 bytes a name here.
      {"OnlyTheArenaFilesTheMenuListsAreRead",
       [](const Data& d) {
         Members members;
         std::vector<std::string> maps;
         for (int i = 0; i < 400; ++i) {
           // Adding 1000 and dropping the first digit pads the number with zeros: 7 gives "m007".
           // All file names are thus equally long, "m007.arena" and a zero byte making 11 bytes.
           // 372 of them take 4092 bytes, and one more would make 4103, over the 4096.
           const std::string map = std::string("m").append(std::to_string(1000 + i).substr(1));
           members.emplace_back("scripts/" + map + ".arena", "{ map " + map + " type ffa }");
           maps.push_back(map);
         }
         d.zip("z.pk3", with(members, mapFiles(maps)));
       },
       [] {
         std::vector<std::string> maps;
         for (int i = 0; i < 372; ++i)
           maps.push_back(std::string("m").append(std::to_string(1000 + i).substr(1)) + ":ffa");
         return maps;
       }(),
       {},
       {"scripts/m372.arena: not read: the game lists only the first 372 of the 400 files "
        "scripts/*.arena (their names fill its 4096-byte list)"}},

      {"ABotNeedsAnAifile",
       [](const Data& d) {
         d.file("scripts/bots.txt", bot("NoAi", "major", false) + bot("WithAi", "major"));
       },
       {},
       {"WithAi=major"},
       {"bot \"NoAi\" not added: it has no aifile, and the game cannot add a bot without one"},
       {"NoAi"}},

      {"AMapNeedsItsMapAndNavigationFiles",
       [](const Data& d) {
         // One byte over the limit of 54 that the expected message names. Both files of this map
         // are in the archive, so its length is the only reason to leave it out.
         const std::string longName(55, 'l');
         d.zip("z.pk3", with({{"scripts/arenas.txt",
                               "{ map full type ffa } { map noaas type ctf } { map nobsp type ffa }"
                               " { map split type ffa } { map Upper type ffa } { map loose type "
                               "ffa } { map " +
                                   longName + " type ffa }"},
                              {"maps/noaas.bsp", "IBSP"},
                              {"maps/nobsp.aas", "EAAS"},
                              {"maps/split.aas", "EAAS"}},
                             mapFiles({"full", "upper", longName})));
         // The two files of a map may come from different places: split.aas is in the archive,
         // split.bsp is loose, and the map is added.
         d.file("maps/split.bsp", "IBSP");
         // Loose files are matched with letter case counting.
         d.file("maps/Loose.bsp", "IBSP");
         // The arena text says "loose", which does not match these two files. "Upper" does match
         // upper.bsp and upper.aas, as those are archive members, and the map keeps the spelling
         // of the arena text.
         d.file("maps/Loose.aas", "EAAS");
       },
       {"full:ffa", "split:ffa", "Upper:ffa"},
       {},
       {"map \"noaas\" not added: the game has no maps/noaas.aas (bots cannot move in the map)",
        "map \"nobsp\" not added: the game has no maps/nobsp.bsp (the map cannot load)",
        "map \"loose\" not added: the game has no maps/loose.bsp",
        "not added: the game cannot load a map whose name is longer than 54 bytes"}},

      {"TheFirstDefinitionInTheGamesOrderCounts",
       [](const Data& d) {
         // Member order, not name order, inside an archive.
         d.zip("a.pk3", {{"scripts/zb.bot", bot("Dup", "major")},
                         {"scripts/za.bot", bot("Dup", "sarge")},
                         {"scripts/p.bot", bot("Later", "sarge")},
                         {"scripts/bots.txt", bot("First", "major")},
                         {"scripts/f.bot", bot("First", "sarge")}});
         // A later archive is searched first, the loose files before both.
         d.zip("b.pk3", {{"scripts/q.bot", bot("Later", "major")},
                         {"scripts/x.bot", bot("Loose", "sarge")},
                         {"scripts/u.bot", bot("Unusable", "sarge_x") + bot("Unusable", "sarge")}});
         // In each pair the definition that should win has the model major, so a wrong order shows
         // as sarge. The order of the expected bots shows the reading order too: First from
         // bots.txt, Loose from the loose files, Later from b.pk3, Dup from a.pk3.
         d.file("scripts/y.bot", bot("Loose", "major"));
       },
       {},
       {"First=major", "Loose=major", "Later=major", "Dup=major"},
       // The game uses the first, whose model the catalogue cannot hold.
       {"bot \"Unusable\" refused: the model holds '_'"}},

      {"AValueTheGameRefusesLeavesTheEarlierOne",
       [](const Data& d) {
         // Rep2 shows that keys match without regard to case, so MODEL replaces model. The info
         // string holds 1024 bytes of \key\value pairs. For Late, funname takes 1009 of them and
         // the name 10 more, 1019 in all, so the 12 bytes of \model\major no longer fit. The name
         // still does, which is why the message can give it.
         d.file("scripts/bots.txt",
                "{\nname Rep\nmodel major\nmodel \"sarge;x\"\naifile bots/sarge_c.c\n}\n"
                "{\nname Rep2\nmodel major\nMODEL sarge\naifile bots/sarge_c.c\n}\n"
                // The later pair would fill the game's info string: the earlier one stays,
                // being of another letter case.
                "{\nname Ovf\nmodel major\naifile bots/sarge_c.c\nMODEL " +
                    std::string(1010, 'x') +
                    "\n}\n"
                    // Model and aifile no longer fit after a long funname.
                    "{\nfunname " +
                    std::string(1000, 'y') +
                    "\nname Late\nmodel major\naifile bots/sarge_c.c\n}\n"
                    // An empty value reads "<NULL>", which the game uses as it is.
                    "{\nname Empty\nmodel \"\"\naifile bots/sarge_c.c\n}\n");
       },
       {},
       {"Rep=major", "Rep2=sarge", "Ovf=major", "Empty=<NULL>"},
       {"key \"model\": the game refuses a key or value holding ';'; the earlier value stays",
        "key \"MODEL\": the game's info string is full",
        "bot \"Late\" refused: the bot has no model"},
       {"Late"}},

      {"FilesAreFoundWhereTheGameFindsThem",
       [](const Data& d) {
         // In an archive a .bot file may lie one folder below scripts, as Sub does, but not two,
         // as SubTwo does.
         d.zip("a.pk3", {{"scripts/sub/deep.bot", bot("Sub", "major")},
                         {"scripts/sub/two/deeper.bot", bot("SubTwo", "major")}});
         // A folder named *.pk3dir is searched like a loose folder, not like an archive: files
         // directly in its scripts folder count, those one folder deeper do not. Its maps folder
         // serves the arena file beside it.
         d.file("my.pk3dir/scripts/pd.bot", bot("PkDir", "major"));
         d.file("my.pk3dir/scripts/sub/pds.bot", bot("PkDirSub", "major"));
         d.file("my.pk3dir/scripts/pd.arena", "{ map pm type tourney }");
         d.file("my.pk3dir/maps/pm.bsp", "IBSP");
         d.file("my.pk3dir/maps/pm.aas", "EAAS");
         d.file("Scripts/upper.bot", bot("LooseUpper", "major"));
         // Letter case counts for the loose scripts folder, so Scripts/upper.bot stays unseen, but
         // not for the extension, so this file is found.
         d.file("scripts/LooseX.BOT", bot("LooseLower", "major"));
         d.file("scripts/sub/ls.bot", bot("LooseSub", "major"));
       },
       {"pm:tourney"},
       {"LooseLower=major", "PkDir=major", "Sub=major"},
       {},
       {"SubTwo", "PkDirSub", "LooseUpper", "LooseSub"}},

      {"TheTypeIsReadAsTheServerMenuReadsIt",
       [](const Data& d) {
         // t1 fails because a comma does not part two types. In t2 the // starts a comment even
         // inside the quotes, so ffa is not seen. t3 shows that single counts as ffa. In t4 the
         // value ends at the line break, and CTF is taken in capitals.
         d.zip("z.pk3", with({{"scripts/arenas.txt",
                               "{ map t1 type \"ffa,ctf\" }\n{ map t2 type \"ctf // ffa\" }\n"
                               "{ map t3 type single }\n{ map t4 type \"CTF\nffa\" }"}},
                             mapFiles({"t1", "t2", "t3", "t4"})));
       },
       {"t2:ctf", "t3:ffa", "t4:ctf"},
       {},
       {"map \"t1\" not added: its type \"ffa,ctf\" names none of"}},
  };
  return table;
}

using Recorder = TestSupport::ImportRecorder;

class Rules : public ::testing::TestWithParam<Row> {};

TEST_P(Rules, TheImportAddsWhatTheGameCanUse) {
  const Row& row = GetParam();
  QTemporaryDir dir;
  row.write(Data(dir.path()));
  GameFiles files(Import::isWanted);
  std::vector<std::string> problems;
  // Problems met while the folder is added go to a list of their own, which no expectation reads.
  // The parts in said are looked for only in what readGameCatalogue reports to the recorder.
  ASSERT_TRUE(files.addFolder(QFile::encodeName(dir.path()).toStdString(), problems));
  Recorder out;
  int skipped = 0;
  const Import::Found found = Import::readGameCatalogue(files, out, skipped);
  std::string all;
  // One text for searching and for the failure messages. The line end after each problem keeps a
  // part from matching across two of them.
  for (const std::string& line : out.problems) all += line + "\n";

  std::vector<std::string> maps, bots;
  for (const Import::Map& m : found.maps) maps.push_back(m.name + ":" + flagsText(m.flags));
  for (const Import::Bot& b : found.bots) bots.push_back(b.name + "=" + b.gameModel);
  EXPECT_EQ(maps, row.maps) << all;
  EXPECT_EQ(bots, row.bots) << all;
  for (const std::string& part : row.said)
    EXPECT_NE(all.find(part), std::string::npos) << part << "\nin:\n" << all;
}

// The rule becomes the end of the test's name, so it must be unique in the table and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Rows, Rules, ::testing::ValuesIn(rows()),
                         [](const auto& row) { return std::string(row.param.rule); });

// ---- The same rows in the real engine ------------------------------------------------------

class RulesInTheEngine : public ::testing::TestWithParam<Row> {};

TEST_P(RulesInTheEngine, TheGameAddsTheImportedBotsAndNoAbsentOne) {
  using namespace EngineSupport;
  const Row& row = GetParam();
  if (!installed()) {
    // The test command installs them: there a missing engine is a failure.
    if (qEnvironmentVariableIntValue("TARVENOL_REQUIRE_GAME") != 0)
      FAIL() << "the engine or OpenArena's data is not installed";
    // FAIL returns from the test, so this is reached only where the variable is unset, zero or not
    // a number.
    GTEST_SKIP() << "the engine or OpenArena's data is not installed";
  }
  GameFolder game;
  // The row has to be written before the engine starts, because the engine collects its archives
  // at startup and would not see later ones.
  row.write(Data(game.baseq3()));
  ASSERT_TRUE(QProcess::startDetached(
      game.path() + QStringLiteral("/oa-wrapper"),
      {"+set", "bot_enable", "1", "+set", "sv_maxclients", "64", "+map", "oa_dm1"}));
  // The result is a position in the console text, negative if the text did not come. Bots need the
  // map's navigation data, so no addbot is sent before this line appears. The later wait and the
  // log begin at this position.
  const int up = waitFor(game, 0, {QStringLiteral("AAS initialized")}, 90);
  ASSERT_GE(up, 0) << game.console().right(3000).toStdString();

  std::vector<std::pair<std::string, std::string>> expected;  // name, model
  // Of a long list, its two ends: bots in the dozens flood the server's output.
  const auto ends = [](const std::vector<std::string>& list) {
    if (list.size() <= 6) return list;
    return std::vector<std::string>{list[0], list[1], list[list.size() - 2], list.back()};
  };
  const std::vector<std::string> absent = ends(row.absent);
  for (const std::string& entry : ends(row.bots)) {
    const std::size_t eq = entry.find('=');
    expected.emplace_back(entry.substr(0, eq), entry.substr(eq + 1));
  }
  for (const auto& [name, model] : expected) game.send("addbot " + QByteArray::fromStdString(name));
  for (const std::string& name : absent) game.send("addbot " + QByteArray::fromStdString(name));
  // The server runs its commands in order, so once this text shows, all addbot commands before it
  // have been handled. Without such a mark, a bot missing from the log could just as well be one
  // still to come.
  game.send("echo rules-row-done");
  const int done = waitFor(game, up, {QStringLiteral("rules-row-done")}, 60);
  ASSERT_GE(done, 0) << game.console().mid(up).toStdString();
  const QString log = game.console().mid(up, done - up);

  for (const auto& [name, model] : expected) {
    // The backslashes around the name keep Rep from matching Rep2, and those around model keep
    // hmodel out. The dot does not cross a line end, so name and model come from the same log
    // line. The captured model runs to the next backslash.
    const QRegularExpression joined(
        QStringLiteral("ClientUserinfoChanged: \\d+ n\\\\%1\\\\.*?\\\\model\\\\([^\\\\]*)\\\\")
            .arg(QRegularExpression::escape(QString::fromStdString(name))));
    const QRegularExpressionMatch match = joined.match(log);
    ASSERT_TRUE(match.hasMatch()) << name << " did not join:\n" << log.toStdString();
    EXPECT_EQ(match.captured(1).toStdString(), model) << name;
  }
  for (const std::string& name : absent)
    EXPECT_FALSE(log.contains(QStringLiteral("n\\%1\\").arg(QString::fromStdString(name))))
        << name << " joined:\n"
        << log.toStdString();
}

// The rows that define bots.
std::vector<Row> botRows() {
  std::vector<Row> out;
  // A row without bots would start the engine and then have nothing to ask it, so the rows that
  // deal only with maps are dropped here.
  for (const Row& row : rows())
    if (!row.bots.empty() || !row.absent.empty()) out.push_back(row);
  return out;
}

INSTANTIATE_TEST_SUITE_P(Rows, RulesInTheEngine, ::testing::ValuesIn(botRows()),
                         [](const auto& row) { return std::string(row.param.rule); });

}  // namespace
