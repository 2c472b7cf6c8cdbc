// What the tests of the levels' block parsers share: a token run with its
// own storage, a block's input in a buffer of its own, the stream of a
// parser's blocks, a block's tokens parsed alone, the exact encoder's stream
// to compare with, the check that a stream is a sound one of its input, and
// three inputs.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "tests/support/Bytes.h"
#include "tests/support/ModelDecodeCheck.h"
#include "tests/support/StreamParser.h"
#include "tests/support/WholeDecodeCheck.h"
#include "vopack/OstrelEncode.h"
#include "vopack/OstrelPump.h"
#include "vopack/StreamFormat.h"
#include "vopack/internal/levels/OstrelLevelParse.h"

namespace testsupport {

// A token run with storage for the tokens of n input bytes, exactly as much
// as the driver gives one.
class TRunStore {
public:
    explicit TRunStore(int n)
        : FBytes(ostrel::parallel::TTokenRun::BytesNeeded(n)),
          FPlanes(3 * ostrel::parallel::TTokenRun::WordsNeeded(n)) {
        const std::size_t words = ostrel::parallel::TTokenRun::WordsNeeded(n);
        Run.Bytes = FBytes.data();
        Run.Match = FPlanes.data();
        Run.SizeLow = FPlanes.data() + words;
        Run.SizeHigh = FPlanes.data() + 2 * words;
        Run.Words = words;
    }
    ostrel::parallel::TTokenRun Run;

private:
    Bytes FBytes;
    std::vector<std::uint64_t> FPlanes;
};

// Only the bytes a block's parse may read, in a buffer of their own (the
// window before the block, the block, the slack behind it: zeros past the
// input's end), so that the sanitizers catch a read outside them.
class TBlockInput {
public:
    TBlockInput(const Bytes& input, int start, int end) : FFirst(std::max(0, start - ostrel::WindowSize)) {
        const auto last = std::min(input.size(), static_cast<std::size_t>(end) + ostrel::levels::ReadSlack);
        FData.assign(input.begin() + FFirst, input.begin() + static_cast<std::ptrdiff_t>(last));
        FData.resize(static_cast<std::size_t>(end + ostrel::levels::ReadSlack - FFirst));
        FSize = static_cast<int>(input.size());
    }
    ostrel::parallel::TInputView View() const { return {FData.data(), FFirst, FSize}; }
    Bytes& Data() { return FData; }  // from the window's first byte on

private:
    int FFirst;
    int FSize;
    Bytes FData;
};

// Appends the run's tokens to a stream that holds tokens tokens so far,
// flag words in place.
inline void WriteRun(const ostrel::parallel::TTokenRun& run, Bytes& stream, std::int64_t& tokens, std::size_t& flagAt) {
    std::int64_t byte = 0;
    for (int i = 0; i < run.Count; ++i, ++tokens) {
        if (tokens % ostrel::TokensPerGroup == 0) {
            flagAt = stream.size();
            stream.insert(stream.end(), 4, 0);
        }
        if ((run.Match[i >> 6] >> (i & 63) & 1) != 0) {
            const int bit = 31 - static_cast<int>(tokens % ostrel::TokensPerGroup);
            stream[flagAt + static_cast<std::size_t>(bit / 8)] |= static_cast<unsigned char>(1u << (bit % 8));
        }
        const int size = run.Size(i);
        stream.insert(stream.end(), run.Bytes + byte, run.Bytes + byte + size);
        byte += size;
    }
    ASSERT_EQ(byte, run.ByteCount);
}

// The stream of input parsed by parser block by block, each block read from
// a buffer of its own.
inline Bytes BlockStream(ostrel::levels::TBlockParser& parser, const Bytes& input, int blockSize) {
    TRunStore store(blockSize);
    Bytes stream;
    std::int64_t tokens = 0;
    std::size_t flagAt = 0;
    const int n = static_cast<int>(input.size());
    for (int start = 0; start < n; start += blockSize) {
        const int end = std::min(n, start + blockSize);
        parser.Parse(TBlockInput(input, start, end).View(), start, end, store.Run);
        WriteRun(store.Run, stream, tokens, flagAt);
    }
    return stream;
}

// The stream of input up to end: literals for every byte before start, then
// parser's tokens of the block [start, end) read from view.
inline Bytes StreamAfterLiterals(ostrel::levels::TBlockParser& parser, const ostrel::parallel::TInputView& view,
                                 const Bytes& input, int start, int end) {
    Bytes stream;
    std::int64_t tokens = 0;
    std::size_t flagAt = 0;
    TRunStore literals(start);
    literals.Run.Clear();
    literals.Run.AppendLiterals(input.data(), start);
    WriteRun(literals.Run, stream, tokens, flagAt);
    TRunStore store(end - start);
    parser.Parse(view, start, end, store.Run);
    WriteRun(store.Run, stream, tokens, flagAt);
    return stream;
}

// The exact encoder's stream of input, through its chunk protocol.
inline Bytes ExactStream(const Bytes& input) {
    TOstrelEncode enc;
    const int size = static_cast<int>(input.size());
    unsigned char* area = enc.Open(size);
    Bytes stream;
    EXPECT_NE(area, nullptr);
    if (area == nullptr) return stream;
    ostrel::PumpEncode(enc, area, size, ostrel::MemorySource(input.data()), [&](const unsigned char* d, int n) {
        stream.insert(stream.end(), d, d + n);
        return true;
    });
    return stream;
}

// "" when stream is a conforming stream of input that the strict reader,
// the chunk decoder beside its model and the whole-stream decoder all read
// back, no token has more bytes than it covers, and the size bound holds.
inline std::string Unsound(const Bytes& stream, const Bytes& input) {
    const int n = static_cast<int>(input.size());
    const TParsed parsed = Parse(stream, n);
    if (!parsed.Ok) return "strict reading: " + parsed.Error;
    if (parsed.Output != input) return "strict reading: other bytes";
    for (const TToken& t : parsed.Tokens)
        if (t.Match && static_cast<int>(t.Size) > t.Length)
            return "a match of " + std::to_string(t.Length) + " in " + std::to_string(t.Size) + " bytes";
    if (static_cast<std::int64_t>(stream.size()) > ostrel::MaxStreamSize(n)) return "longer than the bound";
    const int size = static_cast<int>(stream.size());
    std::string why = ModelDecodeDisagrees(stream.data(), size, n);
    if (!why.empty()) return "decoder: " + why;
    why = WholeDecodeDisagrees(stream.data(), size, n, true, input);
    return why.empty() ? "" : "whole-stream decoder: " + why;
}

// A block's tokens, parsed on their own: their stream bytes, match plane and
// count.
struct TBlockResult {
    Bytes Stream;
    std::vector<std::uint64_t> Match;
    int Count = 0;
    bool operator==(const TBlockResult&) const = default;
};

inline TBlockResult ParseBlock(ostrel::levels::TBlockParser& parser, const ostrel::parallel::TInputView& view,
                               int start, int end) {
    TRunStore store(end - start);
    parser.Parse(view, start, end, store.Run);
    TBlockResult r;
    r.Stream.assign(store.Run.Bytes, store.Run.Bytes + store.Run.ByteCount);
    r.Match.assign(store.Run.Match, store.Run.Match + store.Run.Words);
    r.Count = store.Run.Count;
    return r;
}

inline Bytes Periodic(int period, int n) {
    Bytes b(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        b[static_cast<std::size_t>(i)] = static_cast<unsigned char>('a' + (i % period) * 7 % 26);
    return b;
}

// Words of a small vocabulary in a fixed pseudo-random order: text-like,
// matches of every length at every distance.
inline Bytes Wordy(int n, unsigned seed) {
    static const char* const words[] = {"the ",   "pack ",  "member ", "of ",    "a ",     "stream ", "is ",
                                        "read ",  "when ",  "its ",    "name ",  "and ",   "size ",   "are ",
                                        "known ", "table ", "entry ",  "file. ", "data, ", "\n"};
    std::mt19937 rng(seed);
    Bytes b;
    while (static_cast<int>(b.size()) < n) {
        const char* w = words[rng() % 20];
        b.insert(b.end(), w, w + std::char_traits<char>::length(w));
    }
    b.resize(static_cast<std::size_t>(n));
    return b;
}

// Runs of one byte, of every length from 1 to 9,000 (longer than a match).
inline Bytes Runs(int n) {
    Bytes b;
    for (int len = 1; static_cast<int>(b.size()) < n; len = len * 3 % 9001 + 1)
        b.insert(b.end(), static_cast<std::size_t>(len), static_cast<unsigned char>(len));
    b.resize(static_cast<std::size_t>(n));
    return b;
}

}  // namespace testsupport
