/*
 * Checks what happens to log lines on their way out. Rich-text tags are stripped for standard
 * error, while the captured entry keeps the original text, and engine::debugLog writes only if the
 * world's setting is "1". Capture and echo are switched through static Log calls, so each test
 * that turns them on turns them off again.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/DebugLog.h"
#include "engine/core/Log.h"
#include "engine/core/LogMarkup.h"
#include "tests/support/TestWorld.h"

namespace {

TEST(LogMarkup, TheTerminalLosesTheRichTextTagsAndNothingElse) {
    struct Case {
        const char* name;
        const char* line;
        const char* shown;
    };
    // Only recognised, complete tags disappear; an unknown name, a missing bracket or a bare "<"
    // leaves the text as it was.
    const Case cases[] = {
        {"named colour", "<color=yellow>[OSR][CONFIG][Ads]0=>1</color>", "[OSR][CONFIG][Ads]0=>1"},
        {"hex colour, size and bold", "a <color=#FFEB04><size=20><b>b</b></size></color> c", "a b c"},
        {"italic", "<i>x</i>", "x"},
        {"other angle brackets", "<3 and <tag> and a<b", "<3 and <tag> and a<b"},
        {"an opening without its end", "<color=red", "<color=red"},
        {"an empty name", "<=x>y", "<=x>y"},
        {"no markup", "plain", "plain"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(engine::withoutLogMarkup(c.line), c.shown);
    }
}

TEST(LogMarkup, StandardErrorShowsTheLineWithoutMarkupAndTheCaptureKeepsIt) {
    engine::Log::setEcho(true);
    engine::Log::startCapture();
    testing::internal::CaptureStderr();
    engine::Log::warning("<color=yellow>changed</color>");
    std::string shown = testing::internal::GetCapturedStderr();
    // Taken as a copy before the capture is stopped.
    auto captured = engine::Log::captured();
    engine::Log::stopCapture();
    engine::Log::setEcho(false);
    EXPECT_EQ(shown, "warning: changed\n");
    ASSERT_EQ(captured.size(), 1u);
    EXPECT_EQ(captured[0].text, "<color=yellow>changed</color>");
}

TEST(DebugLog, WritesOnlyWhenTheWorldsSettingAsks) {
    for (const char* value : {"", "0", "1"}) {
        SCOPED_TRACE(value);
        // A new world for each value keeps a setting from reaching the next pass.
        testing_support::TestWorld t;
        // The empty entry leaves the setting unset, which must behave like "0".
        if (*value)
            t.world().settings().set(engine::kDebugLogSetting, value);
        engine::Log::startCapture();
        engine::debugLog(t.world(), "every frame");
        EXPECT_EQ(engine::Log::capturedContains("every frame"), std::string(value) == "1");
        engine::Log::stopCapture();
    }
}

}  // namespace
