/*
 * Checks an emitter that keeps an ordered list of callbacks for each event number and passes them
 * a std::any. A callback made from an object and a method can be built afresh to unregister it,
 * since the pair is what identifies it.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <any>

#include "toolkit/MyEventEmitter.h"

using MyClasses::MyEventEmitter;
using testing::ElementsAre;

namespace {

struct Listener {
    std::vector<std::string>* journal;
    std::string name;
    void OnEvent(const std::any& param) {
        // any_cast throws unless the value is exactly a std::string, so the tests wrap their
        // literals before emitting; a bare literal would arrive as a const char*.
        journal->push_back(name + ":" + std::any_cast<std::string>(param));
    }
};

TEST(MyEventEmitter, CallsInRegistrationOrderAndUnregistersOneRegistrationAtATime) {
    std::vector<std::string> journal;
    Listener a{&journal, "a"}, b{&journal, "b"};
    MyEventEmitter emitter;
    emitter.Register(1, {&a, &Listener::OnEvent});
    emitter.Register(1, {&b, &Listener::OnEvent});
    emitter.Register(1, {&a, &Listener::OnEvent});
    emitter.Emit(1, std::string("x"));
    emitter.Emit(2, std::string("nobody"));
    EXPECT_THAT(journal, ElementsAre("a:x", "b:x", "a:x"));

    journal.clear();
    // Listener a is registered twice, and one call removes only its first registration, so b now
    // comes before a.
    emitter.Unregister(1, {&a, &Listener::OnEvent});
    emitter.Emit(1, std::string("y"));
    EXPECT_THAT(journal, ElementsAre("b:y", "a:y"));

    emitter.Unregister(1);
    emitter.Emit(1, std::string("z"));
    EXPECT_EQ(emitter.CallbackCount(1), 0u);
    EXPECT_THAT(journal, ElementsAre("b:y", "a:y"));
}

TEST(MyEventEmitter, ACallbackMayUnregisterDuringAnEmit) {
    std::vector<std::string> journal;
    MyEventEmitter emitter;
    Listener late{&journal, "late"};
    MyEventEmitter::Callback remover(&emitter, "remover", [&](const std::any&) {
        journal.push_back("remover");
        emitter.Unregister(7, {&late, &Listener::OnEvent});
    });
    // The remover is registered first, so it runs while late is still waiting in the same emit.
    // Late must then be skipped, which means Emit can't simply run through a copy of the list
    // taken at the start.
    emitter.Register(7, remover);
    emitter.Register(7, {&late, &Listener::OnEvent});
    emitter.Emit(7, std::string("p"));
    EXPECT_THAT(journal, ElementsAre("remover"));
    emitter.UnregisterAll();
    EXPECT_EQ(emitter.CallbackCount(7), 0u);
}

}  // namespace
