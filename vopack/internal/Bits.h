// Bit and byte helpers, the one home for them. Little-endian loads and
// stores (the pack's records, the stream's flag words, the match finder's and
// the CRC's wide reads): one unaligned load or store on little-endian hosts,
// byte-swapped elsewhere, so they hold on any host and at any alignment. The
// bit reversal of a flag word, and the inlining the token loops rely on.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

namespace vopack::internal {

namespace detail {
template <class T>
constexpr T Swap(T v) {
    T r = 0;
    for (unsigned i = 0; i < sizeof(T); ++i) r |= static_cast<T>((v >> (8 * i)) & 0xFF) << (8 * (sizeof(T) - 1 - i));
    return r;
}
template <class T>
inline T Load(const unsigned char* p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    if constexpr (std::endian::native == std::endian::big) v = Swap(v);
    return v;
}
template <class T>
inline void Store(unsigned char* p, T v) {
    if constexpr (std::endian::native == std::endian::big) v = Swap(v);
    std::memcpy(p, &v, sizeof v);
}
}  // namespace detail

inline std::uint16_t LoadLE16(const unsigned char* p) { return detail::Load<std::uint16_t>(p); }
inline std::uint32_t LoadLE32(const unsigned char* p) { return detail::Load<std::uint32_t>(p); }
inline std::uint64_t LoadLE64(const unsigned char* p) { return detail::Load<std::uint64_t>(p); }
inline std::int32_t LoadLE32s(const unsigned char* p) { return static_cast<std::int32_t>(LoadLE32(p)); }

inline void StoreLE16(unsigned char* p, std::uint16_t v) { detail::Store(p, v); }
inline void StoreLE32(unsigned char* p, std::uint32_t v) { detail::Store(p, v); }

// v with its 32 bits in reverse order: a flag word holds token t of its group
// on bit 31 - t, and the token loops want it on bit t.
constexpr std::uint32_t ReverseBits32(std::uint32_t v) {
    v = (v >> 1 & 0x55555555u) | (v & 0x55555555u) << 1;
    v = (v >> 2 & 0x33333333u) | (v & 0x33333333u) << 2;
    v = (v >> 4 & 0x0F0F0F0Fu) | (v & 0x0F0F0F0Fu) << 4;
    v = (v >> 8 & 0x00FF00FFu) | (v & 0x00FF00FFu) << 8;
    return v >> 16 | v << 16;
}
static_assert(ReverseBits32(1) == 0x80000000u && ReverseBits32(0x0000F00Du) == 0xB00F0000u);

}  // namespace vopack::internal

// For the few small functions of the token loops that the compiler would
// otherwise leave out of line, at a measured cost.
#if defined(__GNUC__)
#define VOPACK_ALWAYS_INLINE [[gnu::always_inline]] inline
#else
#define VOPACK_ALWAYS_INLINE inline
#endif
