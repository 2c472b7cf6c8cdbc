// Drivers of the stream coders' chunk protocols for the codec tests and the
// fuzzers: each chunk is handed over in a heap block of exactly its size, and
// null where the protocol asks for none, so that AddressSanitizer sees any
// read beyond the bytes handed over. Also the coders' test entries, which
// open them as if far into a long input or stream.
#pragma once

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "tests/support/Bytes.h"
#include "vopack/OstrelDecode.h"
#include "vopack/OstrelEncode.h"
#include "vopack/StreamFormat.h"

namespace testsupport {

// Opens as if far into a long input and stream (the encoder's test entry).
struct TEncoderAt : TOstrelEncode {
    using TOstrelEncode::OpenAt;
};
// Opens as if far into a long stream (the decoder's test entry).
struct TDecoderAt : TOstrelDecode {
    using TOstrelDecode::OpenAt;
};

// A copy of count bytes at from in a heap block of exactly that size.
inline std::unique_ptr<unsigned char[]> ExactBlock(const unsigned char* from, std::size_t count) {
    std::unique_ptr<unsigned char[]> block(new unsigned char[count]);
    std::memcpy(block.get(), from, count);
    return block;
}

struct TEncodeRun {
    Bytes Stream;  // the pieces, in order
    std::vector<int> Pieces;  // what each Encode call returned
    int DoneSize = -1;
    bool Ended = false;  // IsEnd was reached
    bool Overflow = false;
};

// Drives an encoder opened on input, with the output area area, as the
// callers do: chunk k on call k while it lies inside the input, then null;
// at most input.size() / 16,384 + 4 calls. A negative result is recorded in
// Pieces and adds nothing to Stream. Closes the encoder (which keeps
// DoneSize and IsOverflow). A null area gives an empty run, not Ended.
inline TEncodeRun DriveEncoder(TOstrelEncode& enc, unsigned char* area, const Bytes& input) {
    TEncodeRun run;
    if (area == nullptr) return run;
    const std::size_t size = input.size(), chunkSize = ostrel::ChunkSize;
    const std::size_t maxCalls = size / chunkSize + 4;
    for (std::size_t k = 0; !enc.IsEnd && k < maxCalls; ++k) {
        std::unique_ptr<unsigned char[]> chunk;
        if (k * chunkSize < size)
            chunk = ExactBlock(input.data() + k * chunkSize, std::min(chunkSize, size - k * chunkSize));
        const int n = enc.Encode(chunk.get());
        run.Pieces.push_back(n);
        if (n > 0) run.Stream.insert(run.Stream.end(), area, area + n);
    }
    run.Ended = enc.IsEnd;
    run.DoneSize = enc.DoneSize;
    run.Overflow = enc.IsOverflow;
    enc.Close();
    return run;
}

struct TDecodeCall {
    bool NeedBefore;  // NeedInput before the call
    int Result;
    bool NeedAfter;  // NeedInput after it
};

struct TDecodeRun {
    Bytes Out;  // the bytes reported, as far as keep allows (DriveDecoder)
    long long Reported = 0;  // all bytes reported
    std::vector<TDecodeCall> Calls;
    int Chunks = 0;  // chunks handed over
    bool IsEnd = false;
    bool IsError = false;
};

// Follows the decoder's calling contract on the size stream bytes at stream,
// the decoder opened with the output area area: the next min(16,384, rest)
// bytes when NeedInput asks for them and any are left, else null. Stops at
// IsEnd or after maxCalls calls. Out keeps the bytes of each call while the
// total reported stays within keep; a negative result is recorded in Calls
// and adds nothing. Leaves the decoder open, for its positions to be read.
// A null area gives an empty run, not IsEnd.
inline TDecodeRun DriveDecoder(TOstrelDecode& dec, const unsigned char* area, const unsigned char* stream,
                               std::size_t size, long long keep = LLONG_MAX, std::size_t maxCalls = SIZE_MAX) {
    TDecodeRun run;
    if (area == nullptr) return run;
    std::size_t fetched = 0;
    while (!dec.IsEnd && run.Calls.size() < maxCalls) {
        std::unique_ptr<unsigned char[]> chunk;
        const bool need = dec.NeedInput;
        if (need && fetched < size) {
            const std::size_t n = std::min<std::size_t>(ostrel::ChunkSize, size - fetched);
            chunk = ExactBlock(stream + fetched, n);
            fetched += n;
            ++run.Chunks;
        }
        const int r = dec.Decode(chunk.get());
        run.Calls.push_back({need, r, dec.NeedInput});
        if (r <= 0) continue;
        run.Reported += r;
        if (run.Reported <= keep) run.Out.insert(run.Out.end(), area, area + r);
    }
    run.IsEnd = dec.IsEnd;
    run.IsError = dec.IsError;
    return run;
}

inline TDecodeRun DriveDecoder(TOstrelDecode& dec, const unsigned char* area, const Bytes& stream,
                               long long keep = LLONG_MAX, std::size_t maxCalls = SIZE_MAX) {
    return DriveDecoder(dec, area, stream.data(), stream.size(), keep, maxCalls);
}

}  // namespace testsupport
