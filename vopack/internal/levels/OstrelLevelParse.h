// The parses of the encoder levels other than the exact one. Each parses
// one block of the input at a time, on its own: the tokens of a block are a
// function of the input and the block's bounds alone, so blocks can be
// parsed on any thread in any order and the stream stays the same.
#pragma once

#include <memory>

#include "vopack/internal/parallel/OstrelParallelSegments.h"
#include "vopack/internal/parallel/OstrelParallelTokenRun.h"

namespace ostrel::levels {

// Bytes a parser may read past the end of its block: the driver's input
// view holds them (input, or zeros past the input's end).
inline constexpr int ReadSlack = 16;

class TBlockParser {
public:
    virtual ~TBlockParser() = default;
    // Clears tokens and appends the tokens of input positions [start, end)
    // (end - start at most the block size the parser was made for): the
    // first starts at start, the last ends exactly at end, each a literal or
    // a match of length 1 to MaxMatchLength at distance 1 to WindowSize that
    // reaches no position before 0. in holds positions
    // max(0, start - WindowSize) .. end + ReadSlack - 1; bytes at end and
    // after may be read but never decide a token.
    virtual void Parse(const parallel::TInputView& in, int start, int end, parallel::TTokenRun& tokens) = 0;
};

// A parser for blocks of up to blockSize bytes; null without memory.
std::unique_ptr<TBlockParser> MakeFastParser(int blockSize);
std::unique_ptr<TBlockParser> MakeBestParser(int blockSize);
// The exact level's search at every token, greedily: the longest match,
// ending in the block (the fast level's fallback).
std::unique_ptr<TBlockParser> MakeGreedyParser(int blockSize);

}  // namespace ostrel::levels
