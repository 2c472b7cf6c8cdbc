#include "vopack/internal/levels/OstrelBestParse.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <new>

#include "vopack/internal/search/OstrelSearch.h"

namespace ostrel::levels {
namespace {

using parallel::TInputView;
using parallel::TTokenRun;

// Stream bits of a token: its bytes and its flag bit.
constexpr std::uint32_t LiteralBits = 9;
constexpr std::uint32_t MatchBits(int length, bool far) {
    return 9 + 8 * static_cast<std::uint32_t>(LengthExtraBytes(length) + (far ? 1 : 0));
}
constexpr std::uint32_t Unreached = std::numeric_limits<std::uint32_t>::max();

template <typename T>
std::unique_ptr<T[]> Allocate(int n) {
    return std::unique_ptr<T[]>(new (std::nothrow) T[static_cast<std::size_t>(n)]);
}

class TBestParser final : public TBlockParser {
public:
    TBestParser(int blockSize, TBestEffort effort) : FBlockSize(blockSize), FEffort(effort) {}

    bool Allocated() {
        FTables.reset(new (std::nothrow) TSearchTables);
        FCost = Allocate<std::uint32_t>(FBlockSize + 1);
        FLength = Allocate<std::uint16_t>(FBlockSize + 1);
        FDistance = Allocate<std::uint16_t>(FBlockSize + 1);
        FNearLength = Allocate<std::uint16_t>(FBlockSize);
        FNearDistance = Allocate<std::uint8_t>(FBlockSize);
        return FTables && FCost && FLength && FDistance && FNearLength && FNearDistance;
    }

    void Parse(const TInputView& in, int start, int end, TTokenRun& tokens) override {
        tokens.Clear();
        const int n = end - start;
        if (n <= 0) return;
        FindNearMatches(in, start, n);
        FindCheapestArrivals(in, start, end);
        Emit(in, start, n, tokens);
    }

private:
    // The longest match at distance 1..10 of every position of the block,
    // from its end backwards: a match at distance d that starts one
    // position later is one byte shorter.
    void FindNearMatches(const TInputView& in, int start, int n) {
        int run[ShortDistanceMax + 1] = {};
        for (int k = n - 1; k >= 0; --k) {
            const int pos = start + k;
            const unsigned char* at = in.At(pos);
            const int reach = std::min(pos, ShortDistanceMax);
            int best = 0;
            int bestDistance = 0;
            for (int d = 1; d <= ShortDistanceMax; ++d) {
                const int r = d <= reach && at[0] == at[-d] ? std::min(run[d] + 1, MaxMatchLength) : 0;
                run[d] = r;
                if (r > best) {
                    best = r;
                    bestDistance = d;
                }
            }
            FNearLength[k] = static_cast<std::uint16_t>(best);
            FNearDistance[k] = static_cast<std::uint8_t>(bestDistance);
        }
    }

    // Offers the token (length, distance) from block offset k, whose own
    // cheapest arrival costs base.
    void Relax(int k, std::uint32_t base, int length, int distance, bool far) {
        const std::uint32_t cost = base + (length == 1 && distance == 0 ? LiteralBits : MatchBits(length, far));
        const int to = k + length;
        if (cost < FCost[to]) {
            FCost[to] = cost;
            FLength[to] = static_cast<std::uint16_t>(length);
            FDistance[to] = static_cast<std::uint16_t>(distance);
        }
    }

    // Lengths from .. to at one distance: each up to the effort's limit, then
    // the longest of each length class.
    void RelaxLengths(int k, std::uint32_t base, int from, int to, int distance, bool far) {
        const int every = std::min(to, FEffort.AllLengthsUpTo);
        for (int length = from; length <= every; ++length) Relax(k, base, length, distance, far);
        for (const int length : {ShortLengthMax, ByteLengthMax})
            if (length > every && length >= from && length < to) Relax(k, base, length, distance, far);
        if (to > every && to >= from) Relax(k, base, to, distance, far);
    }

    // The forward shortest path: FCost[k] the fewest bits that reach block
    // offset k, FLength / FDistance the last token of that path.
    void FindCheapestArrivals(const TInputView& in, int start, int end) {
        const int n = end - start;
        std::fill(FCost.get(), FCost.get() + n + 1, Unreached);
        FCost[0] = 0;
        FLength[0] = 0;
        FDistance[0] = 0;
        // The block's bounds alone decide its matches: the tables start empty
        // and take the window before the block, and no search looks at end or
        // past it.
        TSearchTables& tables = *FTables;
        ResetSearch(tables);
        const int from = std::max(0, start - WindowSize);
        InsertPositions(tables, in.At(from), from, start - from, end);
        // The whole window is searched where the greedy parse of the block
        // starts a token (so that parse is among those weighed, and the
        // result is never longer than it), elsewhere only the nearest
        // candidates, beside the match one position before, one byte shorter.
        int greedyNext = 0;
        TMatch carried{0, 0};
        for (int k = 0; k < n;) {
            const int pos = start + k;
            const unsigned char* at = in.At(pos);
            TMatch longest;
            if (k >= greedyNext) {
                longest = FindMatchAndEnter(tables, at, pos, end);
                greedyNext = k + std::max(longest.Length, 1);
            } else {
                longest = FindMatchAndEnterBounded(tables, at, pos, end, FEffort.ChainRounds);
            }
            if (carried.Length > longest.Length) longest = carried;
            carried = longest.Length >= 3 ? TMatch{longest.Length - 1, longest.Distance} : TMatch{0, 0};
            const int nearLength = FNearLength[k];
            const std::uint32_t base = FCost[k];
            Relax(k, base, 1, 0, false);
            if (std::max(nearLength, longest.Length) >= FEffort.TakeOutright) {
                // Taken as it is: the positions it covers are entered, not parsed.
                const bool far = longest.Length > nearLength;
                const int length = far ? longest.Length : nearLength;
                Relax(k, base, length, far ? longest.Distance : FNearDistance[k], far);
                EnterMatchRest(tables, at, pos, length, end);
                k += length;
                carried = TMatch{0, 0};
                continue;
            }
            if (nearLength >= 2) RelaxLengths(k, base, 2, nearLength, FNearDistance[k], false);
            // Beyond the near match's length only the farther one reaches
            // (one byte at a far distance is never a token).
            if (longest.Length > nearLength)
                RelaxLengths(k, base, std::max(nearLength + 1, 2), longest.Length, longest.Distance, true);
            ++k;
        }
    }

    // Walks the cheapest path back from the block's end, turning each
    // arrival into the token that leaves its start, then appends them.
    void Emit(const TInputView& in, int start, int n, TTokenRun& tokens) {
        int k = n;
        int length = FLength[k];
        int distance = FDistance[k];
        while (k > 0) {
            const int s = k - length;
            const int nextLength = FLength[s];
            const int nextDistance = FDistance[s];
            FLength[s] = static_cast<std::uint16_t>(length);
            FDistance[s] = static_cast<std::uint16_t>(distance);
            k = s;
            length = nextLength;
            distance = nextDistance;
        }
        int literals = 0;  // waiting to go in one run
        for (k = 0; k < n; k += FLength[k]) {
            if (FDistance[k] == 0) {
                ++literals;
                continue;
            }
            if (literals != 0) tokens.AppendLiterals(in.At(start + k - literals), literals);
            literals = 0;
            tokens.Append(TMatch{FLength[k], FDistance[k]}, in.At(start + k));
        }
        if (literals != 0) tokens.AppendLiterals(in.At(start + n - literals), literals);
    }

    int FBlockSize;
    TBestEffort FEffort;
    std::unique_ptr<TSearchTables> FTables;
    std::unique_ptr<std::uint32_t[]> FCost;  // by block offset, 0..n
    std::unique_ptr<std::uint16_t[]> FLength;
    std::unique_ptr<std::uint16_t[]> FDistance;  // 0 for a literal
    std::unique_ptr<std::uint16_t[]> FNearLength;  // by block offset, 0..n - 1
    std::unique_ptr<std::uint8_t[]> FNearDistance;
};

}  // namespace

std::unique_ptr<TBlockParser> MakeBestParser(int blockSize, TBestEffort effort) {
    std::unique_ptr<TBestParser> parser(new (std::nothrow) TBestParser(blockSize, effort));
    if (!parser || !parser->Allocated()) return nullptr;
    return parser;
}

std::unique_ptr<TBlockParser> MakeBestParser(int blockSize) { return MakeBestParser(blockSize, BestEffort); }

}  // namespace ostrel::levels
