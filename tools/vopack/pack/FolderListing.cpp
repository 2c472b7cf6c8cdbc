#include "pack/FolderListing.h"

#include <utility>

#include "ToolNames.h"
#include "VopackToolTexts.h"
#include "console/ToolReport.h"
#include "files/SystemFiles.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace vopacktool {

namespace {

bool IsDots(const std::string& name) { return name == "." || name == ".."; }

}  // namespace

std::string PathInFolder(const std::string& folder, const std::string& name) {
    const bool separated = !folder.empty() && (folder.back() == '/' || (NativeWindowsRules && folder.back() == '\\'));
    return separated ? folder + name : folder + "/" + name;
}

#ifdef _WIN32

bool ListFolder(const std::string& folder, std::vector<std::string>& names) {
    names.clear();
    const std::wstring wide = sys::ToSystemPath(folder);
    // "sub\" and "C:" (the current folder of drive C) take "*" as they are.
    const bool ended = !wide.empty() && (wide.back() == L'\\' || wide.back() == L'/' || wide.back() == L':');
    WIN32_FIND_DATAW found{};
    const HANDLE search = wide.empty() ? INVALID_HANDLE_VALUE
                                       : FindFirstFileExW((wide + (ended ? L"*" : L"\\*")).c_str(), FindExInfoBasic,
                                                          &found, FindExSearchNameMatch, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE) {
        ReportSystemError(texts::CannotList, folder);
        return false;
    }
    do {
        const int length = WideCharToMultiByte(CP_UTF8, 0, found.cFileName, -1, nullptr, 0, nullptr, nullptr);
        if (length <= 1) continue;
        std::string name(static_cast<std::size_t>(length), '\0');
        WideCharToMultiByte(CP_UTF8, 0, found.cFileName, -1, name.data(), length, nullptr, nullptr);
        name.resize(static_cast<std::size_t>(length - 1));
        if (!IsDots(name)) names.push_back(std::move(name));
    } while (FindNextFileW(search, &found));
    const DWORD error = GetLastError();
    FindClose(search);
    if (error == ERROR_NO_MORE_FILES) return true;
    SetLastError(error);
    ReportSystemError(texts::CannotList, folder);
    return false;
}

bool ListFolderEntries(const std::string& folder, std::vector<TFolderEntry>& entries) {
    entries.clear();
    std::vector<std::string> names;
    if (!ListFolder(folder, names)) return false;
    for (std::string& name : names) {
        const std::string path = PathInFolder(folder, name);
        TPathKind kind = InspectPath(path);
        // A path too long for the system, or one it will not show, is no
        // file left out: it is reported as it is and the run fails.
        if (kind == TPathKind::pkUnknown || kind == TPathKind::pkAbsent) ReportSystemError(texts::CannotOpen, path);
        if (kind == TPathKind::pkAbsent) kind = TPathKind::pkUnknown;
        if (kind == TPathKind::pkOther && InspectPath(path, true) == TPathKind::pkRegular) kind = TPathKind::pkRegular;
        entries.push_back({std::move(name), kind});
    }
    return true;
}

#else

namespace {

// The open folder, at any depth; null, with errno set, when it cannot be.
DIR* OpenFolder(const std::string& folder) {
    const sys::TLongPath at(folder);
    if (at.Folder() == sys::TLongPath::NoFolder) return nullptr;
    const int fd = openat(at.Folder(), at.Rest(), O_RDONLY | O_DIRECTORY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    DIR* const dir = fdopendir(fd);
    if (dir == nullptr) {
        const int error = errno;
        close(fd);
        errno = error;
    }
    return dir;
}

// What a name in the open folder is; pkUnknown, with errno set, when the
// system will not say. A link to a regular file is followed, any other not.
TPathKind EntryKind(int folder, const char* name) {
    struct stat info {};
    if (fstatat(folder, name, &info, AT_SYMLINK_NOFOLLOW) != 0) return TPathKind::pkUnknown;
    if (S_ISDIR(info.st_mode)) return TPathKind::pkFolder;
    if (S_ISLNK(info.st_mode) && fstatat(folder, name, &info, 0) != 0) return TPathKind::pkOther;
    return S_ISREG(info.st_mode) ? TPathKind::pkRegular : TPathKind::pkOther;
}

// Each name of the folder, with what it is when kinds is given.
bool ReadFolder(const std::string& folder, std::vector<std::string>& names, std::vector<TPathKind>* kinds) {
    names.clear();
    DIR* const dir = OpenFolder(folder);
    if (dir == nullptr) {
        ReportSystemError(texts::CannotList, folder);
        return false;
    }
    for (;;) {
        errno = 0;
        const dirent* const entry = readdir(dir);
        if (entry == nullptr) break;
        std::string name = entry->d_name;
        if (IsDots(name)) continue;
        if (kinds) {
            const TPathKind kind = EntryKind(dirfd(dir), name.c_str());
            if (kind == TPathKind::pkUnknown) ReportSystemError(texts::CannotOpen, PathInFolder(folder, name));
            kinds->push_back(kind);
        }
        names.push_back(std::move(name));
    }
    const int error = errno;
    closedir(dir);
    if (error == 0) return true;
    errno = error;
    ReportSystemError(texts::CannotList, folder);
    return false;
}

}  // namespace

bool ListFolder(const std::string& folder, std::vector<std::string>& names) {
    return ReadFolder(folder, names, nullptr);
}

bool ListFolderEntries(const std::string& folder, std::vector<TFolderEntry>& entries) {
    entries.clear();
    std::vector<std::string> names;
    std::vector<TPathKind> kinds;
    if (!ReadFolder(folder, names, &kinds)) return false;
    for (std::size_t i = 0; i < names.size(); ++i) entries.push_back({std::move(names[i]), kinds[i]});
    return true;
}

#endif

}  // namespace vopacktool
