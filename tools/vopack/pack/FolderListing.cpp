#include "FolderListing.h"

#include <utility>

#include "SystemFiles.h"
#include "VopackToolTexts.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <dirent.h>

#include <cerrno>
#endif

namespace vopacktool {

namespace {

bool IsDots(const std::string& name) { return name == "." || name == ".."; }

}  // namespace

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

#else

bool ListFolder(const std::string& folder, std::vector<std::string>& names) {
    names.clear();
    DIR* const dir = opendir(folder.c_str());
    if (dir == nullptr) {
        ReportSystemError(texts::CannotList, folder);
        return false;
    }
    for (;;) {
        errno = 0;
        const dirent* const entry = readdir(dir);
        if (entry == nullptr) break;
        std::string name = entry->d_name;
        if (!IsDots(name)) names.push_back(std::move(name));
    }
    const int error = errno;
    closedir(dir);
    if (error == 0) return true;
    errno = error;
    ReportSystemError(texts::CannotList, folder);
    return false;
}

#endif

}  // namespace vopacktool
