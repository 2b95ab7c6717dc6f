#pragma once
// Whether a thread_local destructor still sees the thread's thread_local
// variables when the thread ends. MinGW emulates thread storage and may free
// it before those destructors run (they read zeroes or freed memory); there
// the object model keeps nothing per thread.

namespace divir::detail {

#if defined(__MINGW32__)
inline constexpr bool kThreadStorageSeenAtThreadEnd = false;
#else
inline constexpr bool kThreadStorageSeenAtThreadEnd = true;
#endif

}  // namespace divir::detail
