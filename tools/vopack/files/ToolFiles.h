// Files for the tool's commands: whole-file input of known size, and output
// that appears under its name only when complete. Messages go through
// console/ToolReport.h; the console itself is console/ToolConsole.h. The policy is ToolFiles.cpp;
// the system calls under it (SystemFiles.h) and the rest of what the tool asks
// of the system are in ToolFilesPosix.cpp and ToolFilesWin32.cpp.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vopacktool {

// Paths as the system's file functions take them: UTF-16 on Windows (the
// wide functions, which have no MAX_PATH limit), bytes elsewhere.
#ifdef _WIN32
using TSystemPath = std::wstring;
#else
using TSystemPath = std::string;
#endif

enum class TPathKind { pkAbsent, pkRegular, pkFolder, pkOther, pkUnknown };
// What a path names. A symbolic link is pkOther, unless followLinks: then it
// is what it points to, and a link to nothing is still pkOther (something is
// in the way), never pkAbsent.
TPathKind InspectPath(const std::string& path, bool followLinks = false);
// Whether path is a symbolic link (on Windows a file's reparse point),
// whatever it points to: one in the way of an output exists, and --force
// replaces the link itself.
bool IsSymbolicLink(const std::string& path);
// The whole of a file read as a list (-T): a regular file, or on POSIX also
// a pipe or FIFO read to its end (-T <(find ...), as tar takes it). False,
// reported, when it cannot be opened or read, is of another kind (a folder,
// a device), or reaches 2 GiB.
bool ReadWholeFile(const std::string& path, std::string& text);
// The separator of paths the tool builds.
#ifdef _WIN32
inline constexpr char PathSeparator = '\\';
#else
inline constexpr char PathSeparator = '/';
#endif

// The latest time a file time may give: FILETIME values from 2^63 up are
// refused by Windows, so a member time beyond is taken as this one.
inline constexpr std::uint64_t MaxFileTime = 0x7FFFFFFFFFFFFFFFull;

class TOutputFile;

// A regular file opened for reading, with its size (below 2 GiB). Anything
// else (a directory, a FIFO, a device) is refused without waiting on it.
class TInputFile {
public:
    TInputFile() = default;
    ~TInputFile();
    TInputFile(const TInputFile&) = delete;
    TInputFile& operator=(const TInputFile&) = delete;

    // False, reported, when the file cannot be opened, is not a regular file,
    // or is too large. "-" is standard input, read whole into memory on the
    // first Open and given again by every later one (ToolStreams.h), with
    // the time of the run as its time.
    bool Open(const std::string& path);
    // Opens a pack that is to be replaced by a changed one: refused ("cannot
    // write") when the user may not write it (on Windows, also a file with the
    // read-only attribute), and locked against other runs that change the
    // same file, until Close (the lock outlasts the rename over it; a run that
    // finds it taken says so once and waits). When the run waited for has
    // replaced the file meanwhile, the new one is opened instead, so each
    // change starts from the one before. whole: its bytes will be read, so
    // it must be below 2 GiB (create --force only replaces it). With wait
    // false a lock another change holds is not waited for: false, reported
    // nothing, the file closed, and Busy() true until the next open.
    bool OpenToChange(const std::string& path, bool whole, bool wait = true);
    bool Busy() const { return FBusy; }
    // Reads exactly count bytes; false, reported, when they are not there.
    bool Read(unsigned char* buffer, int count);
    // Reads exactly count bytes from offset, whatever Read has consumed;
    // false, reported, when they are not there.
    bool ReadAt(std::int64_t offset, unsigned char* buffer, int count);
    void Close();
    int Size() const { return FSize; }
    // Last-write time, 100 ns units since 1601 (UTC).
    std::uint64_t Time() const { return FTime; }

    // Which file this is (device and file number), to tell when an output
    // would replace it.
    std::uint64_t Device() const { return FDevice; }
    std::uint64_t FileId() const { return FFileId; }

private:
    friend class TOutputFile;  // Windows: closes the file before the rename, keeping the lock
    friend bool CopyInSystem(const TInputFile&, std::int64_t, TOutputFile&, std::int64_t, int);
    bool OpenFile(const std::string& path, bool whole);
    std::intptr_t FHandle = -1;
#ifdef _WIN32
    std::intptr_t FLock = -1;  // the mutex that stands for the change lock
#endif
    std::string FPath;
    const std::vector<unsigned char>* FMemory = nullptr;  // standard input's contents, for "-"
    std::int64_t FMemoryPosition = 0;
    int FSize = 0;
    std::uint64_t FTime = 0;
    std::uint64_t FDevice = 0;
    std::uint64_t FFileId = 0;
    bool FBusy = false;
};

// Held while a run makes a pack that does not exist yet: a second run about
// to make the same pack waits for the first (saying so once), then finds the
// pack made and changes it as it changes any other (OpenToChange), so
// neither change is lost. There is no file to lock yet: on POSIX the folder
// that will hold the pack is locked (flock), so runs making different new
// packs in one folder wait for each other too; on Windows a named mutex
// stands for the folder's final path and the pack's name.
class TCreationLock {
public:
    TCreationLock() = default;
    ~TCreationLock() { Release(); }
    TCreationLock(const TCreationLock&) = delete;
    TCreationLock& operator=(const TCreationLock&) = delete;

    // Waits while another run holds the lock for path. Where no lock can be
    // had (a folder that cannot be opened, a file system that keeps no
    // locks) the run goes on unlocked, as other archivers always do; the
    // file's own creation then reports what is wrong.
    void Take(const std::string& path);
    void Release();
    bool Held() const { return FHandle != -1; }

private:
    std::intptr_t FHandle = -1;
};

// Replaces a file safely. Create makes a new temporary file beside the
// target: on Linux one without a name (O_TMPFILE), which nothing can open and
// which vanishes with the process however the run ends; elsewhere one of a
// unique, short name, created exclusively, so it can be neither an existing
// file (the input among them) nor another run's temporary file. Commit gives
// it the target's permissions and time and then the target's name: an
// unnamed file that replaces nothing gets it in one call that refuses
// whatever holds the name; otherwise the file is renamed over the target
// (an unnamed one is given a temporary name only in the instant before: a
// SIGKILL then is the one way to leave it behind).
// Anything short of Commit removes it, and so does SIGINT, SIGTERM or SIGHUP
// (Ctrl+C on Windows) while it exists.
//
// Threads: one TOutputFile is used by one thread at a time; different ones
// may be created, written, committed and discarded by several threads at
// once (the registry of temporary files and the clean-up are locked for the
// whole process).
//
// The target must be absent or a regular file. A symbolic link is written
// through, refused or replaced itself, as TLinkRule says. Directories,
// devices, FIFOs and sockets are refused before anything is written.
//
// The target may be the input itself (compress s s, or a pack being changed):
// the input is read through its own open file, which must live until Commit
// has returned; Commit closes it once the target is replaced, and with it the
// lock OpenToChange took.
// What an output does with a symbolic link as its target: writes through it
// (the file it names is replaced and the link stays: a pack being changed),
// refuses it like a directory (extraction never writes through a link out of
// its folder), or replaces the link itself by the new file, never writing
// through it (--force, as gzip -f and zstd -f do).
enum class TLinkRule { lrFollow, lrRefuse, lrReplace };

// Copies count bytes of a file at from into output at to inside the system
// (copy_file_range), reporting nothing: false when the system cannot (other
// systems, other file systems, standard input), and the caller copies them
// through memory, meeting and reporting any real failure itself.
bool CopyInSystem(const TInputFile& input, std::int64_t from, TOutputFile& output, std::int64_t to, int count);
bool CopyInSystem(const TOutputFile& input, std::int64_t from, TOutputFile& output, std::int64_t to, int count);

// The folder a run extracts into, opened once: every output made in it by
// name goes to the folder that was opened, even when its path is renamed
// away and something else (a link to elsewhere) put in its place while the
// run goes on, as tar, which changes into the folder once, writes them. On
// POSIX every file is made relative to the folder's descriptor; on Windows
// the folder is held open so that it cannot be moved or removed, and an
// output whose folder's path no longer names it is refused.
class TOutputFolder {
public:
    TOutputFolder() = default;
    ~TOutputFolder();
    TOutputFolder(const TOutputFolder&) = delete;
    TOutputFolder& operator=(const TOutputFolder&) = delete;

    // Opens path (a link to a folder is followed, as tar -C and unzip -d
    // follow it), making it and every missing folder above it first, as
    // unzip -d and 7z -o do; empty is the current folder. False, reported,
    // when something on the way is not a folder or a folder cannot be made.
    bool Open(const std::string& path);
    // The path of a file named name in it, as messages show it.
    std::string PathOf(const std::string& name) const;
    // What name names in it; a symbolic link is pkOther, never followed.
    TPathKind Inspect(const std::string& name) const;
    bool IsSymbolicLink(const std::string& name) const;

private:
    friend class TOutputFile;
    // The name as the system takes it: relative to the handle on POSIX, a
    // full path on Windows; empty when it cannot be.
    TSystemPath SystemPathOf(const std::string& name) const;
    // Whether the path still names the opened folder, reported when not.
    bool StillThere(const std::string& forWhat) const;
    std::intptr_t FHandle = -1;
    std::string FPath;
    TSystemPath FSystemPath;
};

class TOutputFile {
public:
    TOutputFile() = default;
    ~TOutputFile();
    TOutputFile(const TOutputFile&) = delete;
    TOutputFile& operator=(const TOutputFile&) = delete;

    // False, reported, when the target is refused or no temporary file can
    // be made beside it.
    bool Create(const std::string& path, TInputFile& input, TLinkRule links = TLinkRule::lrFollow);
    // For a target that no input may be: with followLinks false a symbolic
    // link as target is refused like a directory.
    bool Create(const std::string& path, bool followLinks);
    bool Create(const std::string& path, TLinkRule links);
    // A file named name in folder, which must outlive it; a link there is
    // never written through (lrFollow is taken as lrRefuse).
    bool Create(const TOutputFolder& folder, const std::string& name, TLinkRule links);
    bool Write(const unsigned char* data, int count);
    // Positioned access to what was written so far (a pack being built is
    // read back for its CRC); false, reported, on failure.
    bool WriteAt(std::int64_t offset, const unsigned char* data, int count);
    bool ReadAt(std::int64_t offset, unsigned char* buffer, int count);
    // Cuts what was written to its first length bytes, just before Commit (a
    // pack whose failed addition left bytes past its end); Write does not
    // follow it. False, reported, on failure.
    bool SetLength(std::int64_t length);
    // The modification time the file gets at Commit: 100 ns units since 1601.
    void SetTime(std::uint64_t fileTime) {
        FTime = fileTime;
        FHasTime = true;
    }
    // Flushes, closes and renames; false, reported, with the temporary file
    // removed and the target as it was. With replace false an existing target
    // (even one that appeared since Create, of any kind) is kept and the
    // commit fails.
    // durable: the bytes reach the disk before the rename (fsync), as a pack
    // needs; extracted files skip it, which makes extraction of many small
    // files several times faster; after a crash such a file may be
    // incomplete, as with other archivers.
    bool Commit(bool replace = true, bool durable = true);
    // What Commit says of a target it keeps (replace false): by default
    // "exists" with the options that replace or keep it; a command that has
    // no such options says what it does instead.
    void SetExistsText(const char* text) { FExistsText = text; }

private:
    friend bool CopyInSystem(const TInputFile&, std::int64_t, TOutputFile&, std::int64_t, int);
    friend bool CopyInSystem(const TOutputFile&, std::int64_t, TOutputFile&, std::int64_t, int);
    void Discard();
    bool CreateNamed();
    bool CommitNamed(bool replace, bool durable, bool written);
    bool CommitUnnamed(bool durable);
    bool CommitUnnamedOver(bool durable);
    bool CloseNamed();
    bool NameByCopy(bool durable);
    bool CopyThroughMemory(std::intptr_t from);
    std::intptr_t FHandle = -1;
    bool FUnnamed = false;  // no name yet (FTempPath empty)
    std::int64_t FPosition = 0;  // where Write writes next
    std::int64_t FEnd = 0;  // the length written
    std::string FPath;  // as the user named it, for messages
    TSystemPath FTargetPath;  // the file to replace (the link's target for a link)
    TSystemPath FTempPath;
    TInputFile* FReplacedInput = nullptr;
    unsigned FMode = 0;  // POSIX permission bits the result gets
    std::uint64_t FTime = 0;
    bool FHasTime = false;
    TLinkRule FLinks = TLinkRule::lrFollow;
    const TOutputFolder* FFolder = nullptr;  // the folder paths are relative to, if any
    std::intptr_t FFolderHandle = -1;
    const char* FExistsText = nullptr;
    bool Prepare(const std::string& path, TInputFile* input);
};

}  // namespace vopacktool
