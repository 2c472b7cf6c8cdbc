// The pack's records on disk: little-endian reading and writing, the
// conversion of version-1 and version-2 entries, and the checks a pack and a
// member must pass before their sizes are trusted.
#pragma once

#include <cstdint>

#include "vopack/VoPackAdvanced.h"
#include "vopack/VoPackFormat.h"
#include "vopack/internal/pack/PackResult.h"

namespace vopack::internal {

// Published for programs that examine a pack (VoPackAdvanced.h).
using vopack::EntrySize;
using vopack::MaxExpandedSize;
using vopack::MinStreamSize;
using vopack::PackCrcSize;
using vopack::ReadHeader;

// What versions 1 and 2 lack: no CRC, and the time 1989-12-31 15:00:00 UTC.
inline constexpr plat::FILETIME OldPackFileTime = {0xA8EE9800u, 0x01B41DDEu};

void WriteHeader(const TVoPackHeader& header, unsigned char* bytes);
// One on-disk entry of the given version (1, 2 or 3) as a version-3 entry.
void ReadEntry(std::uint16_t version, const unsigned char* bytes, TVoFileTable3& entry);
// A version-3 entry, 48 bytes.
void WriteEntry(const TVoFileTable3& entry, unsigned char* bytes);

// Where the catalogue ends: 16 + DataSize + FileNum * entry size, in 64 bits.
std::int64_t CatalogueEnd(const TVoPackHeader& header);

// Every check a header must pass against its stream before anything is
// allocated from its sizes, in this order: a known version, DataSize and
// FileNum not negative, the catalogue's end within 32 bits, the catalogue
// inside the stream, and for version 3 under cmPackAll the two CRC bytes
// after it.
TPackResult CheckPackLayout(const TVoPackHeader& header, std::int64_t streamSize, TCrcMode crcMode);

// Checks of an entry before a member is opened: Offset, Size and StoredSize
// not negative (prMemberNegative); a plain member's StoredSize equal to its
// Size (prBadMember); the stored bytes inside the stream (prMemberOutside);
// a compressed member's Size one that StoredSize bytes can decode to
// (prImpossibleSize).
TPackResult CheckMember(const TVoFileTable3& entry, std::int64_t streamSize);

}  // namespace vopack::internal
