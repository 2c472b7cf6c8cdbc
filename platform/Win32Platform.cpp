// The Windows back end: every operation forwards to the real API. This is the
// one source that includes <windows.h>; it sees only PlatformApi.h, whose
// names and types do not clash with the header's macros. The plat:: types are
// laid out as the Win32 ones but are distinct C++ types, so values are copied
// across rather than pointers cast.
#include <windows.h>
// after <windows.h>, whose types it uses
#include <shellapi.h>

#include <cstring>

#include "platform/PlatformApi.h"
#include "platform/internal/AllocFaultHook.h"

namespace plat {

namespace {

::FILETIME ToWin32(const FILETIME& time) { return ::FILETIME{time.dwLowDateTime, time.dwHighDateTime}; }

// A field-by-field copy, because the plat:: and Win32 records are distinct types even though their
// layouts match.
FILETIME FromWin32(const ::FILETIME& time) {
    return FILETIME{static_cast<DWORD>(time.dwLowDateTime), static_cast<DWORD>(time.dwHighDateTime)};
}

// Clamps a 64-bit figure into a DWORD: 5 GiB (0x140000000) becomes 0xFFFFFFFF, while 2 GiB
// (0x80000000) passes through unchanged.
DWORD Saturated(DWORDLONG value) { return value > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<DWORD>(value); }

// The layouts must match byte for byte, because OpenFile copies the whole Win32 record into the
// plat:: one with memcpy.
static_assert(sizeof(::OFSTRUCT) == sizeof(OFSTRUCT));
static_assert(sizeof(::FILETIME) == sizeof(FILETIME));

}  // namespace

DWORD GetLastError() { return ::GetLastError(); }

void SetLastError(DWORD code) { ::SetLastError(code); }

UINT GetSystemDirectoryA(char* buffer, UINT size) { return ::GetSystemDirectoryA(buffer, size); }

DWORD GetCurrentDirectoryA(DWORD size, char* buffer) { return ::GetCurrentDirectoryA(size, buffer); }

HANDLE CreateFileA(const char* path, DWORD access, DWORD share, void* security, DWORD creation, DWORD attributes,
                   HANDLE templateFile) {
    return ::CreateFileA(path, access, share, static_cast<LPSECURITY_ATTRIBUTES>(security), creation, attributes,
                         templateFile);
}

// The count goes through a local ::DWORD because a pointer to plat::DWORD cannot be handed to the
// Win32 call. The Win32 call always gets a count even when done is null, and done receives that
// count on failure too.
BOOL ReadFile(HANDLE file, void* buffer, DWORD count, DWORD* done, void* overlapped) {
    ::DWORD got = 0;
    const BOOL ok = ::ReadFile(file, buffer, count, &got, static_cast<LPOVERLAPPED>(overlapped));
    if (done != nullptr) *done = got;
    return ok;
}

BOOL WriteFile(HANDLE file, const void* buffer, DWORD count, DWORD* done, void* overlapped) {
    ::DWORD put = 0;
    const BOOL ok = ::WriteFile(file, buffer, count, &put, static_cast<LPOVERLAPPED>(overlapped));
    if (done != nullptr) *done = put;
    return ok;
}

// Without a high half, null is passed so that distance alone is the signed 32-bit move. Otherwise
// the high half is copied into a ::LONG and back, since the pointer types differ.
DWORD SetFilePointer(HANDLE file, LONG distance, LONG* distanceHigh, DWORD method) {
    if (distanceHigh == nullptr) return ::SetFilePointer(file, distance, nullptr, method);
    ::LONG high = *distanceHigh;
    const DWORD low = ::SetFilePointer(file, distance, &high, method);
    *distanceHigh = high;
    return low;
}

BOOL SetEndOfFile(HANDLE file) { return ::SetEndOfFile(file); }

// Win32 is always asked for the high half, which is passed on only when wanted.
DWORD GetFileSize(HANDLE file, DWORD* high) {
    ::DWORD upper = 0;
    const DWORD low = ::GetFileSize(file, &upper);
    if (high != nullptr) *high = upper;
    return low;
}

BOOL CloseHandle(HANDLE object) { return ::CloseHandle(object); }

BOOL CopyFileA(const char* source, const char* destination, BOOL failIfExists) {
    return ::CopyFileA(source, destination, failIfExists);
}

BOOL DeleteFileA(const char* path) { return ::DeleteFileA(path); }

// Win32 fills a zeroed local record, which is then copied whole into info, so info never receives
// uninitialized bytes.
int OpenFile(const char* path, OFSTRUCT* info, UINT style) {
    ::OFSTRUCT record{};
    const HFILE result = ::OpenFile(path, &record, style);
    if (info != nullptr) std::memcpy(info, &record, sizeof record);
    return result;
}

DWORD GetFileAttributesA(const char* path) { return ::GetFileAttributesA(path); }

// Only the times asked for are requested, and the outputs are written only on success, so a
// failure leaves the caller's records untouched.
BOOL GetFileTime(HANDLE file, FILETIME* creation, FILETIME* lastAccess, FILETIME* lastWrite) {
    ::FILETIME created{}, accessed{}, written{};
    const BOOL ok = ::GetFileTime(file, creation ? &created : nullptr, lastAccess ? &accessed : nullptr,
                                  lastWrite ? &written : nullptr);
    if (ok) {
        if (creation != nullptr) *creation = FromWin32(created);
        if (lastAccess != nullptr) *lastAccess = FromWin32(accessed);
        if (lastWrite != nullptr) *lastWrite = FromWin32(written);
    }
    return ok;
}

// Each given time is converted into a local Win32 record. A null argument stays null in the call,
// which Win32 takes as leaving that time unchanged.
BOOL SetFileTime(HANDLE file, const FILETIME* creation, const FILETIME* lastAccess, const FILETIME* lastWrite) {
    ::FILETIME created{}, accessed{}, written{};
    if (creation != nullptr) created = ToWin32(*creation);
    if (lastAccess != nullptr) accessed = ToWin32(*lastAccess);
    if (lastWrite != nullptr) written = ToWin32(*lastWrite);
    return ::SetFileTime(file, creation ? &created : nullptr, lastAccess ? &accessed : nullptr,
                         lastWrite ? &written : nullptr);
}

LONG CompareFileTime(const FILETIME* a, const FILETIME* b) {
    // A missing time counts as zero, as in the POSIX back end.
    const ::FILETIME left = a != nullptr ? ToWin32(*a) : ::FILETIME{0, 0};
    const ::FILETIME right = b != nullptr ? ToWin32(*b) : ::FILETIME{0, 0};
    return ::CompareFileTime(&left, &right);
}

UINT SetErrorMode(UINT mode) { return ::SetErrorMode(mode); }

// The test hook is asked first. When it answers true, the call fails before Win32 is reached, so
// no block is made.
HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes) {
    if (internal::GlobalAllocFaultDue()) {
        ::SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    return ::GlobalAlloc(flags, bytes);
}

// A fault from the hook fails before Win32 is called, so mem keeps its size and contents.
HGLOBAL GlobalReAlloc(HGLOBAL mem, SIZE_T bytes, UINT flags) {
    if (internal::GlobalAllocFaultDue()) {
        ::SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    return ::GlobalReAlloc(mem, bytes, flags);
}

HGLOBAL GlobalFree(HGLOBAL mem) { return ::GlobalFree(mem); }

void* GlobalLock(HGLOBAL mem) { return ::GlobalLock(mem); }

BOOL GlobalUnlock(HGLOBAL mem) { return ::GlobalUnlock(mem); }

HGLOBAL GlobalHandle(const void* address) { return ::GlobalHandle(address); }

SIZE_T GlobalSize(HGLOBAL mem) { return ::GlobalSize(mem); }

// A null record is ignored. dwLength is always the plat:: record's 32 bytes, not the size of the
// Ex record.
void GlobalMemoryStatus(MEMORYSTATUS* status) {
    if (status == nullptr) return;
    // The 64-bit figures, saturated into the 32-bit record.
    MEMORYSTATUSEX figures{};
    figures.dwLength = sizeof figures;
    // If the Ex call fails, the figures are zeroed, so the record reports zero load and zero sizes
    // rather than uninitialized values.
    if (!::GlobalMemoryStatusEx(&figures)) figures = MEMORYSTATUSEX{};
    status->dwLength = sizeof(MEMORYSTATUS);
    status->dwMemoryLoad = figures.dwMemoryLoad;
    status->dwTotalPhys = Saturated(figures.ullTotalPhys);
    status->dwAvailPhys = Saturated(figures.ullAvailPhys);
    status->dwTotalPageFile = Saturated(figures.ullTotalPageFile);
    status->dwAvailPageFile = Saturated(figures.ullAvailPageFile);
    status->dwTotalVirtual = Saturated(figures.ullTotalVirtual);
    status->dwAvailVirtual = Saturated(figures.ullAvailVirtual);
}

// Only the owner window needs a cast, since the plat:: handle type is void*.
HINSTANCE ShellExecuteA(HWND owner, const char* operation, const char* file, const char* parameters,
                        const char* directory, int show) {
    return ::ShellExecuteA(static_cast<::HWND>(owner), operation, file, parameters, directory, show);
}

}  // namespace plat
