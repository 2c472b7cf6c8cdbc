/*
 * Implements a growable byte stream over a vector, with an int position that may lie beyond the
 * data. Seek checks targets in 64-bit arithmetic against MaxClassStreamSize, Write grows the
 * vector through SetSize, and the load and save methods replace or copy the whole contents
 * regardless of position.
 */
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <new>

#include "ClassLibTexts.h"
#include "classlib/Streams.h"

namespace {

// The target of a seek, or -1 when it lies outside 0 .. MaxClassStreamSize.
int SeekTarget(std::int64_t base, int offset) {
    // Summing in 64 bits means a base plus a large offset cannot overflow before the range check.
    const std::int64_t target = base + offset;
    return target < 0 || target > MaxClassStreamSize ? -1 : static_cast<int>(target);
}

}  // namespace

int TMemoryStream::Read(void* buffer, int count) {
    if (count <= 0 || !buffer || FPosition >= Size()) return 0;
    // Example: size 10, position 8 and count 5 copy 2 bytes.
    const int n = std::min(count, Size() - FPosition);
    std::memcpy(buffer, FData.data() + FPosition, std::size_t(n));
    FPosition += n;
    return n;
}

int TMemoryStream::Write(const void* buffer, int count) {
    // Comparing with MaxClassStreamSize - FPosition keeps FPosition + count from overflowing.
    if (count <= 0 || !buffer || count > MaxClassStreamSize - FPosition) return 0;
    const int end = FPosition + count;
    // The source may lie inside this stream's own memory, which growing moves.
    const auto* source = static_cast<const unsigned char*>(buffer);
    const bool inside = !FData.empty() && std::less_equal<>()(FData.data(), source) &&
                        std::less<>()(source, FData.data() + FData.size());
    const std::size_t offset = inside ? std::size_t(source - FData.data()) : 0;
    // Writing after a seek past the end grows the vector, whose new bytes are zero, so the gap
    // reads as zeros.
    if (end > Size()) SetSize(end);
    if (inside) source = FData.data() + offset;
    // memmove is used because source and destination may overlap when writing from the stream's
    // own data.
    std::memmove(FData.data() + FPosition, source, std::size_t(count));
    FPosition = end;
    return count;
}

int TMemoryStream::Seek(int offset, int origin) {
    int target = -1;
    switch (origin) {
        case soFromBeginning: target = SeekTarget(0, offset); break;
        case soFromCurrent: target = SeekTarget(FPosition, offset); break;
        case soFromEnd: target = SeekTarget(Size(), offset); break;
        default: break;
    }
    // An unknown origin or an out-of-range target returns -1 and leaves the position unchanged.
    if (target >= 0) FPosition = target;
    return target;
}

void TMemoryStream::SetSize(int newSize) {
    if (newSize < 0) throw EStreamError(classlib::texts::SetSizeError);
    try {
        FData.resize(std::size_t(newSize));
    } catch (const std::bad_alloc&) {
        throw EStreamError(classlib::texts::OutOfMemory);
    }
    if (FPosition > newSize) FPosition = newSize;
}

void TMemoryStream::Clear() {
    // Swapping with an empty vector releases the capacity, which resize(0) would keep.
    std::vector<unsigned char>().swap(FData);
    FPosition = 0;
}

void TMemoryStream::LoadFromStream(TStream& stream) {
    stream.SetPosition(0);
    const int size = stream.Size();
    // Filled as a local vector first, so a failed read leaves this stream unchanged.
    std::vector<unsigned char> data;
    try {
        data.resize(std::size_t(std::max(size, 0)));
    } catch (const std::bad_alloc&) {
        throw EStreamError(classlib::texts::OutOfMemory);
    }
    stream.ReadBuffer(data.data(), size);
    FData.swap(data);
    FPosition = 0;
}

void TMemoryStream::LoadFromFile(const AnsiString& fileName) {
    TFileStream file(fileName, fmOpenRead | fmShareDenyWrite);
    LoadFromStream(file);
}

void TMemoryStream::SaveToStream(TStream& stream) const {
    if (!FData.empty()) stream.WriteBuffer(FData.data(), static_cast<int>(FData.size()));
}

void TMemoryStream::SaveToFile(const AnsiString& fileName) const {
    TFileStream file(fileName, fmCreate);
    SaveToStream(file);
}
