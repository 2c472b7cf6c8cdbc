/*
 * Wraps the pack unit's buffer codec and CRC as plain functions on bytes. Crc16 feeds the data to
 * the CRC in pieces of at most 1 GiB, so each length fits the int the CRC takes, and carries the
 * running value from one piece to the next. Compress and Decompress check sizes against the int
 * limits before the codec runs. The codec then writes into a block it allocates itself;
 * TGlobalBlock frees that block on every exit, including a raised TModuleError, once its bytes
 * have been copied into the returned string.
 */
#include "Codec.h"

#include <algorithm>
#include <climits>
#include <memory>

#include "ModuleError.h"
#include "platform/Platform.h"
#include "vopack/VoPackAdvanced.h"
#include "vopack/Vopack.h"

namespace vopackpy {

namespace {

// A block the buffer codec handed out, given back whatever happens.
struct TGlobalBlock {
    unsigned char* Data = nullptr;
    // The block is freed only when the codec set Data, so a codec that failed before allocating
    // leaves nothing to free.
    ~TGlobalBlock() {
        if (Data) plat::GlobalFree(Data);
    }
};

}  // namespace

std::uint16_t Crc16(std::string_view data, std::uint16_t start) {
    const TCrcCheck crc;
    std::uint16_t value = start;
    const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
    for (std::size_t done = 0; done < data.size();) {
        // Example: 3 GiB of data goes to the CRC as three pieces of 1 GiB each; 1.5 GiB goes as 1
        // GiB and then 0.5 GiB.
        const int piece = static_cast<int>(std::min<std::size_t>(data.size() - done, 1U << 30));
        value = crc.UpDateCrc(value, bytes + done, piece);
        done += static_cast<std::size_t>(piece);
    }
    return value;
}

std::string Compress(std::string_view data, int threads, TOstrelLevel level) {
    // Empty data gives an empty stream without calling the codec; Decompress takes that empty
    // stream back only with size 0.
    if (data.empty()) return {};
    if (data.size() > static_cast<std::size_t>(INT_MAX))
        Fail(TVoPackResult::prTooLarge, "", "2 GiB or more to compress");
    TVoCompBuffer codec;
    codec.Threads = threads;
    codec.Level = level;
    TGlobalBlock block;
    int length = 0;
    std::uint16_t crc = 0;
    if (!codec.EncodeBuffer(reinterpret_cast<const unsigned char*>(data.data()), static_cast<int>(data.size()),
                            &block.Data, &length, &crc)) {
        Fail(TVoPackResult::prNoMemory, "", "cannot compress: out of memory, or the stream would reach 2 GiB");
    }
    // The codec's bytes are copied into the returned string; block frees the original as it leaves
    // scope.
    return {reinterpret_cast<const char*>(block.Data), static_cast<std::size_t>(length)};
}

std::string Decompress(std::string_view stream, std::int64_t size) {
    if (size < 0) Fail(TVoPackResult::prMemberNegative, "", "a negative size");
    // Size 0 with an empty stream is the one empty pair accepted; size 0 with any bytes is refused
    // just below as impossible.
    if (size == 0 && stream.empty()) return {};
    if (stream.size() > static_cast<std::size_t>(INT_MAX) || size > INT_MAX)
        Fail(TVoPackResult::prTooLarge, "", "2 GiB or more");
    // Refused before a block of size bytes is taken for it.
    if (size == 0 || stream.size() < static_cast<std::size_t>(vopack::MinStreamSize) ||
        size > vopack::MaxExpandedSize(static_cast<std::int64_t>(stream.size())))
        Fail(TVoPackResult::prImpossibleSize, "",
             "a stream of " + std::to_string(stream.size()) + " bytes cannot decode to " + std::to_string(size));
    TVoCompBuffer codec;
    const auto* bytes = reinterpret_cast<const unsigned char*>(stream.data());
    const int length = static_cast<int>(stream.size());
    TGlobalBlock block;
    // A false return and a missing block both count as a damaged stream; on success the result is
    // exactly size bytes long.
    if (!codec.DecodeBuffer(bytes, length, static_cast<int>(size), codec.CrcCheck->Crc(bytes, length), &block.Data) ||
        !block.Data)
        Fail(TVoPackResult::prDamagedStream, "", VoPackResultText(TVoPackResult::prDamagedStream));
    return {reinterpret_cast<const char*>(block.Data), static_cast<std::size_t>(size)};
}

}  // namespace vopackpy
