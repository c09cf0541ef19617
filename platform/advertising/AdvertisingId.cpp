/*
 * Reads the advertising identifier and the tracking choice from settings and hands both to the
 * callback before returning; an empty callback is ignored.
 */
#include "platform/advertising/AdvertisingId.h"

#include "engine/core/Settings.h"

namespace platform {

void AdvertisingId::Request(const engine::Settings& settings, const Answer& answer) {
    if (!answer)
        return;
    std::string id = settings.get("device.advertisingId", "");
    bool tracking = settings.get("device.adTracking", "1") != "0";
    answer(id, tracking, id.empty() ? "no advertising identifier" : "");
}

}  // namespace platform
