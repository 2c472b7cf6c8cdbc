/*
 * Judges each entry's stored bytes against the pack's data area and against each other's bytes.
 * FindLayoutFaults gives each entry one verdict. A plain entry whose stored and unpacked sizes
 * differ comes first, then bytes reaching outside the data area. Overlaps come last, found by
 * sorting the entries that take bytes by offset and sweeping them for chained runs.
 */
#include "vopack/internal/pack/PackLayout.h"

#include <algorithm>

namespace vopack::internal {

bool InDataArea(const TVoPackHeader& header, const TVoFileTable3& entry) {
    if (entry.StoredSize == 0) return true;
    if (entry.Offset < 0 || entry.StoredSize < 0) return false;
    // 64-bit, so the sum cannot overflow. Example: Offset 100 and StoredSize 50 fit a DataSize of
    // 150 but not one of 149.
    return std::int64_t{entry.Offset} + entry.StoredSize <= std::int64_t{header.DataSize};
}

}  // namespace vopack::internal

std::vector<vopack::TLayoutFault> vopack::FindLayoutFaults(const TVoPackHeader& header, const TVoFileTable3* table,
                                                           int count) {
    using internal::InDataArea;
    std::vector<TLayoutFault> faults(static_cast<std::size_t>(std::max(count, 0)), TLayoutFault::lfNone);
    std::vector<int> placed;  // entries that take bytes, for the overlap sweep
    for (int i = 0; i < count; ++i) {
        const TVoFileTable3& entry = table[i];
        if (entry.IsComp == 0 && entry.StoredSize != entry.Size)
            faults[static_cast<std::size_t>(i)] = TLayoutFault::lfPlainSizes;
        else if (!InDataArea(header, entry))
            faults[static_cast<std::size_t>(i)] = TLayoutFault::lfOutsideData;
        // An entry outside the data area can still join the sweep, and an overlap then replaces
        // its lfOutsideData verdict.
        if (entry.StoredSize > 0 && entry.Offset >= 0 && !ReadsBackEmpty(entry)) placed.push_back(i);
    }
    std::sort(placed.begin(), placed.end(), [table](int a, int b) {
        // Ties are broken by index, so the sweep's order does not depend on the sort.
        return table[a].Offset != table[b].Offset ? table[a].Offset < table[b].Offset : a < b;
    });
    // Runs of entries whose blocks chain into each other: every entry of a
    // run of two or more shares bytes with at least one other.
    std::size_t first = 0;
    std::int64_t runEnd = -1;
    const auto closeRun = [&](std::size_t end) {
        if (end - first < 2) return;
        for (std::size_t k = first; k < end; ++k) {
            TLayoutFault& fault = faults[static_cast<std::size_t>(placed[k])];
            if (fault != TLayoutFault::lfPlainSizes) fault = TLayoutFault::lfOverlap;
        }
    };
    for (std::size_t k = 0; k < placed.size(); ++k) {
        const TVoFileTable3& entry = table[placed[k]];
        // A run ends when an entry starts at or after the furthest end so far, so blocks that only
        // touch do not overlap. Example: [0,10), [5,8), [10,12) give one run of two; the third
        // starts anew.
        if (entry.Offset >= runEnd) {
            closeRun(k);
            first = k;
        }
        runEnd = std::max(runEnd, std::int64_t{entry.Offset} + entry.StoredSize);
    }
    closeRun(placed.size());
    return faults;
}
