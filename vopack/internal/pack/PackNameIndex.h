// TNameIndex: the catalogue's names by hash, so that a lookup by name
// (CheckFileName, and through it every addition, deletion and open by name)
// costs the same whatever the number of entries. It gives exactly
// FindEntry's answer: the first entry in catalogue order whose read-back
// name, upper-cased, equals the upper-cased query.
//
// Each name that some entry carries has one slot: a hash of the name and
// the first entry that carries it (names are not stored: the entry holds
// them). Later entries with the same name, which only a pack from elsewhere
// can hold, are chained behind it in catalogue order. The entries that read
// back as the empty name (deleted ones) are one key whose first entry is
// all a lookup needs, so they take no room however many there are.
//
// Built on the first lookup, so opening and listing a pack costs nothing
// extra; kept current through additions and deletions once built. Memory:
// 8 bytes a slot at a load of at most one half, and 4 bytes an entry only
// once two entries share a name. When memory runs out it gives up and
// every lookup scans (FindEntry) until the next catalogue.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "vopack/VoPackFormat.h"

namespace vopack::internal {

class TNameIndex {
public:
    // FindEntry(table, count, name), from the index (built from the table
    // at the first call after Clear).
    int Find(const TVoFileTable3* table, int count, const char* name);
    // The entry at index (the last of the table) has just been appended.
    void Added(const TVoFileTable3* table, int index);
    // The entry at index is about to be deleted: its Name and Ext become
    // zero right after. Needs the entry as it still is.
    void Deleting(const TVoFileTable3* table, int index);
    // The entry at index (one with a name) is about to take a name no entry
    // has: it leaves its name's place; Added gives it the new one after.
    void Renaming(const TVoFileTable3* table, int index);
    // Forgets everything: another catalogue, or none.
    void Clear();
    // Bytes the index holds: what a huge catalogue costs beside its entries.
    std::size_t MemoryUse() const;

private:
    struct TSlot {
        std::int32_t Head;  // first entry of the name; -1 for a free slot
        std::uint32_t Hash;  // of the upper-cased name
    };
    enum class TState { stUnbuilt, stBuilt, stScanning };

    bool Build(const TVoFileTable3* table, int count);
    // The slot of the name (upper-cased, length bytes), or of the free slot
    // where it would go; slots must not be empty.
    std::size_t Probe(const TVoFileTable3* table, const char* name, std::size_t length, std::uint32_t hash) const;
    void Insert(std::int32_t head, std::uint32_t hash);
    void RemoveSlot(std::size_t at);
    std::int32_t Next(std::int32_t index) const;
    void SetNext(std::int32_t index, std::int32_t next);
    void NoteEmpty(std::int32_t index);
    // Takes the entry out of its name's slot or chain.
    void Unlink(const TVoFileTable3* table, int index);
    void GiveUp();

    TState FState = TState::stUnbuilt;
    std::vector<TSlot> FSlots;  // open addressing, linear probing; a power of 2 long, or empty
    std::size_t FUsed = 0;
    std::vector<std::int32_t> FNext;  // next entry of the same name, -1 at the end; empty while none is shared
    std::int32_t FFirstEmpty = -1;  // the first entry that reads back as the empty name
};

}  // namespace vopack::internal
