#pragma once

namespace play {

void RegisterPlayTypes();

}  // namespace play
