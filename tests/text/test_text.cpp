// SPDX-License-Identifier: MIT
// Catalogue bytes on screen: valid UTF-8 shows as UTF-8, anything else as
// Latin-1, one character per byte, so the bytes can always be recovered.
#include <gtest/gtest.h>

#include <cstring>

#include "text/Text.h"

namespace {

TEST(DisplayText, Utf8OrLatin1) {
  EXPECT_EQ(displayText("q3dm17"), QStringLiteral("q3dm17"));
  EXPECT_EQ(displayText("\xC3\xA9t\xC3\xA9"), QStringLiteral("\u00e9t\u00e9"));
  // Not UTF-8: Latin-1, every byte kept.
  const char* const notUtf8[] = {"\xE9t\xE9", "ab\xC3", "\xC0\xAF", "\xED\xA0\x80", "\xFF"};
  for (const char* bytes : notUtf8) {
    const QString shown = displayText(bytes);
    EXPECT_EQ(shown.size(), qsizetype(std::strlen(bytes))) << bytes;
    EXPECT_EQ(shown.toLatin1().toStdString(), std::string(bytes)) << bytes;
  }
  EXPECT_EQ(typedBytes(QStringLiteral("\u00e9")), std::string("\xC3\xA9"));
}

}  // namespace
