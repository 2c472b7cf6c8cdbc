/*
 * Wraps the one-shot calls of zlib, LZ4 and zstd as whole-buffer functions. Each sizes its output
 * from the library's bound or from the given decoded size, and returns an empty vector on failure.
 */
#include "bench/PeerCodecs.h"

#include <lz4.h>
#include <zlib.h>
#include <zstd.h>

namespace bench {

Bytes ZlibCompress(const Bytes& input, int level) {
    // compressBound gives the worst-case size. len goes in as the capacity and comes back as the
    // bytes written.
    uLongf len = compressBound(static_cast<uLong>(input.size()));
    Bytes out(len);
    if (compress2(out.data(), &len, input.data(), static_cast<uLong>(input.size()), level) != Z_OK) return {};
    out.resize(len);
    return out;
}

Bytes ZlibDecompress(const Bytes& stream, std::size_t size) {
    Bytes out(size);
    // A stream that expands to more than size bytes makes uncompress fail, so the result is empty.
    uLongf len = static_cast<uLongf>(size);
    if (uncompress(out.data(), &len, stream.data(), static_cast<uLong>(stream.size())) != Z_OK) return {};
    out.resize(len);
    return out;
}

Bytes Lz4Compress(const Bytes& input) {
    Bytes out(static_cast<std::size_t>(LZ4_compressBound(static_cast<int>(input.size()))));
    const int n = LZ4_compress_default(reinterpret_cast<const char*>(input.data()), reinterpret_cast<char*>(out.data()),
                                       static_cast<int>(input.size()), static_cast<int>(out.size()));
    // LZ4 returns 0 when it fails, which leaves an empty result.
    out.resize(static_cast<std::size_t>(n > 0 ? n : 0));
    return out;
}

Bytes Lz4Decompress(const Bytes& stream, std::size_t size) {
    Bytes out(size);
    const int n = LZ4_decompress_safe(reinterpret_cast<const char*>(stream.data()), reinterpret_cast<char*>(out.data()),
                                      static_cast<int>(stream.size()), static_cast<int>(size));
    // A negative count from a malformed stream or a too-small output gives an empty result.
    out.resize(static_cast<std::size_t>(n > 0 ? n : 0));
    return out;
}

Bytes ZstdCompress(const Bytes& input, int level) {
    Bytes out(ZSTD_compressBound(input.size()));
    const std::size_t n = ZSTD_compress(out.data(), out.size(), input.data(), input.size(), level);
    // zstd reports errors as special size values, which ZSTD_isError detects.
    out.resize(ZSTD_isError(n) ? 0 : n);
    return out;
}

Bytes ZstdDecompress(const Bytes& stream, std::size_t size) {
    Bytes out(size);
    const std::size_t n = ZSTD_decompress(out.data(), size, stream.data(), stream.size());
    out.resize(ZSTD_isError(n) ? 0 : n);
    return out;
}

}  // namespace bench
