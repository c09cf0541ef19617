/*
 * Lets a test compare the order of engine callbacks with a plain list of strings. The overrides
 * pass a fixed word to note(), which prefixes a name and appends the result to a vector owned by
 * the test; update and lateUpdate do so only while recordUpdates is set.
 */
#pragma once

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/SceneObject.h"

// A behaviour that writes every life-cycle call into a shared journal as "<name>.<call>".
class Recorder : public engine::Behaviour {
  public:
    explicit Recorder(std::vector<std::string>& journal, std::string name = "")
        : journal_(journal), name_(std::move(name)) {}

    void awake() override { note("awake"); }
    void onEnable() override { note("onEnable"); }
    void start() override { note("start"); }
    void update() override {
        if (recordUpdates)
            note("update");
    }
    void lateUpdate() override {
        if (recordUpdates)
            note("lateUpdate");
    }
    void onDisable() override { note("onDisable"); }
    void onDestroy() override { note("onDestroy"); }
    void onApplicationPause(bool paused) override { note(paused ? "pause" : "resume"); }
    void onApplicationFocus(bool focused) override { note(focused ? "focus" : "blur"); }
    void onApplicationQuit() override { note("quit"); }

    void note(const std::string& call) {
        // Without an explicit name the object's name is looked up at each call.
        journal_.push_back((name_.empty() ? object().name() : name_) + "." + call);
    }

    bool recordUpdates = true;

  private:
    // Not owned. Several recorders can share one vector, which then shows the order of calls
    // across objects.
    std::vector<std::string>& journal_;
    std::string name_;
};
