/*
 * Drives an Ostrel encode from a source callback to a sink callback, either split across threads
 * or on the calling thread. The exact-level entry runs the parallel rounds only for more than one
 * thread and an input of at least OstrelParallelMinSize, and falls back to a lone TOstrelEncode
 * only when the rounds report oprNoMemory. The level entry hands olExact to that entry, and runs
 * olFast and olBest through RunLevelRounds, retrying on one thread when memory runs short.
 */
#include "vopack/OstrelParallel.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>
#include <thread>

#include "vopack/OstrelEncode.h"
#include "vopack/OstrelPump.h"
#include "vopack/internal/parallel/OstrelParallelRounds.h"

namespace {

// Pump results other than done, source failure and too large, such as a refused sink, become
// oprSinkFailed.
TOstrelParallelResult EncodeAlone(int size, const TOstrelSource& source, const TOstrelSink& sink) {
    std::unique_ptr<TOstrelEncode> encoder(new (std::nothrow) TOstrelEncode);
    const unsigned char* area = encoder ? encoder->Open(size) : nullptr;
    if (area == nullptr) return oprNoMemory;
    switch (ostrel::PumpEncode(*encoder, area, size, source, sink)) {
        case ostrel::TPumpResult::puDone: return oprDone;
        case ostrel::TPumpResult::puSourceFailed: return oprSourceFailed;
        case ostrel::TPumpResult::puTooLarge: return oprTooLarge;
        default: return oprSinkFailed;
    }
}

}  // namespace

TOstrelParallelResult OstrelEncodeParallel(int size, int threads, const TOstrelSource& source,
                                           const TOstrelSink& sink) {
    if (size < 0) return oprSourceFailed;
    if (threads <= 0) threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    // More threads than segments would idle.
    threads = std::min(threads, size / OstrelSegmentSize + 1);
    // Example: size 300,000 and 8 threads gives min(8, 300,000 / 131,072 + 1) = 3 threads, and
    // 300,000 >= 262,144 runs the rounds.
    if (threads > 1 && size >= OstrelParallelMinSize) {
        const TOstrelParallelResult result =
            ostrel::parallel::RunRounds(size, threads, OstrelSegmentSize, source, sink);
        // Every other result is final; only a memory shortage falls back to the calling thread.
        if (result != oprNoMemory) return result;
    }
    return EncodeAlone(size, source, sink);
}

TOstrelParallelResult OstrelEncodeParallel(int size, int threads, TOstrelLevel level, const TOstrelSource& source,
                                           const TOstrelSink& sink) {
    if (level == olExact) return OstrelEncodeParallel(size, threads, source, sink);
    // An unknown level value is refused as oprSourceFailed.
    if (size < 0 || (level != olFast && level != olBest)) return oprSourceFailed;
    if (threads <= 0) threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    // A thread per block at most.
    const int blocks = static_cast<int>((std::int64_t{size} + OstrelLevelBlockSize - 1) / OstrelLevelBlockSize);
    // For size 0, blocks is 0, so this still leaves one thread.
    threads = std::clamp(threads, 1, std::max(1, blocks));
    TOstrelParallelResult result = oprNoMemory;
    // With 4 threads this tries 4, then 1; after one thread fails, threads becomes 0 and
    // oprNoMemory is returned.
    for (; result == oprNoMemory && threads >= 1; threads = threads > 1 ? 1 : 0)
        result = ostrel::parallel::RunLevelRounds(size, threads, OstrelLevelBlockSize, level, source, sink);
    return result;
}
