/*
 * Tests TVoCompBuffer's encode and decode pair: round trips over sizes and kinds of input, output
 * that does not depend on the thread count, the exact block for one byte, refusal of empty input,
 * damaged blocks and malformed streams, and the block loops when coders are opened near 2^31 - 1.
 * Encode calls EncodeBuffer with its three outputs preset to known values, so a test can tell a
 * refusal that wrote nothing from one that did. Free releases only blocks that were actually
 * handed out.
 */
#include "vopack/VoCompBuffer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "platform/Platform.h"
#include "tests/support/ChunkDrivers.h"
#include "vopack/OstrelDecode.h"
#include "vopack/OstrelEncode.h"
#include "vopack/OstrelParallel.h"
#include "vopack/OstrelPump.h"
#include "vopack/StreamFormat.h"
#include "vopack/internal/EncodeToBlock.h"

namespace {

using Bytes = std::vector<unsigned char>;

// A one-byte array whose address marks an output pointer the code under test never wrote; it is
// never freed.
unsigned char Sentinel[1];
unsigned char* const Untouched = Sentinel;

// The seed mixes n and the kind string's length, so each (kind, n) gives the same bytes on every
// run. "zeros" gives n zero bytes and "random" fills from the generator. Any other kind joins
// words from the fixed list until the text is at least n characters long, then keeps the first n.
Bytes Make(const std::string& kind, int n) {
    std::mt19937 rng(static_cast<unsigned>(n) * 31u + static_cast<unsigned>(kind.size()));
    Bytes out(static_cast<std::size_t>(n));
    if (kind == "zeros") return out;
    if (kind == "random") {
        for (auto& b : out) b = static_cast<unsigned char>(rng());
        return out;
    }
    static const char* words[] = {"block ", "codec ", "crc ", "group ", "literal ", "match\n"};
    std::string text;
    while (static_cast<int>(text.size()) < n) text += words[rng() % 6];
    // text is at least n long here, so copying out.size() bytes stays inside it; for n of 0
    // nothing is copied.
    std::memcpy(out.data(), text.data(), out.size());
    return out;
}

// The preset values (Untouched, -7, 0x1357) show whether EncodeBuffer wrote an output; ok has no
// initializer and Encode always sets it.
struct TEncoded {
    bool ok;
    unsigned char* block = Untouched;
    int length = -7;
    std::uint16_t crc = 0x1357;
};

TEncoded Encode(TVoCompBuffer& codec, const Bytes& input) {
    TEncoded e;
    e.ok = codec.EncodeBuffer(input.data(), static_cast<int>(input.size()), &e.block, &e.length, &e.crc);
    return e;
}

// Skips null and the sentinel, then nulls the pointer so a second call on it does nothing.
void Free(unsigned char*& block) {
    if (block && block != Untouched) plat::GlobalFree(block);
    block = nullptr;
}

// The sizes sit on either side of 32 and of 16384. Each block must be at least 5 bytes and at most
// MaxStreamSize(n), its reported CRC must equal CrcCheck over the block, and decoding with that
// CRC must give the input back.
TEST(VoCompBufferTest, RoundTripsOverSizesAndKinds) {
    TVoCompBuffer codec;
    for (const char* kind : {"zeros", "text", "random"})
        for (int n : {1, 31, 32, 33, 16383, 16384, 16385, 32768, 100000}) {
            SCOPED_TRACE(std::string(kind) + " " + std::to_string(n));
            const Bytes input = Make(kind, n);
            TEncoded e = Encode(codec, input);
            ASSERT_TRUE(e.ok);
            ASSERT_NE(e.block, nullptr);
            EXPECT_GE(e.length, 5);
            EXPECT_LE(e.length, ostrel::MaxStreamSize(n));
            EXPECT_EQ(e.crc, codec.CrcCheck->Crc(e.block, e.length));
            // Starting out at the sentinel lets the ASSERT_NE below show that DecodeBuffer
            // replaced it.
            unsigned char* out = Untouched;
            ASSERT_TRUE(codec.DecodeBuffer(e.block, e.length, n, e.crc, &out));
            ASSERT_NE(out, nullptr);
            EXPECT_EQ(std::memcmp(out, input.data(), input.size()), 0);
            Free(out);
            Free(e.block);
        }
}

// The thread count changes the speed only: the same block, length and CRC,
// below and above the size where threads take over.
TEST(VoCompBufferTest, ThreadsGiveTheSameBlock) {
    for (const char* kind : {"zeros", "text", "random"})
        for (int n : {1000, OstrelParallelMinSize + 1, OstrelParallelMinSize * 2 + 7}) {
            SCOPED_TRACE(std::string(kind) + " " + std::to_string(n));
            const Bytes input = Make(kind, n);
            TVoCompBuffer one;
            TEncoded alone = Encode(one, input);
            ASSERT_TRUE(alone.ok);
            // Codecs with Threads of 2 and of 0 are each compared with the one left at its default
            // setting.
            for (int threads : {2, 0}) {
                TVoCompBuffer many;
                many.Threads = threads;
                TEncoded e = Encode(many, input);
                ASSERT_TRUE(e.ok);
                EXPECT_EQ(e.length, alone.length);
                EXPECT_EQ(e.crc, alone.crc);
                // Comparing alone.length bytes is sound only because the lengths were found equal
                // just above.
                EXPECT_EQ(std::memcmp(e.block, alone.block, static_cast<std::size_t>(alone.length)), 0);
                Free(e.block);
            }
            Free(alone.block);
        }
}

TEST(VoCompBufferTest, OneByteGivesFiveBytes) {
    TVoCompBuffer codec;
    TEncoded e = Encode(codec, {0x42});
    ASSERT_TRUE(e.ok);
    ASSERT_EQ(e.length, 5);
    // Four zero bytes followed by the input byte unchanged.
    EXPECT_EQ(Bytes(e.block, e.block + 5), (Bytes{0, 0, 0, 0, 0x42}));
    Free(e.block);
}

TEST(VoCompBufferTest, LongRunDecodesWhole) {
    TVoCompBuffer codec;
    const Bytes input(60000, 0xAB);
    TEncoded e = Encode(codec, input);
    ASSERT_TRUE(e.ok);
    // 60000 equal bytes must encode to fewer than 64, so decoding here yields far more output than
    // the stream holds.
    EXPECT_LT(e.length, 64);
    unsigned char* out = nullptr;
    ASSERT_TRUE(codec.DecodeBuffer(e.block, e.length, 60000, e.crc, &out));
    EXPECT_EQ(Bytes(out, out + 60000), input);
    Free(out);
    Free(e.block);
}

TEST(VoCompBufferTest, EncodeRefusesEmptyInput) {
    TVoCompBuffer codec;
    const unsigned char data[1] = {1};
    // Lengths of 0 and -1 are both refused, and none of the three outputs is written.
    for (int len : {0, -1}) {
        TEncoded e;
        EXPECT_FALSE(codec.EncodeBuffer(data, len, &e.block, &e.length, &e.crc));
        EXPECT_EQ(e.block, Untouched);
        EXPECT_EQ(e.length, -7);
        EXPECT_EQ(e.crc, 0x1357);
    }
}

// Changing any bit of a block makes its CRC differ: refused, out untouched.
TEST(VoCompBufferTest, DamagedBlockIsRefusedAtItsCrc) {
    TVoCompBuffer codec;
    const Bytes input = Make("text", 3000);
    TEncoded e = Encode(codec, input);
    ASSERT_TRUE(e.ok);
    Bytes damaged(e.block, e.block + e.length);
    // Flips bit 0 and then bit 7 of every byte in turn and restores each before the next, so each
    // decode sees exactly one changed bit against the original CRC.
    for (std::size_t i = 0; i < damaged.size(); ++i)
        for (int bit : {0, 7}) {
            damaged[i] ^= static_cast<unsigned char>(1 << bit);
            unsigned char* out = Untouched;
            ASSERT_FALSE(codec.DecodeBuffer(damaged.data(), e.length, 3000, e.crc, &out)) << i;
            ASSERT_EQ(out, Untouched);
            damaged[i] ^= static_cast<unsigned char>(1 << bit);
        }
    Free(e.block);
}

// One malformed decode: the stream, the lengths to pass, and whether DecodeBuffer is expected to
// set out to null or leave it alone.
struct TDecodeFailure {
    const char* name;
    Bytes stream;
    int srcLen;  // -1: the stream's length
    int dstLen;
    bool outNulled;  // false: out stays untouched
};

// Each stream gets its true CRC, so the refusals below come after the CRC
// test: from the size checks (out untouched) or from the decoder (out null).
TEST(VoCompBufferTest, DecodeFailures) {
    // The first four cases are expected to fail at the size checks with out untouched; the rest
    // reach the decoder, which sets out to null.
    const TDecodeFailure cases[] = {
        {"srcLen 0", {}, 0, 10, false},
        {"dstLen 0", {0, 0, 0, 0, 0x61}, -1, 0, false},
        {"dstLen negative", {0, 0, 0, 0, 0x61}, -1, -3, false},
        {"srcLen negative", {}, -4, 10, false},
        {"stream shorter than its tokens", {0, 0, 0, 0, 0x61, 0x62}, -1, 3, true},
        {"dstLen above the stream's size", {0, 0, 0, 0, 0x61}, -1, 2, true},
        {"dstLen below the stream's size", {0, 0, 0, 0x40, 0x78, 0xE0, 0x13}, -1, 10, true},
        {"distance beyond history", {0, 0, 0, 0x40, 0x61, 0x21}, -1, 4, true},
        {"length over 8192", {0, 0, 0, 0x40, 0x61, 0xF0, 0x01, 0x20}, -1, 9000, true},
    };
    TVoCompBuffer codec;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // -1 stands for the stream's own length.
        const int srcLen = c.srcLen == -1 ? static_cast<int>(c.stream.size()) : c.srcLen;
        // The CRC is taken over the same srcLen bytes that are passed, so it always matches and
        // the refusal must come from a later check.
        const std::uint16_t crc = codec.CrcCheck->Crc(c.stream.data(), srcLen);
        unsigned char* out = Untouched;
        EXPECT_FALSE(codec.DecodeBuffer(c.stream.data(), srcLen, c.dstLen, crc, &out));
        EXPECT_EQ(out, c.outNulled ? nullptr : Untouched);
    }
}

TEST(VoCompBufferTest, CrcCheckIsTheDefaultVariant) {
    TVoCompBuffer codec;
    ASSERT_NE(codec.CrcCheck, nullptr);
    EXPECT_EQ(codec.CrcCheck->CrcType, ctCcitt);
}

// --- the block loops at positions near 2^31 - 1 ---------------------------

// Coders opened as if far into a long input or stream (their test entries).
using testsupport::TDecoderAt;
using testsupport::TEncoderAt;

constexpr int IntMax = std::numeric_limits<int>::max();

// EncodeBuffer's loop takes a stream ending at 2^31 - 1 whole, and refuses
// one that would pass it instead of handing out part of it as a success.
TEST(VoCompBufferTest, EncodeLoopRefusesStreamsPastTheLimit) {
    TVoCompBuffer codec;
    for (const char* kind : {"text", "random"}) {
        SCOPED_TRACE(kind);
        const Bytes input = Make(kind, 50000);
        TEncoded whole = Encode(codec, input);
        ASSERT_TRUE(whole.ok);
        const Bytes stream(whole.block, whole.block + whole.length);
        Free(whole.block);
        // With over 0 the stream starts at IntMax - whole.length and so ends exactly at 2^31 - 1;
        // with over 1 it would end one byte past that and must be refused.
        for (int over : {0, 1}) {
            TEncoderAt encoder;
            const int size = static_cast<int>(input.size());
            const unsigned char* area = encoder.OpenAt(0, IntMax - whole.length + over, size);
            ASSERT_NE(area, nullptr);
            // The block is sized to MaxStreamSize, so lack of room is never the reason for a
            // refusal.
            Bytes block(static_cast<std::size_t>(ostrel::MaxStreamSize(size)));
            int length = -1;
            const bool ok = ostrel::EncodeToBlock(encoder, area, input.data(), size, block.data(),
                                                  static_cast<std::int64_t>(block.size()), length);
            EXPECT_EQ(ok, over == 0);
            if (ok) {
                // An encode that succeeds this far into a stream gives the same bytes as the fresh
                // encode of the whole input.
                EXPECT_TRUE(Bytes(block.begin(), block.begin() + length) == stream);
            }
        }
    }
}

// The decode pump's loop (the tool's and the pack's; DecodeBuffer decodes in
// one call) at the end of a stream and an output of 2^31 - 1 bytes.
TEST(VoCompBufferTest, DecodeLoopAtTheLimit) {
    TVoCompBuffer codec;
    const Bytes input = Make("text", 60000);
    TEncoded e = Encode(codec, input);
    ASSERT_TRUE(e.ok);
    const int size = static_cast<int>(input.size());
    for (int missing : {0, 1}) {  // the whole stream; its last byte cut off
        SCOPED_TRACE(missing);
        const int srcLen = e.length - missing;
        TDecoderAt decoder;
        // The output starts at IntMax - size and so ends at IntMax; the stream starts at IntMax -
        // srcLen.
        const unsigned char* area = decoder.OpenAt(IntMax - size, IntMax - srcLen, IntMax, IntMax);
        ASSERT_NE(area, nullptr);
        Bytes out(input.size());
        ostrel::TBlockSink sink{out.data(), size};
        const ostrel::TPumpResult result =
            ostrel::PumpDecode(decoder, area, srcLen, size, ostrel::MemorySource(e.block), sink);
        // Only the complete stream may reach puDone; the one with its last byte cut off must not.
        EXPECT_EQ(result == ostrel::TPumpResult::puDone, missing == 0);
        if (missing == 0) {
            EXPECT_TRUE(out == input);
        }
    }
    Free(e.block);
}

}  // namespace
