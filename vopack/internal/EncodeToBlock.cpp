/*
 * Runs PumpEncode from a memory source into a TBlockSink over the caller's block, reporting the
 * sink's length and success only when the pump reaches puDone.
 */
#include "vopack/internal/EncodeToBlock.h"

#include "vopack/OstrelPump.h"

namespace ostrel {

bool EncodeToBlock(TOstrelEncode& encoder, const unsigned char* area, const unsigned char* src, int srcLen,
                   unsigned char* block, std::int64_t capacity, int& length) {
    TBlockSink sink{block, capacity};
    const TPumpResult result = PumpEncode(encoder, area, srcLen, MemorySource(src), sink);
    // Set even on failure, from whatever the sink took.
    length = sink.Length;
    return result == TPumpResult::puDone;
}

}  // namespace ostrel
