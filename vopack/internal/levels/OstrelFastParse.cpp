// The fast parse. Each position looks at most at two candidates: the two
// latest positions whose next three bytes hashed alike. The latest is taken
// when it holds the three bytes, the one before only when both do and it
// gives the longer match. Every position the scan passes is entered, and
// so are the first positions inside each match (where most of the matches
// a greedy parse would otherwise miss begin); a match is grown back over
// the literals before it, and literals go down in runs.
//
// The window is small (1,535 bytes), so a small table keeps nearly every
// live position. It is cleared and refilled from the window before the
// block on every call: a block's tokens depend on the input and its bounds
// alone.
//
// On self-similar input (a Fibonacci word, the Thue-Morse sequence, runs
// of a few repeating bytes) the latest positions of every three bytes are
// all near and their matches short, while the longest lie far back: the
// stream came out up to 44 times the exact level's. So the first 2 KiB of
// every block of 2 KiB or more are parsed both ways, fast and greedily with
// the exact level's search, and when the fast tokens there take more than
// 1.5 times the bits, the whole block is parsed greedily instead.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

#include "vopack/internal/levels/OstrelLevelParse.h"

namespace ostrel::levels {
namespace {

using vopack::internal::LoadLE32;
using vopack::internal::LoadLE64;

constexpr int HashBits = 13;
constexpr int MinMatch = 3;  // a 3-byte match pays at any distance
// Positions of a match entered after its first: more finds longer matches
// in source text (entering all of them gives 2 to 3 per cent less stream
// there) at a cost per match that the short matches of this format make
// dear.
constexpr int EnteredInMatch = 16;
// Literal runs are copied 16 bytes a step where the block has room.
constexpr int CopyStep = 16;
// How far a match is grown back over the literals before it, in one step.
constexpr int GrowBackMax = 8;
// The stretch at the start of a block that both parses weigh.
constexpr int SampleSize = 2048;

// Hash of the three low bytes of v (the fourth, which may lie past the
// block, is shifted out first).
inline unsigned Hash3(std::uint32_t v) { return ((v << 8) * 2654435761u) >> (32 - HashBits); }

// Whether a distance read from the table lies in the window. Every value
// in the table is a position already entered (so at most i back) or the
// fill value, which reads as 2,048 or more back until i passes 63,488 and
// at most 1,535 back only where that is no farther back than i: a distance
// that passes this test never reaches before position 0.
inline bool InWindow(unsigned back) { return back - 1 < static_cast<unsigned>(WindowSize); }

// Whether the candidate back bytes before at (in the window or not) holds
// the three bytes of quad. Out of the window it probes at itself, so the
// two questions are one branch.
inline bool Holds3(const unsigned char* at, unsigned back, bool inWindow, std::uint32_t quad) {
    return inWindow & (((LoadLE32(at - (inWindow ? back : 0)) ^ quad) & 0xFFFFFF) == 0);
}

// Appends n literals from at, CopyStep bytes a step: it may write up to
// CopyStep - 1 bytes past them, and read as far past at + n.
VOPACK_ALWAYS_INLINE void AppendLiteralsWide(parallel::TTokenRun& tokens, const unsigned char* at, int n) {
    unsigned char* const out = tokens.Bytes + tokens.ByteCount;
    for (int k = 0; k < n; k += CopyStep) std::memcpy(out + k, at + k, CopyStep);
    tokens.Count += n;
    tokens.ByteCount += n;
}

// Appends a match of any length at distance: tokens of MaxMatchLength
// bytes, the last of MinMatch or more, so each pays at any distance.
VOPACK_ALWAYS_INLINE void AppendMatch(parallel::TTokenRun& tokens, const unsigned char* at, int length, int distance) {
    while (length > MaxMatchLength) {
        const int piece = std::min(MaxMatchLength, length - MinMatch);
        tokens.Append(TMatch{piece, distance}, at);
        at += piece;
        length -= piece;
    }
    tokens.Append(TMatch{length, distance}, at);
}

// Stream bits of tokens tokens of bytes bytes (a flag bit each).
inline std::int64_t StreamBits(std::int64_t bytes, std::int64_t tokens) { return 8 * bytes + tokens; }

class TFastParser final : public TBlockParser {
public:
    bool Allocated(int blockSize) {
        FGreedy = MakeGreedyParser(blockSize);
        FSampleBytes.reset(new (std::nothrow) unsigned char[parallel::TTokenRun::BytesNeeded(SampleSize)]);
        const std::size_t words = parallel::TTokenRun::WordsNeeded(SampleSize);
        FSamplePlanes.reset(new (std::nothrow) std::uint64_t[3 * words]);
        if (!FGreedy || !FSampleBytes || !FSamplePlanes) return false;
        FSample.Bytes = FSampleBytes.get();
        FSample.Match = FSamplePlanes.get();
        FSample.SizeLow = FSample.Match + words;
        FSample.SizeHigh = FSample.SizeLow + words;
        FSample.Words = words;
        return true;
    }

    void Parse(const parallel::TInputView& in, int start, int end, parallel::TTokenRun& tokens) override {
        if (end - start < SampleSize) {
            ParseFast(in, start, end, tokens);
            return;
        }
        const int sampleEnd = start + SampleSize;
        ParseFast(in, start, sampleEnd, FSample);
        const std::int64_t fastBits = StreamBits(FSample.ByteCount, FSample.Count);
        FGreedy->Parse(in, start, sampleEnd, FSample);
        if (2 * fastBits > 3 * StreamBits(FSample.ByteCount, FSample.Count))
            FGreedy->Parse(in, start, end, tokens);
        else
            ParseFast(in, start, end, tokens);
    }

private:
    void ParseFast(const parallel::TInputView& in, int start, int end, parallel::TTokenRun& tokens);

    // By hash: the low 16 bits of the latest position entered (counted
    // from the window's first byte) in the low half, of the one before in
    // the high half. A position 65,536 or more back reads as a nearer one:
    // its bytes are compared before it is taken, so that costs a probe only.
    std::uint32_t FSlots[1 << HashBits] = {};
    std::unique_ptr<TBlockParser> FGreedy;
    parallel::TTokenRun FSample;  // the tokens of a block's first stretch, either way
    std::unique_ptr<unsigned char[]> FSampleBytes;
    std::unique_ptr<std::uint64_t[]> FSamplePlanes;
};

void TFastParser::ParseFast(const parallel::TInputView& in, int start, int end, parallel::TTokenRun& tokens) {
    tokens.Clear();
    // Local positions: 0 is the window's first byte, n the block's end.
    const int windowStart = std::max(0, start - WindowSize);
    const unsigned char* const data = in.At(windowStart);
    const int n = end - windowStart;
    const int last = n - MinMatch;  // the last position whose three bytes lie in the block
    // A literal run ending there or before is copied wide: it reads only
    // inside the block, and since no token has more bytes than it covers,
    // what it writes past its own bytes still lies within the block's size.
    const int wideLast = n - CopyStep;
    int i = start - windowStart;

    constexpr std::uint32_t Far = 0xF800;  // 2,048 before position 0
    std::fill(std::begin(FSlots), std::end(FSlots), Far << 16 | Far);
    const auto enter = [&](int q) {
        std::uint32_t& slot = FSlots[Hash3(LoadLE32(data + q))];
        slot = slot << 16 | (static_cast<std::uint32_t>(q) & 0xFFFF);
    };
    for (int q = 0, warmEnd = std::min(i, last + 1); q < warmEnd; ++q) enter(q);

    int literals = i;  // first position of the pending literal run
    while (i <= last) {
        const unsigned char* const at = data + i;
        const std::uint32_t quad = LoadLE32(at);
        std::uint32_t& slot = FSlots[Hash3(quad)];
        const std::uint32_t was = slot;
        slot = was << 16 | (static_cast<std::uint32_t>(i) & 0xFFFF);
        const unsigned back1 = (static_cast<unsigned>(i) - was) & 0xFFFF;
        if (!Holds3(at, back1, InWindow(back1), quad)) {
            ++i;
            continue;
        }
        // Matched as far as the bytes agree, and written as several tokens
        // when longer than a token can be.
        const int maxLength = n - i;
        int distance = static_cast<int>(back1);
        int length = MinMatch + detail::MatchLength(at + MinMatch, at + MinMatch - distance, maxLength - MinMatch);
        const unsigned back2 = (static_cast<unsigned>(i) - (was >> 16)) & 0xFFFF;
        if (Holds3(at, back2, InWindow(back2) & (back2 > back1), quad) && length < maxLength) {
            const int other = static_cast<int>(back2);
            const int otherLength =
                MinMatch + detail::MatchLength(at + MinMatch, at + MinMatch - other, maxLength - MinMatch);
            distance = otherLength > length ? other : distance;
            length = std::max(length, otherLength);
        }
        // Grown back over the pending literals (up to eight bytes, no
        // branch on the bytes): a miss of the hash one byte earlier.
        int first = i;
        if (first >= distance + GrowBackMax) {
            const std::uint64_t x =
                LoadLE64(data + first - GrowBackMax) ^ LoadLE64(data + first - GrowBackMax - distance);
            const int same = x == 0 ? GrowBackMax : std::countl_zero(x) >> 3;
            const int grow = std::min(same, first - literals);
            first -= grow;
            length += grow;
        }
        if (first <= wideLast)
            AppendLiteralsWide(tokens, data + literals, first - literals);
        else
            tokens.AppendLiterals(data + literals, first - literals);
        AppendMatch(tokens, data + first, length, distance);
        const int enterEnd = std::min({i + 1 + EnteredInMatch, first + length, last + 1});
        for (int q = i + 1; q < enterEnd; ++q) enter(q);
        i = first + length;
        literals = i;
    }
    tokens.AppendLiterals(data + literals, n - literals);
}

}  // namespace

std::unique_ptr<TBlockParser> MakeFastParser(int blockSize) {
    std::unique_ptr<TFastParser> parser(new (std::nothrow) TFastParser);
    if (!parser || !parser->Allocated(blockSize)) return nullptr;
    return parser;
}

}  // namespace ostrel::levels
