// SPDX-License-Identifier: MIT
// Reading an INI file and rewriting single keys without touching other lines.
#include <gtest/gtest.h>

#include <QString>

#include "ini/IniFile.h"

namespace {

using Keys = std::vector<std::string>;

// Names match without regard to case, and outer blanks are dropped. A line gives an entry only if
// it has a key before its first "=", and the one above the first header is not found under [Maps].
TEST(IniFileRead, SectionsKeysAndValues) {
  const IniFile ini = IniFile::fromBytes(
      "top=ignored\n"
      "[Maps]\n"
      "; alpha=commented out\n"
      "  alpha  =  Alpha,1,0,1  \n"
      "no entry here\n"
      "\n"
      "BRAVO=first\n"
      "bravo=second\n"
      "=no key\n"
      "empty=\n"
      "eq=a=b\n"
      "[ bots ]\n"
      "Ace=1,ace_default\n");
  // The list keeps file order, the file's spelling and repeats, so BRAVO and bravo both appear
  // although a lookup treats them as one key and answers with the first.
  EXPECT_EQ(ini.keys("maps"), (Keys{"alpha", "BRAVO", "bravo", "empty", "eq"}));
  EXPECT_EQ(ini.value("MAPS", "Alpha"), "Alpha,1,0,1");
  EXPECT_EQ(ini.value("Maps", "bravo"), "first");
  EXPECT_EQ(ini.value("Maps", "empty"), "");
  EXPECT_EQ(ini.value("Maps", "eq"), "a=b");
  // std::nullopt tells an absent key from one that is there with an empty value.
  EXPECT_EQ(ini.value("Maps", "missing"), std::nullopt);
  EXPECT_EQ(ini.value("Maps", "top"), std::nullopt);
  EXPECT_EQ(ini.keys("Bots"), (Keys{"Ace"}));
  EXPECT_TRUE(ini.hasSection("BOTS"));
  EXPECT_FALSE(ini.hasSection("Options"));
  EXPECT_TRUE(ini.keys("Options").empty());
}

TEST(IniFileRead, CrlfBomAndRepeatedSection) {
  // The byte order mark must be skipped, or the first line would not begin with a bracket. The
  // second [maps] header continues the first section, yet alpha still answers A. The last line
  // counts though no line end follows it.
  const IniFile ini = IniFile::fromBytes(
      "\xEF\xBB\xBF[Maps]\r\nalpha=A\r\n[Bots]\r\nAce=1,ace\r\n[maps]\r\nbravo=B\r\nalpha=late");
  EXPECT_EQ(ini.keys("Maps"), (Keys{"alpha", "bravo", "alpha"}));
  EXPECT_EQ(ini.value("Maps", "alpha"), "A");
  EXPECT_EQ(ini.value("Bots", "Ace"), "1,ace");
  EXPECT_EQ(ini.value("Maps", "bravo"), "B");
}

TEST(IniFileRead, MissingFileHasNoSections) {
  const IniFile ini = IniFile::load(QStringLiteral("/nonexistent/folder/KORVENTA.INI"));
  EXPECT_FALSE(ini.hasSection("Maps"));
  EXPECT_EQ(ini.bytes(), "");
}

TEST(IniFileWrite, UnchangedFileIsWrittenBackByteForByte) {
  // Mixed line ends, blanks around a value, a byte that is not valid UTF-8 and an unfinished last
  // line: tidying any of them between reading and writing would show.
  const std::string text =
      "\xEF\xBB\xBF; comment\r\n[Maps]\r\n  alpha =  x  \r\nmixed\n\r\n[Bots]\r\nAce=1 \xE9\r\nno end";
  EXPECT_EQ(IniFile::fromBytes(text).bytes(), text);
}

struct WriteCase {
  const char* name;  // the case's name in the test's name: a few words
  const char* what;
  std::string before;
  std::string section, key, value;
  std::string after;
};

// A failing case prints as its description, not as raw bytes.
void PrintTo(const WriteCase& c, std::ostream* os) { *os << c.what; }

class IniFileWriteTest : public ::testing::TestWithParam<WriteCase> {};

TEST_P(IniFileWriteTest, RewritesOnlyWhatItMust) {
  const WriteCase& c = GetParam();
  IniFile ini = IniFile::fromBytes(c.before);
  ini.setValue(c.section, c.key, c.value);
  EXPECT_EQ(ini.bytes(), c.after) << c.what;
  EXPECT_EQ(ini.value(c.section, c.key), c.value) << c.what;
  // The change reads back the same way from the written bytes.
  EXPECT_EQ(IniFile::fromBytes(ini.bytes()).value(c.section, c.key), c.value) << c.what;
}

// Replacing keeps the text up to the old value and drops the blanks behind it. An added key goes
// right after the last entry, so the blank line and comment above [Bots] stay there. An added
// section takes the commoner line end, CRLF by three to one in its case, and gets a blank line
// before it unless one is there or the file is empty.
const WriteCase kWrites[] = {
    {"FirstOccurrenceReplaced", "first occurrence replaced, key text and line end kept",
     "[Options]\r\n  Name = old  \r\nname=second\r\n", "options", "NAME", "new",
     "[Options]\r\n  Name = new\r\nname=second\r\n"},
    {"EmptyValueReplaced", "empty value replaced",
     "[Options]\nname=\n", "Options", "name", "x", "[Options]\nname=x\n"},
    {"MissingKeyAfterLastEntry",
     "missing key after the section's last entry, before what ends the section",
     "[Options]\r\na=1\r\n; x\r\nc=3\r\n\r\n; the bots\r\n[Bots]\r\nAce=1,ace\r\n", "Options", "b",
     "2", "[Options]\r\na=1\r\n; x\r\nc=3\r\nb=2\r\n\r\n; the bots\r\n[Bots]\r\nAce=1,ace\r\n"},
    {"MissingKeyInCommentOnlySection",
     "missing key in a section of comments only, after its header",
     "[Options]\n; nothing yet\n", "Options", "k", "v", "[Options]\nk=v\n; nothing yet\n"},
    {"MissingKeyInEmptyLastSection",
     "missing key in an empty section at the end of the file without a line end",
     "[Maps]\na=1\n[Options]", "Options", "b", "2", "[Maps]\na=1\n[Options]\nb=2\n"},
    {"MissingSectionAtTheEnd", "missing section at the end, dominant line end",
     "[Maps]\r\na=1\r\nb=2\r\nc=3\n", "TeamMod", "fs_game", "mod",
     "[Maps]\r\na=1\r\nb=2\r\nc=3\n\r\n[TeamMod]\r\nfs_game=mod\r\n"},
    {"MissingSectionAfterBlankLine", "missing section after a trailing blank line",
     "[Maps]\na=1\n\n", "Options", "k", "v", "[Maps]\na=1\n\n[Options]\nk=v\n"},
    {"EmptyFile", "empty file", "", "Options", "k", "v", "[Options]\nk=v\n"},
};

// GoogleTest wants these names unique and made of letters, digits and underscores, hence a name
// apart from the description.
INSTANTIATE_TEST_SUITE_P(Writes, IniFileWriteTest, ::testing::ValuesIn(kWrites),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(IniFileWrite, LineBreakInValueCannotBreakTheFile) {
  IniFile ini = IniFile::fromBytes("[Options]\nmotd=x\n[Bots]\nAce=1,ace\n");
  // Written as it is, this value would make a second [Bots] header, and Evil would be listed with
  // Ace because repeated sections are joined.
  ini.setValue("Options", "motd", "line1\r\n[Bots]\nEvil=1,x");
  const IniFile back = IniFile::fromBytes(ini.bytes());
  EXPECT_EQ(back.keys("Bots"), (Keys{"Ace"}));
  EXPECT_EQ(back.keys("Options"), (Keys{"motd"}));
}

TEST(IniFileWrite, SeveralAddedKeysKeepTheirOrderAndLookups) {
  IniFile ini = IniFile::fromBytes("[Options]\na=1\n\n[Maps]\nm=x\n");
  ini.setValue("Options", "b", "2");
  ini.setValue("TeamMod", "t", "3");
  ini.setValue("Options", "c", "4");
  // Rewrites the b added above in its place, so it stays ahead of c.
  ini.setValue("Options", "b", "5");
  ini.setValue("Maps", "n", "y");
  EXPECT_EQ(ini.bytes(), "[Options]\na=1\nb=5\nc=4\n\n[Maps]\nm=x\nn=y\n\n[TeamMod]\nt=3\n");
  EXPECT_EQ(ini.keys("Maps"), (Keys{"m", "n"}));
  EXPECT_EQ(ini.value("TeamMod", "t"), "3");
}

TEST(IniFileWrite, ManyKeysStayFoundAfterLinesAreAddedBeforeThem) {
  std::string text = "[Options]\na=1\n[Maps]\n";
  for (int i = 0; i < 1000; ++i) text += "Map" + std::to_string(i) + "=v" + std::to_string(i) + "\n";
  text += "map7=repeat\n";
  IniFile ini = IniFile::fromBytes(text);
  // Two new lines above [Maps] move its entries down by two. Positions remembered from before
  // would be wrong: the old place of Map7 now holds Map5.
  ini.setValue("Options", "b", "2");
  ini.setValue("Options", "c", "3");
  ini.setValue("maps", "MAP999", "new");
  for (int i = 0; i < 999; ++i)
    ASSERT_EQ(ini.value("MAPS", std::string("mAp").append(std::to_string(i))),
              std::string("v").append(std::to_string(i)))
        << i;
  EXPECT_EQ(ini.value("Maps", "map999"), "new");
  EXPECT_EQ(ini.keys("Maps").size(), 1001u);
  // The last line reads map7=repeat, but its entry reports v7, the value a lookup gives, and its
  // flag says it is not the first of its name.
  EXPECT_EQ(ini.entries("Maps").back().value, "v7");
  EXPECT_FALSE(ini.entries("Maps").back().first);
}

}  // namespace
