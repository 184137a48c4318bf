// SPDX-License-Identifier: MIT
// Splitting catalogue values into items.
#include <gtest/gtest.h>

#include "catalogue/Catalogue.h"

namespace {

using Items = std::vector<std::string>;

// Runs SplitItems over a table of values and compares the whole list of items, so a missing, extra
// or reordered item fails. Each row becomes a test of its own through the parameterised fixture,
// and its description is printed when it fails.
struct SplitCase {
  const char* name;  // the case's name in the test's name: a few words
  const char* what;
  std::string value;
  Items items;
};

// A failing case prints as its description, not as raw bytes.
void PrintTo(const SplitCase& c, std::ostream* os) { *os << c.what; }

class SplitItemsTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitItemsTest, GivesTheItems) {
  EXPECT_EQ(SplitItems(GetParam().value), GetParam().items) << GetParam().what;
}

// A comma closes the item before it, so a lone comma gives one empty item and two commas after a
// give a and an empty one. A quoted item without its closing quote runs to the end and loses its
// last character. The rows with a NUL pass a length because a string built from a bare literal
// would stop at that byte; in the last one only the open quote and a are left, and losing the a
// leaves an empty item.
const SplitCase kCases[] = {
    {"PlainItems", "plain items", "Alpha,1,0,1", {"Alpha", "1", "0", "1"}},
    {"BlankSeparates", "a blank separates like a comma",
     "Bravo Yard,1,1,0", {"Bravo", "Yard", "1", "1", "0"}},
    {"BlanksAroundCommas", "blanks around commas are ignored",
     "Alpha , 1,0, 1", {"Alpha", "1", "0", "1"}},
    {"LeadingBlanksAndControls", "leading blanks and control characters skipped",
     " \t\x01 Alpha,1", {"Alpha", "1"}},
    {"TrailingBlanks", "trailing blanks add no item", "Alpha,1   ", {"Alpha", "1"}},
    {"LeadingEmptyItem", "two commas give an empty item", ",1,0,1", {"", "1", "0", "1"}},
    {"EmptyItemInTheMiddle", "empty item in the middle", "a,,b", {"a", "", "b"}},
    {"OneTrailingComma", "one comma at the end adds no item",
     "Alpha,1,0,1,", {"Alpha", "1", "0", "1"}},
    {"TwoTrailingCommas", "two commas at the end add one empty item", "a,,", {"a", ""}},
    {"EmptyValue", "empty value", "", {}},
    {"OnlyBlanks", "only blanks", "   ", {}},
    {"OnlyAComma", "only a comma", ",", {""}},
    {"QuotedBlanksAndCommas", "quoted item keeps blanks and commas",
     "\"Bravo Yard, West\",1,1,0", {"Bravo Yard, West", "1", "1", "0"}},
    {"DoubledQuotes", "doubled quotes stand for one",
     "\"Charlie \"\"Old\"\" Keep\",0,0,1", {"Charlie \"Old\" Keep", "0", "0", "1"}},
    {"EmptyQuotedItem", "empty quoted item", "\"\",1", {"", "1"}},
    {"TextAfterClosingQuote", "text after a closing quote starts a new item",
     "\"Bravo\"Yard,1,1,0", {"Bravo", "Yard", "1", "1", "0"}},
    {"QuoteInsideUnquotedItem", "quote inside an unquoted item is ordinary",
     "a\"b,1", {"a\"b", "1"}},
    {"UnclosedQuote", "missing closing quote loses the last character",
     "1,\"ace_default", {"1", "ace_defaul"}},
    {"UnclosedQuoteAfterDoubledQuote", "missing closing quote with a doubled quote",
     "\"ab\"\"cd", {"ab\"c"}},
    {"LoneQuoteAtTheEnd", "lone quote at the end", "a,\"", {"a", ""}},
    {"QuotedFlagWithBlank", "quoted flag with a blank stays as written", "x,\"1 \"", {"x", "1 "}},
    {"BytesAbove127", "bytes above 127 are item characters",
     "\xC9t\xE9,\xE2\x80\x94", {"\xC9t\xE9", "\xE2\x80\x94"}},
    {"NulEndsTheValue", "a NUL byte ends the value", std::string("a,b\0,c", 6), {"a", "b"}},
    {"NulInsideQuotes", "a NUL byte inside quotes ends the value",
     std::string("\"a\0b\"", 5), {""}},
};

// GoogleTest builds the test names from this function's result, so each name in the table must be
// unique and made of letters, digits or underscores, without blanks.
INSTANTIATE_TEST_SUITE_P(Values, SplitItemsTest, ::testing::ValuesIn(kCases),
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace
