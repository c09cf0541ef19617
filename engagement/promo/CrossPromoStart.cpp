/*
 * Raises the isNotCompletedCrossPromo flag in GameConfigs when the behaviour starts.
 */
#include "engagement/promo/CrossPromoStart.h"

#include "app/GameConfigs.h"

namespace engagement {

void CrossPromoStart::start() {
    app::GameConfigs::isNotCompletedCrossPromo() = true;
}

}  // namespace engagement
