// A seam for tests that make global memory run out: when set, the hook is
// asked before every GlobalAlloc and GlobalReAlloc, and a true answer fails
// the call as if memory were exhausted (null, ERROR_NOT_ENOUGH_MEMORY; a
// failed GlobalReAlloc leaves its block as it was). Both back ends ask it.
// Not installed: the tests' own header sets it (support/GlobalMemoryFaults.h).
#pragma once

namespace plat::internal {

using TAllocFaultHook = bool (*)();
extern TAllocFaultHook AllocFaultHook;

inline bool GlobalAllocFaultDue() { return AllocFaultHook != nullptr && AllocFaultHook(); }

}  // namespace plat::internal
