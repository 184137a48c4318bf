// Splitting catalogue values into items.
#include <gtest/gtest.h>

#include "catalogue/Catalogue.h"

namespace {

using Items = std::vector<std::string>;

struct SplitCase {
  const char* what;
  std::string value;
  Items items;
};

class SplitItemsTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitItemsTest, GivesTheItems) {
  EXPECT_EQ(SplitItems(GetParam().value), GetParam().items) << GetParam().what;
}

const SplitCase kCases[] = {
    {"plain items", "Alpha,1,0,1", {"Alpha", "1", "0", "1"}},
    {"a blank separates like a comma", "Bravo Yard,1,1,0", {"Bravo", "Yard", "1", "1", "0"}},
    {"blanks around commas are ignored", "Alpha , 1,0, 1", {"Alpha", "1", "0", "1"}},
    {"leading blanks and control characters skipped", " \t\x01 Alpha,1", {"Alpha", "1"}},
    {"trailing blanks add no item", "Alpha,1   ", {"Alpha", "1"}},
    {"two commas give an empty item", ",1,0,1", {"", "1", "0", "1"}},
    {"empty item in the middle", "a,,b", {"a", "", "b"}},
    {"one comma at the end adds no item", "Alpha,1,0,1,", {"Alpha", "1", "0", "1"}},
    {"two commas at the end add one empty item", "a,,", {"a", ""}},
    {"empty value", "", {}},
    {"only blanks", "   ", {}},
    {"only a comma", ",", {""}},
    {"quoted item keeps blanks and commas", "\"Bravo Yard, West\",1,1,0",
     {"Bravo Yard, West", "1", "1", "0"}},
    {"doubled quotes stand for one", "\"Charlie \"\"Old\"\" Keep\",0,0,1",
     {"Charlie \"Old\" Keep", "0", "0", "1"}},
    {"empty quoted item", "\"\",1", {"", "1"}},
    {"text after a closing quote starts a new item", "\"Bravo\"Yard,1,1,0",
     {"Bravo", "Yard", "1", "1", "0"}},
    {"quote inside an unquoted item is ordinary", "a\"b,1", {"a\"b", "1"}},
    {"missing closing quote loses the last character", "1,\"ace_default", {"1", "ace_defaul"}},
    {"missing closing quote with a doubled quote", "\"ab\"\"cd", {"ab\"c"}},
    {"lone quote at the end", "a,\"", {"a", ""}},
    {"quoted flag with a blank stays as written", "x,\"1 \"", {"x", "1 "}},
    {"bytes above 127 are item characters", "\xC9t\xE9,\xE2\x80\x94", {"\xC9t\xE9", "\xE2\x80\x94"}},
    {"a NUL byte ends the value", std::string("a,b\0,c", 6), {"a", "b"}},
    {"a NUL byte inside quotes ends the value", std::string("\"a\0b\"", 5), {""}},
};

INSTANTIATE_TEST_SUITE_P(Values, SplitItemsTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

}  // namespace
