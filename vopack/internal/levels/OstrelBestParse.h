// The best level's parse: the cheapest chain of tokens through a block, in
// stream bits (a token's bytes times eight, plus its flag bit: a flag word
// is one bit for each of the 32 tokens it serves).
//
// A token's cost depends on its distance only through "10 or less or not",
// and on its length only through its class (1..14, 15..255, 256..8192), so
// at each position two matches say everything: the longest at distance 1 to
// 10 and the longest at any distance; every shorter length at the same
// distance is a valid match too. A forward shortest path over positions,
// relaxing the literal and those lengths, is the optimal parse of the block.
//
// Relaxing every length of every match costs up to 8,192 steps a position
// on long repeats, so the effort is bounded: every length up to
// AllLengthsUpTo, beyond it only the longest of each length class, and a
// match of TakeOutright bytes or more is taken as it is, the positions it
// covers entered but not parsed.
//
// Searching the whole window at every position costs up to a few hundred
// candidates a position on a few repeating bytes (runs of 5 to 15 equal
// bytes: 0.5 MB/s, 38 times the exact level's time), so the whole window is
// searched only where the greedy parse of the block starts a token, as the
// exact level does; every other position looks at the nearest 2 *
// ChainRounds candidates on its 3-byte list, beside the match found one
// position before (one byte shorter). The greedy parse stays among those
// weighed, so the stream is never longer than it (but for the last flag
// word's rounding), and the effort is the greedy search's plus a bounded
// amount a position.
#pragma once

#include <memory>

#include "vopack/StreamFormat.h"
#include "vopack/internal/levels/OstrelLevelParse.h"

namespace ostrel::levels {

struct TBestEffort {
    int AllLengthsUpTo;
    int TakeOutright;
    int ChainRounds;
};

// What olBest uses: on text, C++ headers and a program, within 0.05 per cent
// of the unbounded optimum's stream at up to 1.5 times its speed, and far
// quicker on long repeats, where the unbounded parse tries thousands of
// lengths at every position, and on a few repeating bytes (the adversarial
// inputs of EncodeBench: within 6 per cent of the optimum there, at 3 to 10
// times the exact level's time, where a whole-window search everywhere takes
// up to 38 times).
inline constexpr TBestEffort BestEffort{32, 128, 16};
// Every length of every match, every candidate, nothing taken outright: the
// block's optimum.
inline constexpr TBestEffort UnboundedEffort{MaxMatchLength, MaxMatchLength + 1, WindowSize};

// A parser for blocks of up to blockSize bytes with the given effort; null
// without memory. It holds 11 bytes a block byte and the match tables
// (172,032 bytes): 1.6 MB for blocks of 128 KiB.
std::unique_ptr<TBlockParser> MakeBestParser(int blockSize, TBestEffort effort);

}  // namespace ostrel::levels
