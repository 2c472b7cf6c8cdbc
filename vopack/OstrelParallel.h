// OstrelEncodeParallel: the stream that TOstrelEncode gives for an input,
// byte for byte, found on several threads at once.
//
// Contract:
//   size     input bytes, 0 to 2,147,483,647 (0 gives an empty stream).
//   threads  threads to use, the calling one included; 0 or less: one per
//            processor. One thread, or an input below OstrelParallelMinSize,
//            encodes on the calling thread alone, as TOstrelEncode does.
//   source   source(offset, count) returns the count input bytes from offset
//            on, valid until the next call; offsets come in order, back to
//            back, each count 1 to 16,384. Null when they cannot be had.
//   sink     sink(data, count) takes the next count stream bytes (count >= 1)
//            and returns false to stop. Every piece but the last ends on a
//            group boundary.
// Result:
//   oprDone          the whole stream went to the sink
//   oprSourceFailed  the source returned null: the stream is incomplete
//   oprSinkFailed    the sink refused a piece
//   oprTooLarge      the stream would pass 2,147,483,647 bytes (incompressible
//                    input of about 1.91e9 bytes): the pieces taken are not
//                    a whole stream
//   oprNoMemory      not even one encoder could be had; nothing was sunk
// Where threads or the larger buffers cannot be had, it falls back to fewer
// threads or to the calling thread alone; the stream is the same.
//
// Memory is fixed, whatever the size: per thread, the match finder's tables
// (172,032 bytes), and for two rounds in flight two segments of
// OstrelSegmentSize input bytes each, with their input windows, tokens
// (about 1.4 bytes per input byte) and output: 1.63 MiB in all; the calling
// thread holds a second set of tables and a segment's worth of tokens for
// the joins. No state is shared with other encoders.
//
// An addition of this project beside the unit's own interface: its names may
// change between versions of this project.
#pragma once

#include <functional>

#include "vopack/OstrelLevel.h"
#include "vopack/VopackExport.h"

enum TOstrelParallelResult { oprDone, oprSourceFailed, oprSinkFailed, oprTooLarge, oprNoMemory };

// The threads find the tokens of segments of this many input bytes, two
// per thread and round.
inline constexpr int OstrelSegmentSize = 128 * 1024;
// Below this input size one thread is as fast: the second thread's start,
// the buffers and the joins cost more than it saves (measured on two idle
// cores: 128 KiB took 1.17 times as long on two threads as on one, 256 KiB
// 0.69 times).
inline constexpr int OstrelParallelMinSize = 256 * 1024;

using TOstrelSource = std::function<const unsigned char*(int offset, int count)>;
using TOstrelSink = std::function<bool(const unsigned char* data, int count)>;

VOPACK_API TOstrelParallelResult OstrelEncodeParallel(int size, int threads, const TOstrelSource& source,
                                                      const TOstrelSink& sink);

// The same at a level (vopack/OstrelLevel.h): olExact gives the stream
// above; olFast and olBest a stream of their own, the same whatever the
// thread count (one thread included), with the same results. Their
// memory follows the input up to two blocks per thread (inputs below a
// block take buffers of their size), and each thread's parser takes, in
// place of the match finder's tables, a 32 KiB table and the tables for
// its greedy fallback (olFast: 0.21 MB) or the tables and about 11 bytes per
// block byte (olBest: 1.61 MB).
VOPACK_API TOstrelParallelResult OstrelEncodeParallel(int size, int threads, TOstrelLevel level,
                                                      const TOstrelSource& source, const TOstrelSink& sink);
