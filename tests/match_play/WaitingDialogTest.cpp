// The waiting dialog: its state documents, the room code in base 36, the count-down on the engine's
// monotonic time, the quit, server-quit and retry callbacks, and the invitation it shares.
#include <nlohmann/json.hpp>

#include "platform/journal/CallJournal.h"
#include "tests/match_play/MatchFixture.h"

namespace match_play_test {
namespace {

using multiplayer::DialogWaitingMult;
using multiplayer::DIALOGWAITINSTATE;

// Digits run 0-9, then a-z. 123456 is 2*46656 + 23*1296 + 9*36 + 12, which gives 2, n, 9, c. The
// last pair is the largest 32-bit value.
TEST(WaitingDialogDocuments, Base36AndTheDocumentsAsWritten) {
    const std::vector<std::pair<uint32_t, std::string>> codes = {
        {0, "0"}, {35, "z"}, {36, "10"}, {123456, "2n9c"}, {4294967295u, "1z141z3"}};
    for (const auto& [value, text] : codes)
        EXPECT_EQ(DialogWaitingMult::EncodeBase36(value), text) << value;
    // The documents are compared as text, so member order counts, and so do the switches being the
    // strings "True" and "False" while the time-out is a bare number.
    EXPECT_EQ(DialogWaitingMult::PauseDocument(true, 30),
              R"({"state":"Pause","enabletimeout":"True","timeout":30})");
    EXPECT_EQ(DialogWaitingMult::WaitingDocument("R1", false, true, 45),
              R"({"state":"Waiting","room-code":"R1","encode":"False","enabletimeout":"True","timeout":45})");
    // A code from the relay cannot end its member or add one.
    auto hostile =
        nlohmann::json::parse(DialogWaitingMult::WaitingDocument(R"(a","encode":"True)", false, false, 1));
    EXPECT_EQ(hostile["room-code"], R"(a","encode":"True)");
    EXPECT_EQ(hostile["encode"], "False");
    // The five are state, room-code, encode, enabletimeout and timeout. A quote that was not
    // escaped would have ended the room code early and changed the encode member.
    EXPECT_EQ(hostile.size(), 5u);
}

class WaitingDialog : public MatchApp {
  protected:
    void SetUp() override { enterOnlineGame(); }
    // The dialog belongs to the scene. The returned pointer is null when none is open, so tests
    // check it before use.
    DialogWaitingMult* open(const std::string& code, bool encode, bool timeout, int seconds) {
        scene->ShowWaitingDialogWithCode(
            code, [this](const std::string& d) { serverQuits.push_back(d); }, encode, timeout, seconds);
        return scene->dialogWaitingMult.get();
    }
    // One entry for each server-quit call, so tests can check both how often it came and with
    // which text.
    std::vector<std::string> serverQuits;
};

TEST_F(WaitingDialog, TheRoomCodeShowsAsItIsOrInBase36AndTheInvitationCarriesIt) {
    auto* dialog = open("123456", false, false, 0);
    ASSERT_TRUE(dialog);
    EXPECT_NE(dialog->Message().find("123456"), std::string::npos);
    dialog->ChangetoWaitingDialog("123456", true, false, 0);
    EXPECT_EQ(dialog->RoomCode(), "2n9c");
    EXPECT_NE(dialog->Message().find("2n9c"), std::string::npos);
    dialog->OnLoaded(R"({"state":"Waiting","room-code":"36","encode":"TRUE"})");
    EXPECT_EQ(dialog->RoomCode(), "10") << "encode compares in lower case";
    // The earlier load left "10" behind, so finding it again shows that the failed load did not
    // touch the code.
    dialog->OnLoaded(R"({"state":"Waiting","room-code":"x1","encode":"True"})");
    EXPECT_EQ(dialog->RoomCode(), "10") << "a code to encode that is no number ends the load";
    // Puts 2n9c back, since the invitation has to carry the encoded code and not the 123456 it
    // came from.
    dialog->ChangetoWaitingDialog("123456", true, false, 0);
    dialog->OnInviteClick();
    auto shared = platform::journal::journalOf(world(), "share")->calls("startActivity");
    ASSERT_EQ(shared.size(), 1u);
    EXPECT_EQ(shared[0].arguments["type"], "text/plain");
    EXPECT_NE(shared[0].arguments["EXTRA_TEXT"].get<std::string>().find("?goto=multiplayer&room=2n9c"),
              std::string::npos);
}

TEST_F(WaitingDialog, TheCountDownRunsOnMonotonicTimeAndEndsInTheServerQuit) {
    auto* dialog = open("R", false, true, 30);
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->EnableTimeOut());
    EXPECT_NE(dialog->Message().find("(-30s)"), std::string::npos) << dialog->Message();
    // 10.1 s of 30 leave 19.9, which the message shows as 20.
    t.seconds(10.1);
    EXPECT_NE(dialog->Message().find("(-20s)"), std::string::npos) << dialog->Message();
    // This brings the total to 29.9 s, just short of the limit. The next 0.2 s pass it, and the 2
    // s after that show that the quit is not repeated.
    t.seconds(19.8);
    EXPECT_TRUE(serverQuits.empty());
    t.seconds(0.2);
    ASSERT_EQ(serverQuits.size(), 1u);
    EXPECT_EQ(serverQuits[0], "") << "the time-out passes the empty text";
    t.seconds(2);
    EXPECT_EQ(serverQuits.size(), 1u);
}

TEST_F(WaitingDialog, TimeOutsAndCountDownSwitchesFollowTheDocument) {
    struct Row {
        const char* document;
        bool countDown;
        int64_t seconds;
    };
    // A time-out of zero, below zero or left out falls back to 60 s. The switch is compared with
    // its exact case, so "true" leaves the count-down off, and that row's seconds are not checked.
    const Row rows[] = {
        {R"({"state":"Pause","enabletimeout":"True","timeout":0})", true, 60},
        {R"({"state":"Pause","enabletimeout":"True","timeout":-5})", true, 60},
        {R"({"state":"Pause","enabletimeout":"True"})", true, 60},
        {R"({"state":"Pause","enabletimeout":"true","timeout":10})", false, 60},
        {R"({"state":"Waiting","enabletimeout":"True","timeout":12})", true, 12},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.document);
        auto* dialog = open("R", false, false, 0);
        ASSERT_TRUE(dialog);
        dialog->OnLoaded(row.document);
        EXPECT_EQ(dialog->EnableTimeOut(), row.countDown);
        if (row.countDown) {
            EXPECT_EQ(dialog->MaxTimeWaiting(), row.seconds);
        }
        // Closing the dialog and letting a second pass gives the next row a newly opened one, with
        // its count-down off.
        scene->CloseWaitingDialog("");
        t.seconds(1);
    }
    auto* dialog = open("R", false, false, 0);
    // The dialog opens in the waiting state with no count-down. Both values survive although the
    // document asks for the opposite, so the time-out must be read before either is stored.
    dialog->OnLoaded(R"({"state":"Pause","enabletimeout":"True","timeout":1.5})");
    EXPECT_FALSE(dialog->EnableTimeOut()) << "a time-out that is no integer ends the load";
    EXPECT_EQ(dialog->CurrentStateDialog(), DIALOGWAITINSTATE::WAITING) << "the load ended before the state";
}

TEST_F(WaitingDialog, ThePauseTimeOutQuitsOnceAndQuitAndRetryPassTheirTexts) {
    std::vector<std::string> quits;
    scene->ShowWaitingDialog(
        "", [&](const std::string& d) { quits.push_back(d); }, true, 5);
    ASSERT_TRUE(scene->dialogWaitingMult);
    // One second past the limit of 5 s; the list then holds exactly one empty text.
    t.seconds(6);
    EXPECT_EQ(quits, (std::vector<std::string>{""}));

    std::vector<std::string> retries, serverQuit;
    // The timed-out dialog is closed first, so the retry dialog starts from a clean state with its
    // own callbacks.
    scene->CloseAllDialog();
    scene->ShowWaitingDialogWithRetry(
        "", [&](const std::string& d) { serverQuit.push_back(d); },
        [&](const std::string& d) { retries.push_back(d); });
    auto* dialog = scene->dialogWaitingMult.get();
    ASSERT_TRUE(dialog);
    // The first press passes "retry" and starts the lock. The press at 1 s is swallowed, and at
    // 2.1 s the button works again, which makes two retries in all.
    dialog->OnRetryClick();
    t.seconds(1);
    dialog->OnRetryClick();
    EXPECT_EQ(retries, (std::vector<std::string>{"retry"})) << "locked for 2 s";
    EXPECT_FALSE(dialog->IsAllowRetry());
    t.seconds(1.1);
    EXPECT_TRUE(dialog->IsAllowRetry());
    dialog->OnRetryClick();
    EXPECT_EQ(retries.size(), 2u);
    // The done button passes "serverquit", where a time-out passes the empty text, so the receiver
    // can tell a player's choice from an expired wait.
    dialog->OnDoneClick();
    EXPECT_EQ(serverQuit, (std::vector<std::string>{"serverquit"}));
}

TEST_F(WaitingDialog, SwitchingAnOpenWaitingDialogToInterruptShowsRetryOnly) {
    auto* dialog = open("R", false, true, 30);
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->btnInvite->activeSelf());
    dialog->SetCurrentStateDialog(DIALOGWAITINSTATE::INTERRUPT);
    EXPECT_TRUE(dialog->btnRetry->activeSelf());
    EXPECT_FALSE(dialog->btnInvite->activeSelf());
    EXPECT_FALSE(dialog->IconLoading->activeSelf());
    // The new document holds the state alone; the room code and time-out of the waiting document
    // are not carried over.
    EXPECT_EQ(dialog->Data(), R"({"state":"Interrupt"})");
}

}  // namespace
}  // namespace match_play_test
