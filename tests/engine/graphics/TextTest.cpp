/*
 * Checks text on its way from markup to placed glyphs: the parser splits a tagged string into
 * styled runs, the font lookup yields fonts and glyph metrics, and the layout turns a string plus
 * settings into lines and glyph positions. The layout tests build their settings through one
 * helper with a fixed font size, so a width measured by one call can size the box of the next.
 */
#include <gtest/gtest.h>

#include "engine/graphics/Font.h"
#include "engine/graphics/RichText.h"
#include "engine/graphics/TextLayout.h"

using engine::Color;
using engine::TextAnchor;
using engine::TextSettings;
namespace richtext = engine::richtext;

// Closing a tag returns to the style around it: c carries the outer red as well as its own size
// and weight, while d is back at the caller's black.
TEST(RichText, TagsSetColourSizeAndBoldAndNest) {
    auto runs =
        richtext::parse("a<color=#FF0000>b<size=20><b>c</b></size></color>d", Color::black(), 10, false);
    ASSERT_EQ(runs.size(), 4u);
    EXPECT_EQ(runs[0].text, U"a");
    EXPECT_EQ(runs[1].text, U"b");
    EXPECT_EQ(runs[1].color, (Color{1, 0, 0, 1}));
    EXPECT_TRUE(runs[1].colorTagged);
    EXPECT_EQ(runs[2].text, U"c");
    EXPECT_EQ(runs[2].size, 20);
    EXPECT_TRUE(runs[2].bold);
    EXPECT_EQ(runs[2].color, (Color{1, 0, 0, 1}));
    EXPECT_EQ(runs[3].text, U"d");
    EXPECT_EQ(runs[3].color, Color::black());
    EXPECT_FALSE(runs[3].colorTagged);
}

TEST(RichText, ColourWithAlphaAndTheMarkupOfTheWaitingDialog) {
    auto runs =
        richtext::parse("code\n <size=52><color=#FFE400FF>AB12</color></size>", Color::white(), 30, false);
    // The line break and the space before the size tag belong to the first run, and the closing
    // tags at the end add no empty run.
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[1].text, U"AB12");
    EXPECT_EQ(runs[1].size, 52);
    // E4 in hex is 14 * 16 + 4 = 228.
    EXPECT_NEAR(runs[1].color.g, 228 / 255.0f, 1e-6);
    EXPECT_EQ(richtext::strip("<color=#3FA3F7FF>(-{0}s)</color>\n<size=52> </size>"), "(-{0}s)\n ");
}

TEST(RichText, UnknownOrUnmatchedMarkupStaysAsText) {
    struct Case {
        const char* in;
        const char* shown;
    };
    // A closing tag whose opening was not accepted stays as text too, as with the named colour.
    // The last case differs: its opening tag is valid, so it is removed even though nothing closes
    // it.
    for (const Case& c :
         {Case{"<i>x</i>", "<i>x</i>"}, Case{"a</b>", "a</b>"},
          Case{"<color=red>x</color>", "<color=red>x</color>"}, Case{"<color=#12345>x", "<color=#12345>x"},
          Case{"<size=0>x</size>", "<size=0>x</size>"}, Case{"1 < 2 > 0", "1 < 2 > 0"},
          Case{"<b>open", "open"}})
        EXPECT_EQ(richtext::strip(c.in), c.shown) << c.in;
}

TEST(Fonts, TheDejaVuFamilyIsThereAndAnUnknownNameFallsBack) {
    engine::Font* regular = engine::Fonts::get("DejaVuSans");
    ASSERT_NE(regular, nullptr);
    EXPECT_EQ(regular->name(), "DejaVuSans");
    engine::Font* bold = engine::Fonts::get("DejaVuSans", true);
    ASSERT_NE(bold, nullptr);
    EXPECT_EQ(bold->name(), "DejaVuSans-Bold");
    // Compares pointers: the fallback is the very same font object as the regular face, not a
    // copy.
    EXPECT_EQ(engine::Fonts::get("NoSuchFont"), regular);
    const engine::Glyph& g = regular->glyph(U'H', 20);
    EXPECT_GT(g.width, 0);
    EXPECT_GT(g.advance, 0);
}

namespace {
// Wrapping and overflow keep their defaults here; a test that needs others sets them on the
// returned value.
TextSettings box(float width, float height, TextAnchor alignment) {
    TextSettings s;
    s.fontSize = 20;
    s.width = width;
    s.height = height;
    s.alignment = alignment;
    return s;
}
}  // namespace

TEST(TextLayout, WrapsAtSpacesBreaksLongWordsAndKeepsLineBreaks) {
    float oneWord = engine::layoutText("mmmm", box(1000, 100, TextAnchor::UpperLeft)).width;
    // One and a half words of width hold the first word but not both, so the break falls at the
    // space.
    EXPECT_EQ(engine::layoutText("mmmm mmmm", box(oneWord * 1.5f, 200, TextAnchor::UpperLeft)).lineCount, 2);
    EXPECT_EQ(engine::layoutText("mmmm", box(oneWord / 2, 200, TextAnchor::UpperLeft)).lineCount, 2)
        << "a word wider than the box breaks between characters";
    // The empty line between the two breaks counts: a, b, nothing, c.
    EXPECT_EQ(engine::layoutText("a\nb\n\nc", box(1000, 500, TextAnchor::UpperLeft)).lineCount, 4);
    TextSettings overflow = box(oneWord / 2, 500, TextAnchor::UpperLeft);
    overflow.horizontalOverflow = engine::HorizontalWrapMode::Overflow;
    EXPECT_EQ(engine::layoutText("mmmm mmmm", overflow).lineCount, 1);
}

TEST(TextLayout, TruncatesLinesThatDoNotFitAndAlignsTheBlock) {
    auto s = box(1000, 30, TextAnchor::UpperLeft);
    // Two such lines would need about 46 pixels, more than the box height of 30.
    EXPECT_EQ(engine::layoutText("a\nb\nc", s).lineCount, 1)
        << "a 20-pixel font has lines of about 23 pixels";
    s.verticalOverflow = engine::VerticalWrapMode::Overflow;
    EXPECT_EQ(engine::layoutText("a\nb\nc", s).lineCount, 3);

    auto left = engine::layoutText("ab", box(200, 100, TextAnchor::UpperLeft));
    auto centre = engine::layoutText("ab", box(200, 100, TextAnchor::MiddleCenter));
    auto right = engine::layoutText("ab", box(200, 100, TextAnchor::LowerRight));
    ASSERT_EQ(left.glyphs.size(), 2u);
    EXPECT_EQ(left.glyphs[0].x, 0);
    // Centring leaves half of the free width on the left, right alignment all of it.
    EXPECT_NEAR(centre.glyphs[0].x, (200 - left.width) / 2, 1);
    EXPECT_NEAR(right.glyphs[0].x, 200 - left.width, 1);
    // Here y grows upwards, so the upper block has the largest y.
    EXPECT_GT(left.glyphs[0].y, centre.glyphs[0].y);
    EXPECT_GT(centre.glyphs[0].y, right.glyphs[0].y);
    EXPECT_LT(right.glyphs[0].y, 30) << "lower alignment puts the baseline near the bottom";
}

TEST(TextLayout, ATaggedColourKeepsTheTextsOpacity) {
    auto s = box(500, 100, TextAnchor::UpperLeft);
    s.color = {0, 0, 0, 0.5f};
    auto placed = engine::layoutText("a<color=#00FF00>b</color>", s);
    ASSERT_EQ(placed.glyphs.size(), 2u);
    EXPECT_EQ(placed.glyphs[0].color, (Color{0, 0, 0, 0.5f}));
    // The tag supplies only red, green and blue; the alpha of 0.5 comes from the settings.
    EXPECT_EQ(placed.glyphs[1].color, (Color{0, 1, 0, 0.5f}));
}
