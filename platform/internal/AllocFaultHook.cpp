/*
 * Holds the process-wide hook, null until a test installs one.
 */
#include "platform/internal/AllocFaultHook.h"

namespace plat::internal {

TAllocFaultHook AllocFaultHook = nullptr;

}  // namespace plat::internal
