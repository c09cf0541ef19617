#pragma once

namespace devscreen {

// The developer screen's behaviours, registered with the templates by name.
void RegisterDevScreenTypes();

}  // namespace devscreen
