// SPDX-License-Identifier: MIT
// Files from folders that others write are read only when they are regular
// files: a FIFO, a device or a folder, directly or through a link, is refused
// at once and never waited on.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QTemporaryDir>

#include "platform/RegularFile.h"

namespace {

// Builds a folder with a plain file, a FIFO, a subfolder and links to these, to a device and to
// nothing, then checks that only the plain file, directly or by link, can be read. A row pairs a
// name with the expected reason, and the same row is put to reading, opening and the yes-or-no
// check, which must agree. An empty reason means success throughout.
struct Case {
  const char* name;
  const char* expected;  // the reason, "" when the file is read
};

class RegularFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    QFile file(path("plain"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("abcdef");
    file.close();
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("fifo")).constData(), 0600), 0);
    ASSERT_EQ(::mkdir(QFile::encodeName(path("folder")).constData(), 0700), 0);
    // Relative link targets are resolved from the folder holding the link, so the bare name is
    // enough.
    link("plain", "link-plain");
    link("fifo", "link-fifo");
    link("/dev/zero", "link-zero");
    link("folder", "link-folder");
    // symlink() does not need its target to exist, which gives a dangling link.
    link("nowhere", "link-nowhere");
  }
  QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
  void link(const char* target, const char* name) {
    ASSERT_EQ(::symlink(target, QFile::encodeName(path(name)).constData()), 0);
  }
  QTemporaryDir dir;
};

TEST_F(RegularFileTest, OnlyRegularFilesAreReadAndNothingWaits) {
  const Case cases[] = {
      {"plain", ""},
      {"link-plain", ""},
      {"fifo", "it is not a regular file"},
      {"link-fifo", "it is not a regular file"},
      {"link-zero", "it is not a regular file"},
      {"folder", "it is not a regular file"},
      {"link-folder", "it is not a regular file"},
      {"missing", "No such file or directory"},
      {"link-nowhere", "No such file or directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts with old content to show that a refused read empties the buffer instead of leaving
    // it.
    QByteArray bytes = "old";
    const QString why = RegularFile::read(path(c.name), bytes);
    EXPECT_EQ(why.toStdString(), c.expected);
    EXPECT_EQ(bytes.toStdString(), why.isEmpty() ? "abcdef" : "");
    EXPECT_EQ(RegularFile::isRegular(path(c.name)), why.isEmpty());
    QFile file;
    EXPECT_EQ(RegularFile::open(file, path(c.name)).toStdString(), c.expected);
    EXPECT_EQ(file.isOpen(), why.isEmpty());
  }
}

TEST_F(RegularFileTest, AFileLargerThanTheLimitIsRefusedUnread) {
  QByteArray bytes;
  // The limit is inclusive: six bytes pass at 6 and are refused at 5. The second call finds the
  // buffer filled by the first and must clear it.
  EXPECT_EQ(RegularFile::read(path("plain"), bytes, 6), QString());
  EXPECT_EQ(bytes, QByteArray("abcdef"));
  EXPECT_EQ(RegularFile::read(path("plain"), bytes, 5).toStdString(),
            "it is larger than 5 bytes");
  EXPECT_TRUE(bytes.isEmpty());
}

TEST_F(RegularFileTest, AnOpenedFileReadsAsUsual) {
  QFile file;
  ASSERT_EQ(RegularFile::open(file, path("link-plain")), QString());
  EXPECT_EQ(file.size(), 6);
  EXPECT_TRUE(file.seek(2));
  EXPECT_EQ(file.readAll(), QByteArray("cdef"));
}

}  // namespace
