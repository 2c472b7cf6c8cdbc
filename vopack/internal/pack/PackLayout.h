// Where the members' stored bytes lie: the verdicts themselves are published
// (VoPackAdvanced.h); the rule of the data area is the unit's own.
#pragma once

#include "vopack/VoPackAdvanced.h"
#include "vopack/VoPackFormat.h"

namespace vopack::internal {

using vopack::FindLayoutFaults;
using vopack::TLayoutFault;

// Whether the entry's stored bytes lie inside the data area, 16 .. 16 +
// DataSize. An entry with no stored bytes takes no room and always does.
bool InDataArea(const TVoPackHeader& header, const TVoFileTable3& entry);

}  // namespace vopack::internal
