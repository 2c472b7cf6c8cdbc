// The system primitives under ToolFiles.cpp's safe-output policy: each a thin
// wrapper of one or two system calls, written once per system
// (ToolFilesPosix.cpp, ToolFilesWin32.cpp). None of them reports: a failure
// leaves the system's error for the policy to report, read by LastErrorText.
#pragma once

#include <cstdint>
#include <string>

#include "files/ToolFiles.h"

namespace vopacktool::sys {

using THandle = std::intptr_t;
inline constexpr THandle NoHandle = -1;

// A path a primitive takes is relative to folder, a handle of OpenFolder,
// unless folder is NoHandle: then it is as the process sees it. On Windows,
// where outputs are made by full path, folder is not used.

// The system's reason for the last failed call; empty when it left none (a
// file that ended early).
std::string LastErrorText();

// The user's path (UTF-8) as the system takes it; empty when it cannot be.
TSystemPath ToSystemPath(const std::string& path);
// The path of name in the folder the user named folder, as the primitives
// take it with that folder's handle: name itself on POSIX, the full path on
// Windows; empty when it cannot be.
TSystemPath PathInFolder(const std::string& folder, const std::string& name);
// The name of a temporary file beside target: its folder and name.
TSystemPath PathBeside(const TSystemPath& target, const std::string& name);

// Exactly count bytes at offset (at the file's position when offset < 0),
// a call cut short by a signal (EINTR) taken up again: the one read and write
// loop of the tool and the Python module. An end of file leaves no error; a
// write that moves nothing leaves "no space". done, when given, gets the
// bytes moved before the end or the failure.
bool ReadFully(THandle file, unsigned char* buffer, int count, std::int64_t offset, int* done = nullptr);
bool WriteFully(THandle file, const unsigned char* data, int count, std::int64_t offset, int* done = nullptr);
bool CloseFile(THandle file);
// Copies count bytes of from at fromOffset into to at toOffset inside the
// system (copy_file_range), leaving both files' positions; false when the
// system cannot or fails, and the caller copies them itself.
bool CopyRange(THandle from, std::int64_t fromOffset, THandle to, std::int64_t toOffset, std::int64_t count);

// What an output's target is. With followLinks a symbolic link is taken as
// the file it names, whose path goes to Resolved; a link to nothing is
// tgUnknown, with the system's error. Without, a link is tgLink.
enum class TTargetKind { tgAbsent, tgRegular, tgLink, tgOther, tgUnknown };
struct TTarget {
    TTargetKind Kind = TTargetKind::tgUnknown;
    TSystemPath Resolved;  // the path to replace (a link's target, else the path itself)
    std::uint64_t Device = 0;
    std::uint64_t FileId = 0;
    unsigned Mode = 0;  // POSIX permission bits a new or replaced file gets
};
// In a folder (not NoHandle) a link is never followed: it is tgLink.
TTarget InspectTarget(const TSystemPath& path, bool followLinks, THandle folder = NoHandle);

// A new file created exclusively (owner only until Commit), readable and
// writable; NoHandle when the name is taken (nameTaken) or on failure.
THandle CreateExclusive(const TSystemPath& path, bool& nameTaken, THandle folder = NoHandle);
// Safe in a signal handler.
bool RemoveFile(const TSystemPath& path, THandle folder = NoHandle);
// A new file with no name yet, in the folder of target (Linux's O_TMPFILE):
// it vanishes with the process however the run ends, so it needs no clean-up.
// NoHandle where the system or the file system has none; a named temporary
// file is used then.
THandle CreateUnnamed(const TSystemPath& target, THandle folder = NoHandle);
// From now on CreateUnnamed makes no more (one could not be named).
void StopUnnamed();

// What Commit does to the finished temporary file before it closes it.
bool SetMode(THandle file, unsigned mode);
bool SetTime(THandle file, std::uint64_t fileTime);
bool FlushToDisk(THandle file);
// Cuts the file to length bytes (or extends it with zeros).
bool SetLength(THandle file, std::int64_t length);

// Windows renames over no open file: an input the output replaces is closed
// before the rename (its change lock kept until after).
#ifdef _WIN32
inline constexpr bool RenameNeedsTargetClosed = true;
#else
inline constexpr bool RenameNeedsTargetClosed = false;
#endif

// mvUnsupported: the file system cannot give an unnamed file a name (it has
// no hard links).
enum class TMoveResult { mvMoved, mvExists, mvFailed, mvUnsupported };
// Gives from the name to; without replace an existing to, even one that
// appeared a moment ago, is kept (mvExists). durable: the rename itself
// reaches the disk before it returns, where the system can say so.
TMoveResult RenameFile(const TSystemPath& from, const TSystemPath& to, bool replace, bool durable,
                       THandle folder = NoHandle);
// Gives a file of CreateUnnamed the name to, unless something (a file, a
// folder, a link) has that name by now (mvExists): nothing is ever replaced.
TMoveResult NameUnnamed(THandle file, const TSystemPath& to, THandle folder = NoHandle);

// The folder at path, opened for the outputs made in it, and every folder
// missing on the way made first, as mkdir -p makes them (a link on the way
// is followed, as tar -C follows one). On POSIX the outputs are made relative
// to the handle, so the folder they go to is the one opened, wherever it is
// moved meanwhile. On Windows the handle does not share deletion, so the
// folder cannot be moved or removed while it is open, and FolderIsAt is
// asked before each output. NoHandle on failure, with notFolder set when
// something on the way is not a folder. CloseFile closes the handle.
THandle OpenFolder(const TSystemPath& path, bool& notFolder);
// Whether path still names the folder of handle: always on POSIX, where
// nothing is made through the path.
bool FolderIsAt(THandle folder, const TSystemPath& path);

// The clean-up of temporary files when the user interrupts the run.
// InstallCleanup makes handler run on SIGINT, SIGTERM and SIGHUP (on
// Windows, Ctrl+C, Ctrl+Break and closing the console), then ends the process
// as the signal would have. Between BlockCleanup and UnblockCleanup (on the
// same thread, never nested) the handler does not run, on any thread: the
// block is one lock for the whole process, which the handler takes too.
void InstallCleanup(void (*handler)());
void BlockCleanup();
void UnblockCleanup();

// Different for each call: the process, the clock and attempt mixed.
std::uint64_t TempSeed(unsigned attempt);

// A folder's names, read one at a time for the disk walk (gather/): the
// folder open for reading (on POSIX at any depth, as TLongPath walks);
// NoHandle when it cannot be read. CloseListing closes it.
THandle OpenListing(const std::string& folder);
// The next name in the system's order, "." and ".." among them (UTF-8 on
// Windows, the system's bytes elsewhere): false at the end, and false with
// failed set when the folder cannot be read on.
bool NextInListing(THandle listing, std::string& name, bool& failed);
// What name in the listing's folder is; path is the same as the process
// sees it. A symbolic link to a regular file is pkRegular, any other link pkOther;
// pkUnknown when the system will not say (absent too: it was listed). On
// POSIX it is looked at relative to the open folder (fstatat), so a path too
// long for one call is no obstacle.
TPathKind KindInListing(THandle listing, const std::string& name, const std::string& path);
void CloseListing(THandle listing);

#ifndef _WIN32
// A path of any length for the *at calls (openat, fstatat). One too long for
// a single call (PATH_MAX) is walked a stretch at a time, each stretch opened
// relative to the folder before it, as tar walks: the depth of a folder is no
// limit. Folder() is then the folder that holds the last stretch and Rest()
// that stretch; a short path is itself, relative to the current folder.
// Folder() is NoFolder, with errno set, when a stretch cannot be opened.
class TLongPath {
public:
    static constexpr int NoFolder = -1;
    explicit TLongPath(const std::string& path);
    ~TLongPath();
    TLongPath(const TLongPath&) = delete;
    TLongPath& operator=(const TLongPath&) = delete;
    int Folder() const { return FFolder; }
    const char* Rest() const { return FRest.c_str(); }

private:
    int FFolder;
    std::string FRest;
};
#endif

}  // namespace vopacktool::sys
