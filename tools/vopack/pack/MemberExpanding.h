// A member expanded in memory, on whatever thread, from the stored bytes the
// main thread read whole (TPackReader::ReadStored): the bytes and the verdict
// TPackReader::Stream gives, through the whole-stream decoder, which skips
// the streaming decoder's copies. Larger members are streamed, which keeps
// memory bounded whatever their size.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Options.h"
#include "pack/ToolPack.h"

namespace vopacktool {

// Members whose size and stored size are both at most this are expanded whole.
inline constexpr std::int64_t WholeMemberLimit = 8 << 20;
// The threads -j asks for reading (without -j the machine's cores), at most
// 32: each may hold a temporary file, of which the clean-up watches 64.
int ExpandingThreads(const TOptions& options);
// The bytes the members being expanded whole on threads threads may hold
// together: two of the largest per thread.
std::int64_t ExpandingBudget(int threads);
// Whether the catalogue lets the member be expanded whole.
bool FitsWhole(const TMemberInfo& member);
// The bytes a member holds in memory while it is expanded whole.
std::int64_t WholeMemberBytes(const TMemberInfo& member);

class TWholeMember {
public:
    TWholeMember(const TMemberInfo& member, std::vector<unsigned char> stored, bool isComp)
        : FMember(member), FStored(std::move(stored)), FIsComp(isComp) {}

    // Checks the CRC (when asked and the entry has one) and expands.
    void Expand(bool checkCrc);
    // Whether the contents came out whole (a plain member's always do).
    bool Expanded() const { return FDecoding == TMemberResult::mrOk; }
    // The contents (valid after Expand, while this lives); of a damaged
    // stream, nothing to be used.
    const unsigned char* Data() const;
    int Size() const;
    // What Stream would have said of the member, its contents delivered
    // (false: the receiver refused them, and has said why).
    TMemberResult Result(bool delivered) const;
    // Gives the memory back (the verdict stays).
    void Release();

private:
    TMemberInfo FMember;
    std::vector<unsigned char> FStored;
    bool FIsComp;
    std::unique_ptr<unsigned char[]> FDecoded;
    TMemberResult FDecoding = TMemberResult::mrOk;  // mrOk, mrDamagedStream or mrNoMemory
    bool FCrcMismatch = false;
};

}  // namespace vopacktool
