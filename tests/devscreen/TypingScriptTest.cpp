// The headless app on the developer screen, typed into by a script as a fast typist would: every
// character of the text arrives before one frame and comes out in its order, with the editing keys.
#include "tests/support/HeadlessScript.h"

namespace {

class TypingScriptTest : public testing_support::HeadlessScript {
  protected:
    TypingScriptTest() : HeadlessScript("ostrine-typing-script") {}
};

TEST_F(TypingScriptTest, APathTypedIntoAFieldReadsBackExactly) {
    const std::string field = "Canvas/SignIn/AppId";
    const std::string script =
        "wait 2\n"
        "expect scene BackendTest\n"
        "tap " +
        field +
        "\n"
        "type \"C:~/saves//aa::bb~~ccc.sav\"\n"
        "expect text " +
        field +
        " \"C:~/saves//aa::bb~~ccc.sav\"\n"
        "key press Home\n"
        "key press Delete\n"
        "key press End\n"
        "key press LeftArrow\n"
        "key press Backspace\n"
        "type \"é\"\n"
        "key press Return\n"
        "expect text " +
        field +
        " \":~/saves//aa::bb~~ccc.sév\"\n"
        "screenshot " +
        shot("typed") + "\n";
    EXPECT_EQ(run("typed", script, {}, "--set dev.backendScreen=1"), 0) << log("typed");
    EXPECT_FALSE(bytes("typed").empty());
}

}  // namespace
