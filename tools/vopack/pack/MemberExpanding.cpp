/*
 * Expands one member in memory from its whole stored bytes. The free functions size the work:
 * which members fit, what each holds, and what a thread count may hold together. TWholeMember
 * checks the stored bytes and decodes them. Expand must run before Data, Size or Result. Release
 * drops both buffers but keeps the verdict, so Result still answers afterwards.
 */
#include "pack/MemberExpanding.h"

#include <algorithm>
#include <new>

#include "pack/MemberAdding.h"

#include "vopack/CrcCheck.h"
#include "vopack/OstrelDecode.h"

namespace vopacktool {

int ExpandingThreads(const TOptions& options) { return std::min(JobCount(options), 32); }

// The product is in 64 bits through WholeMemberLimit; 4 threads give 4 * (16 MiB +
// OstrelWholeSlack).
std::int64_t ExpandingBudget(int threads) { return threads * (2 * WholeMemberLimit + OstrelWholeSlack); }

bool FitsWhole(const TMemberInfo& member) {
    return member.Size >= 0 && member.Size <= WholeMemberLimit && member.StoredSize >= 0 &&
           member.StoredSize <= WholeMemberLimit;
}

std::int64_t WholeMemberBytes(const TMemberInfo& member) {
    // The stored bytes, plus, for a compressed member, a decoded buffer of Size +
    // OstrelWholeSlack; a plain member of 1000 stored bytes holds 1000.
    return member.StoredSize + (member.IsComp ? member.Size + OstrelWholeSlack : 0);
}

void TWholeMember::Expand(bool checkCrc) {
    if (checkCrc && FMember.HasCrc) {
        TCrcCheck crc;
        FCrcMismatch = crc.UpDateCrc(0xFFFF, FStored.data(), static_cast<int>(FStored.size())) != FMember.Crc;
    }
    if (!FIsComp) return;
    const auto size = static_cast<int>(FMember.Size);
    // With nothrow, a failed allocation leaves FDecoded null and becomes mrNoMemory instead of
    // throwing.
    FDecoded.reset(new (std::nothrow) unsigned char[static_cast<std::size_t>(size) + OstrelWholeSlack]);
    if (!FDecoded) {
        FDecoding = TMemberResult::mrNoMemory;
        return;
    }
    // An empty member of no stored bytes holds no stream at all.
    if ((size > 0 || !FStored.empty()) &&
        !OstrelDecodeWhole(FStored.data(), static_cast<int>(FStored.size()), FDecoded.get(), size))
        FDecoding = TMemberResult::mrDamagedStream;
}

const unsigned char* TWholeMember::Data() const { return FIsComp ? FDecoded.get() : FStored.data(); }

int TWholeMember::Size() const { return FIsComp ? static_cast<int>(FMember.Size) : static_cast<int>(FStored.size()); }

TMemberResult TWholeMember::Result(bool delivered) const {
    // As Stream: no memory before anything is read; a refused write ends the
    // member before its CRC is known; a CRC mismatch outweighs damage.
    if (FDecoding == TMemberResult::mrNoMemory) return FDecoding;
    // The decode succeeded but the receiver refused the bytes, which outranks a later CRC
    // mismatch.
    if (FDecoding == TMemberResult::mrOk && !delivered) return TMemberResult::mrSinkFailed;
    if (FCrcMismatch) return TMemberResult::mrCrcMismatch;
    return FDecoding;
}

void TWholeMember::Release() {
    FDecoded.reset();
    FStored = std::vector<unsigned char>();
}

}  // namespace vopacktool
