// Invitation and app links: what each asks for, where the join waits, and the question during play.
#include "app/Dialog2Buttons.h"
#include "app/EventManager.h"
#include "menus/DeeplinkingManager.h"
#include "tests/match_play/MatchFixture.h"

namespace match_play_test {
namespace {

using menus::DeeplinkingManager;
using Deeplink = DeeplinkingManager::Deeplink;

class Links : public MatchApp {
  protected:
    // Runs a single frame after loading the first scene, so the link manager exists but the main
    // menu is not reached yet. The waiting join depends on that gap.
    void boot() {
        world().loadScene(composition::SceneNames().front());
        t.frame();
        links = DeeplinkingManager::Instance();
    }
    std::string invite(const std::string& query) { return std::string(kBackend) + "/api/invite/vl?" + query; }
    DeeplinkingManager* links = nullptr;
};

TEST_F(Links, EachLinkAsksForTheRoomItNamesOrForNothing) {
    boot();
    ASSERT_TRUE(links);
    const std::string app = std::string("vantor://") + world().application().info().identifier;
    // The web flag picks the callback that receives the link: the universal one for web addresses,
    // the deep link one for app schemes.
    struct Row {
        std::string link;
        bool web;
        Deeplink request;
        std::string room;  // when joining
    };
    // The room value ends at the next ampersand and is percent-decoded, so "AB12&x=1" gives AB12
    // and "a%2Fb" gives a/b. An empty room still counts as a join, a missing one does not. Web
    // links must come from the backend's own address; app links need both the right scheme and
    // this app's identifier, followed by a slash or a hash.
    const std::vector<Row> rows = {
        {invite("goto=multiplayer&room=AB12"), true, Deeplink::JOIN_MULTIPLAYER, "AB12"},
        {invite("goto=multiplayer&room=AB12&x=1"), true, Deeplink::JOIN_MULTIPLAYER, "AB12"},
        {invite("goto=multiplayer&room=a%2Fb"), true, Deeplink::JOIN_MULTIPLAYER, "a/b"},
        {invite("goto=multiplayer&room="), true, Deeplink::JOIN_MULTIPLAYER, ""},
        {invite("goto=multiplayer"), true, Deeplink::NONE, ""},
        {invite("goto=invite"), true, Deeplink::NONE, ""},
        {"goto=multiplayer&room=1", true, Deeplink::NONE, ""},
        {"https://elsewhere.example/x?goto=multiplayer&room=1", true, Deeplink::NONE, ""},
        {"http://127.0.0.1:9.evil/api/invite/vl?goto=multiplayer&room=1", true, Deeplink::NONE, ""},
        {app + "/goto=multiplayer&room=77", false, Deeplink::JOIN_MULTIPLAYER, "77"},
        {app + "#goto=multiplayer&room=78", false, Deeplink::JOIN_MULTIPLAYER, "78"},
        {"vantor://com.other.app/goto=multiplayer&room=79", false, Deeplink::NONE, ""},
        {"otherscheme://" + world().application().info().identifier + "/goto=multiplayer&room=80", false,
         Deeplink::NONE, ""},
        {app + "/goto", false, Deeplink::NONE, ""},
    };
    // One manager takes all the links in turn, so a row that expects NONE after a join also proves
    // that the earlier request was cleared; the link without a room, for example, follows one that
    // joined.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.link);
        if (row.web)
            links->OnUniversalLinkCallBack(row.link);
        else
            links->OnDeepLinkCallBack(row.link);
        EXPECT_EQ(links->DeepLinkRequest(), row.request);
        if (row.request == Deeplink::JOIN_MULTIPLAYER) {
            EXPECT_EQ(links->value(), row.room);
        }
    }
}

TEST_F(Links, AJoinWaitsForTheMainMenuAndAsksTheLobbyThere) {
    boot();
    links->OnUniversalLinkCallBack(invite("goto=multiplayer&room=R9"));
    // One listener means the join is parked: the link came before the menu was there to handle it.
    EXPECT_EQ(app::EventManager::instance()->ListenerCount(DeeplinkingManager::kJoinEvent), 1u)
        << "waits for the main menu's event";
    ASSERT_TRUE(runUntilScene("MainMenu"));
    t.seconds(2.5);
    EXPECT_EQ(app::EventManager::instance()->ListenerCount(DeeplinkingManager::kJoinEvent), 0u)
        << "the lobby was asked and the listener removed";
    // A friend invitation afterwards joins nothing.
    links->OnUniversalLinkCallBack(invite("goto=invite"));
    EXPECT_EQ(links->DeepLinkRequest(), Deeplink::NONE);
}

// Plays both answers to the question in one game, staying first, because leaving ends the scene.
TEST_F(Links, AJoinDuringPlayAsksFirstAndStayingKeepsTheGame) {
    enterOnlineGame();
    // boot() is not used here, so the pointer has to be set once the game is entered.
    links = DeeplinkingManager::Instance();
    links->OnUniversalLinkCallBack(invite("goto=multiplayer&room=R9"));
    t.frames(2);
    auto* question = world().findObjectOfType<app::Dialog2Buttons>();
    ASSERT_TRUE(question) << "asked before leaving the game";
    EXPECT_EQ(activeScene(), "Game");
    // The positive button means staying in the game and the negative one leaving it, which is easy
    // to read the wrong way round.
    question->positiveAction("");
    t.seconds(1);
    EXPECT_EQ(activeScene(), "Game");
    EXPECT_EQ(links->DeepLinkRequest(), Deeplink::NONE);

    // Staying reset the request to NONE, so the same link must raise the question again; the
    // dialog is looked up anew because the first one has been answered.
    links->OnUniversalLinkCallBack(invite("goto=multiplayer&room=R9"));
    t.frames(2);
    question = world().findObjectOfType<app::Dialog2Buttons>();
    ASSERT_TRUE(question);
    question->negativeAction("");
    EXPECT_TRUE(runUntilScene("MainMenu"));
}

}  // namespace
}  // namespace match_play_test
