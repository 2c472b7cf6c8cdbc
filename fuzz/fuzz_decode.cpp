// Arbitrary stream bytes after a 4-byte little-endian decoded size. The
// decoder must end with IsEnd, read only the chunks handed to it (each in a
// block of exactly its size), report no more than the decoded size, and
// either flag damage or behave exactly as the byte-at-a-time model; the
// whole-stream entry must agree with it.
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "FuzzCheck.h"
#include "tests/support/ChunkDrivers.h"
#include "tests/support/ModelDecodeCheck.h"
#include "tests/support/WholeDecodeCheck.h"
#include "vopack/OstrelDecode.h"

namespace {

// Decoded bytes kept for the comparisons; the bounds hold for all.
constexpr int Kept = 1 << 22;

// Through the chunk protocol, with chunks of exactly their size: every call
// reports 0 to 16,384 + 8,192 bytes, no more than dstSize in all, bytes are
// read only from what was loaded, and a sound stream is used up.
testsupport::TDecodeRun Decode(const unsigned char* stream, int srcSize, int dstSize) {
    TOstrelDecode dec;
    const unsigned char* area = dec.Open(dstSize, srcSize);
    FUZZ_CHECK(area != nullptr);
    const testsupport::TDecodeRun run =
        testsupport::DriveDecoder(dec, area, stream, static_cast<std::size_t>(srcSize), Kept);
    FUZZ_CHECK(std::all_of(run.Calls.begin(), run.Calls.end(),
                           [](const auto& c) { return c.Result >= 0 && c.Result <= 16384 + 8192; }));
    FUZZ_CHECK(run.Reported <= (dstSize > 0 ? dstSize : 0));
    FUZZ_CHECK(dec.SrcPos >= 0 && dec.SrcPos <= dec.InLoaded && dec.InLoaded <= (srcSize > 0 ? srcSize : 0));
    if (!run.IsError)
        FUZZ_CHECK((run.Reported == dstSize && dec.SrcPos == srcSize) || (dstSize <= 0 && run.Reported == 0));
    return run;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4) return 0;
    std::uint32_t raw = 0;
    for (int i = 0; i < 4; ++i) raw |= static_cast<std::uint32_t>(data[i]) << (8 * i);
    const int dstSize = static_cast<int>(raw);
    const int srcSize = static_cast<int>(size - 4);
    const testsupport::TDecodeRun decoded = Decode(data + 4, srcSize, dstSize);
    if (dstSize <= Kept) {
        const bool sound =
            !decoded.IsError && static_cast<long long>(decoded.Out.size()) == (dstSize > 0 ? dstSize : 0);
        FUZZ_CHECK(testsupport::WholeDecodeDisagrees(data + 4, srcSize, dstSize, sound, decoded.Out).empty());
    }
    // A stream not flagged as damaged keeps the format's bounds, so the model
    // can decode it: both must agree call by call.
    if (!decoded.IsError && dstSize > 0 && dstSize <= Kept)
        FUZZ_CHECK(testsupport::ModelDecodeDisagrees(data + 4, srcSize, dstSize).empty());
    return 0;
}
