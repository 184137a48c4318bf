// SPDX-License-Identifier: MIT
// The JPEG loader: decoded sizes and colours, and every kind of bad file
// coming back as an error with the decoder's text while the process goes on.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <random>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "pictures/JpegLoader.h"
#include "tests/editing/JpegFixtures.h"

namespace {

// Writes small generated JPEGs, damaged copies and odd file types into a temporary folder and
// checks what the loader makes of them. A test passes a path or raw bytes and a frame size, then
// reads a result holding either a picture or an error text. The later tests put a cache in front
// of the same loading and tell reuse from decoding by its hit counter. GoogleTest builds a new
// fixture for each test, so files and folder are not shared between tests.
class JpegLoaderTest : public ::testing::Test {
 protected:
  // Opening with WriteOnly empties an existing file, so a second call with the same name replaces
  // the picture under the same path. The bytes are flushed when the local QFile is destroyed on
  // return.
  std::string put(const QString& name, const QByteArray& bytes) {
    QFile f(FDir.filePath(name));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return f.fileName().toStdString();
  }
  std::string pathOf(const QString& name) { return FDir.filePath(name).toStdString(); }
  QTemporaryDir FDir;
};

// Linux reports this in KiB as the peak since the process began. It does not fall when memory is
// released, so only the growth between two calls means something.
long maxRssKiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// The decoder scales in eighths, rounding up, and the smallest step where both sides reach the
// frame is taken. For 300 x 100 in 57 x 57, 4/8 gives a height of 50, too small, while 5/8 gives
// 188 x 63. The scale does not go above full size, so 40 x 40 stays as it is.
TEST_F(JpegLoaderTest, DecodesAtTheSmallestScaleThatCoversTheFrame) {
  struct Case {
    QSize picture, frame, decoded;
  } cases[] = {
      {{512, 512}, {57, 57}, {64, 64}},     // 1/8
      {{512, 512}, {199, 199}, {256, 256}},  // 3/8 gives 192, too small
      {{300, 100}, {57, 57}, {188, 63}},     // the short side decides
      {{40, 40}, {57, 57}, {40, 40}},        // smaller than the frame: full size
      {{512, 512}, {}, {512, 512}},          // no frame: full size
  };
  for (const Case& c : cases) {
    const std::string path =
        put(QStringLiteral("p.jpg"),
            JpegFixtures::encode(JpegFixtures::photoLike(c.picture.width(), c.picture.height(), 1)));
    const Jpeg::Result r = Jpeg::load(path, c.frame);
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    EXPECT_EQ(r.image.size(), c.decoded) << c.picture.width() << "x" << c.picture.height() << " in "
                                          << c.frame.width() << "x" << c.frame.height();
  }
}

// The CMYK rows give ink amounts from 0 to 255. Full magenta and yellow leave pure red, and black
// at 153 leaves 255 - 153 = 102 in the three channels.
TEST_F(JpegLoaderTest, ColourSpacesComeOutAsRgb) {
  QImage red(64, 64, QImage::Format_RGB32);
  red.fill(qRgb(220, 30, 40));
  QImage grey(64, 64, QImage::Format_Grayscale8);
  grey.fill(100);
  struct Case {
    const char* name;
    QByteArray jpeg;
    QRgb expected;
  } cases[] = {
      {"rgb", JpegFixtures::encode(red), qRgb(220, 30, 40)},
      {"grayscale", JpegFixtures::encode(grey), qRgb(100, 100, 100)},
      {"adobe cmyk", JpegFixtures::encodeAdobeCmyk(64, 64, 0, 255, 255, 0), qRgb(255, 0, 0)},
      {"adobe cmyk with black", JpegFixtures::encodeAdobeCmyk(64, 64, 0, 0, 0, 153),
       qRgb(102, 102, 102)},
  };
  for (const Case& c : cases) {
    // The 8 x 8 frame makes the 64 x 64 picture decode at 1/8, so the colour conversion is checked
    // on both full and reduced output.
    for (QSize frame : {QSize(), QSize(8, 8)}) {
      const Jpeg::Result r = Jpeg::decode(c.jpeg, frame);
      ASSERT_TRUE(r.ok()) << c.name << ": " << r.error.toStdString();
      const QRgb got = r.image.pixel(r.image.width() / 2, r.image.height() / 2);
      // JPEG is lossy, so the channels may be off by a few steps, while the alpha below must be
      // exactly opaque.
      EXPECT_NEAR(qRed(got), qRed(c.expected), 6) << c.name;
      EXPECT_NEAR(qGreen(got), qGreen(c.expected), 6) << c.name;
      EXPECT_NEAR(qBlue(got), qBlue(c.expected), 6) << c.name;
      EXPECT_EQ(qAlpha(got), 255) << c.name;
    }
  }
}

// libjpeg's own handler prints and exits the process; every failure here must
// come back as an error text instead, with nothing printed, and the decoder
// must still work afterwards.
TEST_F(JpegLoaderTest, DecoderErrorsComeBackAndTheProcessGoesOn) {
  const QByteArray good = JpegFixtures::encode(JpegFixtures::photoLike(128, 128, 7));
  QByteArray badPrecision = good;
  // The baseline frame header is the marker FF C0, two length bytes and then the sample precision,
  // so the precision lies four bytes after the start of the marker.
  badPrecision[badPrecision.indexOf("\xFF\xC0") + 4] = 12;
  QDir(FDir.path()).mkdir(QStringLiteral("folder.jpg"));
  ASSERT_EQ(::mkfifo(pathOf(QStringLiteral("fifo.jpg")).c_str(), 0600), 0);
  // /dev/zero never reaches an end, so a loader that followed the link and read until the end of
  // the file would not return.
  ASSERT_EQ(::symlink("/dev/zero", pathOf(QStringLiteral("zero.jpg")).c_str()), 0);

  // The two size rows break one limit each: 16385 x 1 has few pixels but too long a side, while
  // 9000 x 9000 has allowed sides but 81000000 pixels.
  struct Case {
    std::string path;
    std::string error;
  } cases[] = {
      {pathOf(QStringLiteral("missing.jpg")),
       "Cannot open file " + pathOf(QStringLiteral("missing.jpg")) + "."},
      {pathOf(QStringLiteral("folder.jpg")),
       "Cannot open file " + pathOf(QStringLiteral("folder.jpg")) + ": it is not a regular file."},
      // Never waited on: a FIFO would hold the window until someone writes to it.
      {pathOf(QStringLiteral("fifo.jpg")),
       "Cannot open file " + pathOf(QStringLiteral("fifo.jpg")) + ": it is not a regular file."},
      {pathOf(QStringLiteral("zero.jpg")),
       "Cannot open file " + pathOf(QStringLiteral("zero.jpg")) + ": it is not a regular file."},
      {put(QStringLiteral("empty.jpg"), QByteArray()), "Empty input file."},
      {put(QStringLiteral("text.jpg"), "hello, world\n"), "Not a JPEG file: starts with 0x68 0x65."},
      {put(QStringLiteral("truncated.jpg"), good.left(good.size() / 2)),
       "Premature end of JPEG file."},
      {put(QStringLiteral("precision.jpg"), badPrecision), "Unsupported JPEG data precision 12."},
      {put(QStringLiteral("two.jpg"), JpegFixtures::encodeComponents(16, 16, 2)),
       "Unsupported JPEG colour space (2 components)."},
      {put(QStringLiteral("wide.jpg"), JpegFixtures::withDeclaredSize(good, 16385, 1)),
       "Picture too large: 16385 x 1 pixels (at most 16384 pixels a side and 67108864 pixels in "
       "all)"},
      {put(QStringLiteral("many.jpg"), JpegFixtures::withDeclaredSize(good, 9000, 9000)),
       "Picture too large: 9000 x 9000 pixels (at most 16384 pixels a side and 67108864 pixels "
       "in all)"},
  };
  // Capturing starts after the table has been built, so it covers the loads and not the encoding
  // of the samples.
  testing::internal::CaptureStderr();
  for (const Case& c : cases) {
    for (QSize frame : {QSize(), QSize(57, 57)}) {
      const Jpeg::Result r = Jpeg::load(c.path, frame);
      EXPECT_FALSE(r.ok()) << c.path;
      EXPECT_TRUE(r.image.isNull()) << c.path;
      EXPECT_EQ(r.error.toStdString(), c.error);
    }
  }
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  const Jpeg::Result after = Jpeg::decode(good, QSize(57, 57));
  EXPECT_TRUE(after.ok()) << after.error.toStdString();
}

// A tiny file that claims 60000 x 60000 pixels (14 GB decoded) is refused
// from its header, without the memory ever being taken.
TEST_F(JpegLoaderTest, EnormousDeclaredSizeIsRefusedWithBoundedMemory) {
  const QByteArray good = JpegFixtures::encode(JpegFixtures::photoLike(64, 64, 3));
  const std::string path =
      put(QStringLiteral("huge.jpg"), JpegFixtures::withDeclaredSize(good, 60000, 60000));
  // Taken after the sample is encoded and written, so that work does not count as growth.
  const long before = maxRssKiB();
  for (QSize frame : {QSize(), QSize(199, 199)}) {
    const Jpeg::Result r = Jpeg::load(path, frame);
    EXPECT_TRUE(r.image.isNull());
    EXPECT_EQ(r.error.toStdString(),
              "Picture too large: 60000 x 60000 pixels (at most 16384 pixels a side and 67108864 "
              "pixels in all)");
  }
  // The allowance is 32 MiB. As the figure is a peak, a huge buffer that was filled and released
  // again would still show.
  EXPECT_LT(maxRssKiB() - before, 32 * 1024);
}

// Random damage anywhere in a picture gives a picture or an error, never a
// crash (the sanitizer build checks every read and write on the way).
TEST_F(JpegLoaderTest, RandomDamageNeverCrashes) {
  const QByteArray good = JpegFixtures::encode(JpegFixtures::photoLike(48, 40, 5));
  // A fixed seed gives the same damage on each run, so a failing round can be repeated.
  std::mt19937 rng(12345);
  for (int round = 0; round < 300; ++round) {
    QByteArray bytes = good;
    const int hits = 1 + int(rng() % 4);
    for (int i = 0; i < hits; ++i) bytes[qsizetype(rng() % bytes.size())] = char(rng() & 0xFF);
    // Cutting comes after the byte changes because it may leave no bytes at all, and the index
    // above is taken modulo the size, which must not be zero.
    if (round % 3 == 0) bytes.truncate(qsizetype(rng() % bytes.size()));
    const Jpeg::Result r = Jpeg::decode(bytes, round % 2 ? QSize(16, 16) : QSize());
    // Exactly one of the two must hold: success with a picture, or failure with a null one.
    EXPECT_NE(r.ok(), r.image.isNull());
  }
}

QRgb centreOf(const QImage& image) { return image.pixel(image.width() / 2, image.height() / 2); }

QByteArray plain(QColor colour, int size = 64) {
  QImage image(size, size, QImage::Format_RGB32);
  image.fill(colour);
  return JpegFixtures::encode(image);
}

TEST_F(JpegLoaderTest, CacheReusesAPictureOnlyWhileItsFileIsUnchanged) {
  Jpeg::PictureCache cache;
  const std::string path = put(QStringLiteral("p.jpg"), plain(Qt::red));
  const Jpeg::Result first = cache.load(path, QSize(57, 57));
  const Jpeg::Result again = cache.load(path, QSize(57, 57));
  ASSERT_TRUE(first.ok() && again.ok());
  EXPECT_EQ(cache.hits(), 1);
  EXPECT_EQ(again.image, first.image);
  // The size alone proves nothing, since a 57 x 57 frame also needs the full 64 x 64 (7/8 gives
  // 56). The unchanged hit count shows that the frame is part of what must match.
  EXPECT_EQ(cache.load(path, QSize()).image.size(), QSize(64, 64));  // another frame: decoded
  EXPECT_EQ(cache.hits(), 1);

  // A cache that matched on path and frame alone would still return the red picture here. The
  // colour check below leaves room for JPEG loss.
  put(QStringLiteral("p.jpg"), plain(Qt::blue));  // same size, same instant
  const QRgb now = centreOf(cache.load(path, QSize(57, 57)).image);
  EXPECT_TRUE(qBlue(now) > 240 && qRed(now) < 16) << std::hex << now;
  put(QStringLiteral("p.jpg"), "GIF89a");
  EXPECT_EQ(cache.load(path, QSize(57, 57)).error.toStdString(),
            "Not a JPEG file: starts with 0x47 0x49.");
  QFile::remove(QString::fromStdString(path));
  // An entry kept from an earlier load must not hide that the file is gone, and the hit count
  // stays at 1 through the changes.
  EXPECT_EQ(cache.load(path, QSize(57, 57)).error.toStdString(),
            "Cannot open file " + path + ".");
  EXPECT_EQ(cache.hits(), 1);
}

TEST_F(JpegLoaderTest, CacheDropsTheLeastRecentlyUsedPictureFirst) {
  // That is 49152 bytes. A 64 x 64 picture at 4 bytes a pixel takes 16384, so three would fill it
  // exactly, and the bytes of their files push the total over.
  Jpeg::PictureCache cache(3 * 64 * 64 * 4);  // room for about two pictures and their files
  const std::string a = put(QStringLiteral("a.jpg"), plain(Qt::red));
  const std::string b = put(QStringLiteral("b.jpg"), plain(Qt::green));
  const std::string c = put(QStringLiteral("c.jpg"), plain(Qt::blue));
  cache.load(a, QSize());
  cache.load(b, QSize());
  // This is the first hit, and it makes b the oldest. Without it, loading c would push out a. The
  // two later hits on a and c bring the count to 3, and b, having been dropped, adds none.
  cache.load(a, QSize());  // a is now the most recent
  cache.load(c, QSize());  // b goes
  EXPECT_EQ(cache.hits(), 1);
  cache.load(a, QSize());
  cache.load(c, QSize());
  EXPECT_EQ(cache.hits(), 3);
  cache.load(b, QSize());
  EXPECT_EQ(cache.hits(), 3);
}

TEST(JpegWithPeriod, AddsAPeriodUnlessTheTextEndsInOneOrBelowIt) {
  // The rule goes by character code: a last character at or below "." gets nothing added. That
  // covers ")" and the blank, while "/" comes just after "." and gets a period. An empty text
  // stays empty.
  const std::pair<const char*, const char*> cases[] = {
      {"Premature end of JPEG file", "Premature end of JPEG file."},
      {"Already ends.", "Already ends."},
      {"Ends in a parenthesis (x)", "Ends in a parenthesis (x)"},
      {"Ends in a blank ", "Ends in a blank "},
      {"Ends in a slash/", "Ends in a slash/."},
      {"", ""},
  };
  for (const auto& [in, out] : cases)
    EXPECT_EQ(Jpeg::withPeriod(QString::fromLatin1(in)).toStdString(), out);
}

}  // namespace
