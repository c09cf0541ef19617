#pragma once

#include <stdexcept>
#include <string>

namespace emulation {

// A native module, or an entry point in it, is not there. A later call tries again.
class NotSupportedError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A machine state that the core cannot take (wrong size, or not a compressed state).
class InvalidStateError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

}  // namespace emulation
