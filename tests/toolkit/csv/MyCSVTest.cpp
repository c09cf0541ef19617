/*
 * Pins down how MyCSV splits text into rows and cells, mostly through a table of small inputs that
 * each isolate one reading rule. The table's cases all go through the rows helper, which fixes the
 * separator, quote and in-cell line break token, while the later tests call the parser directly
 * for keyed rows and for other delimiters. The rules differ from common CSV in places, notably for
 * doubled quotes and quoted line breaks, so the expectations here are the reference.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "toolkit/MyCSV.h"

using MyClasses::MyCSV;
using testing::ElementsAre;
using testing::ElementsAreArray;

namespace {

// The token is the two characters backslash and n, not a line feed: a real line feed ends the row,
// while the token becomes one inside the cell.
std::vector<MyCSV::Row> rows(std::string_view text, bool skipFirst = false) {
    return MyCSV::DeserializeByRow(text, skipFirst, ',', '"', "\\n");
}

// The name is shown on failure and also forms the test's own name, so it must stay unique even
// after its punctuation and spaces are replaced.
struct RowCase {
    const char* name;
    const char* input;
    std::vector<MyCSV::Row> expected;
};

class CsvRows : public testing::TestWithParam<RowCase> {};

TEST_P(CsvRows, FollowTheReadingRules) {
    EXPECT_EQ(rows(GetParam().input), GetParam().expected) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(
    Rules, CsvRows,
    testing::Values(RowCase{"line feed", "a,b\nc,d", {{"a", "b"}, {"c", "d"}}},
                    RowCase{"carriage return alone", "a\rb", {{"a"}, {"b"}}},
                    RowCase{"carriage return and line feed", "a\r\nb\r\n", {{"a"}, {"b"}}},
                    RowCase{"final line end adds no line", "a\n", {{"a"}}},
                    RowCase{"empty input has no line", "", {}},
                    RowCase{"empty line is one empty cell", "a\n\nb", {{"a"}, {""}, {"b"}}},
                    RowCase{"trailing separator gives an empty cell", "_KEY,", {{"_KEY", ""}}},
                    RowCase{"separator inside quotes stays", "k,\"one, two\",x", {{"k", "one, two", "x"}}},
                    RowCase{"quotes are dropped anywhere", "a\"b\"c", {{"abc"}}},
                    RowCase{"doubled quote gives no quote", "\"say \"\"hi\"\"\"", {{"say hi"}}},
                    RowCase{"line break inside quotes still ends the line", "\"a\nb\"", {{"a"}, {"b"}}},
                    RowCase{
                        "in-cell token becomes a line feed", "k,first\\nsecond", {{"k", "first\nsecond"}}},
                    RowCase{"cells are not trimmed", " a , b ", {{" a ", " b "}}}),
    [](const auto& info) {
        std::string name = info.param.name;
        // GoogleTest takes only letters, digits and underscores in a parameter name, so "line
        // feed" becomes "line_feed". The cast is needed because isalnum is undefined for negative
        // char values.
        for (char& c : name)
            if (!isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    });

TEST(MyCSV, IgnoringTheFirstRowSkipsOnlyIt) {
    EXPECT_THAT(rows("header\nx\ny", true), ElementsAre(ElementsAre("x"), ElementsAre("y")));
}

TEST(MyCSV, RowNameMapKeepsFirstAppearanceOrderAndLaterRowsReplaceInPlace) {
    // The second _A row must overwrite the cells of the first without moving its key behind _B.
    // The header is kept as an ordinary entry because skipping is off, and "_C," yields one empty
    // cell rather than none.
    auto map = MyCSV::DeserializeByRowAndRowName("KEY,English,French\n_A,a,aa\n_B,b,bb\n_A,a2,aa2\n_C,",
                                                 false, ',', '"', "\\n");
    std::vector<std::string> keys;
    for (const auto& [key, cells] : map)
        keys.push_back(key);
    EXPECT_THAT(keys, ElementsAre("KEY", "_A", "_B", "_C"));
    EXPECT_THAT(map.front().second, ElementsAre("English", "French"));
    EXPECT_THAT(*map.find("_A"), ElementsAre("a2", "aa2"));
    EXPECT_THAT(*map.find("_C"), ElementsAre(""));
    EXPECT_EQ(map.find("_missing"), nullptr);
}

TEST(MyCSV, OtherSeparatorQuoteAndTokenAreHonoured) {
    // The quoted semicolon does not split, so b;c stays one cell, and <br> turns into a line feed
    // within the last cell.
    auto cells = MyCSV::DeserializeByCell("a;'b;c';d<br>e", ';', '\'', "<br>");
    EXPECT_THAT(cells, ElementsAreArray({"a", "b;c", "d\ne"}));
}

}  // namespace
