// The best level's block parser: its tokens make a conforming stream of the
// input on every kind of data, it is the cheapest parse under the token
// costs (against a search over every match of small inputs), no longer than
// the exact encoder's, and a function of the input and the block alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "tests/support/BlockParseCheck.h"
#include "tests/support/Bytes.h"
#include "vopack/OstrelLevel.h"
#include "vopack/OstrelParallel.h"
#include "vopack/StreamFormat.h"
#include "vopack/internal/levels/OstrelBestParse.h"

namespace {

using namespace testsupport;
using ostrel::levels::TBestEffort;
using ostrel::levels::TBlockParser;
using ostrel::parallel::TInputView;

// The input with the read slack behind it, as the driver hands it over.
struct TPadded {
    explicit TPadded(const Bytes& input) : Data(input) { Data.resize(input.size() + ostrel::levels::ReadSlack); }
    TInputView View() const { return {Data.data(), 0, static_cast<int>(Data.size()) - ostrel::levels::ReadSlack}; }
    Bytes Data;
};

// The stream of input parsed block by block.
Bytes BestStream(const Bytes& input, int blockSize, TBestEffort effort = ostrel::levels::BestEffort) {
    const auto parser = ostrel::levels::MakeBestParser(blockSize, effort);
    EXPECT_NE(parser, nullptr);
    return parser ? BlockStream(*parser, input, blockSize) : Bytes();
}

// Random letters a to c: short matches everywhere.
Bytes ThreeLetters(int n, unsigned seed) {
    Bytes b = Random(n, seed);
    for (auto& x : b) x = static_cast<unsigned char>('a' + x % 3);
    return b;
}

struct TCase {
    const char* Name;
    Bytes Input;
};

std::vector<TCase> Inputs() {
    return {
        {"text", Wordy(300000, 1)},
        {"zeros", Repeat(0, 300000)},
        {"random", Random(200000, 7)},
        {"runs", Runs(300000)},
        {"period 2", Periodic(2, 70000)},
        {"period 3", Periodic(3, 70000)},
        {"period 11", Periodic(11, 70000)},
        {"period 16", Periodic(16, 70000)},
        {"random then its copy", Cat(Random(1500, 3), Random(1500, 3))},
        {"repetitive", Repetitive(140000)},
        {"text, random and zeros", Cat(Cat(Wordy(50000, 2), Random(30000, 4)), Repeat(0, 20000))},
    };
}

TEST(OstrelBestParseTest, EveryStreamDecodesToItsInputAndIsNoLongerThanExact) {
    for (const TCase& c : Inputs()) {
        for (const int blockSize : {OstrelLevelBlockSize, 4096, 1000}) {
            SCOPED_TRACE(std::string(c.Name) + ", blocks of " + std::to_string(blockSize));
            const Bytes best = BestStream(c.Input, blockSize);
            EXPECT_EQ(Unsound(best, c.Input), "");
            // Each block is parsed on its own: the exact parse may carry a
            // token across a border that a block's parse must end at, and
            // the last flag word rounds; a few bytes a block at most.
            const auto blocks = static_cast<std::int64_t>((c.Input.size() + blockSize - 1) / blockSize);
            EXPECT_LE(static_cast<std::int64_t>(best.size()),
                      static_cast<std::int64_t>(ExactStream(c.Input).size()) + 4 + 4 * blocks);
        }
    }
}

TEST(OstrelBestParseTest, ShorterThanExactWhereChoiceExists) {
    // Text-like data leaves room between the greedy parse and the cheapest.
    const Bytes input = Wordy(200000, 9);
    const auto best = static_cast<double>(BestStream(input, OstrelLevelBlockSize).size());
    const auto exact = static_cast<double>(ExactStream(input).size());
    EXPECT_LT(best, exact * 0.97);
}

// Stream bits of a block's tokens: bytes and one flag bit each.
std::int64_t BitsOf(const TBlockResult& r) { return 8 * static_cast<std::int64_t>(r.Stream.size()) + r.Count; }

TEST(OstrelBestParseTest, BlocksDependOnTheirBoundsAlone) {
    const Bytes input = Cat(Wordy(20000, 5), Periodic(5, 5000));
    const int n = static_cast<int>(input.size());
    const auto parser = ostrel::levels::MakeBestParser(OstrelLevelBlockSize);
    ASSERT_NE(parser, nullptr);
    const TPadded padded(input);
    const TBlockResult first = ParseBlock(*parser, padded.View(), 8000, 16000);
    // Another block in between, then the same block again, and a new parser.
    (void)ParseBlock(*parser, padded.View(), 0, n);
    EXPECT_TRUE(ParseBlock(*parser, padded.View(), 8000, 16000) == first);
    const auto fresh = ostrel::levels::MakeBestParser(OstrelLevelBlockSize);
    ASSERT_NE(fresh, nullptr);
    EXPECT_TRUE(ParseBlock(*fresh, padded.View(), 8000, 16000) == first);
    // The bytes at the block's end and after are no part of its parse.
    TPadded changed(input);
    for (int i = 16000; i < 16000 + ostrel::levels::ReadSlack; ++i) changed.Data[static_cast<std::size_t>(i)] ^= 0x5A;
    EXPECT_TRUE(ParseBlock(*parser, changed.View(), 8000, 16000) == first);
}

TEST(OstrelBestParseTest, MatchesReachIntoTheWindowBeforeTheBlock) {
    // The block repeats the 1,500 bytes before it: a handful of tokens.
    const Bytes input = Cat(Random(1500, 11), Random(1500, 11));
    const auto parser = ostrel::levels::MakeBestParser(OstrelLevelBlockSize);
    ASSERT_NE(parser, nullptr);
    const TBlockResult r = ParseBlock(*parser, TPadded(input).View(), 1500, 3000);
    EXPECT_LE(r.Count, 6);
}

TEST(OstrelBestParseTest, TinyBlocksAnywhere) {
    const Bytes input = Cat(Wordy(3000, 3), Repeat('x', 100));
    const int n = static_cast<int>(input.size());
    const auto parser = ostrel::levels::MakeBestParser(64);
    ASSERT_NE(parser, nullptr);
    const TPadded padded(input);
    for (int size = 1; size <= 40; ++size) {
        for (const int start : {0, 1, 9, 1000, 2999, n - size}) {
            SCOPED_TRACE("block of " + std::to_string(size) + " at " + std::to_string(start));
            // The stream of the whole input up to the block's end: literals,
            // then the block's tokens.
            const Bytes stream = StreamAfterLiterals(*parser, padded.View(), input, start, start + size);
            const Bytes prefix(input.begin(), input.begin() + start + size);
            EXPECT_EQ(Unsound(stream, prefix), "");
        }
    }
}

// The cheapest bits of [start, end) over every match at every distance,
// found the slow way.
std::int64_t OptimumBits(const Bytes& input, int start, int end) {
    const int n = end - start;
    std::vector<std::int64_t> cost(static_cast<std::size_t>(n) + 1, INT64_MAX);
    cost[0] = 0;
    for (int k = 0; k < n; ++k) {
        const int pos = start + k;
        const std::int64_t base = cost[static_cast<std::size_t>(k)];
        auto offer = [&](int length, int bits) {
            auto& c = cost[static_cast<std::size_t>(k + length)];
            c = std::min(c, base + bits);
        };
        offer(1, 9);
        for (int d = 1; d <= std::min(pos, ostrel::WindowSize); ++d) {
            int length = 0;
            while (length < std::min(end - pos, ostrel::MaxMatchLength) &&
                   input[static_cast<std::size_t>(pos + length)] == input[static_cast<std::size_t>(pos + length - d)])
                ++length;
            for (int l = 1; l <= length; ++l)
                if (ostrel::MatchTokenSize(l, d) <= l) offer(l, 8 * ostrel::MatchTokenSize(l, d) + 1);
        }
    }
    return cost[static_cast<std::size_t>(n)];
}

TEST(OstrelBestParseTest, UnboundedEffortIsTheOptimumAndBestStaysNearIt) {
    struct TSample {
        const char* Name;
        Bytes Input;
        int Start;
    };
    const TSample samples[] = {
        {"text", Wordy(700, 21), 0},
        {"text after a window", Wordy(1400, 22), 700},
        {"three letters", ThreeLetters(600, 24), 0},
        {"period 7 with noise", Cat(Cat(Periodic(7, 200), Random(40, 5)), Periodic(7, 300)), 100},
        {"runs", Runs(600), 0},
        {"long repeat", Cat(Wordy(300, 23), Wordy(300, 23)), 0},
    };
    for (const TSample& s : samples) {
        SCOPED_TRACE(s.Name);
        const int end = static_cast<int>(s.Input.size());
        const TPadded padded(s.Input);
        const auto unbounded = ostrel::levels::MakeBestParser(2048, ostrel::levels::UnboundedEffort);
        const auto best = ostrel::levels::MakeBestParser(2048);
        ASSERT_NE(unbounded, nullptr);
        ASSERT_NE(best, nullptr);
        const std::int64_t optimum = OptimumBits(s.Input, s.Start, end);
        EXPECT_EQ(BitsOf(ParseBlock(*unbounded, padded.View(), s.Start, end)), optimum);
        EXPECT_LE(BitsOf(ParseBlock(*best, padded.View(), s.Start, end)), optimum + optimum / 100);
    }
}

}  // namespace
