#include "vopack/internal/pack/PackNameIndex.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <new>
#include <random>

#include "vopack/internal/pack/PackCatalogue.h"
#include "vopack/internal/pack/SipHash.h"

namespace vopack::internal {

namespace {

// SipHash-1-3 under a key drawn once per process: names come from packs
// that anyone can write, and a fixed hash would let one pack put every name
// into one probe run and make each lookup a scan again.
TSipKey ProcessKey() {
    static const TSipKey key = [] {
        TSipKey k{0x0123456789ABCDEFull, 0xFEDCBA9876543210ull};
        try {
            std::random_device device;
            k.K0 ^= (std::uint64_t{device()} << 32) | device();
            k.K1 ^= (std::uint64_t{device()} << 32) | device();
        } catch (...) {
            // No source of randomness: the time still differs between runs.
            k.K0 ^= static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
            k.K1 ^= static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
        }
        return k;
    }();
    return key;
}

std::uint32_t HashName(const char* name, std::size_t length) {
    const std::uint64_t h = SipHash13(ProcessKey(), name, length);
    return static_cast<std::uint32_t>(h ^ (h >> 32));
}

// The entry's read-back name, upper-cased as lookups compare it.
std::size_t EntryKey(const TVoFileTable3& entry, char* key) {
    const int length = EntryName(entry, key);
    UpperCaseName(key, length);
    return static_cast<std::size_t>(length);
}

constexpr std::size_t FirstSlots = 16;

}  // namespace

void TNameIndex::Clear() {
    FState = TState::stUnbuilt;
    // Swapped out, so that the memory of a huge catalogue goes with it.
    std::vector<TSlot>().swap(FSlots);
    std::vector<std::int32_t>().swap(FNext);
    FUsed = 0;
    FFirstEmpty = -1;
}

void TNameIndex::GiveUp() {
    Clear();
    FState = TState::stScanning;
}

std::size_t TNameIndex::MemoryUse() const {
    return FSlots.capacity() * sizeof(TSlot) + FNext.capacity() * sizeof(std::int32_t);
}

std::int32_t TNameIndex::Next(std::int32_t index) const {
    return static_cast<std::size_t>(index) < FNext.size() ? FNext[static_cast<std::size_t>(index)] : -1;
}

// Grows FNext as needed: may throw std::bad_alloc.
void TNameIndex::SetNext(std::int32_t index, std::int32_t next) {
    const auto at = static_cast<std::size_t>(index);
    if (at >= FNext.size()) {
        if (next < 0) return;
        FNext.resize(at + 1, -1);
    }
    FNext[at] = next;
}

void TNameIndex::NoteEmpty(std::int32_t index) {
    if (FFirstEmpty < 0 || index < FFirstEmpty) FFirstEmpty = index;
}

std::size_t TNameIndex::Probe(const TVoFileTable3* table, const char* name, std::size_t length,
                              std::uint32_t hash) const {
    const std::size_t mask = FSlots.size() - 1;
    std::size_t at = hash & mask;
    while (FSlots[at].Head >= 0 && (FSlots[at].Hash != hash || !ReadBackEquals(table[FSlots[at].Head], name, length)))
        at = (at + 1) & mask;
    return at;
}

// Adds a slot for a name no slot holds yet, growing the table to keep it at
// most half full: may throw std::bad_alloc.
void TNameIndex::Insert(std::int32_t head, std::uint32_t hash) {
    if ((FUsed + 1) * 2 > FSlots.size()) {
        std::vector<TSlot> old(std::max(FirstSlots, FSlots.size() * 2), TSlot{-1, 0});
        old.swap(FSlots);
        const std::size_t mask = FSlots.size() - 1;
        for (const TSlot& slot : old) {
            if (slot.Head < 0) continue;
            std::size_t at = slot.Hash & mask;
            while (FSlots[at].Head >= 0) at = (at + 1) & mask;
            FSlots[at] = slot;
        }
    }
    const std::size_t mask = FSlots.size() - 1;
    std::size_t at = hash & mask;
    while (FSlots[at].Head >= 0) at = (at + 1) & mask;
    FSlots[at] = TSlot{head, hash};
    ++FUsed;
}

// Frees the slot and moves later slots of its probe run back into the gap,
// so that every slot stays reachable from its home without markers.
void TNameIndex::RemoveSlot(std::size_t at) {
    const std::size_t mask = FSlots.size() - 1;
    std::size_t gap = at;
    for (std::size_t next = (gap + 1) & mask; FSlots[next].Head >= 0; next = (next + 1) & mask) {
        const std::size_t home = FSlots[next].Hash & mask;
        // The slot may move into the gap only if its home is not cyclically
        // within (gap, next].
        const bool stays = gap <= next ? (gap < home && home <= next) : (gap < home || home <= next);
        if (stays) continue;
        FSlots[gap] = FSlots[next];
        gap = next;
    }
    FSlots[gap] = TSlot{-1, 0};
    --FUsed;
}

bool TNameIndex::Build(const TVoFileTable3* table, int count) {
    Clear();
    try {
        // Backwards, so that each entry goes in front of the later ones of
        // its name and the chains come out in catalogue order.
        for (std::int32_t i = count - 1; i >= 0; --i) {
            char key[VoMaxNameLength + 1];
            const std::size_t length = EntryKey(table[i], key);
            if (length == 0) {
                NoteEmpty(i);
                continue;
            }
            const std::uint32_t hash = HashName(key, length);
            const std::size_t at = FSlots.empty() ? 0 : Probe(table, key, length, hash);
            if (!FSlots.empty() && FSlots[at].Head >= 0) {
                SetNext(i, FSlots[at].Head);
                FSlots[at].Head = i;
            } else {
                Insert(i, hash);
            }
        }
    } catch (const std::bad_alloc&) {
        GiveUp();
        return false;
    }
    FState = TState::stBuilt;
    return true;
}

int TNameIndex::Find(const TVoFileTable3* table, int count, const char* name) {
    if (!name) return -1;
    std::size_t length = 0;
    while (name[length] != 0)
        if (++length > static_cast<std::size_t>(VoMaxNameLength)) return -1;
    if (FState == TState::stUnbuilt) Build(table, count);
    if (FState == TState::stScanning) return FindEntry(table, count, name);
    if (length == 0) return FFirstEmpty;
    if (FSlots.empty()) return -1;
    char wanted[VoMaxNameLength + 1];
    std::memcpy(wanted, name, length + 1);
    UpperCaseName(wanted, static_cast<int>(length));
    const std::size_t at = Probe(table, wanted, length, HashName(wanted, length));
    return FSlots[at].Head;
}

void TNameIndex::Added(const TVoFileTable3* table, int index) {
    if (FState != TState::stBuilt) return;  // a later build reads the entry from the table
    char key[VoMaxNameLength + 1];
    const std::size_t length = EntryKey(table[index], key);
    if (length == 0) {
        NoteEmpty(index);
        return;
    }
    const std::uint32_t hash = HashName(key, length);
    try {
        const std::size_t at = FSlots.empty() ? 0 : Probe(table, key, length, hash);
        if (FSlots.empty() || FSlots[at].Head < 0) {
            Insert(index, hash);
            return;
        }
        // A name already carried (the pack refuses such additions, so this
        // is only for completeness): the new entry goes last in its chain.
        std::int32_t last = FSlots[at].Head;
        while (Next(last) >= 0) last = Next(last);
        SetNext(last, index);
    } catch (const std::bad_alloc&) {
        GiveUp();
    }
}

void TNameIndex::Deleting(const TVoFileTable3* table, int index) {
    if (FState != TState::stBuilt) return;
    Unlink(table, index);
    NoteEmpty(index);
}

void TNameIndex::Renaming(const TVoFileTable3* table, int index) {
    if (FState == TState::stBuilt) Unlink(table, index);
}

void TNameIndex::Unlink(const TVoFileTable3* table, int index) {
    char key[VoMaxNameLength + 1];
    const std::size_t length = EntryKey(table[index], key);
    if (length > 0 && !FSlots.empty()) {
        const std::size_t at = Probe(table, key, length, HashName(key, length));
        TSlot& slot = FSlots[at];
        if (slot.Head == index) {
            // The usual case: a deletion by name removes the first entry of it.
            if (Next(index) >= 0)
                slot.Head = Next(index);
            else
                RemoveSlot(at);
        } else if (slot.Head >= 0) {
            std::int32_t before = slot.Head;
            while (Next(before) >= 0 && Next(before) != index) before = Next(before);
            if (Next(before) == index) FNext[static_cast<std::size_t>(before)] = Next(index);
        }
        if (static_cast<std::size_t>(index) < FNext.size()) FNext[static_cast<std::size_t>(index)] = -1;
    }
}

}  // namespace vopack::internal
