// SPDX-License-Identifier: MIT
// The catalogue import: the game's info files, the rules for names, models,
// titles and types, merging into an INI file, and whole runs over small pk3
// archives written here with libzip.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <map>
#include <string>
#include <vector>

#include "catalogue/Catalogue.h"
#include "gamedata/GameFiles.h"
#include "gamedata/Import.h"
#include "gamedata/InfoBlocks.h"
#include "pictures/JpegLoader.h"
#include "tests/support/FileFixtures.h"
#include "tests/support/ImportFixture.h"
#include "tests/support/ImportRecorder.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WriterSupport.h"

namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

// ---- Fixtures -------------------------------------------------------------------

// A pk3 archive of the given members (name, bytes), deflated.
void writeZip(const QString& path,
              const std::vector<std::pair<std::string, std::string>>& members) {
  ASSERT_TRUE(WriterSupport::writeZip(path, members)) << path.toStdString();
}

// The members a map needs to be playable: maps/<name>.bsp and maps/<name>.aas.
std::vector<std::pair<std::string, std::string>> mapFiles(std::vector<std::string> names) {
  std::vector<std::pair<std::string, std::string>> out;
  for (const std::string& name : names) {
    out.emplace_back("maps/" + name + ".bsp", "IBSP");
    out.emplace_back("maps/" + name + ".aas", "EAAS");
  }
  return out;
}

// An archive of the members and the map files of the names.
void writeZip(const QString& path, std::vector<std::pair<std::string, std::string>> members,
              const std::vector<std::string>& maps) {
  for (auto& member : mapFiles(maps)) members.push_back(std::move(member));
  writeZip(path, members);
}

using TestSupport::readFile;
using TestSupport::tga;
using TestSupport::writeFile;

// The same picture run-length encoded (image type 10): runs of up to 128
// pixels of the one colour. With `cut`, the data stops after the first run.
std::string tgaRle(int w, int h, QRgb colour, bool cut = false) {
  std::string out = tga(w, h, colour, true, true).substr(0, 18);
  for (int left = w * h; left > 0; left -= 128) {
    const int run = std::min(left, 128);
    out += char(0x80 | (run - 1));
    out += char(qBlue(colour));
    out += char(qGreen(colour));
    out += char(qRed(colour));
    out += char(qAlpha(colour));
    if (cut) break;
  }
  return out;
}

std::string jpeg(int w, int h, QColor colour) { return TestSupport::jpegBytes(w, h, colour, 95); }

using Recorder = TestSupport::ImportRecorder;

class ImportRun : public TestSupport::ImportFixture {};

// ---- The game's info files ---------------------------------------------------------

TEST(InfoBlocks, ReadsBlocksAsTheGameDoes) {
  // Each block as the game's info string: "\key\value" pairs, the newest first.
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::string> blocks;
    std::size_t notes;
  };
  const std::string ys(1000, 'y'), xs(1010, 'x');
  const std::vector<Case> cases = {
      {"quoted and bare values, comments",
       "// heading\n{\nmap \"oa_dm1\" // trailing\nlongname \"Place of Two Deaths\"\n"
       "/* a\ncomment */ type single,ffa\n}\n{ map q3dm1 }",
       {"\\type\\single,ffa\\longname\\Place of Two Deaths\\map\\oa_dm1", "\\map\\q3dm1"},
       0},
      {"a key alone on its line, or with an empty value, reads <NULL>",
       "{\nlongname\nmap x\ntype \"\" }",
       {"\\type\\<NULL>\\map\\x\\longname\\<NULL>"},
       0},
      {"a repeated key replaces the pair of exactly its name",
       "{ map a\nmap b\nMAP c }",
       {"\\MAP\\c\\map\\b"},
       0},
      {"a quoted value may hold line ends and comment marks",
       "{ longname \"two\nlines // kept\" }",
       {"\\longname\\two\nlines // kept"},
       0},
      {"a comment across lines does not end the key's line",
       "{ longname /* a\nb */ Title\nmap m }",
       {"\\map\\m\\longname\\Title"},
       0},
      {"bytes from 128 up are gaps outside quotes",
       "{ name Zo\xC3\xABx\nmodel \"Zo\xC3\xAB\" }",
       {"\\model\\Zo\xC3\xAB\\x\\<NULL>\\name\\Zo"},
       0},
      {"a value the game refuses leaves the earlier one",
       "{ model major\nmodel \"sarge;x\"\nname a\"b\nfunname \"a\\b\" }",
       {"\\model\\major"},
       3},
      {"a pair that would fill the info string is dropped",
       "{ funname " + ys + "\nname Late\nmodel major }",
       {"\\name\\Late\\funname\\" + ys},
       1},
      {"... after the earlier pair of that exact key went",
       "{ name n\nmodel major\nmodel " + xs + " }\n{ name n\nmodel major\nMODEL " + xs + " }",
       {"\\name\\n", "\\model\\major\\name\\n"},
       2},
      {"a missing brace stops the reading", "{ map a }\nmap b\n{ map c }", {"\\map\\a"}, 1},
      {"a block the text ends inside still counts",
       "{ map a\nname",
       {"\\name\\<NULL>\\map\\a"},
       1},
      {"a NUL byte ends the text", std::string("{ map a }\0{ map b }", 19), {"\\map\\a"}, 0},
      {"a comment that never ends", "{ map a } /* open", {"\\map\\a"}, 0},
      {"nothing at all", "  \n// only a comment\n", {}, 0},
  };
  for (const Case& c : cases) {
    const InfoFile file = parseInfoBlocks(c.text);
    std::vector<std::string> infos;
    for (const InfoBlock& block : file.blocks) infos.push_back(block.info);
    EXPECT_EQ(infos, c.blocks) << c.name;
    EXPECT_EQ(file.notes.size(), c.notes) << c.name;
  }
  // Keys are looked up without regard to case; the newest pair counts.
  const InfoFile file = parseInfoBlocks("{ map a\nMAP b\nLongName x }");
  EXPECT_EQ(file.blocks[0].value("map"), "b");
  EXPECT_EQ(file.blocks[0].value("longname"), "x");
  EXPECT_EQ(file.blocks[0].value("type"), "");
  // The game keeps at most so many blocks.
  EXPECT_EQ(parseInfoBlocks("{ a b } { c d } { e f }", 2).blocks.size(), 2u);
}

// ---- Rules for names, models, titles and types -----------------------------------------

TEST(ImportRules, TypeWordsGiveTheFlags) {
  struct Case {
    const char* type;
    bool teams, ctf, tourney;
  };
  const Case cases[] = {
      {"single ffa tourney", true, false, true},
      {"team", true, false, false},
      {"single lms elimination", true, false, false},
      {"CTF Tourney", false, true, true},
      {"ctfelimination overload", false, false, false},
      {"teamffa tourneys", false, false, false},
      // Only blanks separate words, as in the game's server menu.
      {"ctf, dom, oneflag", false, false, false},
      {"FFA,CTF,Tourney", false, false, false},
      {"ffa\u00A0ctf", true, true, false},
      // The first line counts, and a comment ends it.
      {"ctf // ffa", false, true, false},
      {"ctf\nffa", false, true, false},
      {"ffa /* x */ ctf", true, true, false},
      {"<NULL>", false, false, false},
      {"", false, false, false},
  };
  for (const Case& c : cases) {
    const Import::Flags f = Import::flagsOfType(c.type);
    EXPECT_EQ(f.teams, c.teams) << c.type;
    EXPECT_EQ(f.ctf, c.ctf) << c.type;
    EXPECT_EQ(f.tourney, c.tourney) << c.type;
  }
}

// No problem where `why` is empty, else a problem that says `why`.
void expectProblem(const std::string& problem, const char* why, const std::string& input) {
  if (*why == '\0')
    EXPECT_EQ(problem, "") << input;
  else
    EXPECT_NE(problem.find(why), std::string::npos) << input << ": " << problem;
}

TEST(ImportRules, NamesThatWouldBreakTheFileOrTheScriptAreRefused) {
  const std::pair<std::string, const char*> cases[] = {
      {"oa_dm1", ""},
      {"S_Marine", ""},
      {"Cyber-Garg", ""},
      {"Ma\xC3\xAEtre", "outside ASCII"},
      {"<NULL>", ""},
      {"a]", ""},
      {"x[", ""},
      {"", "empty"},
      {std::string(63, 'm'), ""},
      {std::string(64, 'm'), "longer than 63 bytes"},
      {"two words", "blank"},
      {"tab\there", "control character"},
      {"del\x7F", "control character"},
      {"c1\xC2\x85", "outside ASCII"},
      {"a=b", "'='"},
      {"kick;quit", "';'"},
      {"say\"", "'\"'"},
      {"back\\slash", "'\\'"},
      {"maps/x", "'/'"},
      {"[Options]", "starts with '['"},
      {"Lat\xE9", "outside ASCII"},
  };
  for (const auto& [name, why] : cases) expectProblem(Import::nameProblem(name), why, name);
}

TEST(ImportRules, BotModelsBecomeModelAndSkin) {
  EXPECT_EQ(Import::catalogueModel("sarge"), "sarge_default");
  EXPECT_EQ(Import::catalogueModel("sarge/classic"), "sarge_classic");
  const std::pair<const char*, const char*> cases[] = {
      {"sarge", ""},       {"angelyss/neko", ""},
      {"", "no model"},    {"a/b/c", "more than one '/'"},
      {"sarge/", "lacks"}, {"/red", "lacks"},
      {"s_marine", "'_'"}, {"sarge/red_team", "'_'"},
      {"a,b", "','"},      {"a+quit", "'+'"},
      {"a;quit", "';'"},   {"two words", "blank"},
      {"zo\xC3\xAB", "outside ASCII"},
  };
  for (const auto& [model, why] : cases) expectProblem(Import::modelProblem(model), why, model);
}

TEST(ImportRules, TitlesComeBackFromTheItemSplitterUnchanged) {
  const std::string titles[] = {
      "Aggressor",  "Kit's Mini Arena", "Lava Arena (CTF)", "Charlie \"Old\" Keep", "a,b",
      "\"quoted\"", "trailing ",        "^1Red^7 Title",    "Ma\xC3\xAEtre d'arme", "Lat\xE9",
  };
  for (const std::string& title : titles) {
    const std::vector<std::string> items = SplitItems(Import::titleItem(title) + ",1,0,1");
    ASSERT_EQ(items.size(), 4u) << title;
    EXPECT_EQ(items[0], title);
  }
  EXPECT_EQ(Import::titleItem("Aggressor"), "Aggressor");
  EXPECT_EQ(Import::titleItem("a \"b\""), "\"a \"\"b\"\"\"");

  EXPECT_EQ(Import::cleanTitle("Two\r\nLines\t\x7F!"), "TwoLines!");
  EXPECT_EQ(Import::cleanTitle(std::string(200, 'x')), std::string(127, 'x'));
  // 63 two-byte letters are 126 bytes; the 64th would cross 127 and goes whole.
  std::string letters;
  for (int i = 0; i < 70; ++i) letters += "\xC3\xA9";
  EXPECT_EQ(Import::cleanTitle(letters), letters.substr(0, 126));
}

TEST(ImportRules, EngineOrderOfArchiveNames) {
  // Letters compare as capitals, so '_' comes after every letter.
  EXPECT_LT(enginePathOrder("pakz.pk3", "pak_a.pk3"), 0);
  EXPECT_LT(enginePathOrder("PAK0.pk3", "pak1.pk3"), 0);
  EXPECT_EQ(enginePathOrder("Pak1.PK3", "pak1.pk3"), 0);
  EXPECT_LT(enginePathOrder("pak1.pk3", "pak10.pk3"), 0);
  EXPECT_GT(enginePathOrder("pak9.pk3", "pak10.pk3"), 0);
  // Bytes above 127 are negative characters to the engine and come first.
  EXPECT_LT(enginePathOrder("\xC3\xA9.pk3", "a.pk3"), 0);
  EXPECT_EQ(gamePath("Models\\Players\\Sarge\\ICON_red.TGA"), "models/players/sarge/icon_red.tga");
}

// ---- Merging into the INI file -------------------------------------------------------

TEST(ImportMerge, NewEntriesGoAfterEachSectionsLastEntryAndNothingElseChanges) {
  const std::string before =
      "\xEF\xBB\xBF; hand-made catalogue\r\n"
      "[Maps]\r\n"
      "q3dm1=\"Arena Gate\",1,0,1\r\n"
      "; a comment after the entries\r\n"
      "\r\n"
      "[Custom]\r\n"
      "key = value \r\n"
      "[Bots]\n"
      "Sarge=1,sarge_default\r\n"
      "[Options]\r\n"
      "baseq3dir=/games/baseq3\r\n"
      "[TeamMod]\r\n"
      "fs_game=freeze";
  const std::string after =
      Import::addEntries(before, {{"oa_dm1", "\"Think Twice\",1,0,0"}, {"ctf1", "CTF,0,1,0"}},
                         {{"Kyonshi", "1,kyonshi_default"}});
  EXPECT_EQ(after,
            "\xEF\xBB\xBF; hand-made catalogue\r\n"
            "[Maps]\r\n"
            "q3dm1=\"Arena Gate\",1,0,1\r\n"
            "oa_dm1=\"Think Twice\",1,0,0\r\n"
            "ctf1=CTF,0,1,0\r\n"
            "; a comment after the entries\r\n"
            "\r\n"
            "[Custom]\r\n"
            "key = value \r\n"
            "[Bots]\n"
            "Sarge=1,sarge_default\r\n"
            "Kyonshi=1,kyonshi_default\r\n"
            "[Options]\r\n"
            "baseq3dir=/games/baseq3\r\n"
            "[TeamMod]\r\n"
            "fs_game=freeze");

  // Missing sections are added at the end; a file without a last line end gets one.
  EXPECT_EQ(Import::addEntries("[Options]\nram=56", {{"m", "M,1,0,0"}}, {{"B", "1,b_default"}}),
            "[Options]\nram=56\n\n[Maps]\nm=M,1,0,0\n\n[Bots]\nB=1,b_default\n");
  EXPECT_EQ(Import::addEntries("", {}, {{"B", "1,b_default"}}), "[Bots]\nB=1,b_default\n");
  // Nothing to add changes nothing, even the marker's own text in the file.
  const std::string odd = "[Maps]\r\n\x01tarvenol-import-maps\x01=x\r\n";
  EXPECT_EQ(Import::addEntries(odd, {}, {}), odd);
  const std::string merged = Import::addEntries(odd, {{"m", "M,1,0,0"}}, {});
  EXPECT_EQ(merged, odd + "m=M,1,0,0\r\n");
}

// ---- Whole runs over fixture archives ------------------------------------------------

const char* const kArenas =
    "{ map \"alpha\" longname \"Alpha Yard\" type \"single ffa tourney\" }\n"
    "{ map bravo longname \"Bravo, Old\" type \"ctf oneflag\" }\n"
    "{ map charlie type \"team\" }\n"
    "{ map lmsonly longname \"Last\" type \"lms elimination\" }\n"
    "{ map \"bad name\" type ffa }\n"
    "{ map \"kick;quit\" type ffa }\n"
    "{ map ALPHA longname \"Second alpha\" type tourney }\n";

const char* const kBots =
    "{ name Sarge model sarge aifile bots/sarge_c.c }\n"
    "{ name Grism model \"sarge/classic\" aifile bots/grism_c.c }\n"
    "{ name \"Evil Bot\" model sarge aifile bots/sarge_c.c }\n"
    "{ name NoModel aifile bots/sarge_c.c }\n"
    "{ name Plus model \"sarge/a+b\" aifile bots/sarge_c.c }\n";

TEST_F(ImportRun, FillsAnEmptyCatalogueWithMapsBotsAndPictures) {
  writeZip(data("pak0.pk3"),
           {{"scripts/arenas.txt", kArenas},
            {"scripts/bots.txt", kBots},
            {"levelshots/alpha.tga", tga(64, 48, qRgb(200, 0, 0), false)},
            {"levelshots/bravo.jpg", jpeg(32, 32, Qt::blue)},
            {"models/players/sarge/icon_default.tga", tga(16, 16, qRgba(0, 200, 0, 255))},
            {"models/players/sarge/icon_red.tga", tga(16, 16, qRgba(0, 0, 0, 0))},
            {"models/players/sarge/icon_blue.tga", tgaRle(16, 16, qRgba(0, 0, 200, 255))},
            {"models/players/sarge/icon_classic.jpg", jpeg(16, 16, Qt::yellow)}},
           {"alpha", "bravo", "charlie"});
  const Import::Outcome o = run({data()});
  EXPECT_EQ(readFile(home("KORVENTA.INI")),
            "[Maps]\n"
            "alpha=\"Alpha Yard\",1,0,1\n"
            "bravo=\"Bravo, Old\",0,1,0\n"
            "charlie=charlie,1,0,0\n"
            "\n"
            "[Bots]\n"
            "Sarge=1,sarge_default\n"
            "Grism=1,sarge_classic\n");
  EXPECT_EQ(o.maps, 3);
  EXPECT_EQ(o.bots, 2);
  // alpha, bravo, sarge_default, sarge_red, sarge_blue, sarge_classic, and
  // a placeholder for charlie.
  EXPECT_EQ(o.pictures, 7);
  EXPECT_EQ(o.placeholders, 1);
  EXPECT_EQ(o.exitCode(), 0);
  // Refused: two maps, one type, three bots.
  EXPECT_EQ(o.skipped, 6) << FOut.all();
  EXPECT_EQ(o.mapsRefused, 3);
  EXPECT_EQ(o.botsRefused, 3);
  EXPECT_TRUE(FOut.said("map \"bad name\" refused: the name holds a blank"));
  // The game refuses a value holding ';': that arena has no map.
  EXPECT_TRUE(FOut.said("key \"map\": the game refuses a key or value holding ';'"));
  EXPECT_TRUE(FOut.said("an arena without a map name"));
  EXPECT_TRUE(FOut.said("map \"lmsonly\" not added"));
  EXPECT_TRUE(FOut.said("bot \"Evil Bot\" refused"));
  EXPECT_TRUE(FOut.said("bot \"NoModel\" refused: the bot has no model"));
  EXPECT_TRUE(FOut.said("maps/charlie.jpg: the game has no usable levelshot for map \"charlie\" "
                        "(levelshots/charlie as .tga, .jpg, .jpeg or .png); wrote a "
                        "placeholder with its name"));
  // A refused value is named in the line, escaped as names are.
  EXPECT_TRUE(FOut.said("bot \"Plus\" refused: the model holds '+' (model \"sarge/a+b\")"))
      << FOut.all();
  EXPECT_TRUE(FOut.said("key \"map\": the game refuses a key or value holding ';'; the earlier "
                        "value stays (value \"kick;quit\")"))
      << FOut.all();
  EXPECT_TRUE(FOut.said("pak0.pk3: scripts/arenas.txt"));

  // Every picture decodes with the program's loader, at its own size and colour.
  const Jpeg::Result alpha = Jpeg::load(QFile::encodeName(home("maps/alpha.jpg")).toStdString());
  ASSERT_TRUE(alpha.ok()) << alpha.error.toStdString();
  EXPECT_EQ(alpha.image.size(), QSize(64, 48));
  EXPECT_GT(qRed(alpha.image.pixel(10, 10)), 150);
  // A JPEG from the game is kept as it is.
  EXPECT_EQ(readFile(home("maps/bravo.jpg")), jpeg(32, 32, Qt::blue));
  for (const char* name : {"sarge_default", "sarge_red", "sarge_blue", "sarge_classic"}) {
    const Jpeg::Result r = Jpeg::load(
        QFile::encodeName(home(QStringLiteral("players/%1.jpg").arg(name))).toStdString());
    EXPECT_TRUE(r.ok()) << name;
  }
  // Transparent pixels are black.
  const Jpeg::Result red =
      Jpeg::load(QFile::encodeName(home("players/sarge_red.jpg")).toStdString());
  EXPECT_LT(qGray(red.image.pixel(8, 8)), 10);
  // A run-length encoded icon reads like any other.
  const Jpeg::Result blue =
      Jpeg::load(QFile::encodeName(home("players/sarge_blue.jpg")).toStdString());
  EXPECT_GT(qBlue(blue.image.pixel(8, 8)), 150);
}

// Rows stored from the bottom (the usual TGA) or from the top (descriptor bit
// 0x20), uncompressed or run-length encoded: the top of the picture comes out
// on top.
TEST(ImportPictures, TgaPicturesComeOutTheRightWayUp) {
  for (const bool rle : {false, true}) {
    for (const bool fromTop : {false, true}) {
      // 8 x 8, the upper half red, the lower half blue; 24-bit pixels.
      std::string file(18, '\0');
      file[2] = char(rle ? 10 : 2);
      file[12] = 8;
      file[14] = 8;
      file[16] = 24;
      file[17] = char(fromTop ? 0x20 : 0);
      for (int row = 0; row < 8; ++row) {
        const bool upper = fromTop ? row < 4 : row >= 4;
        const char pixel[3] = {char(upper ? 0 : 220), 0, char(upper ? 220 : 0)};  // B, G, R
        if (rle) {
          file += char(0x80 | 7);
          file.append(pixel, 3);
        } else {
          for (int x = 0; x < 8; ++x) file.append(pixel, 3);
        }
      }
      const Import::Picture picture = Import::convertPicture(file, Import::PictureFormat::Tga);
      ASSERT_TRUE(picture.error.empty()) << picture.error;
      const Jpeg::Result r = Jpeg::decode(picture.jpeg, QSize(8, 8));
      ASSERT_TRUE(r.ok());
      EXPECT_GT(qRed(r.image.pixel(4, 1)), 150) << rle << fromTop;
      EXPECT_GT(qBlue(r.image.pixel(4, 6)), 150) << rle << fromTop;
    }
  }
}

TEST_F(ImportRun, TheEnginesOrderDecidesWhichFileCounts) {
  auto arenas = [](const char* title) {
    return std::string("{ map m longname \"") + title + "\" type ffa }";
  };
  // In the base folder: archives in the engine's order, then the loose files.
  writeZip(data("base/pakz.pk3"), {{"scripts/arenas.txt", arenas("pakz")},
                                   {"scripts/extra.arena", "{ map e longname base type ffa }"}});
  writeZip(data("base/pak_a.pk3"), {{"Scripts\\Arenas.TXT", arenas("pak_a")}});
  writeZip(data("base/pak0.pk3"),
           {{"scripts/arenas.txt", arenas("pak0")},
            {"levelshots/m.tga", tga(8, 8, qRgb(0, 255, 0), false)}},
           {"m", "e"});
  writeFile(data("base/levelshots/m.jpg"), jpeg(8, 8, Qt::red));
  const Import::Outcome first = run({data("base")});
  EXPECT_EQ(first.maps, 2) << FOut.all();
  EXPECT_NE(readFile(home("KORVENTA.INI")).find("m=pak_a,1,0,0"), std::string::npos);
  // The TGA wins over the JPEG, wherever each lies.
  const Jpeg::Result shot = Jpeg::load(QFile::encodeName(home("maps/m.jpg")).toStdString());
  ASSERT_TRUE(shot.ok());
  EXPECT_GT(qGreen(shot.image.pixel(4, 4)), 200);

  // A folder given later wins over the base folder: its archive over the
  // base folder's loose file, its loose file over its own archive.
  QFile::remove(home("KORVENTA.INI"));
  writeZip(data("home/zz.pk3"), {{"scripts/extra.arena", "{ map e longname home type ffa }"},
                                 {"scripts/arenas.txt", arenas("home archive")}});
  writeFile(data("home/scripts/arenas.txt"), arenas("home loose"));
  run({data("base"), data("home")});
  const std::string ini = readFile(home("KORVENTA.INI"));
  EXPECT_NE(ini.find("m=\"home loose\",1,0,0"), std::string::npos) << ini;
  EXPECT_NE(ini.find("e=home,1,0,0"), std::string::npos) << ini;
}

TEST_F(ImportRun, DamagedArchivesAndPicturesAreSkippedAndTheRunGoesOn) {
  writeFile(data("broken.pk3"), "PK\x03\x04 this is no zip archive");
  std::string big(GameArchive::kMaxMemberBytes + 1, '\0');
  std::string damagedJpeg = jpeg(64, 64, Qt::red);
  damagedJpeg.resize(damagedJpeg.size() / 2);
  writeZip(data("pak0.pk3"),
           {{"scripts/arenas.txt",
             "{ map a type ffa } { map b type ffa } { map c type ffa } { map d type ffa }"
             " { map e type ffa }"},
            {"levelshots/a.tga", big},
            {"levelshots/b.jpg", damagedJpeg},
            {"levelshots/c.tga", tgaRle(64, 64, 0, true)},
            // A few bytes that claim a picture of 4 million pixels.
            {"levelshots/e.tga", tgaRle(2000, 2000, 0, true)},
            {"levelshots/d.tga", std::string("\0\0\x02 short", 9)}},
           {"a", "b", "c", "d", "e"});
  big.clear();
  // A member whose stored bytes were altered fails its checksum.
  writeZip(data("pak1.pk3"), {{"scripts/bots.txt", std::string(4000, ' ') + "{ name X model x }"}});
  {
    std::string zip = readFile(data("pak1.pk3"));
    const std::size_t at = zip.find("scripts/bots.txt") + 16 + 10;
    zip[at] = char(zip[at] ^ 0x55);
    writeFile(data("pak1.pk3"), zip);
  }
  const Import::Outcome o = run({data()});
  EXPECT_EQ(o.maps, 5);
  // Each map without a usable levelshot has a placeholder.
  EXPECT_EQ(o.pictures, 5);
  EXPECT_EQ(o.placeholders, 5);
  EXPECT_EQ(o.archivesRefused, 1);
  EXPECT_EQ(o.exitCode(), 0);
  EXPECT_TRUE(FOut.said("broken.pk3: cannot open the archive")) << FOut.all();
  EXPECT_TRUE(FOut.said("levelshots/a.tga: picture file too large: 67108865 bytes")) << FOut.all();
  EXPECT_TRUE(FOut.said("levelshots/b.jpg: ")) << FOut.all();
  EXPECT_TRUE(FOut.said("levelshots/c.tga: damaged TGA (the picture data ends too soon)"))
      << FOut.all();
  EXPECT_TRUE(FOut.said("levelshots/e.tga: damaged TGA (the picture data ends too soon)"))
      << FOut.all();
  EXPECT_TRUE(FOut.said("levelshots/d.tga: damaged or unsupported TGA")) << FOut.all();
  EXPECT_TRUE(FOut.said("pak1.pk3: scripts/bots.txt: cannot read the file")) << FOut.all();
  EXPECT_EQ(o.skipped, 7);
}

TEST_F(ImportRun, HandMadeEntriesStayAndASecondRunChangesNoByte) {
  writeZip(data("pak0.pk3"), {{"scripts/arenas.txt", kArenas},
                              {"scripts/bots.txt", kBots},
                              {"levelshots/alpha.tga", tga(8, 8, qRgb(1, 2, 3), false)},
                              {"levelshots/bravo.tga", tga(8, 8, qRgb(1, 2, 3), false)}},
           {"alpha", "bravo", "charlie"});
  const std::string hand =
      "; mine\r\n[Maps]\r\nbravo=\"My Bravo\",0,1,0\r\nALPHA=Upper,1,0,0\r\n\r\n[Options]\r\n"
      "lastRules=3\r\n[Bots]\r\nsarge=1,sarge_default\r\n";
  writeFile(home("KORVENTA.INI"), hand);
  writeFile(home("maps/bravo.jpg"), "mine");
  QFile::setPermissions(home("KORVENTA.INI"), QFile::ReadOwner | QFile::WriteOwner);

  // A dry run writes nothing.
  const Import::Outcome dry = run({data()}, true);
  EXPECT_EQ(dry.maps, 1);
  EXPECT_EQ(readFile(home("KORVENTA.INI")), hand);
  EXPECT_FALSE(QFileInfo::exists(home("maps/alpha.jpg")));
  EXPECT_EQ(FOut.printed.front(), "would write maps/alpha.jpg");

  const Import::Outcome first = run({data()});
  // The program reads keys without regard to letter case: alpha beside ALPHA
  // and Sarge beside sarge would be listed twice, so they are not added.
  EXPECT_EQ(first.maps, 1);
  EXPECT_EQ(first.bots, 1);
  EXPECT_TRUE(FOut.said("map \"alpha\" not added: the catalogue has \"ALPHA\"")) << FOut.all();
  EXPECT_TRUE(FOut.said("bot \"Sarge\" not added: the catalogue has \"sarge\"")) << FOut.all();
  EXPECT_EQ(readFile(home("KORVENTA.INI")),
            "; mine\r\n[Maps]\r\nbravo=\"My Bravo\",0,1,0\r\nALPHA=Upper,1,0,0\r\n"
            "charlie=charlie,1,0,0\r\n\r\n[Options]\r\n"
            "lastRules=3\r\n[Bots]\r\nsarge=1,sarge_default\r\n"
            "Grism=1,sarge_classic\r\n");
  const QFile::Permissions mask = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                  QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther;
  EXPECT_EQ(QFileInfo(home("KORVENTA.INI")).permissions() & mask,
            QFile::ReadOwner | QFile::WriteOwner);
  // An existing picture is kept.
  EXPECT_EQ(readFile(home("maps/bravo.jpg")), "mine");

  const std::string ini = readFile(home("KORVENTA.INI"));
  const std::string alpha = readFile(home("maps/alpha.jpg"));
  const QDateTime stamp = QFileInfo(home("KORVENTA.INI")).lastModified();
  const Import::Outcome second = run({data()});
  EXPECT_EQ(second.maps + second.bots + second.pictures, 0);
  EXPECT_EQ(second.exitCode(), 0);
  EXPECT_EQ(readFile(home("KORVENTA.INI")), ini);
  EXPECT_EQ(QFileInfo(home("KORVENTA.INI")).lastModified(), stamp);
  EXPECT_EQ(readFile(home("maps/alpha.jpg")), alpha);

  // Replacing pictures overwrites them.
  const Import::Outcome replaced = run({data()}, false, true);
  // alpha, bravo, and the placeholders of charlie and of the four portraits.
  EXPECT_EQ(replaced.pictures, 7);
  EXPECT_NE(readFile(home("maps/bravo.jpg")), "mine");
}

TEST_F(ImportRun, NothingUsableAndWriteFailuresEndWithStatusOne) {
  EXPECT_EQ(run({data("missing")}).exitCode(), 1);
  EXPECT_TRUE(FOut.said("missing: no such folder"));
  EXPECT_TRUE(FOut.said("No maps or bots found"));

  // Without folders, [Options] baseq3dir of the catalogue names the folder.
  writeZip(data("pak0.pk3"),
           {{"scripts/arenas.txt", "{ map a type ffa }"}, {"levelshots/a.jpg", jpeg(8, 8, Qt::red)}},
           {"a"});
  writeFile(home("KORVENTA.INI"),
            "[Options]\nbaseq3dir=" + QFile::encodeName(data()).toStdString() + "\n");
  const Import::Outcome fromIni = run({});
  EXPECT_EQ(fromIni.maps, 1) << FOut.all();
  EXPECT_EQ(fromIni.exitCode(), 0);

  // A picture that cannot be written: the run goes on and ends with status 1.
  writeZip(data("pak1.pk3"), {{"scripts/bots.txt", "{ name B model b aifile bots/b_c.c }"},
                              {"models/players/b/icon_red.jpg", jpeg(8, 8, Qt::red)}});
  writeFile(home("players"), "a file where the folder should be");
  const Import::Outcome noFolder = run({data()});
  EXPECT_EQ(noFolder.bots, 1);
  EXPECT_EQ(noFolder.exitCode(), 1);
  // The system's reason, once for the folder.
  int said = 0;
  for (const std::string& line : FOut.problems)
    said += line == QFile::encodeName(home("players")).toStdString() +
                        ": cannot make the folder (Not a directory)";
  EXPECT_EQ(said, 1) << FOut.all();

  // A catalogue that cannot be opened is refused before anything is written.
  const QString folderIni = home("folder/KORVENTA.INI");
  QDir().mkpath(folderIni);
  Import::Options options;
  options.ini = QFile::encodeName(folderIni).toStdString();
  options.folders = {QFile::encodeName(data()).toStdString()};
  FOut = Recorder();
  EXPECT_EQ(Import::run(options, FOut).exitCode(), 1);
  EXPECT_TRUE(FOut.said("cannot open the catalogue")) << FOut.all();
  EXPECT_FALSE(QFileInfo::exists(home("folder/maps")));
}

// ---- The command line ------------------------------------------------------------------

struct Ran {
  int status;
  QString out, err;
};

Ran tool(const QStringList& args) {
  QProcess p;
  p.start(QStringLiteral(TARVENOL_IMPORT_TOOL), args);
  p.waitForFinished(60000);
  return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
          QString::fromUtf8(p.readAllStandardError())};
}

TEST_F(ImportRun, CommandLineUsageStatusAndOutput) {
  const Ran help = tool({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_TRUE(help.out.startsWith("Usage: q3a-tarvenol-import [--ini FILE]"));
  for (const QStringList& bad :
       {QStringList{"--bogus"}, QStringList{"--ini"}, QStringList{"--ini", "a", "--ini", "b"}}) {
    const Ran r = tool(bad);
    EXPECT_EQ(r.status, 2) << bad.join(' ').toStdString();
    EXPECT_TRUE(r.out.isEmpty());
  }

  writeZip(data("pak0.pk3"),
           {{"scripts/arenas.txt", "{ map a type ffa } { map \"b c\" type ffa }"}}, {"a"});
  const QString ini = home("KORVENTA.INI");
  const Ran r = tool({"--ini", ini, data()});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out,
            "Added 1 map and 0 bots, wrote 1 picture (1 placeholder); skipped 1 (see above)\n");
  // Problems go to standard error; a pipe gets no progress line.
  EXPECT_TRUE(r.err.contains("map \"b c\" refused")) << r.err.toStdString();
  EXPECT_TRUE(r.err.contains("maps/a.jpg: the game has no usable levelshot")) << r.err.toStdString();
  EXPECT_FALSE(r.err.contains('\r'));
  EXPECT_FALSE(r.err.contains("Reading"));
  EXPECT_EQ(tool({"--ini", ini, data("none")}).status, 1);
}

}  // namespace
