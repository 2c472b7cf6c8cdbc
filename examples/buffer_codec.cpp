// Compresses a file's bytes with the buffer codec, checks the stream with
// the CRC and expands it again.
// Usage: buffer_codec FILE
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/Platform.h"
#include "vopack/Vopack.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: buffer_codec FILE\n", stderr);
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    const std::vector<unsigned char> data{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (!in.is_open() || data.empty() || data.size() > 0x7FFFFFFF) {
        std::fprintf(stderr, "buffer_codec: %s: cannot read it, or it is empty or too large\n", argv[1]);
        return 1;
    }
    TVoCompBuffer codec;
    unsigned char* stream = nullptr;  // blocks of the codec go back with plat::GlobalFree
    int streamLength = 0;
    std::uint16_t crc = 0;
    if (!codec.EncodeBuffer(data.data(), int(data.size()), &stream, &streamLength, &crc)) {
        std::fputs("buffer_codec: cannot compress (no memory)\n", stderr);
        return 1;
    }
    // The CRC (CRC-16 from 0xFFFF) of the stream is what EncodeBuffer gave.
    TCrcCheck check;
    const bool crcAgrees = check.Crc(stream, streamLength) == crc;
    unsigned char* expanded = nullptr;
    const bool back = codec.DecodeBuffer(stream, streamLength, int(data.size()), crc, &expanded) &&
                      std::memcmp(expanded, data.data(), data.size()) == 0;
    std::printf("%zu bytes -> %d bytes, CRC %04X %s, expanded %s\n", data.size(), streamLength, unsigned(crc),
                crcAgrees ? "checked" : "DIFFERS", back ? "unchanged" : "WRONG");
    plat::GlobalFree(stream);
    if (expanded) plat::GlobalFree(expanded);
    return crcAgrees && back ? 0 : 1;
}
