/*
 * Converts the pack header and catalogue entries between their little-endian byte images and
 * structs, and checks their sizes against the stream before anything relies on them. ReadEntry
 * widens an entry of any of the three versions into the version-3 struct, filling in what older
 * versions lack. CheckPackLayout is meant to run on a freshly read header before the catalogue is
 * read, and CheckMember on each entry before its member is opened.
 */
#include "vopack/internal/pack/PackRecords.h"

#include <climits>
#include <cstring>

#include "vopack/internal/Bits.h"

// bytes must hold the header's 16 bytes. DataSize and FileNum are loaded signed, so a corrupt
// negative value survives to be refused by CheckPackLayout.
void vopack::ReadHeader(const unsigned char* bytes, TVoPackHeader& header) {
    std::memcpy(header.Magic, bytes, sizeof header.Magic);
    header.Version = internal::LoadLE16(bytes + 6);
    header.DataSize = internal::LoadLE32s(bytes + 8);
    header.FileNum = internal::LoadLE32s(bytes + 12);
}

namespace vopack::internal {

void WriteHeader(const TVoPackHeader& header, unsigned char* bytes) {
    std::memcpy(bytes, header.Magic, sizeof header.Magic);
    StoreLE16(bytes + 6, header.Version);
    // The unsigned cast stores a negative value's two's-complement bits, which LoadLE32s reads
    // back unchanged.
    StoreLE32(bytes + 8, static_cast<std::uint32_t>(header.DataSize));
    StoreLE32(bytes + 12, static_cast<std::uint32_t>(header.FileNum));
}

// A version-1 entry is read no further than byte 32.
void ReadEntry(std::uint16_t version, const unsigned char* bytes, TVoFileTable3& entry) {
    std::memcpy(entry.Name, bytes, sizeof entry.Name);
    std::memcpy(entry.Ext, bytes + 21, sizeof entry.Ext);
    entry.Offset = LoadLE32s(bytes + 24);
    entry.Size = LoadLE32s(bytes + 28);
    if (version == VoPackVersion3) {
        entry.StoredSize = LoadLE32s(bytes + 32);
        entry.IsComp = bytes[36];
        entry.IsCrc = bytes[37];
        entry.Crc = LoadLE16(bytes + 38);
        entry.FileTime.dwLowDateTime = LoadLE32(bytes + 40);
        entry.FileTime.dwHighDateTime = LoadLE32(bytes + 44);
        return;
    }
    // Version 2 has the stored size and the compression flag; bytes 37-39
    // are not read. Version 1 stores every member plain.
    entry.StoredSize = version == VoPackVersion2 ? LoadLE32s(bytes + 32) : entry.Size;
    entry.IsComp = version == VoPackVersion2 ? bytes[36] : 0;
    entry.IsCrc = 0;
    entry.Crc = 0;
    // Older entries get a fixed timestamp, so callers always see a defined time.
    entry.FileTime = OldPackFileTime;
}

void WriteEntry(const TVoFileTable3& entry, unsigned char* bytes) {
    std::memcpy(bytes, entry.Name, sizeof entry.Name);
    std::memcpy(bytes + 21, entry.Ext, sizeof entry.Ext);
    StoreLE32(bytes + 24, static_cast<std::uint32_t>(entry.Offset));
    StoreLE32(bytes + 28, static_cast<std::uint32_t>(entry.Size));
    StoreLE32(bytes + 32, static_cast<std::uint32_t>(entry.StoredSize));
    bytes[36] = entry.IsComp;
    bytes[37] = entry.IsCrc;
    StoreLE16(bytes + 38, entry.Crc);
    StoreLE32(bytes + 40, entry.FileTime.dwLowDateTime);
    StoreLE32(bytes + 44, entry.FileTime.dwHighDateTime);
}

std::int64_t CatalogueEnd(const TVoPackHeader& header) {
    // Worked in 64 bits so that the largest 32-bit counts cannot overflow. Example: version 3
    // (48-byte entries), DataSize 1000 and FileNum 10 give 16 + 1000 + 480 = 1496.
    return VoPackHeaderSize + std::int64_t{header.DataSize} + std::int64_t{header.FileNum} * EntrySize(header.Version);
}

TPackResult CheckPackLayout(const TVoPackHeader& header, std::int64_t streamSize, TCrcMode crcMode) {
    // EntrySize yields 0 for any version it does not know.
    if (EntrySize(header.Version) == 0) return TPackResult::prBadVersion;
    if (header.DataSize < 0 || header.FileNum < 0) return TPackResult::prNegativeSize;
    const std::int64_t end = CatalogueEnd(header);
    // Keeps every catalogue offset representable as an int.
    if (end > INT_MAX) return TPackResult::prTooLarge;
    if (end > streamSize) return TPackResult::prCatalogueOutside;
    if (header.Version == VoPackVersion3 && crcMode == cmPackAll && end + PackCrcSize > streamSize)
        return TPackResult::prCrcMissing;
    return TPackResult::prOk;
}

TPackResult CheckMember(const TVoFileTable3& entry, std::int64_t streamSize) {
    if (entry.Offset < 0 || entry.Size < 0 || entry.StoredSize < 0) return TPackResult::prMemberNegative;
    // A plain member's stored bytes are its contents: sizes that disagree
    // leave no sound answer to how many bytes it has.
    if (entry.IsComp == 0 && entry.StoredSize != entry.Size) return TPackResult::prBadMember;
    // Offset counts from the end of the header. Because the negative values were refused above,
    // start is at least the header size. Example: Offset 100 and StoredSize 50 end at 166, which
    // passes in a stream of 200.
    const std::int64_t start = VoPackHeaderSize + std::int64_t{entry.Offset};
    if (start + entry.StoredSize > streamSize) return TPackResult::prMemberOutside;
    if (entry.IsComp == 0) return TPackResult::prOk;
    // Refuses a Size that no stream of StoredSize bytes could expand to, before it is used to
    // allocate.
    if (entry.Size > MaxExpandedSize(entry.StoredSize)) return TPackResult::prImpossibleSize;
    // No token decodes to nothing, and one byte or more needs a flag word and
    // a token.
    if (entry.Size == 0 ? entry.StoredSize != 0 : entry.StoredSize < MinStreamSize)
        return TPackResult::prImpossibleSize;
    return TPackResult::prOk;
}

}  // namespace vopack::internal
