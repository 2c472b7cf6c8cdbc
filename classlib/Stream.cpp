/*
 * Implements the generic TStream operations on top of the virtual Read, Write and Seek: Size by
 * seeking to the end and back, the exact-count buffer calls that turn short counts into
 * exceptions, and copying between streams in bounded chunks.
 */
#include <algorithm>
#include <vector>

#include "ClassLibTexts.h"
#include "classlib/Streams.h"

int TStream::Size() {
    // The position is restored afterwards, so Size leaves the stream where it was.
    const int position = Seek(0, soFromCurrent);
    const int size = Seek(0, soFromEnd);
    Seek(position, soFromBeginning);
    return size;
}

void TStream::SetSize(int) { throw EStreamError(classlib::texts::SetSizeError); }

void TStream::ReadBuffer(void* buffer, int count) {
    // A count of 0 never reaches Read, so it cannot fail.
    if (count != 0 && Read(buffer, count) != count) throw EReadError(classlib::texts::ReadError);
}

void TStream::WriteBuffer(const void* buffer, int count) {
    if (count != 0 && Write(buffer, count) != count) throw EWriteError(classlib::texts::WriteError);
}

int TStream::CopyFrom(TStream& source, int count) {
    if (count < 0) throw EReadError(classlib::texts::ReadError);
    if (count == 0) {
        source.SetPosition(0);
        // For count 0 the source is rewound first; Size keeps that position 0, so the copy starts
        // at the beginning. An empty source gives 0 and the loop never runs.
        count = source.Size();
    }
    constexpr int CopyChunk = 64 * 1024;
    // The buffer is at most 64 KiB and is reused for every chunk, whatever the total count.
    std::vector<unsigned char> buffer(std::size_t(std::min(count, CopyChunk)));
    for (int left = count; left > 0;) {
        const int n = std::min(left, CopyChunk);
        source.ReadBuffer(buffer.data(), n);
        WriteBuffer(buffer.data(), n);
        left -= n;
    }
    return count;
}
