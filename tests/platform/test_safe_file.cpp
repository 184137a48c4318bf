// SPDX-License-Identifier: MIT
// The file about to be replaced is read only when it is a regular file: a
// FIFO, a device or a folder, directly or through a link, is refused at once
// and never waited on, and a missing file reads as empty.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QTemporaryDir>

#include "platform/SafeFile.h"
#include "tests/support/FifoWatch.h"

namespace {

TEST(SafeFile, TheCurrentFileIsReadOnlyWhenItIsARegularFile) {
  QTemporaryDir dir;
  auto path = [&](const char* name) { return dir.filePath(QString::fromLatin1(name)); };
  {
    QFile file(path("plain"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("abcdef");
  }
  ASSERT_TRUE(QFile::setPermissions(path("plain"), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
  ASSERT_EQ(::mkdir(QFile::encodeName(path("folder")).constData(), 0700), 0);
  FifoWatch fifo(path("fifo"));
  ASSERT_TRUE(fifo.made());
  for (const auto& [target, name] :
       {std::pair{"plain", "link-plain"}, {"fifo", "link-fifo"}, {"/dev/zero", "link-zero"},
        {"folder", "link-folder"}, {"nowhere", "link-nowhere"}})
    ASSERT_EQ(::symlink(target, QFile::encodeName(path(name)).constData()), 0) << name;

  struct Case {
    const char* name;
    const char* why;  // "" when it is read
    bool exists;
  } cases[] = {
      {"plain", "", true},
      {"link-plain", "", true},
      {"fifo", "it is not a regular file", false},
      {"link-fifo", "it is not a regular file", false},
      {"link-zero", "it is not a regular file", false},
      {"folder", "it is a folder", false},
      {"link-folder", "it is a folder", false},
      {"missing", "", false},
      {"link-nowhere", "", false},
  };
  for (const bool forWriting : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (forWriting ? " for writing" : ""));
      CurrentFile current;
      current.bytes = "old";
      EXPECT_EQ(readCurrentFile(path(c.name), current, forWriting).toStdString(), c.why);
      EXPECT_EQ(current.exists, c.exists);
      EXPECT_EQ(current.bytes, c.exists ? QByteArray("abcdef") : QByteArray());
      EXPECT_EQ(current.permissions.has_value(), c.exists);
      if (c.exists) {
        EXPECT_EQ(*current.permissions, QFile::permissions(path("plain")));
        EXPECT_EQ(current.owner, ownerOf(path("plain")));
      }
    }
  }
  EXPECT_FALSE(fifo.opened());

  // A file that may not be written is refused for writing, and read otherwise.
  if (geteuid() != 0) {
    ASSERT_TRUE(QFile::setPermissions(path("plain"), QFile::ReadOwner));
    CurrentFile current;
    EXPECT_EQ(readCurrentFile(path("plain"), current, true).toStdString(), "Permission denied");
    EXPECT_EQ(readCurrentFile(path("plain"), current, false), QString());
    EXPECT_EQ(current.bytes, QByteArray("abcdef"));
  }
}

}  // namespace
