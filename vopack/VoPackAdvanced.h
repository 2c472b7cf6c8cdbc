// The pack's own rules, for programs that examine a pack beyond what
// TVoPack offers (the vopack archiver and the Python module do): the size of
// its records, its header read from bytes, the most a stream can expand to,
// the case rule of member names, and where the members' stored bytes lie.
// Include it by name: Vopack.h leaves it out.
//
// An addition of this project beside the unit's own interface. What the
// file format fixes (EntrySize, PackCrcSize, ReadHeader, MaxExpandedSize,
// MinStreamSize, ReadsBackEmpty, UpperCaseName) stays as long as the format
// does; TLayoutFault may gain verdicts, and any name here may change between
// versions of this project.
#pragma once

#include <cstdint>
#include <vector>

#include "vopack/VoPackFormat.h"
#include "vopack/VopackExport.h"

namespace vopack {

// ---- Records ----------------------------------------------------------------

// Bytes of one catalogue entry of a version; 0 for an unknown version.
constexpr int EntrySize(std::uint16_t version) {
    return version == VoPackVersion1 ? 32 : version == VoPackVersion2 ? 40 : version == VoPackVersion3 ? 48 : 0;
}
// The pack CRC after the catalogue (version 3 under cmPackAll).
inline constexpr int PackCrcSize = 2;

// The 16 header bytes as a header; they are not checked.
VOPACK_API void ReadHeader(const unsigned char* bytes, TVoPackHeader& header);

// ---- Streams ----------------------------------------------------------------

// The most bytes any stream of storedSize bytes can decode to. The longest
// token is a match of 8,192 bytes in 3 bytes (length class 15, distance class
// 0-9); with its share of a flag word a full group of 32 of them is
// 4 + 32 * 3 = 100 bytes for 262,144 decoded bytes, 2,621.44 per stored byte.
// Every other token does worse, and the first token of a stream is a literal.
constexpr std::int64_t MaxExpandedSize(std::int64_t storedSize) {
    return storedSize <= 0 ? 0 : storedSize * 262144 / 100;
}
// The shortest stream of one decoded byte or more: a flag word and a literal.
inline constexpr int MinStreamSize = 5;

// ---- Names ------------------------------------------------------------------

// Whether the entry reads back as the empty name, as a deleted one does. An
// entry made from ".hidden" has an empty Name but reads back as ".hid".
inline bool ReadsBackEmpty(const TVoFileTable3& entry) { return entry.Name[0] == 0 && entry.Ext[0] == 0; }

// Upper-cases a to z in place; a cp932 lead byte and the byte after it are
// passed over unchanged. Two names are the same member when they read the
// same after it.
VOPACK_API void UpperCaseName(char* text, int length);

// ---- Layout -----------------------------------------------------------------

// Where the members' stored bytes lie. The writer puts every member in a
// block of its own inside the data area; a pack whose entries point outside
// it, or at bytes another entry also claims, is damaged even when every CRC
// is right: a change would write over such a member, and an extraction of
// entries that share one stream would multiply its bytes.
//
// In the order of precedence: an entry with several faults gets the first.
// The first two make its bytes unfit to extract; the last only unfit to
// change the pack around.
enum class TLayoutFault : std::uint8_t {
    lfNone,
    lfPlainSizes,  // a plain member whose StoredSize differs from its Size
    lfOverlap,  // stored bytes shared with another member
    lfOutsideData,  // stored bytes not all inside the data area (or a negative Offset or StoredSize)
};

// One verdict per entry of the catalogue (count entries of table, as
// TVoPack::Catalogue() holds them), the first that applies in the order of
// TLayoutFault. Overlaps are looked for among the entries that read back with
// a name (a deleted entry's bytes are never extracted), in O(n log n); each
// entry whose bytes another one shares is marked.
VOPACK_API std::vector<TLayoutFault> FindLayoutFaults(const TVoPackHeader& header, const TVoFileTable3* table,
                                                      int count);

}  // namespace vopack
