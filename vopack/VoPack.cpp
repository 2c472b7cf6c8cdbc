// TVoPack's life cycle: construction, NewPack, LoadPack, LoadPackStream,
// LoadMain, EndPack; the catalogue queries and the stream primitives.
#include "vopack/VoPackComponent.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "VopackTexts.h"
#include "classlib/Forms.h"
#include "platform/GlobalBlock.h"
#include "platform/Platform.h"
#include "vopack/internal/pack/PackCatalogue.h"
#include "vopack/internal/pack/PackLayout.h"
#include "vopack/internal/pack/PackNameIndex.h"
#include "vopack/internal/pack/PackProgress.h"
#include "vopack/internal/pack/PackRecords.h"
#include "vopack/internal/pack/PackResult.h"

using namespace vopack::internal;

namespace {

// The CRC pass reads the pack through one buffer of this size.
constexpr int CrcPassBlock = 1048576;
// The catalogue is read this many entries at a time (1.5 MiB of version-3 entries).
constexpr int CatalogueBlock = 32768;

// Serials are taken from one counter for the whole process, so no two
// openings, of one object or of objects at the same address, share a mark.
std::uint64_t NextSerial() {
    // The counter is shared by every TVoPack in the process. The atomic pre-increment keeps two
    // threads from drawing the same value, and the first serial handed out is 1.
    static std::atomic<std::uint64_t> serial{0};
    return ++serial;
}

// The pack's own file, or null with the system's code of the failed open
// (0 when the name is empty or the file too large for a stream).
TFileStream* OpenPackFile(const char* name, unsigned short mode, plat::DWORD& error) {
    // The stream constructor reports failure by throwing. An EStreamError yields its ErrorCode,
    // any other exception yields 0, and the caller gets null in both cases.
    try {
        return new TFileStream(AnsiString(name), mode);
    } catch (const EStreamError& e) {
        error = e.ErrorCode;
    } catch (...) {
        error = 0;
    }
    return nullptr;
}

}  // namespace

// A new object is Closed: no pack stream, no catalogue and a cached position of 0. It owns its CRC
// checker and name index from here until the destructor.
TVoPack::TVoPack(TComponent* owner)
    : TComponent(owner),
      FReadOnly(true),
      FCrcMode(cmPackAll),
      FPackStream(nullptr),
      FHeader{},
      FFileTable(nullptr),
      FModified(false),
      FPackPos(0),
      FProgPercent(0),
      FPackOpen(false),
      FFileStream(nullptr),
      FCrcCheck(new TCrcCheck),
      FExternalStream(false),
      FLastCount(0),
      FLastResult(TPackResult::prOk),
      FLastSystemError(0),
      FOpenSerial(NextSerial()),
      FMembersOutside(false),
      FNameIndex(new TNameIndex) {}

TVoPack::~TVoPack() {
    // EndPack runs while the CRC checker and name index still exist, because writing back a
    // modified pack runs the CRC pass and clears the index.
    if (FPackStream) EndPack();
    // This covers a member stream left while Closed, when EndPack does not run; after EndPack the
    // pointer is already null.
    delete FFileStream;
    delete FCrcCheck;
    delete FNameIndex;
}

void TVoPack::Progress(int percent) {
    // ProgPercent is updated only when a handler is attached, so without OnProgress it keeps its
    // previous value.
    if (!FOnProgress) return;
    FProgPercent = percent;
    FOnProgress(this);
}

void TVoPack::ShowDamage() {
    Application->MessageBox(vopack::texts::PackDamagedText, vopack::texts::PackDamagedCaption,
                            static_cast<int>(plat::MB_OK | plat::MB_ICONSTOP));
}

bool TVoPack::StreamRead(TStream* stream, void* buffer, int count, int* done) {
    int n = 0;
    // An exception from the stream counts as zero bytes moved. A short transfer shows only through
    // *done and the false result, never as a throw.
    try {
        n = stream->Read(buffer, count);
    } catch (...) {
        n = 0;
    }
    *done = n;
    return n == count;
}

bool TVoPack::StreamWrite(TStream* stream, const void* buffer, int count, int* done) {
    int n = 0;
    // This mirrors StreamRead: an exception counts as zero bytes written.
    try {
        n = stream->Write(buffer, count);
    } catch (...) {
        n = 0;
    }
    *done = n;
    return n == count;
}

bool TVoPack::SeekPack(int position) {
    int reached = -1;
    try {
        reached = FPackStream->Seek(position, soFromBeginning);
    } catch (...) {
        reached = -1;
    }
    // FPackPos caches the stream position: the target on success, and -1 when the seek threw or
    // landed elsewhere, so later code knows the position is unknown.
    FPackPos = reached == position ? position : -1;
    return reached == position;
}

int TVoPack::StreamSize() {
    try {
        return FPackStream->Size();
    } catch (...) {
        // A size of -1 makes LoadMain's "fewer than 16 bytes" test refuse the pack with
        // prShortHeader.
        return -1;
    }
}

bool TVoPack::Outcome(TPackResult result, plat::DWORD systemError) {
    // Outcome records the result and the system code together and returns success, so callers can
    // end with return Outcome(...). The code defaults to 0 for results that carry none.
    FLastResult = result;
    FLastSystemError = systemError;
    return result == TPackResult::prOk;
}

// Writes the empty header into the stream and makes it the open pack.
bool TVoPack::StartPack(TStream* stream, bool external) {
    FPackStream = stream;
    std::memcpy(FHeader.Magic, "VoPack", sizeof FHeader.Magic);
    FHeader.Version = VoPackVersion3;
    FHeader.DataSize = 0;
    FHeader.FileNum = 0;
    unsigned char bytes[VoPackHeaderSize];
    WriteHeader(FHeader, bytes);
    // The seek to 0 is needed because a caller's stream may stand anywhere. On failure a file
    // stream is deleted here, while an external stream is only dropped.
    if (!SeekPack(0) || !StreamWrite(FPackStream, bytes, VoPackHeaderSize, &FLastCount)) {
        // A pack whose header cannot be written is no pack.
        if (!external) delete FPackStream;
        FPackStream = nullptr;
        return Outcome(TPackResult::prShortWrite);
    }
    FPackPos = VoPackHeaderSize;
    // Marking a fresh pack modified makes EndPack write the catalogue and CRC even when nothing is
    // added.
    FModified = true;
    FMembersOutside = false;
    FNameIndex->Clear();
    FPackOpen = true;
    FExternalStream = external;
    // A new serial refuses any handle made before this opening.
    FOpenSerial = NextSerial();
    return Outcome(TPackResult::prOk);
}

bool TVoPack::NewPack(const char* name) {
    if (FReadOnly) return Outcome(TPackResult::prReadOnly);
    if (FPackStream) EndPack();
    plat::DWORD error = 0;
    TStream* stream = OpenPackFile(name, fmCreate, error);
    if (!stream) return Outcome(TPackResult::prCannotOpen, error);
    // StartPack has already deleted the stream on failure, so nothing is freed here. FPackName is
    // set only after success.
    if (!StartPack(stream, false)) return false;
    FPackName = name;
    return true;
}

bool TVoPack::NewPackStream(TStream* stream) {
    // ReadOnly is checked before an open pack is closed, so a refused NewPackStream leaves that
    // pack open.
    if (FReadOnly) return Outcome(TPackResult::prReadOnly);
    if (FPackStream) EndPack();
    if (!stream) return Outcome(TPackResult::prNoPack);
    return StartPack(stream, true);
}

bool TVoPack::EditPackStream(TStream* stream) {
    // Unlike NewPackStream, the open pack is closed before the ReadOnly check, so a refusal leaves
    // the object Closed.
    if (FPackStream) EndPack();
    if (FReadOnly) return Outcome(TPackResult::prReadOnly);
    if (!stream) return Outcome(TPackResult::prNoPack);
    FPackStream = stream;
    if (LoadMain()) {
        FExternalStream = true;
        return true;
    }
    // The caller's stream is forgotten, never deleted.
    FPackStream = nullptr;
    return false;
}

bool TVoPack::LoadPack(const char* name) {
    if (FPackStream) EndPack();
    const unsigned short mode = FReadOnly ? (fmOpenRead | fmShareDenyWrite) : (fmOpenReadWrite | fmShareDenyWrite);
    plat::DWORD error = 0;
    FPackStream = OpenPackFile(name, mode, error);
    if (!FPackStream) return Outcome(TPackResult::prCannotOpen, error);
    if (LoadMain()) {
        FExternalStream = false;
        FPackName = name;
        return true;
    }
    // LoadMain never frees the stream it refuses, so LoadPack deletes the file stream it opened
    // itself.
    delete FPackStream;
    FPackStream = nullptr;
    return false;
}

bool TVoPack::LoadPackStream(TStream* stream) {
    if (FPackStream) EndPack();
    // Stream packs are read-only: with ReadOnly false the open pack is closed and the call is
    // refused with prReadOnly.
    if (!FReadOnly) return Outcome(TPackResult::prReadOnly);
    FPackStream = stream;
    if (!FPackStream) return Outcome(TPackResult::prNoPack);
    if (LoadMain()) {
        FExternalStream = true;
        return true;
    }
    FPackStream = nullptr;
    return false;
}

bool TVoPack::LoadMain() {
    if (!FPackStream) return Outcome(TPackResult::prNoPack);
    // The name index is emptied first so no lookup can see names of an earlier catalogue; it
    // rebuilds on the next lookup.
    FNameIndex->Clear();
    const int streamSize = StreamSize();
    unsigned char bytes[VoPackHeaderSize];
    // The stream's length is checked before anything is read, so a stream under 16 bytes, or one
    // whose size throws, is refused at once.
    if (streamSize < VoPackHeaderSize || !SeekPack(0) || !StreamRead(FPackStream, bytes, VoPackHeaderSize, &FLastCount))
        return Outcome(TPackResult::prShortHeader);
    FPackPos = VoPackHeaderSize;
    ReadHeader(bytes, FHeader);
    const std::uint16_t version = FHeader.Version;
    // checkCrc is fixed from the version as read, before the in-memory version is rewritten to 3
    // below. Packs loaded as version 1 or 2 therefore never have a CRC checked.
    const bool checkCrc = version == VoPackVersion3 && FCrcMode == cmPackAll;

    // Every refusal after the header frees whatever catalogue was allocated. It shows the damage
    // box only for damage verdicts when the CRC is being checked.
    auto refuse = [&](TPackResult reason) {
        FreeCatalogue(FFileTable);
        if (checkCrc && IsDamage(reason)) ShowDamage();
        return Outcome(reason);
    };

    // Nothing is allocated from the header's sizes before they are known to
    // fit the stream.
    const TPackResult layout = CheckPackLayout(FHeader, streamSize, FCrcMode);
    if (layout != TPackResult::prOk) return refuse(layout);
    const int catalogueStart = VoPackHeaderSize + FHeader.DataSize;
    const int catalogueEnd = static_cast<int>(CatalogueEnd(FHeader));

    if (FHeader.FileNum > 0) {
        // Read through a block of CatalogueBlock entries, so that a catalogue
        // costs its entries alone, not their bytes on disk beside them.
        const int entrySize = EntrySize(version);
        // For example, with FileNum 100,000 and version 3 (48-byte entries), perBlock is 32,768
        // and the buffer is 1,572,864 bytes. The reads take 32,768, 32,768, 32,768 and 1,696
        // entries.
        const int perBlock = std::min(FHeader.FileNum, CatalogueBlock);
        FFileTable = AllocCatalogue(FHeader.FileNum);
        plat::TGlobalBlock raw(plat::GMEM_FIXED, static_cast<plat::SIZE_T>(perBlock) * entrySize);
        // One check covers both allocations; refuse frees the catalogue when only the buffer
        // failed.
        if (!FFileTable || !raw) return refuse(TPackResult::prNoMemory);
        if (!SeekPack(catalogueStart)) return refuse(TPackResult::prShortRead);
        for (int first = 0; first < FHeader.FileNum; first += perBlock) {
            const int count = std::min(perBlock, FHeader.FileNum - first);
            if (!StreamRead(FPackStream, raw.Data(), count * entrySize, &FLastCount)) {
                FPackPos = -1;
                return refuse(TPackResult::prShortRead);
            }
            // ReadEntry decodes each entry from the on-disk layout of its version into a version-3
            // entry in memory.
            for (int i = 0; i < count; ++i)
                ReadEntry(version, raw.As<unsigned char>() + static_cast<std::size_t>(i) * entrySize,
                          FFileTable[first + i]);
        }
        FPackPos = catalogueEnd;
    }
    // From here the header is version 3, so a modified older pack is written back by EndPack as
    // version 3.
    FHeader.Version = VoPackVersion3;

    if (checkCrc) {
        std::uint16_t crc = 0;
        unsigned char stored[PackCrcSize];
        // PackCrcPass leaves the stream at catalogueEnd, where the two stored CRC bytes are read
        // next without a seek.
        if (const TPackResult pass = PackCrcPass(catalogueEnd, crc); pass != TPackResult::prOk) return refuse(pass);
        if (!StreamRead(FPackStream, stored, PackCrcSize, &FLastCount)) return refuse(TPackResult::prCrcMissing);
        // The stored CRC is low byte first, the order WriteBack writes it in.
        if (crc != (stored[0] | (stored[1] << 8))) return refuse(TPackResult::prCrcMismatch);
        FPackPos = catalogueEnd + PackCrcSize;
    }
    FMembersOutside = false;
    // The scan stops at the first entry outside the data area, since one such entry refuses every
    // change.
    for (int i = 0; i < FHeader.FileNum && !FMembersOutside; ++i) FMembersOutside = !InDataArea(FHeader, FFileTable[i]);
    FModified = false;
    FPackOpen = true;
    // The new serial refuses handles made under any earlier opening.
    FOpenSerial = NextSerial();
    return Outcome(TPackResult::prOk);
}

// Runs the CRC from 0xFFFF over the first count bytes of the pack stream,
// reporting progress once per block: prShortRead when the bytes cannot all be
// read, prNoMemory when the buffer cannot be had.
TPackResult TVoPack::PackCrcPass(int count, std::uint16_t& crc) {
    Progress(0);
    plat::TGlobalBlock block(plat::GMEM_FIXED, CrcPassBlock);
    if (!block) return TPackResult::prNoMemory;
    if (!SeekPack(0)) return TPackResult::prShortRead;
    auto* buffer = block.As<unsigned char>();
    crc = 0xFFFF;
    int remainder = count;
    // For example, count 2,621,440 gives two full 1 MiB blocks and a remainder of 524,288 read
    // with progress 100. With count exactly 1 MiB the loop runs once and the tail step is skipped.
    while (remainder >= CrcPassBlock) {
        Progress(ProgressPercent(count - remainder + CrcPassBlock, count));
        if (!StreamRead(FPackStream, buffer, CrcPassBlock, &FLastCount)) {
            FPackPos = -1;
            return TPackResult::prShortRead;
        }
        crc = FCrcCheck->UpDateCrc(crc, buffer, CrcPassBlock);
        remainder -= CrcPassBlock;
    }
    if (remainder > 0) {
        Progress(100);
        if (!StreamRead(FPackStream, buffer, remainder, &FLastCount)) {
            FPackPos = -1;
            return TPackResult::prShortRead;
        }
        crc = FCrcCheck->UpDateCrc(crc, buffer, remainder);
    }
    // With count 0 nothing is read: crc stays 0xFFFF and the position is 0.
    FPackPos = count;
    return TPackResult::prOk;
}

// Header at 0, catalogue at 16 + DataSize, then the CRC of all of it; stops
// at the first part that cannot be written whole.
TPackResult TVoPack::WriteBack() {
    unsigned char header[VoPackHeaderSize];
    WriteHeader(FHeader, header);
    if (!SeekPack(0) || !StreamWrite(FPackStream, header, VoPackHeaderSize, &FLastCount))
        return TPackResult::prShortWrite;
    const int catalogueStart = VoPackHeaderSize + FHeader.DataSize;
    // For example, DataSize 1,000 and FileNum 10 give a catalogue from 1,016 to 1,496, with the
    // CRC written at 1,496 and 1,497.
    const int catalogueEnd = catalogueStart + FHeader.FileNum * EntrySize(VoPackVersion3);
    if (FHeader.FileNum > 0) {
        const int bytes = catalogueEnd - catalogueStart;
        plat::TGlobalBlock raw(plat::GMEM_FIXED, static_cast<plat::SIZE_T>(bytes));
        if (!raw) return TPackResult::prNoMemory;
        // Entries are always serialized in the version-3 layout, whatever version the pack was
        // loaded as.
        for (int i = 0; i < FHeader.FileNum; ++i)
            WriteEntry(FFileTable[i],
                       raw.As<unsigned char>() + static_cast<std::size_t>(i) * EntrySize(VoPackVersion3));
        if (!SeekPack(catalogueStart) || !StreamWrite(FPackStream, raw.Data(), bytes, &FLastCount))
            return TPackResult::prShortWrite;
    }
    std::uint16_t crc = 0;
    // The CRC is computed by reading back the header, members and catalogue as they now lie in the
    // stream.
    if (const TPackResult pass = PackCrcPass(catalogueEnd, crc); pass != TPackResult::prOk) return pass;
    unsigned char stored[PackCrcSize] = {static_cast<unsigned char>(crc), static_cast<unsigned char>(crc >> 8)};
    if (!StreamWrite(FPackStream, stored, PackCrcSize, &FLastCount)) return TPackResult::prShortWrite;
    FPackPos = catalogueEnd + PackCrcSize;
    return TPackResult::prOk;
}

bool TVoPack::EndPack() {
    if (!FPackStream) return true;
    // The current member stream is dropped before write-back.
    if (FFileStream) {
        delete FFileStream;
        FFileStream = nullptr;
        FFileName = AnsiString();
    }
    // The write-back result is kept, but closing goes on regardless: the catalogue is freed, the
    // stream released and the state reset.
    const TPackResult written = FModified ? WriteBack() : TPackResult::prOk;
    FreeCatalogue(FFileTable);
    FNameIndex->Clear();
    if (!FExternalStream) delete FPackStream;
    FPackStream = nullptr;
    FPackName = AnsiString();
    FPackOpen = false;
    // The new serial refuses every handle still held by callers.
    FOpenSerial = NextSerial();
    return Outcome(written);
}

int TVoPack::GetFileNum() { return FPackStream ? FHeader.FileNum : 0; }

bool TVoPack::GetFileName(int index, char* out) {
    // There is no name test here, so a deleted entry yields the empty name rather than false.
    if (!FPackStream || !out || index < 0 || index >= FHeader.FileNum) return false;
    EntryName(FFileTable[index], out);
    return true;
}

int TVoPack::GetFileSize(int index) {
    if (!FPackStream || index < 0 || index >= FHeader.FileNum || !HasName(FFileTable[index])) return 0;
    return FFileTable[index].Size;
}

bool TVoPack::GetFileIsComp(int index) {
    if (!FPackStream || index < 0 || index >= FHeader.FileNum || !HasName(FFileTable[index])) return false;
    return FFileTable[index].IsComp != 0;
}

bool TVoPack::GetFileEntry(int index, TVoFileTable3* out) {
    // The whole entry is copied, deleted ones included.
    if (!FPackStream || !out || index < 0 || index >= FHeader.FileNum) return false;
    *out = FFileTable[index];
    return true;
}

bool TVoPack::GetFileTime(int index, plat::FILETIME* out) {
    if (!FPackStream || !out || index < 0 || index >= FHeader.FileNum || !HasName(FFileTable[index])) return false;
    *out = FFileTable[index].FileTime;
    return true;
}

int TVoPack::CheckFileName(const char* name) {
    if (!FPackStream) return -1;
    // The catalogue and count are passed on each call, which lets the index build itself on first
    // use.
    return FNameIndex->Find(FFileTable, FHeader.FileNum, name);
}

// A null name is passed on as the empty string.
void TVoPack::MakeFTName(TVoFileTable3& entry, const char* name) { SplitName(entry, name ? name : ""); }
