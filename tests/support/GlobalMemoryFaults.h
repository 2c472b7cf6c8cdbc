// Running out of global memory on purpose: the k-th GlobalAlloc or
// GlobalReAlloc after arming fails as if memory were exhausted. Process-wide;
// meant for single-threaded tests.
#pragma once

#include <atomic>

#include "platform/internal/AllocFaultHook.h"

namespace testsupport {

namespace detail {
inline std::atomic<long> FailAt{0};
inline std::atomic<long> Calls{0};
inline bool FaultDue() {
    const long n = ++Calls;
    const long at = FailAt;
    return at > 0 && n == at;
}
}  // namespace detail

// Arms the hook: the k-th allocation call from now fails (k >= 1), once;
// k = 0 disarms it. The call count starts again from 0 either way.
inline void FailGlobalAllocAt(long k) {
    plat::internal::AllocFaultHook = detail::FaultDue;
    detail::Calls = 0;
    detail::FailAt = k < 0 ? 0 : k;
}

// GlobalAlloc and GlobalReAlloc calls since the hook was last armed or disarmed.
inline long GlobalAllocCalls() { return detail::Calls; }

}  // namespace testsupport
