// A run of tokens as the parallel encoder's threads find them: their stream
// bytes back to back, without flag words, and three bit planes (bit i for
// token i): whether it is a match, and its size in bytes less one. Where the
// groups of 32 tokens fall is known only once the segments are joined; from
// the planes a group's flag word and byte count are a few word operations,
// so the tokens can then be moved a group at a time.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

#include "vopack/internal/search/OstrelSearch.h"
#include "vopack/internal/search/OstrelTokenWrite.h"

namespace ostrel::parallel {

using vopack::internal::ReverseBits32;

struct TTokenRun {
    // Storage for runs of up to maxTokens tokens whose bytes add up to no
    // more than maxBytes.
    static constexpr std::size_t BytesNeeded(int maxBytes) { return static_cast<std::size_t>(maxBytes) + MaxTokenSize; }
    static constexpr std::size_t WordsNeeded(int maxTokens) { return static_cast<std::size_t>(maxTokens) / 64 + 2; }

    unsigned char* Bytes = nullptr;
    std::uint64_t* Match = nullptr;  // the three planes, Words words each
    std::uint64_t* SizeLow = nullptr;
    std::uint64_t* SizeHigh = nullptr;
    std::size_t Words = 0;
    int Count = 0;
    std::int64_t ByteCount = 0;

    void Clear() {
        std::memset(Match, 0, 3 * Words * sizeof(std::uint64_t));
        Count = 0;
        ByteCount = 0;
    }

    // The token found at input byte at.
    VOPACK_ALWAYS_INLINE void Append(TMatch m, const unsigned char* at) {
        const int i = Count++;
        if (m.Length == 0) {
            Bytes[ByteCount++] = *at;
            return;
        }
        unsigned char* const p = Bytes + ByteCount;
        const auto extra = static_cast<std::uint64_t>(PutMatch(p, m.Length, m.Distance) - p - 1);
        ByteCount += static_cast<std::int64_t>(extra) + 1;
        const std::uint64_t bit = std::uint64_t{1} << (i & 63);
        const auto w = static_cast<std::size_t>(i >> 6);
        Match[w] |= bit;
        SizeLow[w] |= bit & (0 - (extra & 1));
        SizeHigh[w] |= bit & (0 - (extra >> 1));
    }

    // n literals, the input bytes from at on (their plane bits stay clear).
    VOPACK_ALWAYS_INLINE void AppendLiterals(const unsigned char* at, int n) {
        std::memcpy(Bytes + ByteCount, at, static_cast<std::size_t>(n));
        Count += n;
        ByteCount += n;
    }

    // Bits i .. i + 31 of a plane (zero past Count).
    static std::uint32_t Bits32(const std::uint64_t* plane, int i) {
        const auto w = static_cast<std::size_t>(i >> 6);
        const unsigned s = static_cast<unsigned>(i) & 63;
        const std::uint64_t v = s == 0 ? plane[w] : plane[w] >> s | plane[w + 1] << (64 - s);
        return static_cast<std::uint32_t>(v);
    }

    // Input bytes token i covers, its bytes starting at byte.
    int Span(int i, std::int64_t byte) const {
        if ((Match[static_cast<std::size_t>(i >> 6)] >> (i & 63) & 1) == 0) return 1;
        const unsigned char* p = Bytes + byte;
        const int lengthClass = p[0] >> 4;
        if (lengthClass < LengthClassByte) return lengthClass + 1;
        return lengthClass == LengthClassByte ? p[1] : p[1] | p[2] << 8;
    }
    // Bytes of token i.
    int Size(int i) const {
        const auto w = static_cast<std::size_t>(i >> 6);
        const unsigned s = static_cast<unsigned>(i) & 63;
        return 1 + static_cast<int>(SizeLow[w] >> s & 1) + 2 * static_cast<int>(SizeHigh[w] >> s & 1);
    }
};

}  // namespace ostrel::parallel
