// The encoder levels: every stream a level writes is a conforming stream
// that each of our decoders (the chunk protocol beside its byte-at-a-time
// model, the whole-stream call) and the strict reading of the format expand
// to exactly the input, within the size bound; the fast and best levels'
// streams are the same whatever the thread count, and the exact level's are
// TOstrelEncode's.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "platform/GlobalBlock.h"
#include "tests/support/AdversarialInputs.h"
#include "tests/support/BlockParseCheck.h"
#include "tests/support/Bytes.h"
#include "tests/support/ModelDecodeCheck.h"
#include "tests/support/StreamParser.h"
#include "tests/support/WholeDecodeCheck.h"
#include "vopack/OstrelEncode.h"
#include "vopack/OstrelLevel.h"
#include "vopack/OstrelParallel.h"
#include "vopack/OstrelPump.h"
#include "vopack/StreamFormat.h"
#include "vopack/VoCompBuffer.h"

namespace {

using namespace testsupport;

constexpr int Block = OstrelLevelBlockSize;

struct TLevelRun {
    TOstrelParallelResult Result = oprNoMemory;
    Bytes Stream;
};

TLevelRun Encode(const Bytes& input, int threads, TOstrelLevel level) {
    TLevelRun run;
    int asked = 0;
    const auto source = [&](int offset, int count) {
        EXPECT_EQ(offset, asked);  // in order, back to back, in chunks
        EXPECT_GE(count, 1);
        EXPECT_LE(count, ostrel::ChunkSize);
        asked = offset + count;
        return input.data() + offset;
    };
    const auto sink = [&](const unsigned char* data, int count) {
        run.Stream.insert(run.Stream.end(), data, data + count);
        return true;
    };
    run.Result = OstrelEncodeParallel(static_cast<int>(input.size()), threads, level, source, sink);
    EXPECT_EQ(asked, static_cast<int>(input.size()));
    return run;
}

Bytes Random(int n, int alphabet, unsigned seed) {
    std::mt19937 rng(seed);
    Bytes out(static_cast<std::size_t>(n));
    for (auto& b : out) b = static_cast<unsigned char>(rng() % static_cast<unsigned>(alphabet));
    return out;
}

Bytes Periodic(int n, int period) {
    Bytes out(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) out[static_cast<std::size_t>(i)] = static_cast<unsigned char>(i % period * 37);
    return out;
}

// Random stretches repeated from up to a window back, some long, so that
// matches of every length class meet the block borders.
Bytes Repeats(int n, unsigned seed) {
    std::mt19937 rng(seed);
    Bytes out;
    while (static_cast<int>(out.size()) < n) {
        const int len = 1 + static_cast<int>(rng() % (rng() % 8 == 0 ? 9000 : 300));
        if (out.size() > 1600 && rng() % 3 != 0) {
            const std::size_t from = out.size() - 1 - rng() % 1535;
            for (int i = 0; i < len; ++i) out.push_back(out[from + static_cast<std::size_t>(i)]);
        } else {
            for (int i = 0; i < len; ++i) out.push_back(static_cast<unsigned char>(rng()));
        }
    }
    out.resize(static_cast<std::size_t>(n));
    return out;
}

struct TCase {
    std::string Name;
    Bytes Input;
};

std::vector<TCase> Cases() {
    return {
        {"one byte", Bytes(1, 'a')},
        {"31 bytes", Wordy(31, 1)},
        {"33 bytes", Wordy(33, 2)},
        {"zeros across two blocks", Bytes(Block + 20000, 0)},
        {"zeros ending on a block border", Bytes(2 * Block, 0)},
        {"text over three blocks", Wordy(2 * Block + 4321, 3)},
        {"random", Random(Block + 777, 256, 4)},
        {"four letters", Random(Block + 1, 4, 5)},
        {"period 2", Periodic(Block - 1, 2)},
        {"period 11", Periodic(Block + 3, 11)},
        {"period 1535", Periodic(Block + 9, 1535)},
        {"period 1536", Periodic(70000, 1536)},
        {"repeats", Repeats(3 * Block + 100, 6)},
    };
}

// The cases and inputs that are hard on the match finders (a few repeating
// bytes, self-similar words), where the fast level falls back to the greedy
// parse and the best level bounds its search.
std::vector<TCase> CasesAndHardInputs() {
    std::vector<TCase> cases = Cases();
    for (testsupport::TAdversarialInput& a : testsupport::AdversarialInputs(Block + 4321))
        cases.push_back({a.Name, std::move(a.Data)});
    return cases;
}

const TOstrelLevel BlockLevels[] = {olFast, olBest};

std::string LevelName(TOstrelLevel level) { return level == olFast ? "fast" : level == olBest ? "best" : "exact"; }

TEST(OstrelLevelsTest, EveryStreamDecodesToItsInputWithEveryDecoder) {
    for (const TCase& c : CasesAndHardInputs()) {
        for (TOstrelLevel level : BlockLevels) {
            SCOPED_TRACE(c.Name + ", " + LevelName(level));
            const TLevelRun run = Encode(c.Input, 1, level);
            ASSERT_EQ(run.Result, oprDone);
            const int size = static_cast<int>(c.Input.size());
            EXPECT_LE(static_cast<std::int64_t>(run.Stream.size()), ostrel::MaxStreamSize(size));
            const TParsed parsed = Parse(run.Stream, size);
            ASSERT_TRUE(parsed.Ok) << parsed.Error;
            EXPECT_TRUE(parsed.Output == c.Input);
            const int streamSize = static_cast<int>(run.Stream.size());
            EXPECT_EQ(ModelDecodeDisagrees(run.Stream.data(), streamSize, size), "");
            EXPECT_EQ(WholeDecodeDisagrees(run.Stream.data(), streamSize, size, true, c.Input), "");
        }
    }
}

TEST(OstrelLevelsTest, TheStreamIsTheSameWhateverTheThreadCount) {
    for (const TCase& c : Cases()) {
        for (TOstrelLevel level : BlockLevels) {
            SCOPED_TRACE(c.Name + ", " + LevelName(level));
            const Bytes one = Encode(c.Input, 1, level).Stream;
            for (int threads : {2, 3, 8}) EXPECT_TRUE(Encode(c.Input, threads, level).Stream == one) << threads;
        }
    }
}

TEST(OstrelLevelsTest, TheExactLevelIsTheStreamingEncodersStream) {
    for (const TCase& c : Cases()) {
        SCOPED_TRACE(c.Name);
        const Bytes exact = ExactStream(c.Input);
        for (int threads : {1, 2}) EXPECT_TRUE(Encode(c.Input, threads, olExact).Stream == exact) << threads;
    }
}

// The best level costs every parse it weighs exactly; the greedy exact
// parse is one of them, so only the last flag word's rounding and the
// block borders (a token may not cross one) can make it longer.
TEST(OstrelLevelsTest, TheBestLevelIsNeverLongerThanTheExactOne) {
    for (const TCase& c : CasesAndHardInputs()) {
        SCOPED_TRACE(c.Name);
        const std::size_t exact = ExactStream(c.Input).size();
        const std::size_t blocks = (c.Input.size() + Block - 1) / Block;
        EXPECT_LE(Encode(c.Input, 1, olBest).Stream.size(), exact + 8 * blocks);
    }
}

TEST(OstrelLevelsTest, AnEmptyInputGivesAnEmptyStream) {
    for (TOstrelLevel level : BlockLevels) {
        const TLevelRun run = Encode(Bytes(), 2, level);
        EXPECT_EQ(run.Result, oprDone);
        EXPECT_TRUE(run.Stream.empty());
    }
}

TEST(OstrelLevelsTest, SourceAndSinkFailuresAreReported) {
    const Bytes input = Wordy(3 * Block, 7);
    const int size = static_cast<int>(input.size());
    for (TOstrelLevel level : BlockLevels) {
        SCOPED_TRACE(LevelName(level));
        const auto failingSource = [&](int offset, int) -> const unsigned char* {
            return offset >= Block ? nullptr : input.data() + offset;
        };
        const auto sink = [](const unsigned char*, int) { return true; };
        EXPECT_EQ(OstrelEncodeParallel(size, 2, level, failingSource, sink), oprSourceFailed);
        const auto source = [&](int offset, int) { return input.data() + offset; };
        const auto refusing = [](const unsigned char*, int) { return false; };
        EXPECT_EQ(OstrelEncodeParallel(size, 2, level, source, refusing), oprSinkFailed);
    }
}

TEST(OstrelLevelsTest, TheBufferCodecTakesALevel) {
    const Bytes input = Repeats(Block + 5000, 8);
    for (TOstrelLevel level : {olExact, olFast, olBest}) {
        for (int threads : {1, 2}) {
            SCOPED_TRACE(LevelName(level) + ", threads " + std::to_string(threads));
            TVoCompBuffer codec;
            codec.Level = level;
            codec.Threads = threads;
            unsigned char* stream = nullptr;
            int length = 0;
            std::uint16_t crc = 0;
            ASSERT_TRUE(codec.EncodeBuffer(input.data(), static_cast<int>(input.size()), &stream, &length, &crc));
            EXPECT_TRUE(Bytes(stream, stream + length) == Encode(input, 1, level).Stream);
            unsigned char* back = nullptr;
            ASSERT_TRUE(codec.DecodeBuffer(stream, length, static_cast<int>(input.size()), crc, &back));
            EXPECT_TRUE(Bytes(back, back + input.size()) == input);
            plat::GlobalFree(stream);
            plat::GlobalFree(back);
        }
    }
}

}  // namespace
