// Writes one member of a pack to a file.
// Usage: extract_member PACK MEMBER OUTPUT   (MEMBER in UTF-8)
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "classlib/Cp932Utf8.h"
#include "classlib/Forms.h"
#include "vopack/Vopack.h"

namespace {

// The result's name, and the system's code behind it when there is one.
std::string Why(const TVoPack& pack) {
    const unsigned error = pack.LastSystemError();
    return VoPackResultName(pack.LastResult()) + (error ? " (system error " + std::to_string(error) + ")" : "");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fputs("usage: extract_member PACK MEMBER OUTPUT\n", stderr);
        return 2;
    }
    std::string member;  // names in a pack are cp932
    if (!Utf8ToCp932(argv[2], member)) {
        std::fprintf(stderr, "extract_member: %s: no pack can hold this name\n", argv[2]);
        return 1;
    }
    TMessageBoxCapture boxes;  // the program says what failed, in its own words
    TVoPack pack(nullptr);
    if (!pack.LoadPack(argv[1])) {
        std::fprintf(stderr, "extract_member: %s: %s\n", argv[1], Why(pack).c_str());
        return 1;
    }
    // Vofopen expands the member and checks it; nothing is written before.
    VoFILE* file = pack.Vofopen(member.c_str());
    std::vector<char> bytes(file ? static_cast<std::size_t>(pack.Vofsize(file)) : 0);
    const bool read =
        file && (bytes.empty() || pack.Vofread(bytes.data(), 1, std::uint32_t(bytes.size()), file) == bytes.size());
    pack.Vofclose(file);  // nothing for a null handle
    if (!read) {
        std::fprintf(stderr, "extract_member: %s: %s\n", argv[2], VoPackResultName(pack.LastResult()));
        return 1;
    }
    std::ofstream out(argv[3], std::ios::binary);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    out.close();
    if (!out) {
        std::fprintf(stderr, "extract_member: %s: cannot write\n", argv[3]);
        return 1;
    }
    std::printf("%s: %zu bytes\n", argv[3], bytes.size());
    return 0;
}
