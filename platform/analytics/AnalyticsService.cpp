/*
 * Records analytics calls in one journal and dependency checks in another, and answers each check
 * as the settings script it. The service is part of a world's run state, and of() attaches it to
 * its journals before anyone can call it. A check is answered through the main thread's queue, on
 * a worker thread, or only when AnswerHeldCheck is called.
 */
#include "platform/analytics/AnalyticsService.h"

#include "engine/core/World.h"

namespace platform::analytics {

namespace {

const char* statusName(DependencyStatus status) {
    return status == DependencyStatus::Available ? "available" : "unusable";
}

}  // namespace

LocalAnalyticsService& LocalAnalyticsService::of(engine::World& world) {
    auto& service = world.runState<LocalAnalyticsService>();
    // A null world_ marks a service that was just made, so the settings are read once; later
    // changes to them do not alter the script.
    if (!service.world_)
        service.attach(world);
    return service;
}

void LocalAnalyticsService::attach(engine::World& world) {
    world_ = &world;
    journal_ = journal::journalOf(world, "analytics");
    dependencies_ = journal::journalOf(world, "dependencies");
    const auto& settings = world.settings();
    std::string scripted = settings.get("services.dependencies", "available");
    // Any other word counts as available.
    answer = scripted == "unusable" ? Answer::Unusable
             : scripted == "none"   ? Answer::None
                                    : Answer::Available;
    answerThread =
        settings.get("services.answerThread", "main") == "worker" ? AnswerThread::Worker : AnswerThread::Main;
}

LocalAnalyticsService::~LocalAnalyticsService() {
    // Destroying a std::thread that is still joinable ends the program.
    joinWorkers();
}

void LocalAnalyticsService::joinWorkers() {
    for (auto& worker : workers_)
        if (worker.joinable())
            worker.join();
    workers_.clear();
}

void LocalAnalyticsService::CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) {
    dependencies_->record("CheckAndFixDependenciesAsync");
    if (answer == Answer::None) {
        // There is one slot: a second check made while one is held replaces its callback.
        held_ = std::move(done);
        return;
    }
    if (!done)
        return;
    const auto status =
        answer == Answer::Available ? DependencyStatus::Available : DependencyStatus::Unusable;
    // Status and journal are captured by value, so the answer is fixed when the check is made and
    // the worker touches no member of the service.
    auto answerWith = [journal = dependencies_, status, done = std::move(done)] {
        journal->record("DependencyAnswer", {{"status", statusName(status)}});
        done(status);
    };
    if (answerThread == AnswerThread::Worker)
        workers_.emplace_back(std::move(answerWith));
    else
        world_->mainThread().post(std::move(answerWith));
}

void LocalAnalyticsService::AnswerHeldCheck(DependencyStatus status) {
    // Emptying the slot before the call lets done ask again and be held anew.
    auto done = std::move(held_);
    held_ = nullptr;
    dependencies_->record("DependencyAnswer", {{"status", statusName(status)}});
    if (done)
        done(status);
}

void LocalAnalyticsService::SetAnalyticsCollectionEnabled(bool enabled) {
    collection_ = enabled;
    journal_->record("SetAnalyticsCollectionEnabled", {{"enabled", enabled}});
}

void LocalAnalyticsService::LogEvent(const std::string& name, const std::string& parameter,
                                     const std::string& value) {
    journal_->record("LogEvent", {{"name", name}, {"parameter", parameter}, {"value", value}});
}

void LocalAnalyticsService::SetUserProperty(const std::string& name, const std::string& value) {
    journal_->record("SetUserProperty", {{"name", name}, {"value", value}});
}

IAnalyticsService& ServiceOf(engine::World& world) {
    return LocalAnalyticsService::of(world);
}

}  // namespace platform::analytics
