/*
 * Checks the addresses the web view manager builds and the pages it shows. An address comes from a
 * table cell picked by language and country, from host settings, or from a legal feed fetched over
 * a replaceable transport. Show then sorts it: an https page goes to the browser, a shipped page
 * is copied to private storage and loaded from there, and the other addresses tried here end in an
 * error on the page. Settings and transport are put in place before the manager is created or the
 * page is shown.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/GameConfigs.h"
#include "backend/RemoteFetch.h"
#include "engagement/web/WebviewManager.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "platform/webview/WebView.h"
#include "tests/support/TestWorld.h"

using engagement::WebviewManager;

namespace {

class Web : public testing::Test {
  protected:
    Web() {
        engine::Log::setEcho(false);
        world().application().setPersistentDataPath(t.storage());
    }
    // The transport is static and would outlive the test, so it is taken out here.
    ~Web() override { Brenwick::RemoteFetch::SetTransport(nullptr); }

    // The component is made at the first call, so a test can set the language and the hosts before
    // it starts. One frame is then run to let it start; later calls return the same component.
    WebviewManager& manager() {
        if (!web) {
            web = &engine::SceneObject::create("WebviewManager").addComponent<WebviewManager>();
            t.frame();
        }
        return *web;
    }
    engine::World& world() { return t.world(); }
    std::string windowText(const char* path) {
        auto* window = manager().Window();
        auto* object = window ? window->findChild(path) : nullptr;
        auto* text = object ? object->getComponent<engine::Text>() : nullptr;
        return text ? text->text() : "<none>";
    }

    testing_support::TestWorld t;
    WebviewManager* web = nullptr;
};

TEST(WebColumns, TheLanguageAndCountryChooseTheColumn) {
    struct Case {
        const char* language;
        const char* country;
        int column;
    };
    // Italian gives 6 in both countries, and Japanese gives 9 even with no country. English
    // depends on the country: 8 in CA, 1 in US and 0 in GB or FR. Chinese gives 1 in DE and 2 in
    // AU. The lower-case "us" shows that the case of the country code does not matter.
    for (const Case& c : {Case{"Italian", "US", 6}, Case{"Italian", "GB", 6}, Case{"Japanese", "CA", 9},
                          Case{"Japanese", "", 9}, Case{"English", "CA", 8}, Case{"Chinese", "DE", 1},
                          Case{"Chinese", "AU", 2}, Case{"English", "GB", 0}, Case{"English", "FR", 0},
                          Case{"English", "us", 1}, Case{"Spanish", "US", 3}, Case{"Russian", "GB", 11}}) {
        SCOPED_TRACE(std::string(c.language) + " in " + c.country);
        // A new world for each case keeps the language and country of one from reaching the next.
        testing_support::TestWorld t;
        t.world().application().info().systemLanguage = c.language;
        t.world().settings().set("device.country", c.country);
        auto& web = engine::SceneObject::create("WebviewManager").addComponent<WebviewManager>();
        EXPECT_EQ(web.LanguageIndex(), c.column);
    }
}

TEST_F(Web, CellsDefaultsAndHosts) {
    world().application().info().systemLanguage = "German";
    // German reads the sixth cell after the row name, index 5. "Break" has 0 to 4 before it and
    // then a backslash and n, which the last argument turns into a line break. "Short" has two
    // cells, so its lookup falls back to the default. The quotes keep the commas inside a name or
    // a cell.
    auto table = MyClasses::MyCSV::DeserializeByRowAndRowName(
        "Short,a,b\nBreak,0,1,2,3,4,a\\nb\n\"Quoted, name\",x,y,z,w,v,\"/p,q\"\n", false, ',', '"', "\\n");
    EXPECT_EQ(manager().GetURL("Short", table, "default"), "default") << "a row without the column";
    EXPECT_EQ(manager().GetURL("Missing", table, "default"), "default");
    EXPECT_EQ(manager().GetURL("Break", table, "default"), "a\nb");
    EXPECT_EQ(manager().GetURL("Quoted, name", table, "default"), "") << "a path without a content site";
    // A cell that starts with a slash is a path and is joined to this host; the same cell gave an
    // empty address just above, before the host was set.
    world().settings().set("links.contentSite", "content.test");
    world().settings().set("links.helpCentre", "help.test");
    EXPECT_EQ(manager().GetURL("Quoted, name", table, "default"), "https://content.test/p,q");
    EXPECT_EQ(manager().LinkFAQ(), "https://help.test/hc/en-us/categories/360000548173-Vantor-Orlenne");
    EXPECT_EQ(manager().LinkContact(), "https://help.test/hc/en/requests/new");
    // A full address set for the contact page wins over the one built from the help centre host.
    world().settings().set("links.contact", "https://override.test/contact");
    EXPECT_EQ(manager().LinkContact(), "https://override.test/contact");
    EXPECT_EQ(manager().LinkNews(), "https://content.test/games/ostrine/?t=de") << "the shipped table";
    EXPECT_EQ(
        manager().LegalFeedURL(),
        "https://content.test/wp-admin/admin-ajax.php?action=legals2&t=de&game=ostrine-tessaro-wrapper");
}

// No host is set in this world, so the four links must come out empty instead of as an address
// with a missing host.
TEST_F(Web, WithoutHostsEveryAddressIsEmpty) {
    EXPECT_EQ(manager().LinkNews(), "");
    EXPECT_EQ(manager().LinkContact(), "");
    EXPECT_EQ(manager().LinkPrivacyPolicy(), "");
    EXPECT_EQ(manager().LegalFeedURL(), "");
}

TEST(WebLegalFeed, OnlyHttpsAddressesReplaceTheLinksAndEveryAnswerCountsItsStep) {
    struct Case {
        const char* name;
        bool ok;
        std::string body;
        std::string privacy, terms;  // "" for the built-in page
    };
    // An address from the feed is taken when it starts with https. A plain word, an http address,
    // a JSON array and a failed request leave the built-in pages in place, and the two links are
    // judged separately.
    const Case cases[] = {
        {"PP only", true, R"({"PP":"https://pages.test/pp"})", "https://pages.test/pp", ""},
        {"PP not https", true, R"({"PP":"x","TOU":"http://pages.test/tou"})", "", ""},
        {"both", true, R"({"PP":"https://pages.test/pp","TOU":"https://pages.test/tou"})",
         "https://pages.test/pp", "https://pages.test/tou"},
        {"not an object", true, R"(["https://pages.test/pp"])", "", ""},
        {"failed", false, "", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::TestWorld t;
        engine::Log::setEcho(false);
        t.world().settings().set("links.contentSite", "content.test");
        // Set before the component is created, since it asks for the feed within its first frames.
        t.world().application().setInternetReachability(
            engine::NetworkReachability::ReachableViaLocalAreaNetwork);
        std::string asked;
        // Answers inside the call itself, so no thread or wait is involved. It captures locals of
        // this loop by reference and must be removed before they go out of scope.
        Brenwick::RemoteFetch::SetTransport([&](const std::string& url, Brenwick::RemoteFetch::Done done) {
            asked = url;
            done({c.ok, c.body, c.ok ? "" : "refused"});
        });
        // The counter is shared by the whole program, so the test compares with its value before
        // the start. It must rise by one for each case, the failed request included, as start-up
        // counts its steps with it.
        const float before = app::GameConfigs::countProcessInit();
        auto& web = engine::SceneObject::create("WebviewManager").addComponent<WebviewManager>();
        t.frames(3);
        EXPECT_NE(asked.find("action=legals2&t=gb"), std::string::npos) << "[" << asked << "]";
        EXPECT_EQ(app::GameConfigs::countProcessInit(), before + 1);
        EXPECT_EQ(web.LinkPrivacyPolicy(),
                  c.privacy.empty() ? "https://content.test/legals/en-pp/" : c.privacy);
        EXPECT_EQ(web.LinkTermsOfService(),
                  c.terms.empty() ? "https://content.test/legals/english-us-terms-of-use/" : c.terms);
        // This test does not use the fixture, so it has to take the transport out itself at the
        // end of each turn.
        Brenwick::RemoteFetch::SetTransport(nullptr);
    }
}

TEST(WebGeometry, TheBarIsNinePercentOfTheHeight) {
    // The bar is 9% of 1000. The close button ends at the right edge, 1600 - 112 = 1488, and the
    // back button starts at 1600 - 3 * 112 = 1264, which leaves a gap one button wide between
    // them. The page begins below the bar, hence the top margin of 90.
    auto g = WebviewManager::Layout(1600, 1000, true);
    EXPECT_EQ(g.bar, 90);
    EXPECT_EQ(g.button, 112);
    EXPECT_EQ(g.fontSize, 43);
    EXPECT_EQ(g.close, (engine::Rect{1488, 0, 112, 90}));
    EXPECT_EQ(g.back, (engine::Rect{1264, 0, 112, 90}));
    EXPECT_EQ(g.margins.top, 90);
    auto full = WebviewManager::Layout(1600, 1000, false);
    EXPECT_EQ(full.bar, 0);
    EXPECT_EQ(full.margins.top, 0);
    EXPECT_EQ(full.view, (engine::Rect{0, 0, 1600, 1000}));
}

TEST_F(Web, AnHttpsPageOpensInTheBrowserAndXClosesIt) {
    int closed = 0;
    bool icon = true;
    manager().onEnableIconLoading = [&](bool status) { icon = status; };
    // The space in the address must reach the view, the window text and the browser as %20. The
    // close action counts its calls, so running it twice would show.
    manager().Show("https://pages.test/a page", {.showTopBar = true}, [&] { ++closed; });
    ASSERT_TRUE(manager().View());
    EXPECT_EQ(manager().View()->Url(), "https://pages.test/a%20page");
    EXPECT_EQ(manager().View()->CurrentMargins().top, manager().CurrentGeometry().bar);
    EXPECT_FALSE(icon);
    EXPECT_EQ(windowText("Page/Address"), "https://pages.test/a%20page");
    // The view needs some time to settle; its state and the status text are read after it.
    t.seconds(0.5);
    EXPECT_EQ(manager().View()->State(), platform::webview::PageState::OpenedInBrowser);
    EXPECT_EQ(windowText("Page/Status"), WebviewManager::kOpenedInBrowser);
    EXPECT_EQ(world().application().openedUrls().back(), "https://pages.test/a%20page");
    auto* close = manager().Window()->findChild("TopBar/BtnClose")->getComponent<engine::Button>();
    close->press();
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(manager().IsShowing());
    // The window is still there right after the press and is gone a frame later, whereas
    // IsShowing() changes at once.
    t.frame();
    EXPECT_FALSE(manager().Window());
    manager().Hide();
    EXPECT_EQ(closed, 1) << "the close action runs once";
}

TEST_F(Web, AddressesThatAreNotHttpsOrAShippedPageShowTheLoadError) {
    // The last address has the form of a shipped page, but no such file exists; the others have a
    // scheme or a path that is not accepted.
    for (const char* url : {"../x.html", "/etc/passwd", "http://pages.test/", "javascript:alert(1)",
                            "file:///etc/passwd", "pages/missing.html"}) {
        SCOPED_TRACE(url);
        manager().Show(url, {.showTopBar = true}, nullptr);
        EXPECT_EQ(manager().LoadedAddress(), "");
        EXPECT_EQ(windowText("Page/Status"), WebviewManager::kPageError);
        manager().Hide();
    }
    // Checked after the whole loop: the error is shown without the view having been asked to load
    // anything.
    auto loads = platform::journal::journalOf(world(), "webview")->calls("Load");
    EXPECT_TRUE(loads.empty());
}

TEST_F(Web, AShippedPageIsCopiedToThePrivateStorageAndLoadedFromThere) {
    auto assets = testing_support::makeTempDir("assets");
    std::filesystem::create_directories(assets / "help pages");
    // The stream is a temporary that closes at the end of the statement, so the page is complete
    // on disk before it is copied.
    std::ofstream(assets / "help pages" / "faq.html") << "<p>faq</p>";
    world().application().setStreamingAssetsPath(assets);
    manager().Show("help pages/faq.html", {.showTopBar = false}, nullptr);
    auto copy = t.storage() / "help pages" / "faq.html";
    EXPECT_TRUE(std::filesystem::exists(copy));
    std::string expected = "file://" + copy.string();
    // Replaces one space per turn, turning "help pages" into "help%20pages". The loop ends because
    // the inserted text holds no space itself. The temporary path may contain spaces too, so the
    // whole address is treated.
    for (size_t at; (at = expected.find(' ')) != std::string::npos;)
        expected.replace(at, 1, "%20");
    EXPECT_EQ(manager().LoadedAddress(), expected);
    t.seconds(0.5);
    EXPECT_EQ(manager().View()->State(), platform::webview::PageState::Loaded);
}

TEST_F(Web, AScriptedLoadErrorShowsOnThePage) {
    // The failure is scripted before Show. Unlike a refused address, this one is loaded and fails
    // afterwards, and the view stays visible with the error text.
    platform::webview::Script::of(world()).failing.insert("https://pages.test/down");
    manager().Show("https://pages.test/down", {.showTopBar = true}, nullptr);
    t.seconds(0.5);
    EXPECT_EQ(manager().View()->State(), platform::webview::PageState::Failed);
    EXPECT_EQ(windowText("Page/Status"), WebviewManager::kPageError);
    EXPECT_TRUE(manager().View()->Visible());
}

}  // namespace
