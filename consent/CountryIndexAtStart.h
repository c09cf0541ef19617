#pragma once

namespace consent {

// Applies the country index once at start-up, so that the consent rules and the splash's wait never
// depend on a download alone: the stored indexes, or, when one of them does not read, the shipped ones.
// True when an index was applied.
bool ApplyCountryIndexAtStart();

}  // namespace consent
