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
//   olFast   one candidate per hashed position, matches extended eight
//            bytes at a time: several times as fast, a somewhat longer
//            stream
//   olBest   the cheapest parse of each block over the window's matches,
//            with the real token costs: the shortest stream, a fraction of
//            the speed
// olFast and olBest parse the input in blocks of OstrelLevelBlockSize bytes,
// each on its own (its matches still reach back into the block before), so
// their stream is the same whatever the thread count.
#pragma once

enum TOstrelLevel { olExact, olFast, olBest };

inline constexpr int OstrelLevelBlockSize = 128 * 1024;
