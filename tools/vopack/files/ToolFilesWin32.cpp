// ToolFiles' system primitives on Windows: the wide file functions (paths
// converted from UTF-8, which the tool's arguments are turned into),
// MoveFileExW, named mutexes for changes of one pack, a console control
// handler for the clean-up of temporary files; and the tool's other calls on
// the system. The only file of the tool that includes <windows.h>.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "VopackToolTexts.h"
#include "console/ToolConsole.h"
#include "console/ToolReport.h"
#include "files/SystemFiles.h"
#include "files/ToolFiles.h"

namespace vopacktool {

namespace {

// ---- Clean-up on Ctrl+C, Ctrl+Break and closing ------------------------------

// The handler runs on a thread of its own: the lock keeps it out while a
// thread of the run creates, renames or removes a temporary file.
SRWLOCK CleanupLock = SRWLOCK_INIT;
void (*CleanupHandler)() = nullptr;

BOOL WINAPI CleanUp(DWORD) {
    AcquireSRWLockExclusive(&CleanupLock);
    CleanupHandler();
    ReleaseSRWLockExclusive(&CleanupLock);
    return FALSE;  // on to the default handler, which ends the process
}

// ---- Paths ----------------------------------------------------------------

HANDLE Handle(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

OVERLAPPED At(std::int64_t offset) {
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    return at;
}

std::intptr_t Stored(HANDLE handle) { return reinterpret_cast<std::intptr_t>(handle); }

std::wstring WideFromUtf8(const std::string& text) {
    const int length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.c_str(), -1, nullptr, 0);
    if (length <= 1) return {};
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.c_str(), -1, wide.data(), length);
    wide.resize(static_cast<std::size_t>(length - 1));
    return wide;
}

std::string Utf8FromWide(const wchar_t* text) {
    const int length = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (length <= 1) return {};
    std::string utf8(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8.data(), length, nullptr, nullptr);
    utf8.resize(static_cast<std::size_t>(length - 1));
    return utf8;
}

// The user's path (UTF-8) as an absolute wide path, in the
// "\\?\" form when it is too long for the plain one. Empty on failure.
std::wstring SystemPath(const std::string& path) {
    const std::wstring wide = WideFromUtf8(path);
    if (wide.empty()) return {};
    // Device names (NUL, CON) keep their meaning only in the plain form.
    const DWORD fullLength = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    if (fullLength == 0) return {};
    std::wstring full(fullLength, L'\0');
    const DWORD written = GetFullPathNameW(wide.c_str(), fullLength, full.data(), nullptr);
    if (written == 0 || written >= fullLength) return {};
    full.resize(written);
    // Room for a temporary name beside it, which may be longer than the
    // target's own.
    const bool fits = full.size() + 12 < MAX_PATH;
    if (fits || full.rfind(L"\\\\?\\", 0) == 0 || full.rfind(L"\\\\.\\", 0) == 0) return wide;
    if (full.rfind(L"\\\\", 0) == 0) return L"\\\\?\\UNC\\" + full.substr(2);
    return L"\\\\?\\" + full;
}

enum class TFileKind { fkAbsent, fkRegular, fkOther, fkUnknown };

// What a path names, without following a reparse point unless followLinks.
TFileKind InspectFile(const std::wstring& path, BY_HANDLE_FILE_INFORMATION& info, bool followLinks = false) {
    const HANDLE handle =
        CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                    FILE_FLAG_BACKUP_SEMANTICS | (followLinks ? 0 : FILE_FLAG_OPEN_REPARSE_POINT), nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        return error == ERROR_FILE_NOT_FOUND ? TFileKind::fkAbsent : TFileKind::fkUnknown;
    }
    const bool disk = GetFileType(handle) == FILE_TYPE_DISK;
    const bool known = GetFileInformationByHandle(handle, &info) != 0;
    CloseHandle(handle);
    if (!disk) return TFileKind::fkOther;
    if (!known) return TFileKind::fkUnknown;
    return info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT) ? TFileKind::fkOther
                                                                                             : TFileKind::fkRegular;
}

std::uint64_t FileIdOf(const BY_HANDLE_FILE_INFORMATION& info) {
    return (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
}

// Makes the folder path and every missing one above it, as mkdir -p does;
// a file in the way fails with ERROR_DIRECTORY.
bool MakeFolders(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) {
        if (attributes & FILE_ATTRIBUTE_DIRECTORY) return true;
        SetLastError(ERROR_DIRECTORY);
        return false;
    }
    if (CreateDirectoryW(path.c_str(), nullptr)) return true;
    DWORD error = GetLastError();
    if (error == ERROR_ALREADY_EXISTS) return true;  // made meanwhile; opening it says what it is
    if (error != ERROR_PATH_NOT_FOUND) return false;
    std::wstring parent = path;
    while (!parent.empty() && (parent.back() == L'\\' || parent.back() == L'/')) parent.pop_back();
    const auto separator = parent.find_last_of(L"\\/");
    if (separator == std::wstring::npos || separator == 0) {
        SetLastError(error);
        return false;
    }
    parent.resize(separator);
    if (!MakeFolders(parent)) return false;
    if (CreateDirectoryW(path.c_str(), nullptr)) return true;
    error = GetLastError();
    return error == ERROR_ALREADY_EXISTS;
}

// ---- Changing a pack ----------------------------------------------------------

// The final path of what path names (links resolved), or path itself when
// it cannot be opened.
std::wstring FinalPath(const std::wstring& path) {
    const HANDLE handle = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return path;
    std::wstring result = path;
    const DWORD length = GetFinalPathNameByHandleW(handle, nullptr, 0, FILE_NAME_NORMALIZED);
    std::wstring resolved(length, L'\0');
    const DWORD got = length > 0 ? GetFinalPathNameByHandleW(handle, resolved.data(), length, FILE_NAME_NORMALIZED) : 0;
    if (got > 0 && got < length) result = resolved.substr(0, got);
    CloseHandle(handle);
    return result;
}

// A named mutex standing for key (case folded): kind-<hash of key>.
HANDLE NamedLock(const std::wstring& kind, std::wstring key) {
    CharLowerBuffW(key.data(), static_cast<DWORD>(key.size()));
    std::uint64_t hash = 14695981039346656037ull;  // FNV-1a
    for (const wchar_t c : key) {
        hash ^= static_cast<std::uint16_t>(c);
        hash *= 1099511628211ull;
    }
    std::wstring name = kind + L"-";
    for (int shift = 60; shift >= 0; shift -= 4) name += L"0123456789abcdef"[(hash >> shift) & 15];
    // Global: runs in other sessions change the same files; Local where that is not allowed.
    HANDLE lock = CreateMutexW(nullptr, FALSE, (L"Global\\" + name).c_str());
    if (!lock) lock = CreateMutexW(nullptr, FALSE, (L"Local\\" + name).c_str());
    return lock;
}

// Changes of one pack are serialised through a named mutex, keyed by the
// file's final path (links resolved, case folded): the pack itself cannot be
// held open, and so locked, across the rename that replaces it, which
// Windows refuses over an open file. Nor is it held open while a run waits,
// or the rename of the run waited for would be refused.
HANDLE ChangeLock(const std::wstring& path) { return NamedLock(L"vopack-change", FinalPath(path)); }

// Waits for lock (saying so once, naming path); false when it cannot be had.
bool TakeLock(HANDLE lock, const std::string& path) {
    DWORD waited = WaitForSingleObject(lock, 0);
    if (waited == WAIT_TIMEOUT) {
        ReportError(texts::WaitingForChange, path);
        waited = WaitForSingleObject(lock, INFINITE);
    }
    // Abandoned: the run that held it ended without letting go; its pack
    // is the old one or the new one, whole, as after any run.
    return waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED;
}

// Whether the user may write the file: its read-only attribute and its
// access rights both refuse write access (ERROR_ACCESS_DENIED, left as the
// last error). The attribute is asked for itself too: Wine lets root open
// such a file for writing, Windows lets nobody.
bool MayWrite(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
        SetLastError(ERROR_ACCESS_DENIED);
        return false;
    }
    const HANDLE probe =
        CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                    OPEN_EXISTING, 0, nullptr);
    if (probe == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        return error != ERROR_ACCESS_DENIED && error != ERROR_WRITE_PROTECT;
    }
    CloseHandle(probe);
    return true;
}

}  // namespace

// ---- The primitives under the safe-output policy -------------------------------

namespace sys {

std::string LastErrorText() {
    const DWORD error = GetLastError();
    std::string reason;
    wchar_t* text = nullptr;
    if (error != ERROR_SUCCESS &&
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr) != 0) {
        reason = Utf8FromWide(text);
        while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r' || reason.back() == '.'))
            reason.pop_back();
    }
    if (text) LocalFree(text);
    return reason;
}

TSystemPath ToSystemPath(const std::string& path) { return SystemPath(path); }

TSystemPath PathBeside(const TSystemPath& target, const std::string& name) {
    std::wstring folder;
    const auto separator = target.find_last_of(L"\\/");
    if (separator != std::wstring::npos)
        folder = target.substr(0, separator + 1);
    else if (target.size() >= 2 && target[1] == L':')
        folder = target.substr(0, 2);
    return folder + std::wstring(name.begin(), name.end());
}

bool ReadFully(THandle file, unsigned char* buffer, int count, std::int64_t offset, int* done) {
    int moved = 0;
    bool ok = true;
    while (moved < count) {
        OVERLAPPED at = At(offset < 0 ? offset : offset + moved);
        DWORD got = 0;
        if (!ReadFile(Handle(file), buffer + moved, static_cast<DWORD>(count - moved), &got,
                      offset >= 0 ? &at : nullptr) ||
            got == 0) {
            if (got == 0 && (GetLastError() == ERROR_HANDLE_EOF || GetLastError() == ERROR_SUCCESS))
                SetLastError(ERROR_SUCCESS);  // the file ended early
            ok = false;
            break;
        }
        moved += static_cast<int>(got);
    }
    if (done) *done = moved;
    return ok;
}

bool WriteFully(THandle file, const unsigned char* data, int count, std::int64_t offset, int* done) {
    int moved = 0;
    bool ok = true;
    while (moved < count) {
        OVERLAPPED at = At(offset < 0 ? offset : offset + moved);
        DWORD put = 0;
        if (!WriteFile(Handle(file), data + moved, static_cast<DWORD>(count - moved), &put,
                       offset >= 0 ? &at : nullptr) ||
            put == 0) {
            if (put == 0 && GetLastError() == ERROR_SUCCESS) SetLastError(ERROR_DISK_FULL);
            ok = false;
            break;
        }
        moved += static_cast<int>(put);
    }
    if (done) *done = moved;
    return ok;
}

bool CloseFile(THandle file) { return CloseHandle(Handle(file)) != 0; }

// Links (reparse points) are never written through: a file's is tgLink, a
// folder's tgOther, whatever followLinks says.
TTarget InspectTarget(const TSystemPath& path, bool /*followLinks*/, THandle /*folder*/) {
    TTarget target;
    target.Resolved = path;
    BY_HANDLE_FILE_INFORMATION info{};
    switch (InspectFile(path, info)) {
        case TFileKind::fkAbsent: target.Kind = TTargetKind::tgAbsent; break;
        case TFileKind::fkRegular: target.Kind = TTargetKind::tgRegular; break;
        case TFileKind::fkOther:
            target.Kind = (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) &&
                                  !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                              ? TTargetKind::tgLink
                              : TTargetKind::tgOther;
            break;
        case TFileKind::fkUnknown: target.Kind = TTargetKind::tgUnknown; break;
    }
    target.Device = info.dwVolumeSerialNumber;
    target.FileId = FileIdOf(info);
    return target;
}

THandle CreateExclusive(const TSystemPath& path, bool& nameTaken, THandle /*folder*/) {
    // Shared for deletion so that the clean-up can remove it while this
    // handle is still open.
    const HANDLE handle = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, FILE_SHARE_DELETE, nullptr,
                                      CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    const DWORD error = GetLastError();
    nameTaken = handle == INVALID_HANDLE_VALUE && (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS);
    return handle == INVALID_HANDLE_VALUE ? NoHandle : Stored(handle);
}

bool RemoveFile(const TSystemPath& path, THandle /*folder*/) { return DeleteFileW(path.c_str()) != 0; }

// No copy between open files inside the system: the caller copies.
bool CopyRange(THandle /*from*/, std::int64_t /*fromOffset*/, THandle /*to*/, std::int64_t /*toOffset*/,
               std::int64_t /*count*/) {
    return false;
}

// Windows has no unnamed files: outputs take named temporary files.
THandle CreateUnnamed(const TSystemPath& /*target*/, THandle /*folder*/) { return NoHandle; }
void StopUnnamed() {}

bool SetMode(THandle /*file*/, unsigned /*mode*/) { return true; }

bool SetTime(THandle file, std::uint64_t fileTime) {
    // 0 would leave the time as it is and values from 2^63 up are refused:
    // a hostile time is held to the nearest end of the range between.
    const std::uint64_t held = std::clamp<std::uint64_t>(fileTime, 1, MaxFileTime);
    const FILETIME time{static_cast<DWORD>(held), static_cast<DWORD>(held >> 32)};
    return SetFileTime(Handle(file), nullptr, nullptr, &time) != 0;
}

bool FlushToDisk(THandle file) { return FlushFileBuffers(Handle(file)) != 0; }

bool SetLength(THandle file, std::int64_t length) {
    FILE_END_OF_FILE_INFO info{};
    info.EndOfFile.QuadPart = length;
    return SetFileInformationByHandle(Handle(file), FileEndOfFileInfo, &info, sizeof info) != 0;
}

TMoveResult RenameFile(const TSystemPath& from, const TSystemPath& to, bool replace, bool durable, THandle /*folder*/) {
    // Another run replacing the same target at this moment holds it briefly.
    for (int attempt = 0; attempt < 20; ++attempt) {
        const DWORD flags = (replace ? MOVEFILE_REPLACE_EXISTING : 0) | (durable ? MOVEFILE_WRITE_THROUGH : 0);
        if (MoveFileExW(from.c_str(), to.c_str(), flags)) return TMoveResult::mvMoved;
        const DWORD error = GetLastError();
        if (!replace && (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS)) return TMoveResult::mvExists;
        if (error != ERROR_SHARING_VIOLATION && error != ERROR_ACCESS_DENIED) break;
        Sleep(50);
        SetLastError(error);
    }
    return TMoveResult::mvFailed;
}

TMoveResult NameUnnamed(THandle /*file*/, const TSystemPath& /*to*/, THandle /*folder*/) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return TMoveResult::mvFailed;
}

TSystemPath PathInFolder(const std::string& folder, const std::string& name) {
    return SystemPath(folder.empty() ? name : folder + '\\' + name);
}

THandle OpenFolder(const TSystemPath& path, bool& notFolder) {
    notFolder = false;
    if (!MakeFolders(path)) {
        const DWORD error = GetLastError();
        const DWORD attributes = GetFileAttributesW(path.c_str());
        notFolder = attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
        SetLastError(error);
        return NoHandle;
    }
    // Without FILE_SHARE_DELETE: nobody can rename or remove the folder
    // while it is open. FILE_LIST_DIRECTORY, as an open with no access at
    // all would keep no one out.
    const HANDLE handle =
        CreateFileW(path.c_str(), FILE_LIST_DIRECTORY | FILE_TRAVERSE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return NoHandle;
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(handle, &info) || !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
        CloseHandle(handle);
        notFolder = true;
        return NoHandle;
    }
    return Stored(handle);
}

bool FolderIsAt(THandle folder, const TSystemPath& path) {
    BY_HANDLE_FILE_INFORMATION held{};
    BY_HANDLE_FILE_INFORMATION named{};
    return GetFileInformationByHandle(Handle(folder), &held) && InspectFile(path, named, true) == TFileKind::fkOther &&
           held.dwVolumeSerialNumber == named.dwVolumeSerialNumber && FileIdOf(held) == FileIdOf(named);
}

void InstallCleanup(void (*handler)()) {
    CleanupHandler = handler;
    SetConsoleCtrlHandler(CleanUp, TRUE);
}

void BlockCleanup() { AcquireSRWLockExclusive(&CleanupLock); }
void UnblockCleanup() { ReleaseSRWLockExclusive(&CleanupLock); }

std::uint64_t TempSeed(unsigned attempt) {
    LARGE_INTEGER counter{};
    QueryPerformanceCounter(&counter);
    return (static_cast<std::uint64_t>(GetCurrentProcessId()) << 40) ^ GetTickCount64() ^
           static_cast<std::uint64_t>(counter.QuadPart) ^ (static_cast<std::uint64_t>(attempt) << 56);
}

// ---- Reading a folder ---------------------------------------------------------

namespace {

// FindFirstFileExW gives the first name with the search itself.
struct TListing {
    HANDLE Search = INVALID_HANDLE_VALUE;
    WIN32_FIND_DATAW Found{};
    bool FirstUnread = true;
};

TListing* Listing(THandle listing) { return reinterpret_cast<TListing*>(listing); }

}  // namespace

THandle OpenListing(const std::string& folder) {
    const std::wstring wide = ToSystemPath(folder);
    if (wide.empty()) return NoHandle;
    auto* const listing = new (std::nothrow) TListing;
    if (listing == nullptr) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return NoHandle;
    }
    // "sub\" and "C:" (the current folder of drive C) take "*" as they are.
    const bool ended = wide.back() == L'\\' || wide.back() == L'/' || wide.back() == L':';
    listing->Search = FindFirstFileExW((wide + (ended ? L"*" : L"\\*")).c_str(), FindExInfoBasic, &listing->Found,
                                       FindExSearchNameMatch, nullptr, 0);
    if (listing->Search == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        delete listing;
        SetLastError(error);
        return NoHandle;
    }
    return reinterpret_cast<THandle>(listing);
}

bool NextInListing(THandle listing, std::string& name, bool& failed) {
    TListing& at = *Listing(listing);
    for (;;) {
        if (at.FirstUnread) {
            at.FirstUnread = false;
        } else if (!FindNextFileW(at.Search, &at.Found)) {
            failed = GetLastError() != ERROR_NO_MORE_FILES;
            return false;
        }
        name = Utf8FromWide(at.Found.cFileName);
        if (!name.empty()) return true;
    }
}

TPathKind KindInListing(THandle /*listing*/, const std::string& /*name*/, const std::string& path) {
    const TPathKind kind = InspectPath(path);
    // A path too long for the system, or one it will not show, is no file
    // to leave out: the walk reports it.
    if (kind == TPathKind::pkAbsent) return TPathKind::pkUnknown;
    if (kind == TPathKind::pkOther && InspectPath(path, true) == TPathKind::pkRegular) return TPathKind::pkRegular;
    return kind;
}

void CloseListing(THandle listing) {
    FindClose(Listing(listing)->Search);
    delete Listing(listing);
}

}  // namespace sys

// ---- TInputFile -------------------------------------------------------------

TInputFile::~TInputFile() { Close(); }

void TInputFile::Close() {
    if (FHandle != -1) CloseHandle(Handle(FHandle));
    FHandle = -1;
    if (FLock != -1) {
        ReleaseMutex(Handle(FLock));
        CloseHandle(Handle(FLock));
    }
    FLock = -1;
}

bool TInputFile::OpenToChange(const std::string& path, bool whole, bool wait) {
    Close();
    FBusy = false;
    const std::wstring wide = SystemPath(path);
    const HANDLE lock = wide.empty() ? nullptr : ChangeLock(wide);
    if (lock) {
        const DWORD free = WaitForSingleObject(lock, 0);
        if (free == WAIT_TIMEOUT && !wait) {
            CloseHandle(lock);
            FBusy = true;
            return false;
        }
        if (free == WAIT_TIMEOUT ? TakeLock(lock, path) : free == WAIT_OBJECT_0 || free == WAIT_ABANDONED)
            FLock = Stored(lock);
        else
            CloseHandle(lock);  // no lock to be had: on unlocked, as other archivers always go
    }
    // Opened only now, under the lock: the pack as the run before left it.
    if (!OpenFile(path, whole)) {
        Close();
        return false;
    }
    if (!MayWrite(wide)) {
        ReportSystemError(texts::CannotWrite, path);
        Close();
        return false;
    }
    return true;
}

// ---- TCreationLock -------------------------------------------------------------

// Keyed by the folder's final path and the name: a pack that does not exist
// has no final path of its own.
void TCreationLock::Take(const std::string& path) {
    Release();
    const std::wstring wide = WideFromUtf8(path);
    const DWORD fullLength = wide.empty() ? 0 : GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    if (fullLength == 0) return;
    std::wstring full(fullLength, L'\0');
    const DWORD written = GetFullPathNameW(wide.c_str(), fullLength, full.data(), nullptr);
    if (written == 0 || written >= fullLength) return;
    full.resize(written);
    const auto separator = full.find_last_of(L"\\/");
    if (separator == std::wstring::npos) return;
    const HANDLE lock =
        NamedLock(L"vopack-create", FinalPath(full.substr(0, separator + 1)) + L"\\" + full.substr(separator + 1));
    if (!lock) return;
    if (TakeLock(lock, path))
        FHandle = Stored(lock);
    else
        CloseHandle(lock);
}

void TCreationLock::Release() {
    if (FHandle != -1) {
        ReleaseMutex(Handle(FHandle));
        CloseHandle(Handle(FHandle));
    }
    FHandle = -1;
}

bool TInputFile::OpenFile(const std::string& path, bool whole) {
    if (FHandle != -1) CloseHandle(Handle(FHandle));  // the lock, if any, stays
    FHandle = -1;
    FPath = path;
    const std::wstring wide = SystemPath(path);
    const HANDLE handle =
        wide.empty() ? INVALID_HANDLE_VALUE
                     : CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                   nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        ReportSystemError(texts::CannotOpen, path);
        return false;
    }
    FHandle = Stored(handle);
    BY_HANDLE_FILE_INFORMATION info{};
    if (GetFileType(handle) != FILE_TYPE_DISK || !GetFileInformationByHandle(handle, &info) ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
        ReportError(texts::NotRegularFile, path);
        return false;
    }
    const bool large = info.nFileSizeHigh != 0 || info.nFileSizeLow > static_cast<DWORD>(INT_MAX);
    if (whole && large) {
        ReportError(texts::TooLarge, path);
        return false;
    }
    FSize = large ? INT_MAX : static_cast<int>(info.nFileSizeLow);
    FTime = static_cast<std::uint64_t>(info.ftLastWriteTime.dwHighDateTime) << 32 | info.ftLastWriteTime.dwLowDateTime;
    FDevice = info.dwVolumeSerialNumber;
    FFileId = FileIdOf(info);
    return true;
}

// ---- The rest ----------------------------------------------------------------

namespace {

// The console's output code page as the run found it, when the run changed
// it: the console outlives the run, and the programs run in it afterwards
// would have their text read as UTF-8.
UINT FoundOutputCodePage = 0;

void RestoreConsole() {
    if (FoundOutputCodePage != 0) SetConsoleOutputCP(FoundOutputCodePage);
}

// Installed before any clean-up handler, so it runs after it (the last
// installed runs first, and the clean-up goes on to the next).
BOOL WINAPI RestoreConsoleOnInterrupt(DWORD) {
    RestoreConsole();
    return FALSE;
}

}  // namespace

void PrepareStandardStreams() {
    const UINT found = GetConsoleOutputCP();
    if (FoundOutputCodePage == 0 && found != 0 && found != CP_UTF8 && SetConsoleOutputCP(CP_UTF8)) {
        FoundOutputCodePage = found;
        std::atexit(RestoreConsole);
        SetConsoleCtrlHandler(RestoreConsoleOnInterrupt, TRUE);
    }
    // Both in binary mode: "\n" line ends on both, as on every other system
    // (standard output must be binary for cat and "-" anyway).
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
}

// A missing standard input handle makes reads fail, and no file takes its place.
bool StandardInputClosed() { return false; }

std::vector<std::string> Utf8Arguments(int argc, wchar_t** argv) {
    std::vector<std::string> arguments;
    for (int i = 0; i < argc; ++i) arguments.push_back(Utf8FromWide(argv[i]));
    return arguments;
}

bool StandardErrorIsTerminal() {
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &mode) != 0;
}

int TerminalColumns() {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!GetConsoleScreenBufferInfo(GetStdHandle(STD_ERROR_HANDLE), &info)) return 80;
    return info.srWindow.Right - info.srWindow.Left + 1;
}

TPathKind InspectPath(const std::string& path, bool followLinks) {
    const std::wstring wide = SystemPath(path);
    BY_HANDLE_FILE_INFORMATION info{};
    const TFileKind target = wide.empty() ? TFileKind::fkUnknown : InspectFile(wide, info, followLinks);
    // A link to nothing is in the way all the same.
    if (followLinks && target == TFileKind::fkAbsent && InspectFile(wide, info) != TFileKind::fkAbsent)
        return TPathKind::pkOther;
    switch (target) {
        case TFileKind::fkAbsent: return TPathKind::pkAbsent;
        case TFileKind::fkRegular: return TPathKind::pkRegular;
        case TFileKind::fkUnknown: return TPathKind::pkUnknown;
        case TFileKind::fkOther: break;
    }
    return (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && !(info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)
               ? TPathKind::pkFolder
               : TPathKind::pkOther;
}

bool ReadWholeFile(const std::string& path, std::string& text) {
    text.clear();
    TInputFile file;
    if (!file.Open(path)) return false;
    text.resize(static_cast<std::size_t>(file.Size()));
    if (file.Read(reinterpret_cast<unsigned char*>(text.data()), file.Size())) return true;
    text.clear();
    return false;
}

}  // namespace vopacktool
