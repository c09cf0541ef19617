/*
 * Pins down the text helpers of MyUtilities and FormatText with literal inputs and outputs. The
 * table-driven tests walk an array of MacroCase and print the input on failure, so a broken row
 * names itself; the others call the helper directly. Macro replacement also gets tests for growth,
 * because its output is scanned again and a value can bring new macros with it.
 */
#include <gtest/gtest.h>

#include "toolkit/MyUtilities.h"
#include "toolkit/TextFormat.h"

using MyClasses::MyUtilities;

namespace {

struct MacroCase {
    const char* input;
    const char* expected;
};

TEST(ReplaceTextMacros, ReplacesKnownMissingAndTrailingMacrosAndRescansFromTheStart) {
    const std::map<std::string, std::string> table = {
        {"name", "Ada"}, {"year_old", "25"}, {"empty", ""}, {"", "E"}};
    const MacroCase cases[] = {
        {"My name is {name}. I'm {year_old} years old.", "My name is Ada. I'm 25 years old."},
        {"{nobody} here", "[nobody_missing] here"},
        {"open {name and never closed", "open {name and never closed"},
        {"ends with {name}", "ends with Ada"},
        {"{empty}{name}!", "Ada!"},
        {"twice {name} and {name}", "twice Ada and Ada"},
        {"x{}y", "xEy"},
        {"no macros at all", "no macros at all"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MyUtilities::ReplaceTextMacros(c.input, table, '{', '}'), c.expected) << c.input;
}

TEST(ReplaceTextMacros, EmptyMacroWithoutTableEntryIsMarkedMissing) {
    EXPECT_EQ(MyUtilities::ReplaceTextMacros("a{}b", {}, '{', '}'), "a[_missing]b");
}

// In each of these calls the replacement holds a macro again, so the text never runs out of them.
// With '[' and ']' as brackets even the missing marker is one: "[k]" turns into "[k_missing]",
// which is looked up in turn. The bounds leave room for a last replacement that overshoots
// kMaxMacroText.
TEST(ReplaceTextMacros, ValuesThatKeepBringingMacrosBackStopInsteadOfHanging) {
    auto selfReferring = MyUtilities::ReplaceTextMacros("{a}", {{"a", "x{a}"}}, '{', '}');
    // rfind from position 0 can match only at the start, so this is a starts-with check.
    EXPECT_EQ(selfReferring.rfind("x", 0), 0u);
    auto missingWithBrackets = MyUtilities::ReplaceTextMacros("[k]", {}, '[', ']');
    EXPECT_LE(missingWithBrackets.size(), MyUtilities::kMaxMacroText + 100);
    auto doubling = MyUtilities::ReplaceTextMacros("{a}", {{"a", "{a}{a}"}}, '{', '}');
    EXPECT_LE(doubling.size(), 2 * MyUtilities::kMaxMacroText + 10);
}

TEST(TextCleanUp, RemoveQuotationMarksStripsOnlyAnEnclosingPair) {
    // A lone quotation mark is both first and last character, yet it is no pair and stays.
    const MacroCase cases[] = {{"\"quoted\"", "quoted"}, {"\"\"", ""},           {"\"", "\""},
                               {"\"open", "\"open"},     {"close\"", "close\""}, {"plain", "plain"}};
    for (const auto& c : cases)
        EXPECT_EQ(MyUtilities::RemoveQuotationMarks(c.input), c.expected) << c.input;
}

TEST(TextCleanUp, NormalizeWhitespacesCollapsesRunsOfTwoOrMore) {
    // \xC2\xA0 is the no-break space in UTF-8; it counts as one blank, so with the space after it
    // there is a run of two.
    const MacroCase cases[] = {
        {"a  b", "a b"},
        {"a\tb", "a\tb"},
        {"a\n\nb", "a b"},
        {"a \t\n b", "a b"},
        {"lone\nbreak", "lone\nbreak"},
        {"  lead", " lead"},
        {"a\xC2\xA0 b", "a b"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MyUtilities::NormalizeWhitespaces(c.input), c.expected) << c.input;
}

TEST(FormatText, FillsPlaceholdersAndKeepsWhatItCannotFill) {
    using MyClasses::FormatText;
    EXPECT_EQ(FormatText("{0} has {1} lives", {"Ada", 3}), "Ada has 3 lives");
    EXPECT_EQ(FormatText("{1}{0}{1}", {"a", "b"}), "bab");
    EXPECT_EQ(FormatText("{{0}} {0}", {true}), "{0} True");
    EXPECT_EQ(FormatText("{2} {x} {", {"a"}), "{2} {x} {");
    // A format or width after the index is accepted but changes nothing.
    EXPECT_EQ(FormatText("{0:D2}|{0,4}", {1.5}), "1.5|1.5");
}

}  // namespace

TEST(SplitAndTrim, FieldsKeepTheirEmptiesAndTrimTakesOnlyTheOuterBlanks) {
    using V = std::vector<std::string>;
    EXPECT_EQ(MyUtilities::Split("a,,b", ','), (V{"a", "", "b"}));
    EXPECT_EQ(MyUtilities::Split("", ','), (V{""}));
    EXPECT_EQ(MyUtilities::Split("1.10.0", '.'), (V{"1", "10", "0"}));
    EXPECT_EQ(MyUtilities::Split("a\n", '\n'), (V{"a", ""}));
    EXPECT_EQ(MyUtilities::Trim(" \t a b \r\n"), "a b");
    EXPECT_EQ(MyUtilities::Trim(" \n "), "");
}
