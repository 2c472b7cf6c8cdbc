// A pack read, or a member's source, as the pack component's
// stream: a POSIX file descriptor read at the stream's own position
// (pread), so the paths Python hands over reach open(2) as they are; it is
// never written (a changed pack is the archiver's output file). A failed
// read shows as a short count, as the component expects, and its errno is
// kept for the message.
#pragma once

#include "classlib/Streams.h"

namespace vopackpy {

class TFdStream : public TStream {
public:
    // The descriptor stays the caller's (never closed here).
    explicit TFdStream(int fd) : FFd(fd) {}

    int Read(void* buffer, int count) override;
    int Write(const void* buffer, int count) override;
    int Seek(int offset, int origin) override;
    int Size() override;

    // The errno of the last call that failed; 0 when none has.
    int LastErrno() const { return FErrno; }

private:
    int FFd;
    int FPosition = 0;
    int FErrno = 0;
};

}  // namespace vopackpy
