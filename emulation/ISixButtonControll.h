#pragma once

namespace emulation {

// An emulated pad that has a six-button and a three-button form.
class ISixButtonControll {
  public:
    virtual ~ISixButtonControll() = default;
    virtual void EnableSixButtonControll(bool enable) = 0;
};

}  // namespace emulation
