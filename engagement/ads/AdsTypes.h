#pragma once

namespace engagement {

// The ad placements' component types, for the scene templates.
void RegisterAdsTypes();

}  // namespace engagement
