// Links the installed libraries and checks two well-known results, and that
// the advanced header stands on its own: a header read from bytes, and two
// members claiming the same stored bytes.
#include <cstdio>
#include <string_view>

#include "quorvan/Quorvan.h"
#include "vopack/VoPackAdvanced.h"
#include "vopack/Vopack.h"

namespace {

bool AdvancedWorks() {
    const unsigned char bytes[16] = {'V', 'o', 'P', 'a', 'c', 'k', 0x00, 0x03, 0x20, 0, 0, 0, 2, 0, 0, 0};
    TVoPackHeader header{};
    vopack::ReadHeader(bytes, header);
    TVoFileTable3 entries[2]{};
    entries[0].Name[0] = 'A';
    entries[1].Name[0] = 'B';
    for (TVoFileTable3& entry : entries) entry.Size = entry.StoredSize = 16;  // both at offset 0
    const auto faults = vopack::FindLayoutFaults(header, entries, 2);
    char name[] = "abc.txt";
    vopack::UpperCaseName(name, 7);
    return header.Version == VoPackVersion3 && header.DataSize == 32 && header.FileNum == 2 &&
           vopack::EntrySize(header.Version) == 48 && faults.size() == 2 &&
           faults[0] == vopack::TLayoutFault::lfOverlap && faults[1] == vopack::TLayoutFault::lfOverlap &&
           std::string_view(name) == "ABC.TXT";
}

}  // namespace

int main() {
    TCrcCheck crc;
    unsigned char digits[] = "123456789";
    const bool ok = crc.Crc(digits, 9) == 0x6F91 && HexToInt("ff") == 255 && AdvancedWorks();
    std::puts(ok ? "installed package works" : "installed package gives wrong results");
    return ok ? 0 : 1;
}
