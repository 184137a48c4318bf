// SPDX-License-Identifier: MIT
// The import's pictures: bounded in memory whatever the archives hold, written
// at most 512 x 512 with their aspect kept, found in the formats and the order
// the engine's renderer uses, and a skin without its own icon taking the
// model's icon_default as the game's menus do.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <string>
#include <vector>

#include "pictures/JpegLoader.h"
#include "gamedata/GameFiles.h"
#include "gamedata/Import.h"
#include "tests/support/BombArchive.h"
#include "tests/support/TestSupport.h"
#include "tests/support/FileFixtures.h"
#include "tests/support/ImportFixture.h"
#include "tests/support/ImportRecorder.h"
#include "tests/support/WriterSupport.h"

#if defined(__SANITIZE_ADDRESS__)
#define TARVENOL_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TARVENOL_ASAN 1
#endif
#endif

extern char** environ;

namespace {

using Members = std::vector<std::pair<std::string, std::string>>;

// ---- Fixtures -------------------------------------------------------------------

// A pk3 archive of the given members (name, bytes), deflated.
void writeZip(const QString& path, const Members& members) {
  ASSERT_TRUE(WriterSupport::writeZip(path, members)) << path.toStdString();
}

// The value in `bytes` little-endian bytes (those past its eight are 0).
void put(std::string& out, std::uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out += char(i < 8 ? value >> (8 * i) & 0xFF : 0);
}

// A zip64 archive of `count` empty stored members named by `name`, written
// byte by byte (libzip takes long to write hundreds of thousands).
template <class Name>
void writeEmptyMembers(const QString& path, std::size_t count, Name name) {
  std::string local, central;
  for (std::size_t i = 0; i < count; ++i) {
    const std::string n = name(i);
    const std::size_t offset = local.size();
    put(local, 0x04034b50, 4);
    put(local, 20, 2);
    put(local, 0, 2 + 2 + 2);  // flags, method (stored), time
    put(local, 0x21, 2);       // 1 Jan 1980
    put(local, 0, 4 + 4 + 4);  // checksum and sizes of nothing
    put(local, n.size(), 2);
    put(local, 0, 2);
    local += n;
    put(central, 0x02014b50, 4);
    put(central, 20, 2 + 2);  // made by, needed (low bytes only)
    put(central, 0, 2 + 2 + 2);
    put(central, 0x21, 2);
    put(central, 0, 4 + 4 + 4);
    put(central, n.size(), 2);
    put(central, 0, 2 + 2 + 2 + 2);  // extra, comment, disk, internal attributes
    put(central, 0, 4);              // external attributes
    put(central, offset, 4);
    central += n;
  }
  std::string end;
  const std::size_t end64 = local.size() + central.size();
  put(end, 0x06064b50, 4);
  put(end, 44, 8);
  put(end, 45, 2);
  put(end, 45, 2);
  put(end, 0, 4 + 4);
  put(end, count, 8);
  put(end, count, 8);
  put(end, central.size(), 8);
  put(end, local.size(), 8);
  put(end, 0x07064b50, 4);
  put(end, 0, 4);
  put(end, end64, 8);
  put(end, 1, 4);
  put(end, 0x06054b50, 4);
  put(end, 0, 2 + 2);
  put(end, std::min<std::size_t>(count, 0xFFFF), 2);
  put(end, std::min<std::size_t>(count, 0xFFFF), 2);
  put(end, central.size(), 4);
  put(end, local.size(), 4);
  put(end, 0, 2);
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(local.data(), qint64(local.size()));
  f.write(central.data(), qint64(central.size()));
  f.write(end.data(), qint64(end.size()));
}

using TestSupport::readFile;
using TestSupport::tga;

std::string encoded(const QImage& image, const char* format) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, format, 95);
  return std::string(bytes.constData(), std::size_t(bytes.size()));
}

std::string jpeg(int w, int h, QColor colour) { return TestSupport::jpegBytes(w, h, colour, 95); }

std::string png(int w, int h, QColor colour) {
  QImage image(w, h, QImage::Format_ARGB32);
  image.fill(colour);
  return encoded(image, "PNG");
}

using Recorder = TestSupport::ImportRecorder;

// The import of the data folder, replacing the pictures there.
class PictureRun : public TestSupport::ImportFixture {
 protected:
  Import::Outcome run() { return ImportFixture::run({data()}, false, true); }
  // The colour of the written picture's middle, by its strong channels.
  std::string colourOf(const QString& relative) const {
    const Jpeg::Result r = Jpeg::load(QFile::encodeName(home(relative)).toStdString());
    if (!r.ok()) return "none";
    const QRgb c = r.image.pixel(r.image.width() / 2, r.image.height() / 2);
    std::string name;
    if (qRed(c) > 150) name += "red";
    if (qGreen(c) > 150) name += "green";
    if (qBlue(c) > 150) name += "blue";
    return name.empty() ? "dark" : name;
  }
};

// ---- Memory ------------------------------------------------------------------------------

struct Child {
  int status = -1;
  long peakKiB = 0;
  std::string out, err;
};

// Runs the import tool and measures the peak of its resident memory.
Child runTool(const QTemporaryDir& dir, const std::vector<std::string>& args) {
  const std::string out = QFile::encodeName(dir.filePath("out.txt")).toStdString();
  const std::string err = QFile::encodeName(dir.filePath("err.txt")).toStdString();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  std::vector<std::string> all = {TARVENOL_IMPORT_TOOL};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  Child child;
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return child;
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) return child;
  child.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  child.peakKiB = usage.ru_maxrss;
  child.out = readFile(QFile::decodeName(out.c_str()));
  child.err = readFile(QFile::decodeName(err.c_str()));
  return child;
}

// Four 8192 x 8192 levelshots run-length encoded into a few KiB, a levelshot
// as large as the bounds allow, and an archive of 400,000 members: the import
// stays under 128 MiB and ends normally.
TEST_F(PictureRun, HostileArchivesStayUnderTheMemoryBound) {
  Members bomb = {{"scripts/arenas.txt",
                   "{ map m0 type ffa } { map m1 type ffa } { map m2 type ffa } "
                   "{ map m3 type ffa } { map big type ffa }"}};
  for (int i = 0; i < 4; ++i)
    bomb.push_back({"levelshots/m" + std::to_string(i) + ".tga",
                    tga(8192, 8192, qRgba(200, 0, 0, 255), true, true)});
  for (const char* map : {"m0", "m1", "m2", "m3", "big"})
    for (const char* file : {".bsp", ".aas"})
      bomb.push_back({std::string("maps/") + map + file, "map"});
  writeZip(data("bomb.pk3"), bomb);
  writeZip(data("big.pk3"), {{"levelshots/big.tga", tga(2048, 2048, qRgb(0, 200, 0), false)}});
  writeEmptyMembers(data("many.pk3"), 400000,
                    [](std::size_t i) { return "levelshots/" + std::to_string(i) + ".tga"; });
  ASSERT_LT(QFileInfo(data("bomb.pk3")).size(), 64 * 1024);

  const Child child = runTool(FDir, {"--ini", QFile::encodeName(home("KORVENTA.INI")).toStdString(),
                                     QFile::encodeName(data()).toStdString()});
  EXPECT_EQ(child.status, 0) << child.err;
  EXPECT_NE(child.out.find("Added 5 maps and 0 bots, wrote 5 pictures (4 placeholders); skipped 5"),
            std::string::npos)
      << child.out << child.err;
  for (int i = 0; i < 4; ++i)
    EXPECT_NE(child.err.find("levelshots/m" + std::to_string(i) +
                             ".tga: picture too large: 8192 x 8192 pixels"),
              std::string::npos)
        << child.err;
  EXPECT_NE(child.err.find("many.pk3: cannot open the archive (it states 400000 members"),
            std::string::npos)
      << child.err;
  const Jpeg::Result big = Jpeg::load(QFile::encodeName(home("maps/big.jpg")).toStdString());
  EXPECT_EQ(big.image.size(), QSize(512, 512));
#ifdef TARVENOL_ASAN
  GTEST_SKIP() << "AddressSanitizer's own memory hides the import's peak";
#else
  EXPECT_LT(child.peakKiB, 128 * 1024);
#endif
}

// Past the bounds of what is listed, archives are refused unread and members
// left out, each with a line.
TEST_F(PictureRun, ArchivesPastTheListingBoundsAreLeftOutWithALine) {
  // A directory of 30000 names of 150 bytes: 5.8 MB.
  writeEmptyMembers(data("a-long.pk3"), 30000, [](std::size_t i) {
    return "levelshots/" + std::string(130, 'x') + std::to_string(100000 + i) + ".tga";
  });
  // 80000 members the import reads, in two archives.
  for (const int part : {0, 1})
    writeEmptyMembers(data(QStringLiteral("b%1.pk3").arg(part)), 40000, [&](std::size_t i) {
      return "levelshots/" + std::to_string(part * 40000 + i) + ".tga";
    });
  GameFiles files(Import::isWanted);
  std::vector<std::string> problems;
  files.addFolder(QFile::encodeName(data()).toStdString(), problems);
  ASSERT_EQ(problems.size(), 2u);
  EXPECT_NE(problems[0].find("a-long.pk3: cannot open the archive (its directory of"),
            std::string::npos)
      << problems[0];
  EXPECT_NE(problems[1].find("levelshots/65536.tga and the files after it: left out"),
            std::string::npos)
      << problems[1];
  EXPECT_EQ(files.files().size(), GameFiles::kMaxKept);
}

// ---- Sizes ------------------------------------------------------------------------------

// Pictures larger than 512 x 512 are scaled down with their aspect kept; a
// JPEG that fits is copied byte for byte; past 2048 pixels a side a picture is
// refused before its pixels are decoded. Transparent parts lie over black.
TEST(ImportPictures, LargerPicturesAreScaledDownWithTheirAspectKept) {
  using F = Import::PictureFormat;
  const QRgb red = qRgb(255, 0, 0);
  const QColor half(255, 0, 0, 128);
  struct Case {
    const char* name;
    std::string bytes;
    F format;
    QSize size;      // written
    int red;         // the middle pixel's red, give or take 30
    bool sameBytes;  // the game's file as it is
  };
  const Case cases[] = {
      {"wide TGA", tga(1024, 512, red, false), F::Tga, {512, 256}, 255, false},
      {"tall run-length TGA", tga(600, 2048, red, true, true), F::Tga, {150, 512}, 255, false},
      {"TGA at its own size", tga(64, 48, qRgba(255, 0, 0, 128)), F::Tga, {64, 48}, 128, false},
      {"half-transparent PNG", png(1024, 1024, half), F::Png, {512, 512}, 128, false},
      {"PNG one pixel too wide", png(513, 100, Qt::red), F::Png, {512, 100}, 255, false},
      {"PNG at its own size", png(40, 30, Qt::red), F::Png, {40, 30}, 255, false},
      {"large JPEG", jpeg(2048, 1024, Qt::red), F::Jpg, {512, 256}, 255, false},
      {"JPEG a little too large", jpeg(600, 400, Qt::red), F::Jpeg, {512, 341}, 255, false},
      {"JPEG that fits", jpeg(512, 300, Qt::red), F::Jpg, {512, 300}, 255, true},
  };
  for (const Case& c : cases) {
    const Import::Picture picture = Import::convertPicture(c.bytes, c.format);
    ASSERT_TRUE(picture.error.empty()) << c.name << ": " << picture.error;
    EXPECT_EQ(picture.jpeg == QByteArray::fromStdString(c.bytes), c.sameBytes) << c.name;
    const Jpeg::Result r = Jpeg::decode(picture.jpeg);
    ASSERT_TRUE(r.ok()) << c.name;
    EXPECT_EQ(r.image.size(), c.size) << c.name;
    const QRgb middle = r.image.pixel(r.image.width() / 2, r.image.height() / 2);
    EXPECT_NEAR(qRed(middle), c.red, 30) << c.name;
    EXPECT_LT(qGreen(middle) + qBlue(middle), 60) << c.name;
  }

  struct Refused {
    std::string bytes;
    F format;
    std::string why;
  };
  const Refused refused[] = {
      {tga(2049, 8, red, false), F::Tga,
       "picture too large: 2049 x 8 pixels (at most 2048 a side)"},
      {png(16, 4000, Qt::red), F::Png, "picture too large: 16 x 4000 pixels (at most 2048 a side)"},
      {jpeg(2100, 16, Qt::red), F::Jpg, "Picture too large: 2100 x 16 pixels"},
      {png(64, 64, Qt::red).substr(0, 60), F::Png,
       "damaged or unsupported PNG (the data ends too soon)"},
      {std::string(Import::kMaxPictureFileBytes + 1, '\0'), F::Tga,
       "picture file too large: 20971521 bytes (at most 20 MiB)"},
  };
  for (const Refused& c : refused) {
    const Import::Picture picture = Import::convertPicture(c.bytes, c.format);
    EXPECT_TRUE(picture.jpeg.isEmpty()) << c.why;
    EXPECT_EQ(picture.error.rfind(c.why, 0), 0u) << picture.error;
  }
}

// ---- Which file ----------------------------------------------------------------------

// The renderer tries a picture as .tga, .jpg, .jpeg and .png in that order and
// takes the first that loads.
TEST_F(PictureRun, LevelshotsInEveryFormatInTheEnginesOrder) {
  const std::string red = tga(8, 8, qRgb(255, 0, 0), false), green = jpeg(8, 8, Qt::green),
                    blue = jpeg(8, 8, Qt::blue), yellow = png(8, 8, Qt::yellow);
  struct Case {
    const char* name;
    Members shots;  // levelshots/m.*
    std::string colour;
  };
  const Case cases[] = {
      {"tga", {{"tga", red}}, "red"},
      {"jpg", {{"jpg", green}}, "green"},
      {"jpeg", {{"jpeg", blue}}, "blue"},
      {"png", {{"png", yellow}}, "redgreen"},
      {"all four: the TGA", {{"png", yellow}, {"jpeg", blue}, {"jpg", green}, {"tga", red}}, "red"},
      {"jpeg and png: the jpeg", {{"png", yellow}, {"jpeg", blue}}, "blue"},
      {"a damaged TGA gives way", {{"tga", "damaged"}, {"png", yellow}}, "redgreen"},
  };
  for (const Case& c : cases) {
    Members members = {{"scripts/arenas.txt", "{ map m type ffa }"},
                       {"maps/m.bsp", "map"},
                       {"maps/m.aas", "navigation"}};
    for (const auto& [extension, bytes] : c.shots)
      members.push_back({"levelshots/M." + extension, bytes});
    QDir(data()).removeRecursively();
    writeZip(data("pak0.pk3"), members);
    const Import::Outcome o = run();
    EXPECT_EQ(o.pictures, 1) << c.name << "\n" << FOut.all();
    EXPECT_EQ(colourOf("maps/m.jpg"), c.colour) << c.name;
  }
  EXPECT_TRUE(FOut.said("levelshots/M.tga: damaged or unsupported TGA")) << FOut.all();
}

// The game's menus show a bot's icon_<skin> and, without one that loads, the
// model's icon_default; each in the renderer's order of formats.
TEST_F(PictureRun, ASkinWithoutItsOwnIconTakesTheModelsDefault) {
  writeZip(data("pak0.pk3"),
           {{"scripts/bots.txt",
             "{ name Grism model sarge/classic aifile bots/grism_c.c }"
             " { name Wraith model sarge/ghost aifile bots/wraith_c.c }"
             " { name Lonely model lone aifile bots/lonely_c.c }"},
            {"models/players/sarge/icon_default.png", png(8, 8, Qt::yellow)},
            {"models/players/sarge/icon_red.tga", tga(8, 8, qRgb(255, 0, 0), false)},
            {"models/players/sarge/icon_blue.png", png(8, 8, Qt::blue)},
            {"models/players/sarge/icon_blue.jpeg", jpeg(8, 8, Qt::green)},
            {"models/players/sarge/icon_ghost.tga", "damaged"}});
  const Import::Outcome o = run();
  EXPECT_EQ(colourOf("players/sarge_classic.jpg"), "redgreen");  // icon_default
  EXPECT_EQ(colourOf("players/sarge_ghost.jpg"), "redgreen");    // its own is damaged
  EXPECT_EQ(colourOf("players/sarge_red.jpg"), "red");
  EXPECT_EQ(colourOf("players/sarge_blue.jpg"), "green");  // .jpeg before .png
  EXPECT_TRUE(FOut.said("models/players/sarge/icon_ghost.tga: damaged or unsupported TGA"))
      << FOut.all();
  // A model without any icon: its default skin has nothing to fall back on,
  // and a placeholder with its name stands in, said in one line each.
  EXPECT_TRUE(
      FOut.said("players/lone_default.jpg: the game has no usable icon default of model "
                "lone for bot \"Lonely\" (models/players/lone/icon_default as .tga, .jpg, "
                ".jpeg or .png); wrote a placeholder with its name"))
      << FOut.all();
  EXPECT_TRUE(
      FOut.said("players/lone_red.jpg: the game has no usable icon red of model lone "
                "for bot \"Lonely\" (models/players/lone/icon_red nor "
                "models/players/lone/icon_default as .tga, .jpg, .jpeg or .png); wrote a "
                "placeholder"))
      << FOut.all();
  for (const char* name : {"lone_default", "lone_red", "lone_blue"}) {
    const Jpeg::Result r = Jpeg::load(
        QFile::encodeName(home(QStringLiteral("players/%1.jpg").arg(name))).toStdString());
    ASSERT_TRUE(r.ok()) << name;
    // White letters on a neutral grey.
    int white = 0, grey = 0;
    for (int y = 0; y < r.image.height(); ++y)
      for (int x = 0; x < r.image.width(); ++x) {
        const QRgb c = r.image.pixel(x, y);
        const int spread = std::max({qRed(c), qGreen(c), qBlue(c)}) -
                           std::min({qRed(c), qGreen(c), qBlue(c)});
        EXPECT_LT(spread, 40) << name;
        (qGray(c) > 200 ? white : grey) += 1;
        if (spread >= 40) return;
      }
    EXPECT_GT(white, 50) << name;
    EXPECT_GT(grey, white) << name;
  }
  EXPECT_EQ(o.pictures, 7);
  EXPECT_EQ(o.placeholders, 3);
}

// ---- Bounds of a run -------------------------------------------------------------------

// 250 maps whose four levelshot names each point at one 20 MiB block: about
// 20 GB if inflated for each name. The archive is refused once its reads pass
// the bound, with one line naming it; its maps still come in, with
// placeholders.
TEST_F(PictureRun, AnArchiveInflatingPastItsBoundIsRefusedInOneLine) {
  ASSERT_TRUE(BombArchive::write(data("bomb.pk3"), 250, 20u << 20));
  ASSERT_LT(QFileInfo(data("bomb.pk3")).size(), 200 * 1024);
  const Import::Outcome o = run();
  int refusals = 0, reads = 0;
  for (const std::string& line : FOut.problems) {
    if (line.find("bomb.pk3: archive refused: the files the import reads from it inflate to "
                  "more than 256 MiB") != std::string::npos)
      ++refusals;
    if (line.find("bomb.pk3: levelshots/") != std::string::npos) ++reads;
  }
  EXPECT_EQ(refusals, 1) << FOut.all();
  // Only the reads within the bound: 12 blocks of 20 MiB.
  EXPECT_LE(reads, 12) << FOut.all();
  EXPECT_EQ(o.archivesRefused, 1);
  EXPECT_EQ(o.maps, 250);
  EXPECT_EQ(o.placeholders, 250);
  EXPECT_FALSE(o.failed);
}

// Both bounds on what is inflated, with small ones: each archive is refused
// once, in one call naming it; past the total, every later read fails too.
TEST_F(PictureRun, InflateBoundsPerArchiveAndInAll) {
  for (const char* archive : {"a.pk3", "b.pk3", "c.pk3"})
    writeZip(data(archive), {{"levelshots/x0.tga", std::string(1000, 'x')},
                             {"levelshots/x1.tga", std::string(1000, 'x')},
                             {"levelshots/x2.tga", std::string(1000, 'x')}});
  GameFiles files(Import::isWanted);
  std::vector<std::string> problems;
  files.addFolder(QFile::encodeName(data()).toStdString(), problems);
  files.setInflateBounds(2500, 5000);
  std::vector<std::string> refused;
  files.onRefused([&](const std::string& archive, const std::string& why) {
    refused.push_back(QFileInfo(QString::fromStdString(archive)).fileName().toStdString() + ": " +
                      why);
  });
  std::string reads, bytes, error;
  for (int a = 0; a < 3; ++a)
    for (int m = 0; m < 3; ++m) {
      GameFiles::Source source;
      source.archive = a;
      source.member = std::size_t(m);
      source.name = "levelshots/x" + std::to_string(m) + ".tga";
      source.size = 1000;
      const bool read = files.read(source, bytes, error);
      reads += read ? '+' : error.empty() ? '-' : '!';
    }
  // a: two reads, then its bound; b: the same; c: one read, then the total.
  EXPECT_EQ(reads, "++-++-+--");
  ASSERT_EQ(refused.size(), 3u);
  EXPECT_EQ(refused[0], "a.pk3: the files the import reads from it inflate to more than 2500 "
                        "bytes; the rest of it is not read");
  EXPECT_EQ(refused[1].rfind("b.pk3: the files the import reads from it", 0), 0u) << refused[1];
  EXPECT_EQ(refused[2], "c.pk3: the archives together inflate to more than 5000 bytes of the "
                        "files the import reads; no further file is read");
}

// The files a killed run left behind (the writer's own "<name>.tmp-<pid>-<n>",
// older than this run) go; anything else stays.
TEST_F(PictureRun, LeftoverTemporaryPicturesOfAKilledRunAreRemoved) {
  writeZip(data("pak0.pk3"), {{"scripts/arenas.txt", "{ map m0 type ffa }"},
                              {"maps/m0.bsp", "IBSP"},
                              {"maps/m0.aas", "EAAS"},
                              {"levelshots/m0.jpg", jpeg(8, 8, Qt::red)}});
  const QDateTime old = QDateTime::currentDateTime().addSecs(-3600);
  const QDateTime later = QDateTime::currentDateTime().addSecs(3600);
  const struct {
    const char* name;
    QDateTime changed;
    bool stays;
  } files[] = {{"maps/m0.jpg.tmp-4242-0", old, false},
               {"players/sarge_red.jpg.tmp-17-3", old, false},
               {"maps/m1.jpg.tmp-4242-1", later, true},  // another run's, still writing
               {"maps/notes.tmp-1-x", old, true},
               {"maps/keep.jpg", old, true}};
  for (const auto& f : files) {
    QDir().mkpath(QFileInfo(home(f.name)).absolutePath());
    QFile file(home(f.name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
    file.flush();
    ASSERT_TRUE(file.setFileTime(f.changed, QFileDevice::FileModificationTime));
  }
  run();
  for (const auto& f : files) EXPECT_EQ(QFileInfo::exists(home(f.name)), f.stays) << f.name;
  EXPECT_TRUE(QFileInfo::exists(home("maps/m0.jpg")));
}

// A cancel stops the run: before anything is written, or amid the pictures,
// whose files written so far go again; the catalogue is never touched.
TEST_F(PictureRun, ACancelledRunWritesNothing) {
  Members members = {{"scripts/arenas.txt", "{ map m0 type ffa } { map m1 type ffa } "
                                            "{ map m2 type ffa }"}};
  for (const char* map : {"m0", "m1", "m2"}) {
    members.push_back({std::string("maps/") + map + ".bsp", "IBSP"});
    members.push_back({std::string("maps/") + map + ".aas", "EAAS"});
    members.push_back({std::string("levelshots/") + map + ".jpg", jpeg(8, 8, Qt::red)});
  }
  writeZip(data("pak0.pk3"), members);
  QDir().mkpath(home(""));
  const std::string catalogue = "[Maps]\nold=Old,1,1,1\n";
  QFile ini(home("KORVENTA.INI"));
  ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
  ini.write(catalogue.c_str());
  ini.close();

  // The flag set from the start, or once the second picture is under way.
  for (const char* at : {"", "Converting pictures (2 of"}) {
    std::atomic<bool> cancel{*at == 0};
    class Canceller : public Recorder {
     public:
      Canceller(std::atomic<bool>& flag, std::string at) : FFlag(flag), FAt(std::move(at)) {}
      void progress(const std::string& text) override {
        if (!FAt.empty() && text.rfind(FAt, 0) == 0) FFlag = true;
      }
      std::atomic<bool>& FFlag;
      std::string FAt;
    } out(cancel, at);
    Import::Options options;
    options.ini = QFile::encodeName(home("KORVENTA.INI")).toStdString();
    options.folders = {QFile::encodeName(data()).toStdString()};
    options.cancel = &cancel;
    const Import::Outcome o = Import::run(options, out);
    EXPECT_TRUE(o.cancelled) << at;
    EXPECT_EQ(o.maps + o.bots + o.pictures, 0) << at;
    EXPECT_EQ(readFile(home("KORVENTA.INI")), catalogue) << at;
    EXPECT_TRUE(QDir(home("maps")).entryList(QDir::Files).isEmpty()) << at;
  }
}

}  // namespace
