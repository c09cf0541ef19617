#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/journal/CallJournal.h"

namespace engine {
class World;
}

// The push-messaging service, as this machine stands in for it: token registration, the token-received
// and message-received events, and topics. Every call is recorded in the journal "push"; nothing leaves
// the machine. Scripted: the token registration hands out (the setting "services.pushToken", a fixed local
// token when unset) and the messages a test delivers.
namespace platform::push {

class IPushService {
  public:
    using TokenHandler = std::function<void(const std::string& token)>;
    using MessageHandler = std::function<void(const std::string& from, const std::string& data)>;
    virtual ~IPushService() = default;

    // Registration at initialisation: once on, the token arrives through the token handler (a frame later).
    virtual void SetTokenRegistrationOnInitEnabled(bool enabled) = 0;
    virtual void SetTokenReceivedHandler(TokenHandler handler) = 0;
    virtual void SetMessageReceivedHandler(MessageHandler handler) = 0;
    virtual void Subscribe(const std::string& topic) = 0;
    virtual void Unsubscribe(const std::string& topic) = 0;
};

class LocalPushService final : public IPushService {
  public:
    static constexpr const char* kDefaultToken = "local-push-token";
    static LocalPushService& of(engine::World& world);

    void SetTokenRegistrationOnInitEnabled(bool enabled) override;
    void SetTokenReceivedHandler(TokenHandler handler) override;
    void SetMessageReceivedHandler(MessageHandler handler) override;
    void Subscribe(const std::string& topic) override;
    void Unsubscribe(const std::string& topic) override;

    // Delivers a token or a message now, to the handler attached (nothing when none is).
    void DeliverToken(const std::string& token);
    void DeliverMessage(const std::string& from, const std::string& data);

    bool hasTokenHandler() const { return static_cast<bool>(onToken_); }
    bool hasMessageHandler() const { return static_cast<bool>(onMessage_); }
    const std::shared_ptr<journal::CallJournal>& journal() const { return journal_; }

  private:
    void attach(engine::World& world);
    void deliverRegisteredToken();

    engine::World* world_ = nullptr;
    std::shared_ptr<journal::CallJournal> journal_;
    std::string token_;
    bool registration_ = false;
    TokenHandler onToken_;
    MessageHandler onMessage_;
};

IPushService& ServiceOf(engine::World& world);

}  // namespace platform::push
