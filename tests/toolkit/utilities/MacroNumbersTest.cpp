/*
 * Checks that whole numbers are written in decimal with their sign beside text values, and that a
 * key absent from the table, {gone}, becomes [gone_missing].
 */
#include <gtest/gtest.h>

#include "toolkit/MyUtilities.h"

using MyClasses::MyUtilities;

namespace {

TEST(ReplaceTextMacros, WholeNumbersStandBesideTexts) {
    const MyUtilities::MacroTable table = {
        {"name", std::string("Tamsin")}, {"year_old", int64_t{25}}, {"debt", int64_t{-7}}};
    EXPECT_EQ(MyUtilities::ReplaceTextMacros("My name is {name}. I'm {year_old} years old; {debt} {gone}.",
                                             table, '{', '}'),
              "My name is Tamsin. I'm 25 years old; -7 [gone_missing].");
}

}  // namespace
