// The chunk protocol of the stream encoder, run over a whole memory block:
// EncodeBuffer's one-thread loop, kept apart so that tests can run it on an
// encoder opened near the 2^31 - 1 limits.
#pragma once

#include <cstdint>

class TOstrelEncode;

namespace ostrel {

// Feeds the srcLen bytes at src to encoder (open, area its output area) until
// it ends, and puts the stream into block, which has capacity bytes. Returns
// false, with length unspecified, when the stream does not fit block or the
// encoder gave it up (IsOverflow); otherwise length is the stream's length.
bool EncodeToBlock(TOstrelEncode& encoder, const unsigned char* area, const unsigned char* src, int srcLen,
                   unsigned char* block, std::int64_t capacity, int& length);

}  // namespace ostrel
