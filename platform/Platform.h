// The platform layer: types, constants and operations. Include this one
// everywhere but in the Windows back end.
#pragma once

#include "platform/PlatformApi.h"
#include "platform/PlatformTypes.h"

namespace plat {

// Taken from the platform type layer, so both agree on the path-name limit.
inline constexpr int OFS_MAXPATHNAME = OfsMaxPathName;
inline constexpr BOOL TRUE = 1;
inline constexpr BOOL FALSE = 0;

// An all-ones pointer is the handle value CreateFileA returns on failure. It is const rather than
// constexpr because reinterpret_cast is not allowed in a constant expression.
inline const HANDLE INVALID_HANDLE_VALUE = reinterpret_cast<HANDLE>(~std::uintptr_t{0});
// The next three all-ones DWORD values are failure results of their respective calls.
inline constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFFu;
inline constexpr DWORD INVALID_SET_FILE_POINTER = 0xFFFFFFFFu;
inline constexpr DWORD INVALID_FILE_SIZE = 0xFFFFFFFFu;
inline constexpr int HFILE_ERROR = -1;
// Matches DirectoryBufferSize in Mainf.cpp.
inline constexpr DWORD MAX_PATH = 260;

// Access, share, creation and attribute flags of CreateFileA.
inline constexpr DWORD GENERIC_READ = 0x80000000u;
// Access rights are single bits that can be ORed together.
inline constexpr DWORD GENERIC_WRITE = 0x40000000u;
inline constexpr DWORD FILE_SHARE_READ = 0x1;
inline constexpr DWORD FILE_SHARE_WRITE = 0x2;
// Creation dispositions are exclusive values from 1 to 5, passed alone and never ORed.
inline constexpr DWORD CREATE_NEW = 1;
inline constexpr DWORD CREATE_ALWAYS = 2;
inline constexpr DWORD OPEN_EXISTING = 3;
inline constexpr DWORD OPEN_ALWAYS = 4;
inline constexpr DWORD TRUNCATE_EXISTING = 5;
// Attribute bits. FILE_ATTRIBUTE_NORMAL is meant to be used alone.
inline constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x01;
inline constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x10;
inline constexpr DWORD FILE_ATTRIBUTE_ARCHIVE = 0x20;
inline constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;
// The move methods for SetFilePointer count from the start, the current position or the end.
inline constexpr DWORD FILE_BEGIN = 0;
inline constexpr DWORD FILE_CURRENT = 1;
inline constexpr DWORD FILE_END = 2;

// OpenFile flag that only tests whether the file exists.
inline constexpr UINT OF_EXIST = 0x4000;
// SetErrorMode flags that suppress the system error boxes.
inline constexpr UINT SEM_FAILCRITICALERRORS = 0x0001;
inline constexpr UINT SEM_NOOPENFILEERRORBOX = 0x8000;

// GlobalAlloc and GlobalReAlloc flags. Passing GMEM_MOVEABLE to GlobalReAlloc
// lets a fixed (or locked) block move when it has to grow.
inline constexpr UINT GMEM_FIXED = 0x0000;
inline constexpr UINT GMEM_MOVEABLE = 0x0002;
inline constexpr UINT GMEM_ZEROINIT = 0x0040;
// GPTR gives a fixed zeroed block, and GHND gives a moveable zeroed one.
inline constexpr UINT GPTR = GMEM_FIXED | GMEM_ZEROINIT;
inline constexpr UINT GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;

inline constexpr int SW_SHOWNORMAL = 1;

// Error codes GetLastError may report.
inline constexpr DWORD ERROR_SUCCESS = 0;
// These codes are not in numeric order, so look them up by name.
inline constexpr DWORD ERROR_FILE_NOT_FOUND = 2;
inline constexpr DWORD ERROR_PATH_NOT_FOUND = 3;
inline constexpr DWORD ERROR_ACCESS_DENIED = 5;
inline constexpr DWORD ERROR_INVALID_HANDLE = 6;
inline constexpr DWORD ERROR_NOT_ENOUGH_MEMORY = 8;
inline constexpr DWORD ERROR_TOO_MANY_OPEN_FILES = 4;
inline constexpr DWORD ERROR_BAD_FORMAT = 11;
inline constexpr DWORD ERROR_GEN_FAILURE = 31;
inline constexpr DWORD ERROR_SHARING_VIOLATION = 32;
inline constexpr DWORD ERROR_FILE_EXISTS = 80;
inline constexpr DWORD ERROR_INVALID_PARAMETER = 87;
inline constexpr DWORD ERROR_DISK_FULL = 112;
inline constexpr DWORD ERROR_NEGATIVE_SEEK = 131;
inline constexpr DWORD ERROR_NOT_LOCKED = 158;
inline constexpr DWORD ERROR_ALREADY_EXISTS = 183;
inline constexpr DWORD ERROR_FILENAME_EXCED_RANGE = 206;

// ShellExecuteA results of 32 or less: failure codes.
inline constexpr int SE_ERR_FNF = 2;
// SE_ERR_FNF and SE_ERR_PNF share their numbers with ERROR_FILE_NOT_FOUND and
// ERROR_PATH_NOT_FOUND.
inline constexpr int SE_ERR_PNF = 3;
inline constexpr int SE_ERR_ACCESSDENIED = 5;
inline constexpr int SE_ERR_OOM = 8;
inline constexpr int SE_ERR_NOASSOC = 31;

// Message box flags and answers.
inline constexpr UINT MB_OK = 0x0;
// Button sets occupy the low four bits. MB_OK is zero, so it adds nothing when ORed in.
inline constexpr UINT MB_OKCANCEL = 0x1;
inline constexpr UINT MB_YESNO = 0x4;
// Icons are values in bits 4 to 6, not independent bits. MB_ICONEXCLAMATION (0x30) equals
// MB_ICONSTOP | MB_ICONQUESTION, so only one icon may be given.
inline constexpr UINT MB_ICONSTOP = 0x10;
inline constexpr UINT MB_ICONQUESTION = 0x20;
inline constexpr UINT MB_ICONEXCLAMATION = 0x30;
inline constexpr UINT MB_ICONINFORMATION = 0x40;
inline constexpr UINT MB_DEFBUTTON2 = 0x100;
// Answers returned by MessageBox, which Mainf.cpp compares against IDCANCEL.
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDABORT = 3;
inline constexpr int IDRETRY = 4;
inline constexpr int IDIGNORE = 5;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;
inline constexpr int IDTRYAGAIN = 10;
inline constexpr int IDCONTINUE = 11;

}  // namespace plat
