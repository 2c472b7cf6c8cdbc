/*
 * Implements the descriptor stream. ReadFully reads at FPosition, and only Read and Seek move
 * FPosition, so the descriptor's own offset is never used. Size asks fstat on each call and caps
 * the answer at INT_MAX.
 */
#include "FdStream.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

#include "files/SystemFiles.h"

namespace vopackpy {

int TFdStream::Read(void* buffer, int count) {
    // A null buffer, or a count of zero or less, reads nothing and leaves FErrno as it was.
    if (!buffer || count <= 0) return 0;
    int done = 0;
    errno = 0;
    // errno is cleared first, so a short read at end of file that sets no errno is not kept as a
    // failure.
    if (!vopacktool::sys::ReadFully(FFd, static_cast<unsigned char*>(buffer), count, FPosition, &done) && errno != 0)
        FErrno = errno;
    FPosition += done;
    return done;
}

int TFdStream::Write(const void* /*buffer*/, int /*count*/) { return 0; }

int TFdStream::Seek(int offset, int origin) {
    long long base = 0;
    switch (origin) {
        case soFromBeginning: break;
        case soFromCurrent: base = FPosition; break;
        case soFromEnd: base = Size(); break;
        default: return -1;
    }
    const long long target = base + offset;
    // Example: Seek(-10, soFromCurrent) at position 4 gives -6, so it returns -1 and leaves the
    // position unchanged.
    if (target < 0 || target > MaxClassStreamSize) return -1;
    FPosition = static_cast<int>(target);
    return FPosition;
}

int TFdStream::Size() {
    struct stat info {};
    if (fstat(FFd, &info) != 0) {
        FErrno = errno;
        return 0;
    }
    // Packs stop below 2 GiB: a larger file is seen as its first 2 GiB,
    // which no catalogue can reach past.
    return info.st_size > INT_MAX ? INT_MAX : static_cast<int>(info.st_size);
}

}  // namespace vopackpy
