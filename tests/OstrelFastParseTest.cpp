// The fast level's block parser: its tokens make a conforming stream of the
// input on every kind of data, it reads only the window before the block,
// the block and the slack behind it, its tokens depend on the input and the
// block's bounds alone, and it stays near the exact encoder's stream.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "tests/support/AdversarialInputs.h"
#include "tests/support/BlockParseCheck.h"
#include "tests/support/Bytes.h"
#include "vopack/OstrelLevel.h"
#include "vopack/OstrelParallel.h"
#include "vopack/StreamFormat.h"
#include "vopack/internal/levels/OstrelLevelParse.h"

namespace {

using namespace testsupport;
using ostrel::levels::ReadSlack;
using ostrel::levels::TBlockParser;
using ostrel::parallel::TInputView;

// The stream of input parsed block by block, each block read from a buffer
// of its own.
Bytes FastStream(const Bytes& input, int blockSize) {
    const auto parser = ostrel::levels::MakeFastParser(blockSize);
    EXPECT_NE(parser, nullptr);
    return parser ? BlockStream(*parser, input, blockSize) : Bytes();
}

TEST(OstrelFastParseTest, EveryStreamDecodesToItsInput) {
    struct TCase {
        const char* Name;
        Bytes Input;
    };
    std::vector<TCase> cases = {
        {"text", Wordy(300000, 1)},
        {"zeros", Repeat(0, 300000)},
        {"random", Random(200000, 7)},
        {"runs", Runs(300000)},
        {"random then its copy", Cat(Random(1500, 3), Random(1500, 3))},
        {"text, random and zeros", Cat(Cat(Wordy(50000, 2), Random(30000, 4)), Repeat(0, 20000))},
        {"one byte", Repeat('x', 1)},
        {"three bytes", Bytes{'a', 'a', 'a'}},
    };
    for (int period = 2; period <= 16; ++period) cases.push_back({"period", Periodic(period, 20000 + period)});
    for (const TCase& c : cases) {
        for (const int blockSize : {OstrelLevelBlockSize, 4096, 1000, 37}) {
            SCOPED_TRACE(std::string(c.Name) + " of " + std::to_string(c.Input.size()) + ", blocks of " +
                         std::to_string(blockSize));
            EXPECT_EQ(Unsound(FastStream(c.Input, blockSize), c.Input), "");
        }
    }
}

TEST(OstrelFastParseTest, StaysNearTheExactStream) {
    struct TCase {
        std::string Name;
        Bytes Input;
        double Ratio;  // most the fast stream may have over the exact one
    };
    std::vector<TCase> cases = {
        // Twenty words in random order: the worst case for two candidates a
        // position (the longest match hides among dozens of equal starts).
        {"words", Wordy(400000, 9), 1.45},
        {"zeros", Repeat(0, 400000), 1.01},
        // Only the two-byte matches that save a flag bit each are missed.
        {"random", Random(300000, 5), 1.01},
        {"period 5", Periodic(5, 400000), 1.01},
        {"runs", Runs(400000), 1.05},
    };
    // Self-similar input, where the two hashed candidates are all near and
    // short (a Fibonacci word came out at 43 times the exact stream): each
    // block is parsed greedily where that takes under two thirds of the
    // bits on the block's first stretch.
    for (TAdversarialInput& a : AdversarialInputs(300000)) cases.push_back({a.Name, std::move(a.Data), 1.5});
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const auto fast = static_cast<double>(FastStream(c.Input, OstrelLevelBlockSize).size());
        const auto exact = static_cast<double>(ExactStream(c.Input).size());
        EXPECT_LE(fast, exact * c.Ratio);
    }
}

TEST(OstrelFastParseTest, BlocksDependOnTheirBoundsAlone) {
    const Bytes input = Cat(Cat(Wordy(190000, 5), Periodic(5, 5000)), Wordy(80000, 5));
    const int n = static_cast<int>(input.size());
    const auto parser = ostrel::levels::MakeFastParser(OstrelLevelBlockSize);
    ASSERT_NE(parser, nullptr);
    const int start = 70000;
    const int end = start + OstrelLevelBlockSize;
    const TBlockInput block(input, start, end);
    const TBlockResult first = ParseBlock(*parser, block.View(), start, end);
    // Blocks after and before it on the same parser (their positions fill
    // its tables), then the same block again, and on a new parser.
    (void)ParseBlock(*parser, TBlockInput(input, end, n).View(), end, n);
    (void)ParseBlock(*parser, TBlockInput(input, 0, start).View(), 0, start);
    EXPECT_TRUE(ParseBlock(*parser, block.View(), start, end) == first);
    const auto fresh = ostrel::levels::MakeFastParser(OstrelLevelBlockSize);
    ASSERT_NE(fresh, nullptr);
    EXPECT_TRUE(ParseBlock(*fresh, block.View(), start, end) == first);
    // The bytes at the block's end and after are no part of its parse.
    TBlockInput changed(input, start, end);
    for (int i = 0; i < ReadSlack; ++i)
        changed.Data()[static_cast<std::size_t>(end - start + ostrel::WindowSize + i)] ^= 0x5A;
    EXPECT_TRUE(ParseBlock(*parser, changed.View(), start, end) == first);
}

TEST(OstrelFastParseTest, MatchesReachIntoTheWindowBeforeTheBlock) {
    // A block that repeats the bytes before it, as far back as the window
    // reaches and no farther: one match to the block's end (8,192 bytes at
    // most), the rest a handful of tokens.
    for (const int back : {1, 2, 10, 11, 700, ostrel::WindowSize}) {
        SCOPED_TRACE("repeat from " + std::to_string(back) + " back");
        const Bytes once = Random(back, 11);
        Bytes input;
        while (static_cast<int>(input.size()) < 3 * ostrel::WindowSize + 9000) input = Cat(input, once);
        const int start = 2 * ostrel::WindowSize;
        const int end = static_cast<int>(input.size());
        const auto parser = ostrel::levels::MakeFastParser(OstrelLevelBlockSize);
        ASSERT_NE(parser, nullptr);
        const TBlockResult r = ParseBlock(*parser, TBlockInput(input, start, end).View(), start, end);
        EXPECT_LE(r.Count, 4);
        EXPECT_EQ(r.Match[0] & 1, 1u);
    }
}

TEST(OstrelFastParseTest, TinyBlocksAnywhere) {
    // Each block after literals for every byte before it, so that the
    // stream holds exactly the input up to the block's end; blocks at the
    // input's end have nothing but zeros behind them.
    const Bytes input = Cat(Cat(Wordy(3000, 3), Repeat('x', 100)), Periodic(3, 50));
    const int n = static_cast<int>(input.size());
    const auto parser = ostrel::levels::MakeFastParser(64);
    ASSERT_NE(parser, nullptr);
    for (int size = 1; size <= 40; ++size) {
        for (const int start : {0, 1, 9, 1000, 1600, 2999, 3080, n - size}) {
            SCOPED_TRACE("block of " + std::to_string(size) + " at " + std::to_string(start));
            const Bytes stream = StreamAfterLiterals(*parser, TBlockInput(input, start, start + size).View(), input,
                                                     start, start + size);
            EXPECT_EQ(Unsound(stream, Bytes(input.begin(), input.begin() + start + size)), "");
        }
    }
}

}  // namespace
