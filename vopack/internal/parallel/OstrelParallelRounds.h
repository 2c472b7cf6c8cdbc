// The parallel encoder's driver: the input goes by in rounds of two segments
// per thread. Each round's input window is loaded and its segments parsed by
// whichever thread is free; once all are taken the next round is loaded into
// the other window and handed out, and the calling thread joins the round's
// segments in order, writes each, completes the flag words that span
// segments and hands the finished groups to the sink, keeping the open one
// for the next round.
#pragma once

#include "vopack/OstrelParallel.h"

namespace ostrel::parallel {

// Runs the rounds on threads threads (2 or more), each parsing segments of
// segmentSize bytes (at least MinSegmentSize, so that a window never
// reaches back into a segment its thread parsed before, the one just before
// aside, whose chain it goes on with), with the results of
// OstrelEncodeParallel, but oprNoMemory whenever the buffers or a thread
// cannot be had: then nothing was read or sunk. Tests use small segments.
inline constexpr int MinSegmentSize = 16 * 1024;
TOstrelParallelResult RunRounds(int size, int threads, int segmentSize, const TOstrelSource& source,
                                const TOstrelSink& sink);

// The same at a level. For olFast and olBest the segments are the stream's
// blocks (segmentSize bytes each, OstrelLevelBlockSize in the library), so
// the stream depends on segmentSize but not on threads, which may be 1.
TOstrelParallelResult RunLevelRounds(int size, int threads, int segmentSize, TOstrelLevel level,
                                     const TOstrelSource& source, const TOstrelSink& sink);

}  // namespace ostrel::parallel
