// The check that the decoder and the byte-at-a-time model
// (tests/support/OstrelReferenceDecode.h) agree call by call, shared by the
// decoder tests and fuzz_decode.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>

#include "tests/support/OstrelReferenceDecode.h"
#include "vopack/OstrelDecode.h"

namespace testsupport {

// Decodes the srcSize bytes at stream (a conforming stream of dstSize
// decoded bytes) with the decoder and the model side by side, both handed
// the same chunks. Returns "" when they agree on NeedInput before every
// call, and after it on the result, the flags, every position, the flag
// word and the bytes reported, and the decoder ends without damage; else
// the first thing that differs.
inline std::string ModelDecodeDisagrees(const unsigned char* stream, int srcSize, int dstSize) {
    TOstrelDecode dec;
    const unsigned char* area = dec.Open(dstSize, srcSize);
    if (area == nullptr) return "the decoder does not open";
    ostreltest::TReferenceDecode ref(dstSize, srcSize);
    int fetched = 0;
    for (int call = 0; !ref.IsEnd; ++call) {
        std::string what;
        const auto compare = [&](const char* name, long long ours, long long model) {
            if (what.empty() && ours != model)
                what = "call " + std::to_string(call) + ": " + name + " " + std::to_string(ours) + ", the model's " +
                       std::to_string(model);
        };
        compare("NeedInput", dec.NeedInput, ref.NeedInput);
        if (!what.empty()) return what;
        const unsigned char* chunk = nullptr;
        if (ref.NeedInput && fetched < srcSize) {
            chunk = stream + fetched;
            fetched += std::min(16384, srcSize - fetched);
        }
        const int r = dec.Decode(chunk);
        compare("result", r, ref.Decode(chunk));
        compare("IsEnd", dec.IsEnd, ref.IsEnd);
        compare("SrcPos", dec.SrcPos, ref.SrcPos);
        compare("DstPos", dec.DstPos, ref.DstPos);
        compare("InBase", dec.InBase, ref.InBase);
        compare("InLoaded", dec.InLoaded, ref.InLoaded);
        compare("OutBase", dec.OutBase, ref.OutBase);
        compare("FlagIndex", dec.FlagIndex, ref.FlagIndex);
        compare("FlagBits", dec.FlagBits, ref.FlagBits);
        compare("FlagMask", dec.FlagMask, ref.FlagMask);
        compare("InCur", dec.InCur - dec.InBuf, static_cast<long long>(ref.InCur));
        compare("OutCur", dec.OutCur - dec.OutBuf, static_cast<long long>(ref.OutCur));
        if (what.empty() && std::memcmp(area, ref.Area(), static_cast<std::size_t>(r)) != 0)
            what = "call " + std::to_string(call) + ": the bytes reported";
        if (!what.empty()) return what;
    }
    if (!dec.IsEnd) return "the decoder has not ended with the model";
    if (dec.IsError) return "the decoder flags damage";
    return "";
}

}  // namespace testsupport
