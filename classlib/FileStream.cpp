/*
 * Implements TFileStream over a platform file handle. The constructor turns the mode word into
 * access, share and creation arguments, opens the file and refuses one larger than
 * MaxClassStreamSize, so every later position fits an int. Read and Write return the bytes moved
 * and 0 on failure, Seek returns the new position or -1, and Size and SetSize raise EStreamError.
 * Write and SetSize both use Seek to find the current position.
 */
#include <cstdint>

#include "ClassLibTexts.h"
#include "classlib/Streams.h"
#include "classlib/internal/TextFormat.h"
#include "platform/Platform.h"

namespace {

// create picks EFCreateError over EFOpenError; error is the system error code, 0 when the failure
// is found before any system call.
[[noreturn]] void RaiseOpenFailure(bool create, const char* pattern, const AnsiString& fileName,
                                   plat::DWORD error = 0) {
    const AnsiString message = FormatText(pattern, {fileName});
    if (create) throw EFCreateError(message, error);
    throw EFOpenError(message, error);
}

struct TOpenArguments {
    plat::DWORD Access;
    plat::DWORD Share;
    plat::DWORD Creation;
};

// false for a mode that is neither fmCreate nor one access mode with one
// share mode.
bool OpenArguments(unsigned short mode, TOpenArguments& out) {
    using namespace plat;
    if (mode == fmCreate) {
        out = {GENERIC_READ | GENERIC_WRITE, 0, CREATE_ALWAYS};
        return true;
    }
    static constexpr DWORD AccessModes[] = {GENERIC_READ, GENERIC_WRITE, GENERIC_READ | GENERIC_WRITE};
    // Compat, exclusive, deny write, deny read, deny none.
    static constexpr DWORD ShareModes[] = {0, 0, FILE_SHARE_READ, FILE_SHARE_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE};
    // The low nibble selects access, the next nibble share, and the high byte must be zero: 0x22
    // gives read and write access while letting others only read.
    const unsigned access = mode & 0x0F;
    const unsigned share = (mode & 0xF0) >> 4;
    if ((mode & 0xFF00) != 0 || access > 2 || share > 4) return false;
    out = {AccessModes[access], ShareModes[share], OPEN_EXISTING};
    return true;
}

}  // namespace

TFileStream::TFileStream(const AnsiString& fileName, unsigned short mode)
    : FFileName(fileName), FHandle(plat::INVALID_HANDLE_VALUE) {
    const bool create = mode == fmCreate;
    const char* failure = create ? classlib::texts::FCreateError : classlib::texts::FOpenError;
    TOpenArguments arguments{};
    if (!OpenArguments(mode, arguments)) RaiseOpenFailure(create, classlib::texts::InvalidFileMode, fileName);
    // A zero byte would cut the name short and open another file.
    if (fileName.IsEmpty() || fileName.view().find('\0') != std::string_view::npos)
        RaiseOpenFailure(create, failure, fileName);
    FHandle = plat::CreateFileA(fileName.c_str(), arguments.Access, arguments.Share, nullptr, arguments.Creation,
                                plat::FILE_ATTRIBUTE_NORMAL, nullptr);
    if (FHandle == plat::INVALID_HANDLE_VALUE) RaiseOpenFailure(create, failure, fileName, plat::GetLastError());
    plat::DWORD high = 0;
    const plat::DWORD low = plat::GetFileSize(FHandle, &high);
    // Closed here because a throwing constructor never runs the destructor.
    if (high != 0 || low > plat::DWORD(MaxClassStreamSize)) {
        plat::CloseHandle(FHandle);
        FHandle = plat::INVALID_HANDLE_VALUE;
        RaiseOpenFailure(create, classlib::texts::FileTooLarge, fileName);
    }
}

TFileStream::~TFileStream() {
    if (FHandle != plat::INVALID_HANDLE_VALUE) plat::CloseHandle(FHandle);
}

int TFileStream::Read(void* buffer, int count) {
    if (count <= 0 || !buffer) return 0;
    plat::DWORD done = 0;
    // End of file and a failed read both give 0.
    if (!plat::ReadFile(FHandle, buffer, plat::DWORD(count), &done, nullptr)) return 0;
    return static_cast<int>(done);
}

int TFileStream::Write(const void* buffer, int count) {
    if (count <= 0 || !buffer) return 0;
    const int position = Seek(0, soFromCurrent);
    // Refuses a write that would end past MaxClassStreamSize and writes nothing then; the
    // subtraction cannot overflow, e.g. position Max-10 with count 20 gives 20 > 10.
    if (position < 0 || count > MaxClassStreamSize - position) return 0;
    plat::DWORD done = 0;
    if (!plat::WriteFile(FHandle, buffer, plat::DWORD(count), &done, nullptr)) return 0;
    return static_cast<int>(done);
}

int TFileStream::Seek(int offset, int origin) {
    std::int64_t base = 0;
    if (origin == soFromCurrent) {
        const plat::DWORD current = plat::SetFilePointer(FHandle, 0, nullptr, plat::FILE_CURRENT);
        if (current == plat::INVALID_SET_FILE_POINTER) return -1;
        base = current;
    } else if (origin == soFromEnd) {
        plat::DWORD high = 0;
        const plat::DWORD size = plat::GetFileSize(FHandle, &high);
        // 0xFFFFFFFF is also a valid low half of a size, so only a set last error marks a failure.
        if (size == 0xFFFFFFFFu && plat::GetLastError() != plat::ERROR_SUCCESS) return -1;
        base = (std::int64_t(high) << 32) | size;
    } else if (origin != soFromBeginning) {
        return -1;
    }
    // Computed in 64 bits so base plus offset cannot overflow; e.g. position 100 with offset -200
    // gives -100 and returns -1 without moving.
    const std::int64_t target = base + offset;
    if (target < 0 || target > MaxClassStreamSize) return -1;
    // A pure position query needs no second SetFilePointer call.
    if (offset == 0 && origin == soFromCurrent) return static_cast<int>(target);
    if (plat::SetFilePointer(FHandle, static_cast<plat::LONG>(target), nullptr, plat::FILE_BEGIN) ==
        plat::INVALID_SET_FILE_POINTER)
        return -1;
    return static_cast<int>(target);
}

int TFileStream::Size() {
    plat::DWORD high = 0;
    const plat::DWORD low = plat::GetFileSize(FHandle, &high);
    // Another program may have grown the file beyond what a stream can address.
    if (high != 0 || low > plat::DWORD(MaxClassStreamSize)) throw EStreamError(classlib::texts::StreamTooLarge);
    return static_cast<int>(low);
}

void TFileStream::SetSize(int newSize) {
    if (newSize < 0) throw EStreamError(classlib::texts::SetSizeError);
    const int position = Seek(0, soFromCurrent);
    if (Seek(newSize, soFromBeginning) < 0 || !plat::SetEndOfFile(FHandle)) {
        // On failure the old position is restored before raising.
        Seek(position, soFromBeginning);
        throw EStreamError(classlib::texts::SetSizeError);
    }
    // A position past the new end is clamped to it, e.g. 500 with newSize 200 leaves 200.
    Seek(position < newSize ? position : newSize, soFromBeginning);
}
