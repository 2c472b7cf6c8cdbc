// The parallel encoder's pieces. The parse is a chain of token starts, each
// token a function of the input and its position alone, so a segment's chain
// can be found from the segment's start on its own thread. Joining the
// segments in order, the true chain enters a segment at its frontier; where
// the segment's own chain also passes through that position, the rest of it
// is the true chain, else tokens are found from the frontier (the fix-up)
// until the two meet. Then each segment writes its tokens, flag words
// placed by their index in the whole stream, into its own stretch of the
// output.
#pragma once

#include <cstdint>

#include "vopack/StreamFormat.h"
#include "vopack/internal/parallel/OstrelParallelTokenRun.h"
#include "vopack/internal/search/OstrelSearch.h"

namespace ostrel::parallel {

// The input of one round: position p lies at Data + (p - First), for the
// positions the round may touch; Size is the whole input's size.
struct TInputView {
    const unsigned char* Data;
    int First;
    int Size;
    const unsigned char* At(int pos) const { return Data + (pos - First); }
};

// A match finder that parses stretches of one input in increasing order,
// entering the window before each stretch that does not follow on the last.
class TParser {
public:
    explicit TParser(ostrel::TSearchTables& tables) : FTables(tables) {}
    // Tokens from pos while their start lies before until; each goes to emit
    // (TMatch, length 0 a literal, and its first input byte). Returns the
    // position after the last one.
    // pos may not lie before Entered().
    template <typename TEmit>
    int Run(const TInputView& in, int pos, int until, TEmit&& emit);
    // Where the last stretch ended: its chain goes on from there.
    int Entered() const { return FEntered; }

private:
    void WarmUp(const TInputView& in, int pos);
    ostrel::TSearchTables& FTables;
    int FEntered = 0;  // every position before it that a window can reach is entered, once
};

struct TSegment {
    // Set by the round: token starts in [Start, End); Tokens has room for a
    // segment's tokens.
    int Start = 0;
    int End = 0;
    TTokenRun Tokens;
    // The parse: Tokens from First (Start, or where the same thread's chain
    // of the segment before entered this one), ending at Finish.
    int First = 0;
    int Finish = 0;
    // The join: the stream takes the join's fix-up tokens, then the
    // tokens from Accept on (input position AcceptStart, byte AcceptByte of
    // Tokens); the segment's first token is token FirstToken of the stream
    // and its bytes, OutBytes of them, flag words included, start at OutAt
    // in the round's output.
    int Accept = 0;
    int AcceptStart = 0;
    std::int64_t AcceptByte = 0;
    std::int64_t FirstToken = 0;
    std::int64_t OutAt = 0;
    std::int64_t OutBytes = 0;
    // The writer: flag bits of its tokens in the group opened before it, and
    // where the last group it opened has its flag word (-1: none).
    std::uint32_t LeadBits = 0;
    std::int64_t LastSlot = -1;
};

// Room for the tokens of a segment of n input bytes: each starts at its own
// byte, and no token has more bytes than it covers but the last.
constexpr int SegmentTokensMax(int n) { return n; }
constexpr int SegmentBytesMax(int n) { return n + MaxTokenSize; }

// Finds the segment's chain from its start, or from where the parser's last
// chain entered it. Segments go to a parser in increasing order.
void ParseSegment(TParser& parser, const TInputView& in, TSegment& seg);

// The serial join, segment after segment over every round.
class TJoin {
public:
    // fixup has room for a segment's tokens.
    TJoin(ostrel::TSearchTables& tables, const TTokenRun& fixup) : FParser(tables), FFixup(fixup) {}
    // Decides what seg contributes and where (OutAt from out on), finding
    // the tokens before the chains meet into Fixup(), and returns the
    // offset after its bytes. Each segment is to be written before the next
    // is joined.
    std::int64_t Join(const TInputView& in, TSegment& seg, std::int64_t out);
    const TTokenRun& Fixup() const { return FFixup; }
    int Frontier() const { return FFrontier; }
    std::int64_t Tokens() const { return FTokens; }

private:
    TParser FParser;
    TTokenRun FFixup;
    int FFrontier = 0;  // where the true chain's next token starts
    std::int64_t FTokens = 0;  // tokens of the stream so far
};

// The join of a segment parsed on its own, from its start to its end: the
// stream takes its tokens whole after the tokens before it (streamTokens,
// moved on past them). Returns the offset after its bytes, as Join does.
std::int64_t TakeWhole(TSegment& seg, std::int64_t& streamTokens, std::int64_t out);

// Writes seg's tokens (the fix-up tokens its join found, then its own from
// Accept) and the flag words of the groups they open at out + seg.OutAt,
// and nothing outside its OutBytes bytes.
void WriteSegment(TSegment& seg, const TTokenRun& fixup, unsigned char* out);

// Flag words opened before the first group start: the tokens' bits that the
// writer of each segment handed back go into the group open before it. slot
// is the offset of the flag word of the group open before the first segment
// (-1: none); returns that of the group open after the last.
std::int64_t PatchFlags(TSegment* segs, int count, unsigned char* out, std::int64_t slot);

// Flag words a stretch of count tokens opens when its first is token first
// of the stream.
constexpr std::int64_t GroupsOpened(std::int64_t first, std::int64_t count) {
    return (first + count + TokensPerGroup - 1) / TokensPerGroup - (first + TokensPerGroup - 1) / TokensPerGroup;
}

namespace detail {

template <bool Steady, typename TEmit>
VOPACK_ALWAYS_INLINE int Step(ostrel::TSearchTables& tables, const unsigned char* at, int pos, int size, TEmit& emit) {
    return FindMatchAndEnter<Steady>(tables, at, pos, size, 0, [&](TMatch m) {
        emit(m, at);
        EnterMatchRest<Steady>(tables, at, pos, m.Length, size);
        return m.Length + (m.Length == 0);
    });
}

}  // namespace detail

template <typename TEmit>
int TParser::Run(const TInputView& in, int pos, int until, TEmit&& emit) {
    WarmUp(in, pos);
    const int size = in.Size;
    const int steadyLast = size - SteadyTail;
    const unsigned char* at = in.At(pos);
    while (pos < until) {
        const int taken = pos >= WindowSize && pos <= steadyLast ? detail::Step<true>(FTables, at, pos, size, emit)
                                                                 : detail::Step<false>(FTables, at, pos, size, emit);
        at += taken;
        pos += taken;
    }
    FEntered = pos;
    return pos;
}

}  // namespace ostrel::parallel
