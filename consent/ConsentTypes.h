#pragma once

namespace consent {

void RegisterConsentTypes();

}  // namespace consent
