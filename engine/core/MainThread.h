#pragma once

namespace engine {

// The main-thread check for code without a world at hand (process-wide parts, plain objects whose header
// gives a thread rule): debug builds stop the program when a world is current and the calling thread is
// not its main thread (World::assertMainThread()); release builds do nothing.
#ifdef NDEBUG
inline void assertMainThread() {}
#else
void assertMainThread();
#endif

}  // namespace engine
