/*
 * Records a shared text as one startActivity entry in the world's "share" journal and does nothing
 * else.
 */
#include "platform/share/ShareIntent.h"

#include "platform/journal/CallJournal.h"

namespace platform::share {

void shareText(engine::World& world, const std::string& text) {
    journal::journalOf(world, "share")
        ->record("startActivity", {{"action", kActionSend}, {"type", kTypeText}, {"EXTRA_TEXT", text}});
}

}  // namespace platform::share
