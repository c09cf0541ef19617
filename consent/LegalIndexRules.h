#pragma once

#include <string>

namespace consent {

// The rules for a freshly downloaded legal index (body as stored): a new "L" asks for consent again, a new
// "C" also for the age. The body is read whole first: one that does not read throws std::runtime_error
// and changes nothing.
void ApplyDownloadedLegalIndex(const std::string& body);

}  // namespace consent
