// What the ad network hears of the user's consent, through the whole start-up: in a country of the index
// the consent goes to both of its interfaces before the start ("false" under age, "true" over it), outside
// the index nothing; the withdrawal's "false" goes to both as well.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/DialogOpener.h"
#include "app/GameManager.h"
#include "consent/DialogAgeGate.h"
#include "consent/DialogGDPRLegalPrompt.h"
#include "consent/DialogWithdrawConsent.h"
#include "engine/core/Container.h"
#include "engine/core/Files.h"
#include "engine/ui/Button.h"
#include "platform/adnetwork/AdNetwork.h"
#include "platform/journal/CallJournal.h"
#include "tests/composition/startup/AppFixture.h"

namespace {

using app::GameConfigs;

class ConsentToAds : public AppFixture {
  public:
    void TestBody() override {}
    using AppFixture::t;
    using AppFixture::world;

    template <class T>
    T* dialog() {
        for (auto* d : world().findObjectsOfType<T>())
            if (!d->IsClosing())
                return d;
        return nullptr;
    }
    void press(app::BaseGameDialog& d, const std::string& path) {
        auto* target = d.object().findChild(path);
        ASSERT_TRUE(target) << path;
        target->getComponent<engine::Button>()->press();
        t.frame();
    }
    // From a fresh start through the age gate (and the legal prompt, when one comes) to the main menu.
    void startAs(const std::string& country, const std::string& age, const std::string& index = "") {
        world().application().setInternetReachability(
            engine::NetworkReachability::ReachableViaLocalAreaNetwork);
        world().settings().set("device.country", country);
        if (!index.empty()) {
            ASSERT_TRUE(
                engine::files::writeAtomic(GameConfigs::SETTING_PATH() + "/country_regulation.txt", index));
        }
        boot();
        ASSERT_TRUE(runUntilScene("AgeGate"));
        t.seconds(2);
        auto* gate = dialog<consent::DialogAgeGate>();
        ASSERT_TRUE(gate);
        for (char c : age)
            press(*gate, std::string("Panel/Btn") + c);
        press(*gate, "Panel/BtnOK");
        t.frames(2);
        if (auto* prompt = dialog<consent::DialogGDPRLegalPrompt>())
            press(*prompt, "Panel/BtnOK");
        ASSERT_TRUE(runUntilScene("MainMenu", 5));
        t.seconds(1);
    }
    // The consent texts each interface was given, and where the start came among the calls.
    std::vector<std::string> consents(const std::string& operation) {
        std::vector<std::string> texts;
        for (const auto& call : journal().calls(operation))
            texts.push_back(call.arguments["values"]["consent"]);
        return texts;
    }
    size_t position(const std::string& operation) {
        auto calls = journal().calls();
        for (size_t i = 0; i < calls.size(); ++i)
            if (calls[i].operation == operation)
                return i;
        return calls.size();
    }
    platform::journal::CallJournal& journal() {
        return platform::adnetwork::AdNetwork::of(world()).Journal();
    }
};

TEST(ConsentToAdsTable, TheNetworkHearsTheConsentOnBothInterfacesBeforeItStarts) {
    struct Row {
        std::string name, country, age, index;
        bool inIndex;
        std::string consent;  // "" when none is sent
    };
    const std::string restIndex = R"({"countries":[{"id":"default","type":"rest","age":"15"}]})";
    for (const auto& row : std::vector<Row>{{"under age in the index", "de", "10", "", true, "false"},
                                            {"over age in the index", "de", "30", "", true, "true"},
                                            {"outside the index", "xx", "30", restIndex, false, ""}}) {
        SCOPED_TRACE(row.name);
        ConsentToAds f;
        f.startAs(row.country, row.age, row.index);
        ASSERT_EQ(GameConfigs::isInCountryIndex(), row.inIndex);
        ASSERT_TRUE(platform::adnetwork::AdNetwork::of(f.world()).IsInitialized());
        // The age entered under age tells the network at once too: every text is the row's.
        for (const char* operation : {"classic.SetMetaData", "content.SetMetaData"}) {
            SCOPED_TRACE(operation);
            auto texts = f.consents(operation);
            EXPECT_EQ(texts.empty(), row.consent.empty());
            for (const auto& text : texts)
                EXPECT_EQ(text, row.consent);
            if (!row.consent.empty()) {
                EXPECT_LT(f.position(operation), f.position("content.Initialize")) << "before the start";
            }
        }
        auto debug = f.journal().calls("classic.SetDebugMode");
        ASSERT_EQ(debug.size(), 1u);
        EXPECT_EQ(debug[0].arguments["debug"], false);
        auto start = f.journal().calls("content.Initialize");
        ASSERT_EQ(start.size(), 1u);
        EXPECT_EQ(start[0].arguments["testMode"], false);
        EXPECT_EQ(start[0].arguments["gameId"], GameConfigs::android_gameID());
    }
}

TEST(ConsentToAdsTable, TheWithdrawalsFalseGoesToBothInterfaces) {
    ConsentToAds f;
    f.startAs("de", "30");
    auto* opener = f.world().container().resolve<app::GameManager>().DIALOG_OPENER();
    ASSERT_TRUE(opener);
    auto* withdraw = dynamic_cast<consent::DialogWithdrawConsent*>(
        opener->OpenDialog("Templates/Dialogs/Consent/DialogWithdrawConsent", ""));
    ASSERT_TRUE(withdraw);
    f.t.seconds(1);
    f.press(*withdraw, "Panel/BtnYes");
    EXPECT_EQ(f.consents("classic.SetMetaData"), (std::vector<std::string>{"true", "false"}));
    EXPECT_EQ(f.consents("content.SetMetaData"), (std::vector<std::string>{"true", "false"}));
}

}  // namespace
