#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/journal/CallJournal.h"

namespace engine {
class World;
}

// The install-attribution service, as this machine stands in for it: every call is recorded in the
// journal "attribution" and goes nowhere. The developer key is never recorded, only whether it was given.
namespace platform::analytics {

// Event parameters in the order the caller gives them.
using EventValues = std::vector<std::pair<std::string, std::string>>;

class IAttribution {
  public:
    virtual ~IAttribution() = default;
    // The object that hears the service's answers (conversion data and the like).
    virtual void AddCallbackReceiver(const std::string& objectName) = 0;
    virtual bool HasCallbackReceiver() const = 0;
    virtual void SetIsDebug(bool debug) = 0;
    virtual void InitSDK(const std::string& devKey, const std::string& appId) = 0;
    // Reports the app's launch.
    virtual void StartSDK() = 0;
    virtual void SendEvent(const std::string& name, const EventValues& values) = 0;
};

class LocalAttribution final : public IAttribution {
  public:
    static LocalAttribution& of(engine::World& world);

    void AddCallbackReceiver(const std::string& objectName) override;
    bool HasCallbackReceiver() const override { return !receiver_.empty(); }
    void SetIsDebug(bool debug) override;
    void InitSDK(const std::string& devKey, const std::string& appId) override;
    void StartSDK() override;
    void SendEvent(const std::string& name, const EventValues& values) override;

    const std::shared_ptr<journal::CallJournal>& journal() const { return journal_; }

  private:
    std::shared_ptr<journal::CallJournal> journal_;
    std::string receiver_;
};

IAttribution& AttributionOf(engine::World& world);

}  // namespace platform::analytics
