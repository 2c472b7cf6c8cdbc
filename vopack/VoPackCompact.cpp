// TVoPack's catalogue changes beyond additions and deletions: renaming an
// entry (RenameFile) and copying the live members into another pack
// (CopyLiveMembers), which is how a pack sheds the bytes of deleted entries.
#include <cstdint>
#include <cstring>

#include "vopack/VoPackComponent.h"
#include "vopack/internal/pack/PackCatalogue.h"
#include "vopack/internal/pack/PackNameIndex.h"
#include "vopack/internal/pack/PackRecords.h"
#include "vopack/internal/pack/PackResult.h"

using namespace vopack::internal;

namespace {

constexpr std::int64_t BlockAlign = 16;
constexpr std::int64_t MaxPackSize = 0x7FFFFFFF;

}  // namespace

bool TVoPack::RenameFile(const char* oldName, const char* newName) {
    if (const TPackResult r = CanChange(); r != TPackResult::prOk) return Outcome(r);
    if (!oldName || !*oldName) return Outcome(TPackResult::prNotFound);
    const int index = CheckFileName(oldName);
    if (index < 0) return Outcome(TPackResult::prNotFound);
    if (!newName || !*newName || std::strlen(newName) > static_cast<std::size_t>(VoMaxNameLength))
        return Outcome(TPackResult::prNameRefused);
    // The name as the entry will carry it, which is what lookups compare.
    TVoFileTable3 renamed = FFileTable[index];
    SplitName(renamed, newName);
    char stored[VoMaxNameLength + 1];
    EntryName(renamed, stored);
    const int taken = stored[0] ? CheckFileName(stored) : 0;
    if (!stored[0] || (taken >= 0 && taken != index)) return Outcome(TPackResult::prNameRefused);
    // A change of case keeps the entry's place in the index (its key is
    // upper-cased); another name moves it.
    if (taken != index) FNameIndex->Renaming(FFileTable, index);
    std::memcpy(FFileTable[index].Name, renamed.Name, sizeof renamed.Name);
    std::memcpy(FFileTable[index].Ext, renamed.Ext, sizeof renamed.Ext);
    if (taken != index) FNameIndex->Added(FFileTable, index);
    FModified = true;
    return Outcome(TPackResult::prOk);
}

bool TVoPack::CopyLiveMembers(TVoPack* source) {
    if (const TPackResult r = CanChange(); r != TPackResult::prOk) return Outcome(r);
    if (source == this) return Outcome(TPackResult::prSamePack);
    if (!source || !source->FPackStream) return Outcome(TPackResult::prNoPack);
    // Every name is checked, and the whole copy sized, before a byte moves.
    const int count = source->FHeader.FileNum;
    std::int64_t end = VoPackHeaderSize + std::int64_t{FHeader.DataSize} + PackCrcSize +
                       std::int64_t{FHeader.FileNum} * EntrySize(VoPackVersion3);
    for (int i = 0; i < count; ++i) {
        const TVoFileTable3& entry = source->FFileTable[i];
        if (ReadsBackEmpty(entry)) continue;
        char name[VoMaxNameLength + 1];
        EntryName(entry, name);
        if (source->CheckFileName(name) != i || CheckFileName(name) >= 0) return Outcome(TPackResult::prNameRefused);
        // A name the pack would store otherwise (a pack made elsewhere may
        // hold "a..b.txt", which AddPack stores as "a..b.") would change.
        TVoFileTable3 again{};
        SplitName(again, name);
        char kept[VoMaxNameLength + 1];
        EntryName(again, kept);
        if (std::strcmp(kept, name) != 0) return Outcome(TPackResult::prNameRefused);
        const std::int64_t stored = entry.StoredSize > 0 ? entry.StoredSize : 0;
        end += (stored + BlockAlign - 1) / BlockAlign * BlockAlign + EntrySize(VoPackVersion3);
    }
    if (end > MaxPackSize) return Outcome(TPackResult::prTooLarge);
    for (int i = 0; i < count; ++i) {
        if (ReadsBackEmpty(source->FFileTable[i])) continue;
        char name[VoMaxNameLength + 1];
        EntryName(source->FFileTable[i], name);
        if (!AddPack(name, source, name)) return false;
    }
    return Outcome(TPackResult::prOk);
}
