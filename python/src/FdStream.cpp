#include "FdStream.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

namespace vopackpy {

int TFdStream::Read(void* buffer, int count) {
    if (!buffer || count <= 0) return 0;
    auto* out = static_cast<char*>(buffer);
    int done = 0;
    while (done < count) {
        const ssize_t got = pread(FFd, out + done, static_cast<std::size_t>(count - done), FPosition + done);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) FErrno = errno;
        if (got <= 0) break;
        done += static_cast<int>(got);
    }
    FPosition += done;
    return done;
}

int TFdStream::Write(const void* buffer, int count) {
    if (!buffer || count <= 0) return 0;
    const auto* in = static_cast<const char*>(buffer);
    int done = 0;
    while (done < count) {
        const ssize_t put = pwrite(FFd, in + done, static_cast<std::size_t>(count - done), FPosition + done);
        if (put < 0 && errno == EINTR) continue;
        if (put < 0) FErrno = errno;
        if (put <= 0) break;
        done += static_cast<int>(put);
    }
    FPosition += done;
    return done;
}

int TFdStream::Seek(int offset, int origin) {
    long long base = 0;
    switch (origin) {
        case soFromBeginning: break;
        case soFromCurrent: base = FPosition; break;
        case soFromEnd: base = Size(); break;
        default: return -1;
    }
    const long long target = base + offset;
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

void TFdStream::SetSize(int newSize) {
    if (newSize < 0 || ftruncate(FFd, newSize) != 0) {
        FErrno = newSize < 0 ? EINVAL : errno;
        throw EStreamError("cannot change the size of a pack file");
    }
    if (FPosition > newSize) FPosition = newSize;
}

}  // namespace vopackpy
