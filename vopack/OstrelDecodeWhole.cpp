#include <cstddef>

#include "vopack/OstrelDecode.h"
#include "vopack/internal/decoder/OstrelDecodeLoop.h"

using namespace ostrel;
using namespace ostrel::decode;

// The literal steps of the careful path write at most two of them past the
// cursor, matches at most CopySlack - 1 bytes past their end.
static_assert(OstrelWholeSlack >= 2 * LiteralStep && OstrelWholeSlack >= CopySlack);

bool OstrelDecodeWhole(const unsigned char* src, int srcLen, unsigned char* dst, int dstLen) {
    // Nothing to decode: sound only for an empty stream (as the protocol judges).
    if (dstLen <= 0 || srcLen < 0) return dstLen == 0 && srcLen == 0;
    // The call bounds of the protocol with the whole stream loaded and no
    // output limit: the run stops only at the decoded size or on damage.
    const TCallBounds bounds{src, srcLen, srcLen, srcLen, dst, dstLen, 0, dstLen};
    TCursor c{src, dst, 0, FirstFlagMask, 0};
    const std::ptrdiff_t fastIn = static_cast<std::ptrdiff_t>(srcLen) - FastGroupInput - LiteralOverread;
    const bool sound =
        RunTokens(c, bounds, fastIn, WindowSize, [dst, dstLen](const TCursor& at) { return at.Out - dst >= dstLen; });
    // A sound stream is used up by its last token.
    return sound && c.In - src == srcLen;
}
