#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/journal/CallJournal.h"

namespace engine {
class World;
}

// The mobile analytics service, as this machine stands in for it: what the app asks of it is recorded in
// the journal "analytics" and goes nowhere. The dependency check (journal "dependencies") of the analytics
// and push-messaging services is asked here too; its answer is scripted:
//   services.dependencies  available (the default), unusable, or none (the check never answers)
//   services.answerThread  main (the default: the next frame) or worker (a thread of the service)
namespace platform::analytics {

enum class DependencyStatus { Available, Unusable };

class IAnalyticsService {
  public:
    virtual ~IAnalyticsService() = default;
    // Asks whether the services are usable; done may run on a worker thread of the service.
    virtual void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) = 0;
    virtual void SetAnalyticsCollectionEnabled(bool enabled) = 0;
    // One event with one text parameter.
    virtual void LogEvent(const std::string& name, const std::string& parameter,
                          const std::string& value) = 0;
    virtual void SetUserProperty(const std::string& name, const std::string& value) = 0;
};

class LocalAnalyticsService final : public IAnalyticsService {
  public:
    enum class Answer { Available, Unusable, None };
    enum class AnswerThread { Main, Worker };

    // The service of a world, made on first use with the answer its settings script.
    static LocalAnalyticsService& of(engine::World& world);
    ~LocalAnalyticsService() override;

    Answer answer = Answer::Available;
    AnswerThread answerThread = AnswerThread::Main;

    void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) override;
    void SetAnalyticsCollectionEnabled(bool enabled) override;
    void LogEvent(const std::string& name, const std::string& parameter, const std::string& value) override;
    void SetUserProperty(const std::string& name, const std::string& value) override;

    // With the answer None, the check waits: this answers it now (on the calling thread).
    void AnswerHeldCheck(DependencyStatus status);

    bool collectionEnabled() const { return collection_.load(); }
    const std::shared_ptr<journal::CallJournal>& journal() const { return journal_; }
    // Waits for the worker threads of the checks asked so far.
    void joinWorkers();

  private:
    void attach(engine::World& world);

    engine::World* world_ = nullptr;
    std::shared_ptr<journal::CallJournal> journal_;
    // The check asks the device, not the service: it has a journal of its own.
    std::shared_ptr<journal::CallJournal> dependencies_;
    std::atomic<bool> collection_{false};
    std::vector<std::thread> workers_;
    std::function<void(DependencyStatus)> held_;
};

// The analytics service the app uses in a world.
IAnalyticsService& ServiceOf(engine::World& world);

}  // namespace platform::analytics
