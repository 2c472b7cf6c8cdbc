// Bytes the caller keeps, read as a stream: a pack given as bytes, or the
// contents of a member added from bytes, without a copy. Read-only.
#pragma once

#include <algorithm>
#include <cstring>
#include <string_view>

#include "classlib/Streams.h"

namespace vopackpy {

class TViewStream : public TStream {
public:
    // The bytes must outlive the stream; at most MaxClassStreamSize of them count.
    explicit TViewStream(std::string_view bytes)
        : FBytes(bytes.substr(0, std::min<std::size_t>(bytes.size(), MaxClassStreamSize))) {}

    int Read(void* buffer, int count) override {
        if (!buffer || count <= 0 || static_cast<std::size_t>(FPosition) >= FBytes.size()) return 0;
        const std::size_t n = std::min(static_cast<std::size_t>(count), FBytes.size() - FPosition);
        std::memcpy(buffer, FBytes.data() + FPosition, n);
        FPosition += static_cast<int>(n);
        return static_cast<int>(n);
    }
    int Write(const void* /*buffer*/, int /*count*/) override { return 0; }
    int Seek(int offset, int origin) override {
        long long base = 0;
        if (origin == soFromCurrent)
            base = FPosition;
        else if (origin == soFromEnd)
            base = static_cast<long long>(FBytes.size());
        else if (origin != soFromBeginning)
            return -1;
        const long long target = base + offset;
        if (target < 0 || target > MaxClassStreamSize) return -1;
        FPosition = static_cast<int>(target);
        return FPosition;
    }
    int Size() override { return static_cast<int>(FBytes.size()); }

private:
    std::string_view FBytes;
    int FPosition = 0;
};

}  // namespace vopackpy
