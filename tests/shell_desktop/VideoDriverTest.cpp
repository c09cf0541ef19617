/*
 * Checks from a table which video driver names are accepted, with and without a request for
 * particular ones.
 */
#include <gtest/gtest.h>

#include "shell/desktop/SdlSession.h"

namespace {

TEST(VideoDriver, OnlyDriversThatShowWindowsOrTheOneAskedForCount) {
    struct Row {
        const char* driver;
        const char* asked;
        bool accepted;
    };
    // An empty request counts like an unset one, and a name must match a whole entry of the
    // comma-separated list: x1 is not x11.
    for (const Row& row :
         {Row{"x11", nullptr, true}, Row{"wayland", "", true}, Row{"offscreen", nullptr, false},
          Row{"dummy", "", false}, Row{nullptr, nullptr, false}, Row{"", "x11", false},
          Row{"offscreen", "offscreen", true}, Row{"x11", "wayland,x11", true},
          Row{"offscreen", "wayland,x11", false}, Row{"x1", "x11", false}}) {
        SCOPED_TRACE(std::string(row.driver ? row.driver : "(none)") + " / " +
                     (row.asked ? row.asked : "(unset)"));
        EXPECT_EQ(shell::desktop::acceptedVideoDriver(row.driver, row.asked), row.accepted);
    }
}

}  // namespace
