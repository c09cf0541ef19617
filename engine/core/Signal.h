#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

// A list of listeners called in the order they were added. Listeners are identified by the token that
// add() returns, or by an owner key; invoking runs over a snapshot, so a listener may add or remove
// listeners (itself included) while it runs: a listener removed during an invoke is not called after.
template <class... Args>
class Signal {
  public:
    using Handler = std::function<void(Args...)>;
    using Token = uint64_t;

    Token add(Handler handler, const void* owner = nullptr) {
        auto entry = std::make_shared<Entry>(Entry{++lastToken_, owner, std::move(handler), true});
        entries_.push_back(entry);
        return entry->token;
    }

    bool remove(Token token) {
        return eraseIf([token](const Entry& e) { return e.token == token; }) > 0;
    }

    // Removes every listener added with this owner key.
    size_t removeOwner(const void* owner) {
        return eraseIf([owner](const Entry& e) { return e.owner == owner; });
    }

    void clear() {
        for (auto& e : entries_)
            e->alive = false;
        entries_.clear();
    }

    size_t count() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }

    void invoke(Args... args) const {
        auto snapshot = entries_;
        for (auto& e : snapshot)
            if (e->alive)
                e->handler(args...);
    }

  private:
    struct Entry {
        Token token;
        const void* owner;
        Handler handler;
        bool alive;
    };

    template <class Pred>
    size_t eraseIf(Pred pred) {
        size_t before = entries_.size();
        std::erase_if(entries_, [&](const std::shared_ptr<Entry>& e) {
            if (!pred(*e))
                return false;
            e->alive = false;
            return true;
        });
        return before - entries_.size();
    }

    std::vector<std::shared_ptr<Entry>> entries_;
    Token lastToken_ = 0;
};

}  // namespace engine
