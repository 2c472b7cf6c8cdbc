// TOstrelLevel: how hard the whole-buffer and parallel encoders look for
// matches. An addition of this project beside the unit's own interface: its
// names may change between versions of this project.
//
// Every level writes a stream that every decoder of the format reads
// (distances 1 to 1,535, never before the start; lengths 1 to 8,192; at most
// n + 4 * ceil(n / 32) bytes for n input bytes). Only olExact reproduces,
// byte for byte, the stream the original writer gives: it is the default
// everywhere, and TOstrelEncode always writes it.
//   olExact  greedy: the longest match at every token, the nearest among
//            equals
//   olFast   the two latest positions whose next three bytes hash alike,
//            matches extended 16 bytes at a time: 1.0 to 1.3 times as fast,
//            a stream 3 to 9 per cent longer (text, C++ headers, a program);
//            a block whose first 2 KiB the greedy search writes in under two
//            thirds of the bits (self-similar input) is parsed greedily: at
//            most 1.4 times the exact stream on every input measured
//   olBest   the cheapest parse of each block over the window's matches,
//            with the real token costs: a stream 3 to 6 per cent shorter,
//            at 3 to 10 times the exact level's time on every input
//            measured but long runs of one byte (where olExact runs at over
//            1 GB/s and olBest at 40 MB/s)
// olFast and olBest parse the input in blocks of OstrelLevelBlockSize bytes,
// each on its own (its matches still reach back into the block before), so
// their stream is the same whatever the thread count.
#pragma once

enum TOstrelLevel { olExact, olFast, olBest };

inline constexpr int OstrelLevelBlockSize = 128 * 1024;
