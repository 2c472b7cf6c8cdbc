// SipHash-1-3: one compression round a message word, three to finish, a
// 64-bit result under a 128-bit key. The name index hashes names with it
// under a key of its own, so that a pack cannot choose names that collide.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vopack::internal {

struct TSipKey {
    std::uint64_t K0, K1;  // the key's bytes 0 to 7 and 8 to 15, little-endian
};

// The hash of length bytes at data (data may be null when length is 0).
std::uint64_t SipHash13(const TSipKey& key, const void* data, std::size_t length);

}  // namespace vopack::internal
