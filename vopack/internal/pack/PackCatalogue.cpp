/*
 * Keeps the catalogue as an array of version-3 entries in a locked, moveable block of global
 * memory, grown one entry at a time by unlocking, reallocating and relocking it. Converts between
 * a member name and the fixed, zero-padded Name and Ext fields. Compares names without regard to
 * the case of a to z, leaving the trail byte of each CP932 double-byte character as it is.
 * FindEntry upper-cases the query once, then tries each entry in catalogue order through
 * ReadBackEquals, which upper-cases the stored bytes as it walks them.
 */
#include "vopack/internal/pack/PackCatalogue.h"

#include <cstring>

#include "classlib/SysUtils.h"
#include "platform/GlobalBlock.h"

namespace vopack::internal {

namespace {

// Bytes of a zero-padded field up to its first zero byte.
int FieldLength(const char* field, int width) {
    int n = 0;
    while (n < width && field[n] != 0) ++n;
    return n;
}

}  // namespace

TVoFileTable3* AllocCatalogue(int count) {
    if (count <= 0) return nullptr;
    plat::TGlobalBlock block(plat::GMEM_MOVEABLE, static_cast<plat::SIZE_T>(count) * sizeof(TVoFileTable3));
    return static_cast<TVoFileTable3*>(block.Release());
}

void FreeCatalogue(TVoFileTable3*& table) {
    plat::FreeLockedBlock(table);
    table = nullptr;
}

bool AppendEntry(TVoFileTable3*& table, int count, const TVoFileTable3& entry) {
    // The table must be null exactly when count is 0; any other pairing is refused before the
    // table is touched.
    if (count < 0 || (count > 0) != (table != nullptr)) return false;
    const plat::SIZE_T bytes = (static_cast<plat::SIZE_T>(count) + 1) * sizeof(TVoFileTable3);
    if (!table) {
        table = AllocCatalogue(1);
        if (!table) return false;
        table[0] = entry;
        return true;
    }
    const plat::HGLOBAL handle = plat::GlobalHandle(table);
    if (!handle) return false;
    plat::GlobalUnlock(handle);
    const plat::HGLOBAL grown = plat::GlobalReAlloc(handle, bytes, plat::GMEM_MOVEABLE);
    // A failed GlobalReAlloc leaves the old block as it was; locking it again
    // gives the old catalogue back.
    void* address = plat::GlobalLock(grown ? grown : handle);
    if (!address) return false;  // a valid handle always locks
    table = static_cast<TVoFileTable3*>(address);
    // After a failed growth, table holds the old catalogue locked again, so the caller keeps every
    // entry; only the new one is missing.
    if (!grown) return false;
    table[count] = entry;
    return true;
}

// Example: Name "README" and Ext "TXT" give "README.TXT" and return 10; an empty Ext adds no dot.
int EntryName(const TVoFileTable3& entry, char* out) {
    int n = FieldLength(entry.Name, sizeof entry.Name);
    std::memcpy(out, entry.Name, static_cast<std::size_t>(n));
    const int ext = FieldLength(entry.Ext, sizeof entry.Ext);
    if (ext > 0) {
        out[n++] = '.';
        std::memcpy(out + n, entry.Ext, static_cast<std::size_t>(ext));
        n += ext;
    }
    out[n] = 0;
    return n;
}

void SplitName(TVoFileTable3& entry, const char* name) {
    std::memset(entry.Name, 0, sizeof entry.Name);
    std::memset(entry.Ext, 0, sizeof entry.Ext);
    // Splits at the first dot: "a.b.c" gives Name "a" and Ext "b.c". A Name that fills its field
    // has no zero, which FieldLength allows for.
    const char* dot = std::strchr(name, '.');
    const std::size_t base = dot ? static_cast<std::size_t>(dot - name) : std::strlen(name);
    std::memcpy(entry.Name, name, base < sizeof entry.Name ? base : sizeof entry.Name);
    if (!dot) return;
    for (std::size_t i = 0; i < sizeof entry.Ext && dot[1 + i] != 0; ++i) entry.Ext[i] = dot[1 + i];
}

}  // namespace vopack::internal

void vopack::UpperCaseName(char* text, int length) {
    for (int i = 0; i < length; ++i) {
        const auto b = static_cast<unsigned char>(text[i]);
        // A lead byte makes the loop step over the next byte, so a trail byte in the a to z range
        // is not upper-cased; a lead byte at the end just ends the loop.
        if (IsCp932LeadByte(b))
            ++i;  // its trail byte stays as it is
        else if (b >= 'a' && b <= 'z')
            text[i] = static_cast<char>(b - 'a' + 'A');
    }
}

namespace vopack::internal {

// Walked in place, so that an entry is rejected at its first differing byte
// without being copied.
bool ReadBackEquals(const TVoFileTable3& entry, const char* wanted, std::size_t length) {
    std::size_t i = 0;
    bool trail = false;
    const auto matches = [&](char c) {
        if (i >= length) return false;
        auto b = static_cast<unsigned char>(c);
        if (!trail && b >= 'a' && b <= 'z') b = static_cast<unsigned char>(b - 'a' + 'A');
        // A byte right after a lead byte clears the flag, so a lead-byte value in trail position
        // never starts another pair.
        trail = !trail && IsCp932LeadByte(b);
        return static_cast<unsigned char>(wanted[i++]) == b;
    };
    for (std::size_t k = 0; k < sizeof entry.Name && entry.Name[k] != 0; ++k)
        if (!matches(entry.Name[k])) return false;
    if (entry.Ext[0] != 0) {
        if (!matches('.')) return false;
        for (std::size_t k = 0; k < sizeof entry.Ext && entry.Ext[k] != 0; ++k)
            if (!matches(entry.Ext[k])) return false;
    }
    // A query longer than the read-back name fails here; a shorter one fails inside matches once i
    // reaches length.
    return i == length;
}

int FindEntry(const TVoFileTable3* table, int count, const char* name) {
    if (!name) return -1;
    std::size_t length = 0;
    while (name[length] != 0)
        if (++length > static_cast<std::size_t>(VoMaxNameLength)) return -1;
    char wanted[VoMaxNameLength + 1];
    std::memcpy(wanted, name, length + 1);
    UpperCaseName(wanted, static_cast<int>(length));
    // The lowest index wins among duplicates. An empty query matches only an entry whose Name and
    // Ext both start with zero.
    for (int i = 0; i < count; ++i)
        if (ReadBackEquals(table[i], wanted, length)) return i;
    return -1;
}

}  // namespace vopack::internal
