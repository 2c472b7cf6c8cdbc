#include "vopack/internal/parallel/OstrelParallelRounds.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

#include "platform/GlobalBlock.h"
#include "vopack/StreamFormat.h"
#include "vopack/internal/levels/OstrelLevelParse.h"
#include "vopack/internal/parallel/OstrelParallelSegments.h"
#include "vopack/internal/search/OstrelSearch.h"

namespace ostrel::parallel {
namespace {

static_assert(MinSegmentSize > MaxMatchLength + WindowSize, "a thread's segments must not overlap their windows");
// Segments per thread and round: enough that the threads even out.
constexpr int SegmentsPerThread = 2;

// Bytes a token may read past the last token start of a round.
constexpr int Lookahead = MaxMatchLength + 4;
// The open group carried from one round to the next: its flag word and 31 tokens.
constexpr int CarryMax = FlagWordSize + (TokensPerGroup - 1) * MaxTokenSize;

// Parsing is handed out by tickets: the round in the high half, the next
// segment in the low half. A thread takes a segment by moving the ticket on,
// so a ticket of an earlier round can never be taken, and the calling
// thread waits only for segments another thread has taken: a worker the
// machine holds up before it takes one costs nothing, the calling thread
// does the work itself. Rounds overlap: once every segment of a round is
// taken, the next round is loaded and handed out, so no thread waits for the
// round's last segments or for the calling thread joining and writing it.
// Two sets of segments and two input windows are used in turn.
//
// The exact level's segments go on each other's chains and are joined by
// the fix-up; the other levels parse each segment on its own (a block of
// the stream, laid at fixed offsets whatever the thread count) and their
// segments are taken whole.
class TRounds {
public:
    TRounds(int size, int threads, int segmentSize, TOstrelLevel level, const TOstrelSource& source,
            const TOstrelSink& sink)
        : FSize(size),
          FThreads(threads),
          FSegmentSize(segmentSize),
          FSegmentCount(SegmentCount(size, threads, segmentSize, level)),
          FLevel(level),
          FSource(source),
          FSink(sink) {}
    ~TRounds() { StopWorkers(); }
    TRounds(const TRounds&) = delete;
    TRounds& operator=(const TRounds&) = delete;

    bool Allocate();
    // Starts the workers, as many as can be had.
    void Start();
    TOstrelParallelResult Run();

private:
    void Work(int t);
    // Hands out the parsing of a round (numbered from 1) to every thread.
    void Publish(std::uint32_t round);
    // Parses one segment of the round; false when none is left to take.
    bool ParseOne(int t, std::uint32_t round);
    // Parses segments of the round while any is left.
    void Share(int t, std::uint32_t round) {
        while (ParseOne(t, round)) {
        }
    }
    // Waits until every segment of the round is parsed, parsing segments of
    // the next one (when handed out) meanwhile.
    void AwaitParsed(std::uint32_t round, bool next);
    TSegment* SetOf(std::uint32_t round) { return FSegments.data() + (round & 1) * FSegmentCount; }
    // Sets the segments of the round starting at roundStart; returns its end.
    int Lay(std::uint32_t round, int roundStart);
    // Loads the round's window: positions from WindowSize before from up to
    // Lookahead past to, taking those the last round's window holds from it.
    bool Load(std::uint32_t round, int from, int to);
    TInputView View(std::uint32_t round) const {
        const TWindow& w = FWindows[round & 1];
        return {w.Block.As<unsigned char>(), w.First, FSize};
    }
    void StopWorkers();
    // Segments per round: two per thread, but for the block-parsing levels
    // no more than the input has blocks (the buffers follow the count).
    static int SegmentCount(int size, int threads, int segmentSize, TOstrelLevel level) {
        const int count = threads * SegmentsPerThread;
        if (level == olExact) return count;
        return static_cast<int>(
            std::clamp<std::int64_t>((std::int64_t{size} + segmentSize - 1) / segmentSize, 1, count));
    }
    // Joins and writes the round's segments after the out bytes before
    // them; returns the offset after the last.
    std::int64_t JoinRound(std::uint32_t round, std::int64_t out);

    static constexpr std::uint32_t Stop = 0xFFFFFFFFu;

    const int FSize;
    const int FThreads;
    const int FSegmentSize;
    const int FSegmentCount;  // per round
    const TOstrelLevel FLevel;
    const TOstrelSource& FSource;
    const TOstrelSink& FSink;
    std::atomic<std::uint64_t> FTicket{0};  // round << 32 | next segment
    // The published round, for the workers to wait on, and the segments of
    // it parsed, for the calling thread. A mutex and condition rather than
    // atomic waits, which not every thread library of ours wakes reliably.
    std::mutex FLock;
    std::condition_variable FChanged;
    std::uint32_t FStep = 0;
    int FDone[2] = {0, 0};  // by round & 1

    struct TWindow {
        plat::TGlobalBlock Block;  // input positions [First, To)
        int First = 0;
        int To = 0;
    };
    TWindow FWindows[2];  // by round & 1
    plat::TGlobalBlock FOut;
    std::vector<plat::TGlobalBlock> FBlocks;  // tables and records, owned
    std::vector<TParser> FParsers;  // one per thread (olExact)
    std::vector<std::unique_ptr<levels::TBlockParser>> FBlockParsers;  // one per thread (other levels)
    std::unique_ptr<TJoin> FJoin;  // olExact
    std::int64_t FTokens = 0;  // other levels: tokens of the stream so far
    std::vector<TSegment> FSegments;  // two sets of SegmentsPerThread per thread
    ostrel::TSearchTables* FJoinTables = nullptr;
    TTokenRun FFixup;  // the join's
    std::vector<std::thread> FWorkers;
};

bool TRounds::Allocate() {
    // A block-parsing level's rounds hold no more than the input, so that a
    // small input takes small buffers.
    std::int64_t roundBytes = std::int64_t{FSegmentCount} * FSegmentSize;
    if (FLevel != olExact) roundBytes = std::min<std::int64_t>(roundBytes, FSize);
    std::int64_t windowBytes = WindowSize + roundBytes + Lookahead;
    if (FLevel != olExact) windowBytes = std::min<std::int64_t>(windowBytes, FSize);
    for (TWindow& w : FWindows)
        w.Block = plat::TGlobalBlock(plat::GMEM_FIXED, static_cast<plat::SIZE_T>(windowBytes + levels::ReadSlack));
    FOut = plat::TGlobalBlock(plat::GMEM_FIXED,
                              static_cast<plat::SIZE_T>(CarryMax + MaxStreamSize(roundBytes + MaxMatchLength) + 8));
    if (!FWindows[0].Block || !FWindows[1].Block || !FOut) return false;
    const auto take = [&](std::size_t bytes) -> void* {
        FBlocks.emplace_back(plat::GMEM_FIXED, static_cast<plat::SIZE_T>(bytes));
        return FBlocks.back().Data();
    };
    FBlocks.reserve(static_cast<std::size_t>(FThreads) + 8 * static_cast<std::size_t>(FSegmentCount) + 1);
    if (FLevel != olExact) {
        const int blockSize = std::min(FSegmentSize, FSize);
        for (int t = 0; t < FThreads; ++t) {
            FBlockParsers.push_back(FLevel == olFast ? levels::MakeFastParser(blockSize)
                                                     : levels::MakeBestParser(blockSize));
            if (!FBlockParsers.back()) return false;
        }
    }
    FParsers.reserve(static_cast<std::size_t>(FThreads));
    for (int t = 0; t < FThreads && FLevel == olExact; ++t) {
        auto* tables = static_cast<ostrel::TSearchTables*>(take(sizeof(ostrel::TSearchTables)));
        if (!tables) return false;
        ResetSearch(*tables);
        FParsers.emplace_back(*tables);
    }
    // A block-parsing level's segments hold no more than the input.
    const int runSize = FLevel == olExact ? FSegmentSize : std::min(FSegmentSize, FSize);
    const std::size_t words = TTokenRun::WordsNeeded(SegmentTokensMax(runSize));
    const auto makeRun = [&](TTokenRun& run) {
        run.Bytes = static_cast<unsigned char*>(take(TTokenRun::BytesNeeded(SegmentBytesMax(runSize))));
        auto* planes = static_cast<std::uint64_t*>(take(3 * words * sizeof(std::uint64_t)));
        if (!run.Bytes || !planes) return false;
        run.Match = planes;
        run.SizeLow = planes + words;
        run.SizeHigh = planes + 2 * words;
        run.Words = words;
        return true;
    };
    FSegments.resize(2 * static_cast<std::size_t>(FSegmentCount));
    for (TSegment& seg : FSegments)
        if (!makeRun(seg.Tokens)) return false;
    if (FLevel != olExact) return true;
    if (!makeRun(FFixup)) return false;
    FJoinTables = static_cast<ostrel::TSearchTables*>(take(sizeof(ostrel::TSearchTables)));
    if (!FJoinTables) return false;
    ResetSearch(*FJoinTables);
    FJoin = std::make_unique<TJoin>(*FJoinTables, FFixup);
    return true;
}

void TRounds::Start() {
    FWorkers.reserve(static_cast<std::size_t>(FThreads - 1));
    for (int t = 1; t < FThreads; ++t) {
        try {
            FWorkers.emplace_back([this, t] { Work(t); });
        } catch (...) {
            return;  // the threads there are share the work
        }
    }
}

void TRounds::StopWorkers() {
    if (FWorkers.empty()) return;
    {
        const std::lock_guard<std::mutex> hold(FLock);
        FStep = Stop;
    }
    FChanged.notify_all();
    for (std::thread& w : FWorkers) w.join();
    FWorkers.clear();
}

void TRounds::Publish(std::uint32_t round) {
    {
        const std::lock_guard<std::mutex> hold(FLock);
        FDone[round & 1] = 0;
        FTicket.store(std::uint64_t{round} << 32);  // after everything the round reads
        FStep = round;
    }
    FChanged.notify_all();
}

bool TRounds::ParseOne(int t, std::uint32_t round) {
    const auto count = static_cast<std::uint32_t>(FSegmentCount);
    std::uint64_t ticket = FTicket.load();
    do {
        if (ticket >> 32 != round || (ticket & 0xFFFFFFFFu) >= count) return false;
    } while (!FTicket.compare_exchange_weak(ticket, ticket + 1));
    // The segment is ours: the round's state is read from here on only.
    TSegment& seg = SetOf(round)[ticket & 0xFFFFFFFFu];
    if (FLevel == olExact) {
        ParseSegment(FParsers[static_cast<std::size_t>(t)], View(round), seg);
    } else {
        FBlockParsers[static_cast<std::size_t>(t)]->Parse(View(round), seg.Start, seg.End, seg.Tokens);
        seg.First = seg.Start;
        seg.Finish = seg.End;
    }
    {
        const std::lock_guard<std::mutex> hold(FLock);
        ++FDone[round & 1];
    }
    FChanged.notify_all();
    return true;
}

void TRounds::Work(int t) {
    std::uint32_t seen = 0;
    for (;;) {
        {
            std::unique_lock<std::mutex> hold(FLock);
            FChanged.wait(hold, [&] { return FStep != seen; });
            seen = FStep;
        }
        if (seen == Stop) return;
        Share(t, seen);
    }
}

void TRounds::AwaitParsed(std::uint32_t round, bool next) {
    const auto parsed = [&] { return FDone[round & 1] == FSegmentCount; };
    for (;;) {
        {
            std::unique_lock<std::mutex> hold(FLock);
            if (parsed()) return;
            if (!next) {
                // Only segments that a worker has taken are left: wait for them.
                FChanged.wait(hold, parsed);
                return;
            }
        }
        if (!ParseOne(0, round + 1)) next = false;
    }
}

int TRounds::Lay(std::uint32_t round, int roundStart) {
    const std::int64_t left = std::int64_t{FSize} - roundStart;
    std::int64_t size = FSegmentSize;
    // The last round in even shares, so that the threads finish together;
    // not for the block-parsing levels, whose blocks make the stream.
    if (FLevel == olExact && left < std::int64_t{FSegmentCount} * FSegmentSize)
        size = std::max<std::int64_t>(MinSegmentSize, (left + FSegmentCount - 1) / FSegmentCount);
    const int roundEnd = static_cast<int>(std::min<std::int64_t>(roundStart + FSegmentCount * size, FSize));
    TSegment* const set = SetOf(round);
    for (int k = 0; k < FSegmentCount; ++k) {
        TSegment& seg = set[k];
        seg.Start = static_cast<int>(std::min<std::int64_t>(roundStart + k * size, roundEnd));
        seg.End = static_cast<int>(std::min<std::int64_t>(seg.Start + size, roundEnd));
    }
    return roundEnd;
}

bool TRounds::Load(std::uint32_t round, int from, int to) {
    TWindow& w = FWindows[round & 1];
    const TWindow& last = FWindows[(round + 1) & 1];
    w.First = std::max(0, from - WindowSize);
    w.To = static_cast<int>(std::min<std::int64_t>(std::int64_t{to} + Lookahead, FSize));
    unsigned char* const data = w.Block.As<unsigned char>();
    int loaded = w.First;
    if (round > 1 && last.To > w.First) {
        // Rounds follow on each other: the last window ends inside this one.
        loaded = last.To;
        std::memcpy(data, last.Block.As<unsigned char>() + (w.First - last.First),
                    static_cast<std::size_t>(loaded - w.First));
    }
    while (loaded < w.To) {
        const int n = std::min(ChunkSize, w.To - loaded);
        const unsigned char* chunk = FSource(loaded, n);
        if (chunk == nullptr) return false;
        std::memcpy(data + (loaded - w.First), chunk, static_cast<std::size_t>(n));
        loaded += n;
    }
    // The block parsers' reads past the input's end find zeros.
    std::memset(data + (w.To - w.First), 0, levels::ReadSlack);
    return true;
}

std::int64_t TRounds::JoinRound(std::uint32_t round, std::int64_t out) {
    TSegment* const set = SetOf(round);
    unsigned char* const base = FOut.As<unsigned char>();
    for (int k = 0; k < FSegmentCount; ++k) {
        if (FLevel == olExact) {
            out = FJoin->Join(View(round), set[k], out);
            WriteSegment(set[k], FJoin->Fixup(), base);
        } else {
            out = TakeWhole(set[k], FTokens, out);
            WriteSegment(set[k], TTokenRun{}, base);
        }
    }
    return out;
}

TOstrelParallelResult TRounds::Run() {
    unsigned char* const out = FOut.As<unsigned char>();
    std::int64_t carry = 0;  // bytes of the open group at the start of out
    std::int64_t slot = -1;  // its flag word's offset
    std::int64_t sunk = 0;
    std::uint32_t round = 1;
    int roundStart = 0;
    int roundEnd = Lay(round, roundStart);
    if (!Load(round, roundStart, roundEnd)) return oprSourceFailed;
    Publish(round);
    for (;;) {
        Share(0, round);
        // Every segment of the round is taken: the next round goes out while
        // the last ones are parsed and this one is joined and written.
        const bool last = roundEnd >= FSize;
        int nextEnd = roundEnd;
        if (!last) {
            nextEnd = Lay(round + 1, roundEnd);
            if (!Load(round + 1, roundEnd, nextEnd)) return oprSourceFailed;
            Publish(round + 1);
        }
        AwaitParsed(round, !last);
        const std::int64_t end = JoinRound(round, carry);
        if (sunk + end > INT_MAX) return oprTooLarge;
        slot = PatchFlags(SetOf(round), FSegmentCount, out, slot);

        // Hand out the closed groups; the open one waits for its last tokens.
        const std::int64_t tokens = FLevel == olExact ? FJoin->Tokens() : FTokens;
        const std::int64_t keep = !last && tokens % TokensPerGroup != 0 ? slot : end;
        if (keep > 0 && !FSink(out, static_cast<int>(keep))) return oprSinkFailed;
        sunk += keep;
        if (last) return oprDone;
        carry = end - keep;
        std::memmove(out, out + keep, static_cast<std::size_t>(carry));
        slot = carry > 0 ? 0 : -1;
        ++round;
        roundStart = roundEnd;
        roundEnd = nextEnd;
    }
}

}  // namespace

TOstrelParallelResult RunRounds(int size, int threads, int segmentSize, const TOstrelSource& source,
                                const TOstrelSink& sink) {
    if (threads < 2) return oprNoMemory;
    return RunLevelRounds(size, threads, segmentSize, olExact, source, sink);
}

TOstrelParallelResult RunLevelRounds(int size, int threads, int segmentSize, TOstrelLevel level,
                                     const TOstrelSource& source, const TOstrelSink& sink) {
    if (threads < 1 || segmentSize < MinSegmentSize) return oprNoMemory;
    std::unique_ptr<TRounds> rounds(new (std::nothrow) TRounds(size, threads, segmentSize, level, source, sink));
    if (!rounds) return oprNoMemory;
    try {
        if (!rounds->Allocate()) return oprNoMemory;
    } catch (...) {
        return oprNoMemory;
    }
    rounds->Start();
    return rounds->Run();
}

}  // namespace ostrel::parallel
