// Where the members' stored bytes lie. The writer puts every member in a
// block of its own inside the data area; a pack whose entries point outside
// it, or at bytes another entry also claims, is damaged even when every CRC
// is right: a change would write over such a member, and an extraction of
// entries that share one stream would multiply its bytes.
#pragma once

#include <cstdint>
#include <vector>

#include "vopack/VoPackFormat.h"

namespace vopack::internal {

// In the order of precedence: an entry with several faults gets the first.
// The first two make its bytes unfit to extract; the last only unfit to
// change the pack around.
enum class TLayoutFault : std::uint8_t {
    lfNone,
    lfPlainSizes,  // a plain member whose StoredSize differs from its Size
    lfOverlap,  // stored bytes shared with another member
    lfOutsideData,  // stored bytes not all inside the data area (or a negative Offset or StoredSize)
};

// Whether the entry's stored bytes lie inside the data area, 16 .. 16 +
// DataSize. An entry with no stored bytes takes no room and always does.
bool InDataArea(const TVoPackHeader& header, const TVoFileTable3& entry);

// One verdict per entry of the catalogue, the first that applies in the
// order of TLayoutFault. Overlaps are looked for among the entries that
// read back with a name (a deleted entry's bytes are never extracted), in
// O(n log n); each entry whose bytes another one shares is marked.
std::vector<TLayoutFault> FindLayoutFaults(const TVoPackHeader& header, const TVoFileTable3* table, int count);

}  // namespace vopack::internal
