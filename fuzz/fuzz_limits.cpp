// Encoder and decoder at positions near 2^31 - 1, through their test entries:
// the first four bytes pick the input start (0 or the last one the entry
// takes), how far below 2^31 - 1 the stream starts, and a length to stretch
// the rest to by repetition. A stream that fits must be the input's own
// stream and decode back at the limit; one that does not must be given up
// with whole groups handed out. The rest is also decoded as a hostile stream
// ending at the limit.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "FuzzCheck.h"
#include "tests/support/ChunkDrivers.h"
#include "vopack/OstrelDecode.h"
#include "vopack/OstrelEncode.h"

namespace {

using testsupport::Bytes;
using testsupport::TEncodeRun;

constexpr int LastInputStart = INT_MAX - 65535;

// The encoder's pieces with chunks of exactly their size: every call returns
// a piece (none negative) and the encoder ends.
TEncodeRun Encode(const Bytes& input, int inputStart, int streamStart) {
    testsupport::TEncoderAt enc;
    unsigned char* area = enc.OpenAt(inputStart, streamStart, static_cast<int>(input.size()));
    FUZZ_CHECK(area != nullptr);
    const TEncodeRun run = testsupport::DriveEncoder(enc, area, input);
    FUZZ_CHECK(run.Ended);
    FUZZ_CHECK(std::all_of(run.Pieces.begin(), run.Pieces.end(), [](int n) { return n >= 0; }));
    return run;
}

// Decodes stream as the last bytes of a 2^31 - 1-byte stream with left
// decoded bytes to go before 2^31 - 1. No call reports a negative count, and
// no more than left bytes are reported.
testsupport::TDecodeRun DecodeAtTheEnd(const Bytes& stream, int left) {
    testsupport::TDecoderAt dec;
    const int srcLeft = static_cast<int>(stream.size());
    const unsigned char* area = dec.OpenAt(INT_MAX - left, INT_MAX - srcLeft, INT_MAX, INT_MAX);
    FUZZ_CHECK(area != nullptr);
    const testsupport::TDecodeRun run = testsupport::DriveDecoder(dec, area, stream);
    FUZZ_CHECK(std::all_of(run.Calls.begin(), run.Calls.end(), [](const auto& c) { return c.Result >= 0; }));
    FUZZ_CHECK(run.Reported <= left);
    return run;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 5) return 0;
    const bool lastInputs = data[0] & 1;
    const int streamStart = INT_MAX - std::max(4, data[1] | data[2] << 8);
    const std::size_t stretch = static_cast<std::size_t>(data[3] & 0x7F) * 1024;
    Bytes input(data + 4, data + size);
    if (stretch > input.size()) {
        const Bytes pattern = input;
        while (input.size() < stretch) input.insert(input.end(), pattern.begin(), pattern.end());
        input.resize(stretch);
    }
    if (lastInputs && input.size() > 65535) input.resize(65535);

    const TEncodeRun plain = Encode(input, 0, 0);
    FUZZ_CHECK(!plain.Overflow && plain.DoneSize == static_cast<int>(plain.Stream.size()));
    const TEncodeRun e = Encode(input, lastInputs ? LastInputStart : 0, streamStart);
    const bool fits = plain.Stream.size() <= static_cast<std::size_t>(INT_MAX - streamStart);
    FUZZ_CHECK(e.Overflow == !fits);
    if (fits) {
        FUZZ_CHECK(e.Stream == plain.Stream);
        FUZZ_CHECK(e.DoneSize == streamStart + static_cast<int>(plain.Stream.size()));
        const testsupport::TDecodeRun back = DecodeAtTheEnd(e.Stream, static_cast<int>(input.size()));
        FUZZ_CHECK(!back.IsError && back.Out == input);
    } else {
        FUZZ_CHECK(e.Stream.size() < plain.Stream.size());
        FUZZ_CHECK(std::equal(e.Stream.begin(), e.Stream.end(), plain.Stream.begin()));
        FUZZ_CHECK(e.DoneSize >= streamStart + static_cast<int>(e.Stream.size()));
    }

    // The same bytes as a hostile stream: no more than left bytes, no crash.
    DecodeAtTheEnd(Bytes(data + 4, data + size), 1 + data[3] * 64);
    return 0;
}
