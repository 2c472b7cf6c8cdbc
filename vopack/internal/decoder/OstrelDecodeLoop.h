// The decoder's token loop, shared by the chunk protocol (TOstrelDecode) and
// the whole-stream entry (OstrelDecodeWhole): whole groups first, then groups
// with a room test per token, then careful steps only. Once past a limit the
// cursor stays past it for the rest of the run.
#pragma once

#include <algorithm>
#include <cstddef>

#include "vopack/internal/decoder/OstrelDecodeCareful.h"
#include "vopack/internal/decoder/OstrelDecodeCursor.h"
#include "vopack/internal/decoder/OstrelDecodeFast.h"

namespace ostrel::decode {

// Runs tokens from the cursor within b until stop(cursor), asked after every
// careful step, says the run is over. fastIn is the last stream offset (into
// b.InBuf) at which a fast group may start, fastOutFirst the first output
// offset (from b.Area) at which every distance stays inside the decoded
// bytes. Returns false on damage (see CarefulStep).
template <typename TStop>
bool RunTokens(TCursor& c, const TCallBounds& b, std::ptrdiff_t fastIn, std::ptrdiff_t fastOutFirst, TStop&& stop) {
    const std::ptrdiff_t fastOutLast = b.OutEnd - FastGroupOutput - 1;
    const std::ptrdiff_t fastOutTokenLast = b.OutEnd - ShortMatchMax - 1;
    enum { lmGroups, lmTokens, lmCareful } fast = lmCareful;
    TFastLimits limits{};
    if (fastIn >= 0 && fastOutTokenLast >= fastOutFirst) {
        fast = fastOutLast >= fastOutFirst ? lmGroups : lmTokens;
        limits = {b.InBuf + fastIn, b.Area + fastOutFirst, b.Area + std::max(fastOutLast, fastOutFirst),
                  b.Area + fastOutTokenLast};
    }
    for (;;) {
        if (fast == lmGroups && c.Out >= limits.OutFirst) {
            DecodeFastGroups<false>(c, limits);
            if (c.Out > limits.OutLast) fast = lmTokens;
        }
        if (fast == lmTokens && c.Out >= limits.OutFirst) {
            DecodeFastGroups<true>(c, limits);
            if (c.Out > limits.OutTokenLast) fast = lmCareful;
        }
        if (fast != lmCareful && c.In > limits.InLast) fast = lmCareful;

        if (!CarefulStep(c, b)) return false;
        if (stop(c)) return true;
    }
}

}  // namespace ostrel::decode
