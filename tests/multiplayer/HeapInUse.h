#pragma once

// The bytes the process's allocator has handed out and not yet taken back: the sanitizers' own count
// under AddressSanitizer or ThreadSanitizer, glibc's otherwise. For tests that bound what a peer can
// make this side hold.
#include <cstddef>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// From the sanitizers' run time (its header does not come with every compiler).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

namespace multiplayer_testing {

inline size_t heapInUse() {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    return __sanitizer_get_current_allocated_bytes();
#else
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
#endif
}

// The most the heap held above a starting point, sampled by whoever calls sample().
class HeapPeak {
  public:
    HeapPeak() : start_(heapInUse()) {}
    void sample() {
        const size_t now = heapInUse();
        if (now > peak_)
            peak_ = now;
    }
    size_t start() const { return start_; }
    size_t aboveStart() const { return peak_ > start_ ? peak_ - start_ : 0; }

  private:
    size_t start_;
    size_t peak_ = 0;
};

}  // namespace multiplayer_testing
