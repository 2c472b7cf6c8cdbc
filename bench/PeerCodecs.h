// The codecs the benchmarks set beside Ostrel: zlib, LZ4 and zstd through
// their one-call buffer entries. Each gives an empty result when the library
// reports a failure.
#pragma once

#include <cstddef>

#include "bench/BenchCorpus.h"

namespace bench {

// zlib's compress2 at level (1 to 9) and uncompress.
Bytes ZlibCompress(const Bytes& input, int level);
Bytes ZlibDecompress(const Bytes& stream, std::size_t size);
// LZ4's default (fast) compressor and its safe decompressor.
Bytes Lz4Compress(const Bytes& input);
Bytes Lz4Decompress(const Bytes& stream, std::size_t size);
// zstd's one-call compressor at level and its decompressor.
Bytes ZstdCompress(const Bytes& input, int level);
Bytes ZstdDecompress(const Bytes& stream, std::size_t size);

}  // namespace bench
