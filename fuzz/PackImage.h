// A pack file's bytes read field by field, without the pack component: the
// header, the catalogue in version-3 form (older entries given the values a
// reader fills in), each member's contents, and whether every byte of the
// pack is sound. The fuzz targets hold what the tool does against it.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "vopack/CrcCheck.h"
#include "vopack/OstrelDecode.h"
#include "vopack/StreamFormat.h"
#include "vopack/VoPackFormat.h"
#include "vopack/internal/Bits.h"

namespace packimage {

using Bytes = std::vector<unsigned char>;

inline constexpr int EntrySize3 = 48;
// The time a version-1 or version-2 entry reads back with (1989-12-31 15:00 UTC).
inline constexpr std::uint64_t OldEntryTime = 0x01B41DDEull << 32 | 0xA8EE9800u;
// Most bytes one stream byte can expand to: a match of 8,192 bytes in three
// token bytes, plus its share of a flag word.
inline constexpr std::int64_t MaxExpansion = ostrel::MaxMatchLength / 3 + 1;

// An entry as a version-3 catalogue holds it (Raw), its name as read back
// (the base, then "." and the extension when there is one; empty for a
// deleted entry) and its fields.
struct TEntry {
    unsigned char Raw[EntrySize3] = {};
    std::string Name;
    bool Deleted = false;
    std::int32_t Offset = 0;
    std::int32_t Size = 0;
    std::int32_t StoredSize = 0;
    bool IsComp = false;
    bool IsCrc = false;
    std::uint16_t Crc = 0;
    std::uint64_t Time = 0;
};

struct TPackImage {
    Bytes File;
    bool Valid = false;  // known version, sizes not negative, the whole catalogue in the file
    std::uint16_t Version = 0;
    std::int32_t DataSize = 0;
    std::int32_t FileNum = 0;
    std::vector<TEntry> Entries;
    bool CrcRight = false;  // version 3: the pack CRC follows the catalogue and matches
};

using vopack::internal::LoadLE16;
using vopack::internal::LoadLE32;
using vopack::internal::StoreLE32;

inline std::uint16_t Crc16(const unsigned char* data, std::size_t count) {
    static const TCrcCheck check;
    return check.UpDateCrc(0xFFFF, data, static_cast<int>(count));
}

// An entry of the given version's layout, in version-3 form.
inline TEntry ReadEntry(std::uint16_t version, const unsigned char* p) {
    TEntry e;
    if (version == VoPackVersion3) {
        std::memcpy(e.Raw, p, EntrySize3);
    } else {
        std::memcpy(e.Raw, p, version == VoPackVersion2 ? 37 : 32);
        if (version == VoPackVersion1) {
            std::memcpy(e.Raw + 32, p + 28, 4);  // StoredSize = Size
            e.Raw[36] = 0;
        }
        e.Raw[37] = 0;
        e.Raw[38] = e.Raw[39] = 0;
        StoreLE32(e.Raw + 40, static_cast<std::uint32_t>(OldEntryTime));
        StoreLE32(e.Raw + 44, static_cast<std::uint32_t>(OldEntryTime >> 32));
    }
    const auto field = [&](int at, int length) {
        std::string s(reinterpret_cast<const char*>(e.Raw + at), static_cast<std::size_t>(length));
        return s.substr(0, s.find('\0'));
    };
    e.Name = field(0, 21);
    if (e.Raw[21] != 0) e.Name += "." + field(21, 3);
    e.Deleted = e.Name.empty();
    e.Offset = static_cast<std::int32_t>(LoadLE32(e.Raw + 24));
    e.Size = static_cast<std::int32_t>(LoadLE32(e.Raw + 28));
    e.StoredSize = static_cast<std::int32_t>(LoadLE32(e.Raw + 32));
    e.IsComp = e.Raw[36] != 0;
    e.IsCrc = e.Raw[37] != 0;
    e.Crc = LoadLE16(e.Raw + 38);
    e.Time = LoadLE32(e.Raw + 40) | static_cast<std::uint64_t>(LoadLE32(e.Raw + 44)) << 32;
    return e;
}

inline TPackImage ParsePack(Bytes file) {
    TPackImage image;
    image.File = std::move(file);
    const Bytes& f = image.File;
    if (f.size() < VoPackHeaderSize) return image;
    image.Version = LoadLE16(f.data() + 6);
    image.DataSize = static_cast<std::int32_t>(LoadLE32(f.data() + 8));
    image.FileNum = static_cast<std::int32_t>(LoadLE32(f.data() + 12));
    const int entrySize = image.Version == VoPackVersion1   ? 32
                          : image.Version == VoPackVersion2 ? 40
                          : image.Version == VoPackVersion3 ? EntrySize3
                                                            : 0;
    if (entrySize == 0 || image.DataSize < 0 || image.FileNum < 0) return image;
    const std::int64_t start = VoPackHeaderSize + static_cast<std::int64_t>(image.DataSize);
    const std::int64_t end = start + static_cast<std::int64_t>(image.FileNum) * entrySize;
    if (end > static_cast<std::int64_t>(f.size())) return image;
    for (std::int32_t i = 0; i < image.FileNum; ++i)
        image.Entries.push_back(ReadEntry(image.Version, f.data() + start + static_cast<std::int64_t>(i) * entrySize));
    image.Valid = true;
    image.CrcRight = image.Version == VoPackVersion3 && end + 2 <= static_cast<std::int64_t>(f.size()) &&
                     Crc16(f.data(), static_cast<std::size_t>(end)) == LoadLE16(f.data() + end);
    return image;
}

// The count bytes at data-area offset, when the file holds them all.
inline bool BytesAt(const TPackImage& image, std::int64_t offset, std::int64_t count, Bytes& out) {
    const std::int64_t at = VoPackHeaderSize + offset;
    if (offset < 0 || count < 0 || at + count > static_cast<std::int64_t>(image.File.size())) return false;
    out.assign(image.File.begin() + at, image.File.begin() + at + count);
    return true;
}

inline bool StoredBytes(const TPackImage& image, const TEntry& e, Bytes& out) {
    return BytesAt(image, e.Offset, e.StoredSize, out);
}

// What a member holds, read the way the pack reads it: a plain member's Size
// bytes, a compressed member's StoredSize bytes expanded to exactly Size.
// rdNo: bytes missing, a broken stream, or (when asked) a CRC that differs;
// rdDoubtful: plain, with a StoredSize that is not its Size, which a reader
// may refuse.
enum class TReadable { rdNo, rdYes, rdDoubtful };

inline TReadable ReadMember(const TPackImage& image, const TEntry& e, bool checkCrc, Bytes& contents) {
    Bytes stored;
    if (!StoredBytes(image, e, stored) || e.Size < 0) return TReadable::rdNo;
    if (checkCrc && e.IsCrc && Crc16(stored.data(), stored.size()) != e.Crc) return TReadable::rdNo;
    if (!e.IsComp) {
        if (!BytesAt(image, e.Offset, e.Size, contents)) return TReadable::rdNo;
        return e.StoredSize == e.Size ? TReadable::rdYes : TReadable::rdDoubtful;
    }
    if (e.Size > static_cast<std::int64_t>(stored.size()) * MaxExpansion + 64) return TReadable::rdNo;
    contents.assign(static_cast<std::size_t>(e.Size) + OstrelWholeSlack, 0);
    if (!OstrelDecodeWhole(stored.data(), static_cast<int>(stored.size()), contents.data(), e.Size))
        return TReadable::rdNo;
    contents.resize(static_cast<std::size_t>(e.Size));
    return TReadable::rdYes;
}

inline bool InDataArea(const TPackImage& image, const TEntry& e) {
    if (e.StoredSize == 0) return true;
    return e.Offset >= 0 && e.StoredSize > 0 &&
           static_cast<std::int64_t>(e.Offset) + e.StoredSize <= static_cast<std::int64_t>(image.DataSize);
}

// Whether another member (deleted entries aside) whose stored bytes the
// file holds claims some of entry i's: reading both out would give those
// bytes twice. Entries that start before the data area are left out on both
// sides, as the tool's own layout check leaves them out: test reports them
// as lying outside the data area.
inline bool SharesBytes(const TPackImage& image, std::size_t i) {
    const auto readable = [&](const TEntry& e) {
        return e.StoredSize > 0 && e.Offset >= 0 &&
               VoPackHeaderSize + static_cast<std::int64_t>(e.Offset) + e.StoredSize <=
                   static_cast<std::int64_t>(image.File.size());
    };
    const TEntry& a = image.Entries[i];
    if (!readable(a)) return false;
    for (std::size_t j = 0; j < image.Entries.size(); ++j) {
        const TEntry& b = image.Entries[j];
        if (j == i || b.Deleted || !readable(b)) continue;
        if (static_cast<std::int64_t>(a.Offset) < static_cast<std::int64_t>(b.Offset) + b.StoredSize &&
            static_cast<std::int64_t>(b.Offset) < static_cast<std::int64_t>(a.Offset) + a.StoredSize)
            return true;
    }
    return false;
}

// Null when every byte of the pack is sound (what a passing test promises):
// the pack CRC of a version-3 pack, and every member whole, matching its CRC,
// inside the data area and sharing no bytes; otherwise what is wrong.
inline const char* Unsound(const TPackImage& image) {
    if (!image.Valid) return "catalogue not all there";
    if (image.Version == VoPackVersion3 && !image.CrcRight) return "pack CRC wrong or missing";
    for (std::size_t i = 0; i < image.Entries.size(); ++i) {
        const TEntry& e = image.Entries[i];
        if (e.Deleted) continue;
        Bytes contents;
        const TReadable readable = ReadMember(image, e, true, contents);
        if (readable == TReadable::rdNo) return "a member unreadable, broken or with a wrong CRC";
        if (readable == TReadable::rdDoubtful) return "a plain member whose stored size is not its size";
        if (!InDataArea(image, e)) return "a member outside the data area";
        if (SharesBytes(image, i)) return "members sharing stored bytes";
    }
    return nullptr;
}

}  // namespace packimage
