#include "vopack/internal/parallel/OstrelParallelSegments.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "vopack/internal/Bits.h"

namespace ostrel::parallel {
void TParser::WarmUp(const TInputView& in, int pos) {
    if (pos <= FEntered) return;  // the stretch follows on the last one
    const int from = std::max(pos - WindowSize, FEntered);
    InsertPositions(FTables, in.At(from), from, pos - from, in.Size);
}

void ParseSegment(TParser& parser, const TInputView& in, TSegment& seg) {
    TTokenRun& tokens = seg.Tokens;
    tokens.Clear();
    // A chain that ran into the segment is as good as one from its start.
    seg.First = std::max(seg.Start, std::min(parser.Entered(), seg.End));
    seg.Finish = seg.First < seg.End ? parser.Run(in, seg.First, seg.End,
                                                  [&](TMatch m, const unsigned char* at) { tokens.Append(m, at); })
                                     : seg.First;
}

std::int64_t TJoin::Join(const TInputView& in, TSegment& seg, std::int64_t out) {
    const TTokenRun& tokens = seg.Tokens;
    FFixup.Clear();
    seg.Accept = tokens.Count;
    seg.AcceptStart = seg.Finish;
    seg.AcceptByte = tokens.ByteCount;
    // Walk the segment's chain (token j at p, its bytes at byte) and the
    // true chain (the frontier) side by side until they stand on the same
    // position.
    int j = 0;
    int p = seg.First;
    std::int64_t byte = 0;
    while (FFrontier < seg.End) {
        while (j < tokens.Count && p < FFrontier) {
            p += tokens.Span(j, byte);
            byte += tokens.Size(j++);
        }
        if (j < tokens.Count && p == FFrontier) {
            seg.Accept = j;
            seg.AcceptStart = p;
            seg.AcceptByte = byte;
            FFrontier = seg.Finish;
            break;
        }
        // The segment's chain stepped over the frontier: one true token.
        FFrontier =
            FParser.Run(in, FFrontier, FFrontier + 1, [&](TMatch m, const unsigned char* at) { FFixup.Append(m, at); });
    }
    const std::int64_t count = FFixup.Count + (tokens.Count - seg.Accept);
    const std::int64_t bytes = FFixup.ByteCount + (tokens.ByteCount - seg.AcceptByte);
    seg.FirstToken = FTokens;
    seg.OutAt = out;
    seg.OutBytes = bytes + FlagWordSize * GroupsOpened(FTokens, count);
    FTokens += count;
    return out + seg.OutBytes;
}

std::int64_t TakeWhole(TSegment& seg, std::int64_t& streamTokens, std::int64_t out) {
    const TTokenRun& tokens = seg.Tokens;
    seg.Accept = 0;
    seg.AcceptStart = seg.Start;
    seg.AcceptByte = 0;
    seg.FirstToken = streamTokens;
    seg.OutAt = out;
    seg.OutBytes = tokens.ByteCount + FlagWordSize * GroupsOpened(streamTokens, tokens.Count);
    streamTokens += tokens.Count;
    return out + seg.OutBytes;
}

namespace {

// Puts tokens down a group at a time, opening a group's flag word before
// every 32nd token of the stream.
class TSegmentWriter {
public:
    TSegmentWriter(TSegment& seg, unsigned char* out)
        : FSeg(seg), FBase(out), FOut(out + seg.OutAt), FToken(seg.FirstToken) {}

    // Tokens from, from + 1, ... of run, the first at byte.
    void Put(const TTokenRun& run, int from, std::int64_t byte) {
        for (int i = from; i < run.Count;) {
            const auto phase = static_cast<unsigned>(FToken & (TokensPerGroup - 1));
            if (phase == 0) Open();
            const int k = std::min(TokensPerGroup - static_cast<int>(phase), run.Count - i);
            const std::uint32_t keep = k == 32 ? 0xFFFFFFFFu : (std::uint32_t{1} << k) - 1;
            *FBits |= ReverseBits32(TTokenRun::Bits32(run.Match, i) & keep) >> phase;
            const std::int64_t n = k + std::popcount(TTokenRun::Bits32(run.SizeLow, i) & keep) +
                                   2 * std::popcount(TTokenRun::Bits32(run.SizeHigh, i) & keep);
            std::memcpy(FOut, run.Bytes + byte, static_cast<std::size_t>(n));
            FOut += n;
            byte += n;
            i += k;
            FToken += k;
        }
    }

    void Finish() {
        Close();
        FSeg.LeadBits = FLead;
        FSeg.LastSlot = FSlot != nullptr ? FSlot - FBase : -1;
    }

private:
    void Open() {
        Close();
        FSlot = FOut;
        FOut += FlagWordSize;
        FGroup = 0;
        FBits = &FGroup;
    }
    void Close() {
        if (FSlot != nullptr) vopack::internal::StoreLE32(FSlot, FGroup);
    }

    TSegment& FSeg;
    unsigned char* FBase;
    unsigned char* FOut;
    std::int64_t FToken;
    unsigned char* FSlot = nullptr;
    std::uint32_t FLead = 0;  // bits of the tokens before the first group it opens
    std::uint32_t FGroup = 0;  // bits of the group it opened last
    std::uint32_t* FBits = &FLead;
};

}  // namespace

void WriteSegment(TSegment& seg, const TTokenRun& fixup, unsigned char* out) {
    TSegmentWriter writer(seg, out);
    writer.Put(fixup, 0, 0);
    writer.Put(seg.Tokens, seg.Accept, seg.AcceptByte);
    writer.Finish();
}

std::int64_t PatchFlags(TSegment* segs, int count, unsigned char* out, std::int64_t slot) {
    for (int i = 0; i < count; ++i) {
        const TSegment& seg = segs[i];
        if (seg.LeadBits != 0) {
            unsigned char* at = out + slot;
            vopack::internal::StoreLE32(at, vopack::internal::LoadLE32(at) | seg.LeadBits);
        }
        if (seg.LastSlot >= 0) slot = seg.LastSlot;
    }
    return slot;
}

}  // namespace ostrel::parallel
