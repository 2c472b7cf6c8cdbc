// The buffer codec and the CRC as plain functions on bytes. They hold no
// lock and show no box; they raise TModuleError.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "vopack/OstrelLevel.h"

namespace vopackpy {

// The CRC-16 the packs use (start 0xFFFF unless given), carried over data.
std::uint16_t Crc16(std::string_view data, std::uint16_t start);
// The compressed stream of data (empty for empty data), encoded on threads
// threads (0: one per processor) at level; the same bytes whatever the
// count.
std::string Compress(std::string_view data, int threads, TOstrelLevel level);
// The size bytes a compressed stream decodes to; raises when the stream is
// damaged, decodes to another size, or cannot give size bytes at all.
std::string Decompress(std::string_view stream, std::int64_t size);

}  // namespace vopackpy
