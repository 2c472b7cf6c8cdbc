/*
 * Computes a keyed 64-bit SipHash-1-3. The key seeds four state words, and each 8-byte message
 * word is absorbed with one round. The tail and the length share a final word, and three rounds
 * finish the hash.
 */
#include "vopack/internal/pack/SipHash.h"

#include <bit>

namespace vopack::internal {

namespace {

struct TSipState {
    std::uint64_t V0, V1, V2, V3;
    void Round() {
        V0 += V1;
        V1 = std::rotl(V1, 13);
        V1 ^= V0;
        V0 = std::rotl(V0, 32);
        V2 += V3;
        V3 = std::rotl(V3, 16);
        V3 ^= V2;
        V0 += V3;
        V3 = std::rotl(V3, 21);
        V3 ^= V0;
        V2 += V1;
        V1 = std::rotl(V1, 17);
        V1 ^= V2;
        V2 = std::rotl(V2, 32);
    }
    void Absorb(std::uint64_t word) {
        V3 ^= word;
        Round();
        V0 ^= word;
    }
};

}  // namespace

std::uint64_t SipHash13(const TSipKey& key, const void* data, std::size_t length) {
    TSipState s{key.K0 ^ 0x736F6D6570736575ull, key.K1 ^ 0x646F72616E646F6Dull, key.K0 ^ 0x6C7967656E657261ull,
                key.K1 ^ 0x7465646279746573ull};
    const auto* bytes = static_cast<const unsigned char*>(data);
    std::size_t i = 0;
    for (; i + 8 <= length; i += 8) {
        std::uint64_t word = 0;
        // Assembles the word little-endian whatever the host order: bytes 01…08 give
        // 0x0807060504030201.
        for (int b = 7; b >= 0; --b) word = (word << 8) | bytes[i + static_cast<std::size_t>(b)];
        s.Absorb(word);
    }
    // The last word: the bytes left, and the length's low byte on top.
    std::uint64_t last = static_cast<std::uint64_t>(length) << 56;
    // For length 11, the three trailing bytes fill the low end and 11 goes in the top byte. For
    // length 0, no byte is read.
    for (std::size_t b = 0; i + b < length; ++b) last |= std::uint64_t{bytes[i + b]} << (8 * b);
    s.Absorb(last);
    // Marks the start of finalization, so that the final rounds differ from absorption.
    s.V2 ^= 0xFF;
    s.Round();
    s.Round();
    s.Round();
    return s.V0 ^ s.V1 ^ s.V2 ^ s.V3;
}

}  // namespace vopack::internal
