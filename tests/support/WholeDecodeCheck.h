// The check that the whole-stream entry (OstrelDecodeWhole) judges a stream
// as the chunk protocol did, shared by the decoder tests and fuzz_decode.
#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "vopack/OstrelDecode.h"

namespace testsupport {

// Decodes the srcSize bytes at stream with OstrelDecodeWhole, the stream in
// a heap block of exactly its size and the output in one of exactly
// dstSize + OstrelWholeSlack, so that AddressSanitizer sees any access
// beyond them. sound and good are the protocol's verdict and the bytes it
// reported. Returns "" when the whole-stream entry agrees (same verdict, and
// good at the start of its output), else what differs.
inline std::string WholeDecodeDisagrees(const unsigned char* stream, int srcSize, int dstSize, bool sound,
                                        const std::vector<unsigned char>& good) {
    const std::size_t srcLen = static_cast<std::size_t>(srcSize > 0 ? srcSize : 0);
    auto src = std::make_unique<unsigned char[]>(srcLen);
    if (srcLen > 0) std::memcpy(src.get(), stream, srcLen);
    const std::size_t blockSize = static_cast<std::size_t>(dstSize > 0 ? dstSize : 0) + OstrelWholeSlack;
    auto block = std::make_unique<unsigned char[]>(blockSize);
    if (OstrelDecodeWhole(src.get(), srcSize, block.get(), dstSize) != sound)
        return sound ? "whole-stream entry refused a sound stream" : "whole-stream entry accepted a damaged stream";
    if (good.size() > blockSize || (!good.empty() && std::memcmp(good.data(), block.get(), good.size()) != 0))
        return "whole-stream bytes differ";
    return "";
}

}  // namespace testsupport
