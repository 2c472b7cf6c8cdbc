/*
 * Reads a pack through TVoPack for the tool. It opens a pack with or without a whole-pack CRC
 * check, describes catalogue entries as TMemberInfo, and streams a member's contents to a sink,
 * decoding when it is compressed and checking the CRC over its stored bytes. It also maps results
 * to message texts and formats entry times. Open loads the pack and ReadCatalogue fills FCount and
 * FLayout; Member, DeletedSpace, Stream and ReadStored then work by entry index on that loaded
 * state.
 */
#include "pack/ToolPack.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <new>

#include "ToolNames.h"
#include "VopackToolTexts.h"
#include "classlib/Forms.h"
#include "console/ToolReport.h"
#include "files/ToolStreams.h"
#include "vopack/OstrelPump.h"
#include "vopack/VoPackAdvanced.h"

namespace vopacktool {

namespace {

// A member handle given back whatever way the stream ends.
struct THandleCloser {
    TVoPack* Pack;
    // Each handle is given back to the pack that opened it.
    void operator()(VoFILE* handle) const { Pack->Vofclose(handle); }
};
using THandle = std::unique_ptr<VoFILE, THandleCloser>;

constexpr int PieceSize = 1 << 16;

}  // namespace

// mrOk gives empty text; the return after the switch covers any value outside it.
const char* MemberResultText(TMemberResult result) {
    switch (result) {
        case TMemberResult::mrOk: return "";
        case TMemberResult::mrDamagedEntry: return texts::MemberDamagedEntry;
        case TMemberResult::mrCannotRead: return texts::MemberCannotRead;
        case TMemberResult::mrDamagedStream: return texts::MemberDamagedStream;
        case TMemberResult::mrCrcMismatch: return texts::MemberCrcMismatch;
        case TMemberResult::mrSinkFailed: return texts::CannotWrite;
        case TMemberResult::mrNoMemory: return texts::NoMemory;
        case TMemberResult::mrSharedBytes: return texts::MemberSharesBytes;
        case TMemberResult::mrPlainSizes: return texts::MemberPlainSizes;
    }
    return "";
}

const char* PackRefusalText(TVoPackResult result) {
    switch (result) {
        case TVoPackResult::prShortHeader:
        case TVoPackResult::prBadVersion: return texts::NotAPack;
        case TVoPackResult::prCrcMismatch:
        case TVoPackResult::prCrcMissing: return texts::PackCrcMismatch;
        case TVoPackResult::prNoMemory: return texts::NoMemory;
        case TVoPackResult::prCannotOpen: return texts::CannotOpen;  // the tool opens its files itself
        default: return texts::DamagedPack;
    }
}

void ReportMemberResult(TMemberResult result, const std::string& pack, const std::string& cp932Name) {
    const std::string detail = pack + ": " + DisplayName(cp932Name);
    // Only a CRC mismatch gets CrcWayOn added to the detail.
    ReportError(MemberResultText(result),
                result == TMemberResult::mrCrcMismatch ? detail + " " + texts::CrcWayOn : detail);
}

void ReportPackRefusal(TVoPackResult result, const std::string& path) {
    const bool crc = result == TVoPackResult::prCrcMismatch || result == TVoPackResult::prCrcMissing;
    ReportError(PackRefusalText(result), crc ? path + " " + texts::CrcWayOn : path);
}

// fileTime counts 100 ns ticks; the remainder of whole seconds by 86400 gives the time of day.
// Example: second 3723 prints 01:02:03.
std::string IsoTime(std::uint64_t fileTime) {
    // Days since 1601-01-01 to a civil date (proleptic Gregorian).
    const std::uint64_t seconds = fileTime / 10000000;
    const auto days = static_cast<long long>(seconds / 86400);
    const auto second = static_cast<int>(seconds % 86400);
    // Example: fileTime 0 gives z 584694, era 4, doe 306, yoe 0, mp 10, so month 1 and day 1, and
    // the year moves up by one because the count starts in March.
    long long z = days - 134774 + 719468;  // to days since 0000-03-01
    const long long era = z / 146097;
    const long long doe = z - era * 146097;
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long long mp = (5 * doy + 2) / 153;
    const long long day = doy - (153 * mp + 2) / 5 + 1;
    const long long month = mp < 10 ? mp + 3 : mp - 9;
    const long long year = yoe + era * 400 + (month <= 2 ? 1 : 0);
    std::array<char, 48> text{};
    std::snprintf(text.data(), text.size(), "%04lld-%02lld-%02lldT%02d:%02d:%02dZ", year, month, day, second / 3600,
                  second / 60 % 60, second % 60);
    return text.data();
}

TPackReader::TPackReader(TProgress& progress) : FProgress(progress) {}

TPackReader::~TPackReader() = default;

bool TPackReader::Open(const std::string& path, TCrcMode mode, bool wayOn) {
    FPath = path;
    if (!FFile.Open(path)) return false;
    FStream = std::make_unique<TInputStream>(FFile);
    FPack = std::make_unique<TVoPack>(nullptr);
    // The CRC is checked on this first load only when cmPackAll asks for it.
    if (Load(mode == cmPackAll ? cmPackAll : cmNon)) return true;
    // The first refusal says what is wrong; a load without the CRC only
    // tells whether the CRC was all (test still examines such a pack).
    const TVoPackResult refusal = FPack->LastResult();
    const bool crcOnly = refusal == TVoPackResult::prCrcMismatch || refusal == TVoPackResult::prCrcMissing;
    // On a CRC-only refusal the pack is loaded again without the CRC and FCrcFailed is set, but
    // Open still reports the refusal and returns false.
    if (crcOnly && Load(cmNon)) {
        FPack->EndPack();
        FCrcFailed = true;
    }
    if (wayOn)
        ReportPackRefusal(refusal, path);
    else
        ReportError(PackRefusalText(refusal), path);
    return false;
}

// False when Open never got far enough to make FPack.
bool TPackReader::OpenUnchecked() { return FPack && Load(cmNon); }

bool TPackReader::Load(TCrcMode mode) {
    // Cleared on each load, because Open may load twice.
    FBoxes.Clear();
    FPack->SetCrcMode(mode);
    FPack->SetOnProgress(TNotifyEvent(
        [this](TObject*) { FProgress.Set(static_cast<std::int64_t>(FFile.Size()) * FPack->ProgPercent() / 100); }));
    if (mode == cmPackAll) FProgress.Start("checking", FFile.Size());
    const bool loaded = FPack->LoadPackStream(FStream.get());
    FProgress.Finish();
    // The handler, which captures this, is removed once the load ends.
    FPack->SetOnProgress(TNotifyEvent());
    if (loaded) ReadCatalogue();
    return loaded;
}

void TPackReader::ReadCatalogue() {
    // Member opens check nothing: Stream checks the CRC on the way through.
    FPack->SetCrcMode(cmNon);
    FCount = FPack->GetFileNum();
    // FLayout holds one fault per entry, indexed as the entries are.
    FLayout = vopack::FindLayoutFaults(FPack->Header(), FPack->Catalogue(), FCount);
}

TMemberInfo TPackReader::Member(int index) const {
    TMemberInfo member;
    member.Index = index;
    std::array<char, VoMaxNameLength + 1> name{};
    // When the name cannot be read, only Index is filled in.
    if (!FPack->GetFileName(index, name.data())) return member;
    const TVoFileTable3& entry = FPack->Catalogue()[index];
    member.Name = name.data();
    member.Deleted = member.Name.empty();
    if (member.Deleted) return member;
    // Lookups by name find the first entry of a name; a later one is hidden.
    member.Shadowed = FPack->CheckFileName(name.data()) != index;
    member.HasTime = true;
    // The time's two 32-bit halves are joined into one 64-bit count.
    member.Time = static_cast<std::uint64_t>(entry.FileTime.dwHighDateTime) << 32 | entry.FileTime.dwLowDateTime;
    member.Size = entry.Size;
    member.StoredSize = entry.StoredSize;
    member.IsComp = entry.IsComp != 0;
    member.HasCrc = entry.IsCrc != 0;
    member.Crc = entry.Crc;
    member.Layout = FLayout[static_cast<std::size_t>(index)];
    return member;
}

TPackReader::TDeletedSpace TPackReader::DeletedSpace() const {
    using vopack::EntrySize;
    using vopack::ReadsBackEmpty;
    TDeletedSpace space;
    for (int i = 0; i < FCount; ++i) {
        const TVoFileTable3& entry = FPack->Catalogue()[i];
        if (!ReadsBackEmpty(entry)) continue;
        // A negative stored size counts as 0 bytes.
        const std::int64_t stored = entry.StoredSize > 0 ? entry.StoredSize : 0;
        ++space.Entries;
        // Stored bytes are rounded up to 16 before the entry's size is added: 17 stored bytes
        // count as 32.
        space.Bytes += (stored + 15) / 16 * 16 + EntrySize(VoPackVersion3);
    }
    return space;
}

TMemberResult TPackReader::Stream(const TMemberInfo& member, bool checkCrc, const TSink& sink) {
    using vopack::TLayoutFault;
    // Entries with these layout faults are refused before any handle is opened.
    if (member.Layout == TLayoutFault::lfOverlap) return TMemberResult::mrSharedBytes;
    if (member.Layout == TLayoutFault::lfPlainSizes) return TMemberResult::mrPlainSizes;
    const THandle handle(FPack->VofopenCompAt(member.Index, false), THandleCloser{FPack.get()});
    if (!handle) return TMemberResult::mrDamagedEntry;
    const int size = FPack->Vofsize(handle.get());
    const int stored = FPack->Vodsize(handle.get());
    std::unique_ptr<unsigned char[]> piece(new (std::nothrow) unsigned char[PieceSize]);
    if (!piece) return TMemberResult::mrNoMemory;

    TCrcCheck crcCheck;
    // The CRC covers the stored bytes as read, not the decoded ones.
    std::uint16_t crc = 0xFFFF;
    int storedRead = 0;
    bool sinkFailed = false;
    // The stored bytes, in order, through the CRC.
    const auto readStored = [&](int count) -> const unsigned char* {
        if (FPack->Vofread(piece.get(), 1, static_cast<std::uint32_t>(count), handle.get()) !=
            static_cast<std::uint32_t>(count))
            return nullptr;
        crc = crcCheck.UpDateCrc(crc, piece.get(), count);
        storedRead += count;
        return piece.get();
    };
    const auto deliver = [&](const unsigned char* data, int count) {
        if (!sink(data, count)) {
            sinkFailed = true;
            return false;
        }
        FProgress.Add(count);
        return true;
    };

    TMemberResult result = TMemberResult::mrOk;
    if (!FPack->VoIsComp(handle.get())) {
        // Plain members go in pieces of at most 64 KiB: 150000 stored bytes go as 65536, 65536 and
        // 18928.
        while (storedRead < stored) {
            const int n = std::min(PieceSize, stored - storedRead);
            const unsigned char* data = readStored(n);
            if (!data) return TMemberResult::mrCannotRead;
            if (!deliver(data, n)) return TMemberResult::mrSinkFailed;
        }
    } else if (size > 0 || stored > 0) {
        std::unique_ptr<TOstrelDecode> decoder(new (std::nothrow) TOstrelDecode);
        const unsigned char* area = decoder ? decoder->Open(size, stored) : nullptr;
        // A decoder that exists but refuses the sizes means a damaged stream; no decoder at all
        // means no memory.
        if (!area) return decoder ? TMemberResult::mrDamagedStream : TMemberResult::mrNoMemory;
        const auto source = [&](int /*offset*/, int count) { return readStored(count); };
        const ostrel::TPumpResult pumped = ostrel::PumpDecode(*decoder, area, stored, size, source, deliver);
        decoder->Close();
        if (pumped == ostrel::TPumpResult::puSourceFailed) return TMemberResult::mrCannotRead;
        // sinkFailed is checked as well, since deliver sets it whatever the pump returns.
        if (pumped == ostrel::TPumpResult::puSinkFailed || sinkFailed) return TMemberResult::mrSinkFailed;
        // A damaged stream does not return here, so the remaining stored bytes can still be read
        // for the CRC.
        if (pumped != ostrel::TPumpResult::puDone) result = TMemberResult::mrDamagedStream;
        // The decoder may end before the last stored byte; the CRC covers them all.
        while (checkCrc && storedRead < stored) {
            if (!readStored(std::min(ostrel::ChunkSize, stored - storedRead))) return TMemberResult::mrCannotRead;
        }
    }
    // The CRC is compared only when every stored byte went through it; a mismatch replaces a
    // damaged-stream result.
    if (checkCrc && member.HasCrc && storedRead == stored && crc != member.Crc) return TMemberResult::mrCrcMismatch;
    return result;
}

bool TPackReader::ReadStored(const TMemberInfo& member, std::vector<unsigned char>& stored, bool& isComp) {
    // Entries with a layout fault or a negative stored size are refused outright.
    if (member.Layout != vopack::TLayoutFault::lfNone || member.StoredSize < 0) return false;
    const THandle handle(FPack->VofopenCompAt(member.Index, false), THandleCloser{FPack.get()});
    // The handle's sizes must agree with the catalogue entry before anything is read.
    if (!handle || FPack->Vofsize(handle.get()) != member.Size || FPack->Vodsize(handle.get()) != member.StoredSize)
        return false;
    isComp = FPack->VoIsComp(handle.get());
    try {
        stored.resize(static_cast<std::size_t>(member.StoredSize));
    } catch (const std::bad_alloc&) {
        return false;
    }
    const auto count = static_cast<std::uint32_t>(member.StoredSize);
    // An entry with no stored bytes needs no read.
    return count == 0 || FPack->Vofread(stored.data(), 1, count, handle.get()) == count;
}

}  // namespace vopacktool
