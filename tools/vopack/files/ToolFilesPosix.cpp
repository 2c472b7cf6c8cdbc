// ToolFiles' system primitives on POSIX systems: file descriptors, rename(2),
// flock(2) for changes of one pack, signal handlers for the clean-up of
// temporary files; and the tool's other calls on the system.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "VopackToolTexts.h"
#include "console/ToolConsole.h"
#include "console/ToolReport.h"
#include "files/SystemFiles.h"
#include "files/ToolFiles.h"
#include "platform/posix/FileTime.h"

namespace vopacktool {

namespace {

// ---- Clean-up on SIGINT, SIGTERM and SIGHUP ---------------------------------

constexpr int CleanupSignals[] = {SIGINT, SIGTERM, SIGHUP};
void (*CleanupHandler)() = nullptr;
thread_local sigset_t MaskBeforeBlock;
// Held by a thread that creates, renames or removes a temporary file (with
// the signals blocked on that thread), and by the clean-up: a signal taken
// on another thread waits until the change is whole. A spin lock, as only
// an atomic flag may be taken in a signal handler.
std::atomic_flag CleanupBusy = ATOMIC_FLAG_INIT;

void TakeCleanupLock() {
    while (CleanupBusy.test_and_set(std::memory_order_acquire)) {
        const timespec pause{0, 100000};
        nanosleep(&pause, nullptr);
    }
}

extern "C" void CleanUpAndDie(int signal) {
    // Never let go: the process ends below, and no thread may change the
    // temporary files after the clean-up has seen them.
    TakeCleanupLock();
    CleanupHandler();
    // SA_RESETHAND restored the default action; the signal, blocked while
    // this runs, ends the process once the handler returns.
    raise(signal);
}

// ---- Files ----------------------------------------------------------------

int Fd(std::intptr_t handle) { return static_cast<int>(handle); }

// What a path is relative to: a folder's descriptor, or the current folder.
int At(std::intptr_t folder) { return folder == -1 ? AT_FDCWD : Fd(folder); }

// umask can only be read by setting it, which would race with threads that
// create files meanwhile: read once, before main, while there is one thread.
unsigned ReadNewFileMode() {
    const mode_t mask = umask(0);
    umask(mask);
    return 0666u & ~static_cast<unsigned>(mask);
}
const unsigned NewFileModeAtStart = ReadNewFileMode();

unsigned NewFileMode() { return NewFileModeAtStart; }

// ---- Times ----------------------------------------------------------------

static_assert(sizeof(time_t) >= 8, "every file time must fit a time_t");
constexpr auto TicksPerSecond = static_cast<std::int64_t>(plat::posix::FileTimeTicksPerSecond);  // 100 ns units
constexpr std::int64_t UnixEpochSeconds = plat::posix::SecondsFrom1601To1970;

// A file's time as a file time, held to the range file times have: before
// 1601 is 1601, beyond MaxFileTime is that.
std::uint64_t FileTimeOf(const timespec& time) {
    constexpr std::int64_t lastSecond = static_cast<std::int64_t>(MaxFileTime / TicksPerSecond) - UnixEpochSeconds;
    if (time.tv_sec < -UnixEpochSeconds) return 0;
    if (time.tv_sec >= lastSecond) return MaxFileTime;
    return static_cast<std::uint64_t>(time.tv_sec + UnixEpochSeconds) * TicksPerSecond +
           static_cast<std::uint64_t>(time.tv_nsec) / 100;
}

// A file time as a Unix time; one beyond MaxFileTime is taken as that. The
// kernel then holds it to what the file system stores (ext4: 1901 to 2446),
// so a hostile time lands on the nearest end, never wrapped round.
timespec UnixTimeOf(std::uint64_t fileTime) {
    const std::int64_t ticks =
        static_cast<std::int64_t>(std::min(fileTime, MaxFileTime)) - UnixEpochSeconds * TicksPerSecond;
    timespec time{};
    time.tv_sec = static_cast<time_t>(ticks / TicksPerSecond);
    std::int64_t rest = ticks % TicksPerSecond;
    if (rest < 0) {
        rest += TicksPerSecond;
        --time.tv_sec;
    }
    time.tv_nsec = static_cast<long>(rest * 100);
    return time;
}

// ---- Committing without replacing ----------------------------------------------

// link(2) errors that mean the file system has no hard links (FAT, exFAT,
// some FUSE and network file systems).
bool NoHardLinks(int error) { return error == EPERM || error == EOPNOTSUPP || error == ENOSYS; }

// Gives the temporary file the target's name unless something has that name
// by now (false, errno EEXIST). renameat2(RENAME_NOREPLACE) does it in one
// step on most file systems; where it is missing, link(2) and then removing
// the temporary name; where hard links are missing too
// (FUSE file systems), the name is claimed by creating the target
// exclusively and the temporary file renamed over the claim, so still
// nothing that existed is replaced (a crash between the two leaves the
// claim, an empty file).
bool MoveWithoutReplacing(const std::string& from, const std::string& to, int at) {
    // One call where the file system has it (ext4, xfs, btrfs, tmpfs), rather
    // than link and unlink: two changes of the folder per file.
    if (renameat2(at, from.c_str(), at, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && !NoHardLinks(errno)) return false;
    if (linkat(at, from.c_str(), at, to.c_str(), 0) == 0) {
        unlinkat(at, from.c_str(), 0);
        return true;
    }
    if (!NoHardLinks(errno)) return false;
    const int claim = openat(at, to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0600);
    if (claim < 0) return false;
    struct stat claimed {};
    const bool known = fstat(claim, &claimed) == 0;
    close(claim);
    if (renameat(at, from.c_str(), at, to.c_str()) == 0) return true;
    const int error = errno;
    struct stat now {};
    if (known && fstatat(at, to.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 && now.st_dev == claimed.st_dev &&
        now.st_ino == claimed.st_ino)
        unlinkat(at, to.c_str(), 0);
    errno = error;
    return false;
}

// ---- Locks ------------------------------------------------------------------

int FlockRetrying(int fd, int operation) {
    int result = 0;
    while ((result = flock(fd, operation)) != 0 && errno == EINTR) {
    }
    return result;
}

// flock errors of a file system that keeps no locks: the change goes on
// unlocked there, as other archivers' changes always do.
bool NoLocks(int error) { return error == ENOLCK || error == EOPNOTSUPP || error == EINVAL || error == ENOSYS; }

}  // namespace

// ---- The primitives under the safe-output policy -------------------------------

namespace sys {

std::string LastErrorText() { return errno != 0 ? std::strerror(errno) : std::string(); }

TSystemPath ToSystemPath(const std::string& path) { return path; }

TSystemPath PathBeside(const TSystemPath& target, const std::string& name) {
    const auto slash = target.rfind('/');
    return (slash == std::string::npos ? std::string() : target.substr(0, slash + 1)) + name;
}

bool ReadFully(THandle file, unsigned char* buffer, int count, std::int64_t offset, int* done) {
    int moved = 0;
    bool ok = true;
    while (moved < count) {
        const auto left = static_cast<std::size_t>(count - moved);
        const ssize_t n = offset < 0 ? read(Fd(file), buffer + moved, left)
                                     : pread(Fd(file), buffer + moved, left, static_cast<off_t>(offset + moved));
        if (n < 0 && errno == EINTR) continue;
        if (n == 0) errno = 0;  // the file ended early: no call failed
        if (n <= 0) {
            ok = false;
            break;
        }
        moved += static_cast<int>(n);
    }
    if (done) *done = moved;
    return ok;
}

bool WriteFully(THandle file, const unsigned char* data, int count, std::int64_t offset, int* done) {
    int moved = 0;
    bool ok = true;
    while (moved < count) {
        const auto left = static_cast<std::size_t>(count - moved);
        const ssize_t n = offset < 0 ? write(Fd(file), data + moved, left)
                                     : pwrite(Fd(file), data + moved, left, static_cast<off_t>(offset + moved));
        if (n < 0 && errno == EINTR) continue;
        if (n == 0) errno = ENOSPC;
        if (n <= 0) {
            ok = false;
            break;
        }
        moved += static_cast<int>(n);
    }
    if (done) *done = moved;
    return ok;
}

bool CloseFile(THandle file) { return close(Fd(file)) == 0; }

bool CopyRange(THandle from, std::int64_t fromOffset, THandle to, std::int64_t toOffset, std::int64_t count) {
    auto in = static_cast<off_t>(fromOffset);
    auto out = static_cast<off_t>(toOffset);
    while (count > 0) {
        const ssize_t n = copy_file_range(Fd(from), &in, Fd(to), &out, static_cast<std::size_t>(count), 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        count -= n;
    }
    return true;
}

TTarget InspectTarget(const TSystemPath& path, bool followLinks, THandle folder) {
    TTarget target;
    target.Resolved = path;
    target.Mode = NewFileMode();
    struct stat info {};
    if (fstatat(At(folder), path.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
        target.Kind = errno == ENOENT ? TTargetKind::tgAbsent : TTargetKind::tgUnknown;
        return target;
    }
    if (S_ISLNK(info.st_mode)) {
        if (!followLinks || folder != NoHandle) {
            target.Kind = TTargetKind::tgLink;
            return target;
        }
        char* resolved = realpath(path.c_str(), nullptr);
        if (!resolved || stat(resolved, &info) != 0) {
            const int error = errno;
            std::free(resolved);
            errno = error;
            target.Kind = TTargetKind::tgUnknown;
            return target;
        }
        target.Resolved = resolved;
        std::free(resolved);
    }
    target.Kind = S_ISREG(info.st_mode) ? TTargetKind::tgRegular : TTargetKind::tgOther;
    target.Mode = static_cast<unsigned>(info.st_mode) & 0777u;
    target.Device = static_cast<std::uint64_t>(info.st_dev);
    target.FileId = static_cast<std::uint64_t>(info.st_ino);
    return target;
}

THandle CreateExclusive(const TSystemPath& path, bool& nameTaken, THandle folder) {
    const int fd =
        openat(At(folder), path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0600);
    nameTaken = fd < 0 && errno == EEXIST;
    return fd < 0 ? NoHandle : fd;
}

bool RemoveFile(const TSystemPath& path, THandle folder) { return unlinkat(At(folder), path.c_str(), 0) == 0; }

namespace {
std::atomic<bool> UnnamedStopped{false};
}  // namespace

void StopUnnamed() { UnnamedStopped = true; }

THandle CreateUnnamed(const TSystemPath& target, THandle folder) {
#ifdef O_TMPFILE
    // The file is named through /proc/self/fd (linkat with AT_EMPTY_PATH
    // needs a privilege): without /proc, named temporary files are used.
    static const bool canName = access("/proc/self/fd", X_OK) == 0;
    if (!canName || UnnamedStopped) return NoHandle;
    const auto slash = target.rfind('/');
    const std::string inside = slash == std::string::npos ? "." : slash == 0 ? "/" : target.substr(0, slash);
    const int fd = openat(At(folder), inside.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    return fd < 0 ? NoHandle : fd;
#else
    (void)target;
    (void)folder;
    return NoHandle;
#endif
}

TMoveResult NameUnnamed(THandle file, const TSystemPath& to, THandle folder) {
    // linkat never replaces, and never follows a link at to.
    const std::string self = "/proc/self/fd/" + std::to_string(Fd(file));
    if (linkat(AT_FDCWD, self.c_str(), At(folder), to.c_str(), AT_SYMLINK_FOLLOW) == 0) return TMoveResult::mvMoved;
    if (errno == EEXIST) return TMoveResult::mvExists;
    return NoHardLinks(errno) ? TMoveResult::mvUnsupported : TMoveResult::mvFailed;
}

bool SetMode(THandle file, unsigned mode) { return fchmod(Fd(file), static_cast<mode_t>(mode)) == 0; }

bool SetTime(THandle file, std::uint64_t fileTime) {
    timespec times[2]{};
    times[0].tv_nsec = UTIME_OMIT;
    times[1] = UnixTimeOf(fileTime);
    return futimens(Fd(file), times) == 0;
}

bool FlushToDisk(THandle file) { return fsync(Fd(file)) == 0; }

bool SetLength(THandle file, std::int64_t length) { return ftruncate(Fd(file), length) == 0; }

TMoveResult RenameFile(const TSystemPath& from, const TSystemPath& to, bool replace, bool /*durable*/, THandle folder) {
    const int at = At(folder);
    if (replace ? renameat(at, from.c_str(), at, to.c_str()) == 0 : MoveWithoutReplacing(from, to, at))
        return TMoveResult::mvMoved;
    return !replace && errno == EEXIST ? TMoveResult::mvExists : TMoveResult::mvFailed;
}

TSystemPath PathInFolder(const std::string& /*folder*/, const std::string& name) { return name; }

THandle OpenFolder(const TSystemPath& path, bool& notFolder) {
    notFolder = false;
    // O_PATH: a folder the user may search but not list is still one to
    // make files in.
#ifdef O_PATH
    constexpr int flags = O_PATH | O_DIRECTORY | O_CLOEXEC;
#else
    constexpr int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
#endif
    int at = AT_FDCWD;
    if (!path.empty() && path[0] == '/' && (at = open("/", flags)) < 0) return NoHandle;
    for (std::size_t start = 0; start < path.size();) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        const std::string part = path.substr(start, end - start);
        start = end + 1;
        if (part.empty()) continue;
        const bool last = path.find_first_not_of('/', end) == std::string::npos;
        int next = openat(at, part.c_str(), flags);
        bool made = false;
        if (next < 0 && errno == ENOENT) {
            made = mkdirat(at, part.c_str(), 0777) == 0;
            // One made meanwhile by someone else will do; a link to nothing will not.
            if (made || errno == EEXIST) next = openat(at, part.c_str(), flags);
        }
        const int error = errno;
        struct stat info {};
        if (next < 0 && last && (error == ENOTDIR || (error == ENOENT && !made)) &&
            fstatat(at, part.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISDIR(info.st_mode))
            notFolder = true;
        if (at != AT_FDCWD) close(at);
        errno = error;
        if (next < 0) return NoHandle;
        at = next;
    }
    // Only "/"s, or nothing: the folder is the root, or the current one.
    return at != AT_FDCWD ? at : open(".", flags);
}

bool FolderIsAt(THandle /*folder*/, const TSystemPath& /*path*/) { return true; }

void InstallCleanup(void (*handler)()) {
    CleanupHandler = handler;
    for (const int signal : CleanupSignals) {
        struct sigaction old {};
        sigaction(signal, nullptr, &old);
        // A signal ignored by whoever started us (nohup) stays ignored.
        if (old.sa_handler == SIG_IGN) continue;
        struct sigaction action {};
        action.sa_handler = CleanUpAndDie;
        action.sa_flags = SA_RESETHAND;
        sigfillset(&action.sa_mask);
        sigaction(signal, &action, nullptr);
    }
}

void BlockCleanup() {
    sigset_t set;
    sigemptyset(&set);
    for (const int signal : CleanupSignals) sigaddset(&set, signal);
    pthread_sigmask(SIG_BLOCK, &set, &MaskBeforeBlock);
    TakeCleanupLock();
}

void UnblockCleanup() {
    CleanupBusy.clear(std::memory_order_release);
    pthread_sigmask(SIG_SETMASK, &MaskBeforeBlock, nullptr);
}

std::uint64_t TempSeed(unsigned attempt) {
    static const pid_t process = getpid();  // the tool never forks
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return (static_cast<std::uint64_t>(process) << 40) ^ (static_cast<std::uint64_t>(now.tv_sec) << 20) ^
           static_cast<std::uint64_t>(now.tv_nsec) ^ (static_cast<std::uint64_t>(attempt) << 56);
}

namespace {

// The intermediate folders of a long path are only passed through: O_PATH
// asks no more of them than resolving the whole path at once would.
#ifdef O_PATH
constexpr int PassThroughFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;
#else
constexpr int PassThroughFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
#endif

}  // namespace

TLongPath::TLongPath(const std::string& path) : FFolder(AT_FDCWD) {
    if (path.size() < PATH_MAX) {
        FRest = path;
        return;
    }
    std::size_t start = 0;
    if (path.front() == '/') {
        FFolder = open("/", PassThroughFlags);
        if (FFolder < 0) return;
        start = path.find_first_not_of('/');
    }
    while (start != std::string::npos && path.size() - start >= PATH_MAX) {
        // The longest stretch that ends before a separator and fits one call.
        const std::size_t cut = path.rfind('/', start + PATH_MAX - 1);
        if (cut == std::string::npos || cut <= start) {
            if (FFolder >= 0) close(FFolder);
            FFolder = NoFolder;
            errno = ENAMETOOLONG;  // one name longer than any file system holds
            return;
        }
        const int next = openat(FFolder, path.substr(start, cut - start).c_str(), PassThroughFlags);
        const int error = errno;
        if (FFolder >= 0) close(FFolder);
        FFolder = next < 0 ? NoFolder : next;
        if (next < 0) {
            errno = error;
            return;
        }
        start = path.find_first_not_of('/', cut);
    }
    FRest = start == std::string::npos ? std::string(".") : path.substr(start);
}

TLongPath::~TLongPath() {
    if (FFolder >= 0) close(FFolder);
}

// ---- Reading a folder ---------------------------------------------------------

namespace {

DIR* Dir(THandle listing) { return reinterpret_cast<DIR*>(listing); }

}  // namespace

THandle OpenListing(const std::string& folder) {
    const TLongPath at(folder);
    if (at.Folder() == TLongPath::NoFolder) return NoHandle;
    const int fd = openat(at.Folder(), at.Rest(), O_RDONLY | O_DIRECTORY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return NoHandle;
    DIR* const dir = fdopendir(fd);
    if (dir == nullptr) {
        const int error = errno;
        close(fd);
        errno = error;
        return NoHandle;
    }
    return reinterpret_cast<THandle>(dir);
}

bool NextInListing(THandle listing, std::string& name, bool& failed) {
    errno = 0;
    const dirent* const entry = readdir(Dir(listing));
    if (entry == nullptr) {
        failed = errno != 0;
        return false;
    }
    name = entry->d_name;
    return true;
}

TPathKind KindInListing(THandle listing, const std::string& name, const std::string& /*path*/) {
    struct stat info {};
    const int folder = dirfd(Dir(listing));
    if (fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) return TPathKind::pkUnknown;
    if (S_ISDIR(info.st_mode)) return TPathKind::pkFolder;
    if (S_ISLNK(info.st_mode) && fstatat(folder, name.c_str(), &info, 0) != 0) return TPathKind::pkOther;
    return S_ISREG(info.st_mode) ? TPathKind::pkRegular : TPathKind::pkOther;
}

void CloseListing(THandle listing) { closedir(Dir(listing)); }

}  // namespace sys

// ---- TInputFile -------------------------------------------------------------

TInputFile::~TInputFile() { Close(); }

void TInputFile::Close() {
    // The flock lock of OpenToChange goes with the descriptor.
    if (FHandle >= 0) close(Fd(FHandle));
    FHandle = -1;
}

bool TInputFile::OpenFile(const std::string& path, bool whole) {
    Close();
    FPath = path;
    // O_NONBLOCK: a FIFO without a writer must not hold us in open(); it is
    // refused below like every other kind of file but a regular one.
    const sys::TLongPath at(path);
    const int fd = at.Folder() == sys::TLongPath::NoFolder
                       ? -1
                       : openat(at.Folder(), at.Rest(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        ReportSystemError(texts::CannotOpen, path);
        return false;
    }
    FHandle = fd;
    struct stat info {};
    if (fstat(fd, &info) != 0) {
        ReportSystemError(texts::CannotOpen, path);
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        ReportError(texts::NotRegularFile, path);
        return false;
    }
    const int flags = fcntl(fd, F_GETFL);
    if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        ReportSystemError(texts::CannotOpen, path);
        return false;
    }
    if (whole && info.st_size > INT_MAX) {
        ReportError(texts::TooLarge, path);
        return false;
    }
    FSize = static_cast<int>(std::min<off_t>(info.st_size, INT_MAX));
    FTime = FileTimeOf(info.st_mtim);
    FDevice = static_cast<std::uint64_t>(info.st_dev);
    FFileId = static_cast<std::uint64_t>(info.st_ino);
    return true;
}

bool TInputFile::OpenToChange(const std::string& path, bool whole, bool wait) {
    FBusy = false;
    for (bool told = false;;) {
        if (!OpenFile(path, whole)) return false;
        // The rename that replaces the pack asks only the folder's permission;
        // a pack the user may not write is still not the user's to change.
        if (access(path.c_str(), W_OK) != 0) {
            ReportSystemError(texts::CannotWrite, path);
            Close();
            return false;
        }
        const int fd = Fd(FHandle);
        int locked = FlockRetrying(fd, LOCK_EX | LOCK_NB);
        if (locked != 0 && errno == EWOULDBLOCK && !wait) {
            Close();
            FBusy = true;
            return false;
        }
        if (locked != 0 && errno == EWOULDBLOCK) {
            if (!told) ReportError(texts::WaitingForChange, path);
            told = true;
            locked = FlockRetrying(fd, LOCK_EX);
        }
        if (locked != 0 && !NoLocks(errno)) {
            ReportSystemError(texts::CannotOpen, path);
            Close();
            return false;
        }
        // The run waited for renames its pack over this one before it lets
        // go: then the path names that pack, which this change must start from.
        struct stat named {};
        struct stat held {};
        if (stat(path.c_str(), &named) == 0 && fstat(fd, &held) == 0 && named.st_dev == held.st_dev &&
            named.st_ino == held.st_ino)
            return true;
    }
}

// ---- TCreationLock -------------------------------------------------------------

void TCreationLock::Take(const std::string& path) {
    Release();
    const auto slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    int locked = FlockRetrying(fd, LOCK_EX | LOCK_NB);
    if (locked != 0 && errno == EWOULDBLOCK) {
        ReportError(texts::WaitingForChange, path);
        locked = FlockRetrying(fd, LOCK_EX);
    }
    if (locked != 0) {
        close(fd);
        return;
    }
    FHandle = fd;
}

void TCreationLock::Release() {
    if (FHandle >= 0) close(Fd(FHandle));  // the flock lock goes with the descriptor
    FHandle = -1;
}

// ---- The rest ----------------------------------------------------------------

namespace {
bool InputClosed = false;
}  // namespace

void PrepareStandardStreams() {
    signal(SIGXFSZ, SIG_IGN);
    // open() takes the lowest free number, 0 when standard input is closed.
    if (fcntl(STDIN_FILENO, F_GETFD) < 0 && errno == EBADF) {
        InputClosed = true;
        open("/dev/null", O_RDONLY | O_CLOEXEC);
    }
}

bool StandardInputClosed() { return InputClosed; }

std::vector<std::string> Utf8Arguments(int argc, char** argv) { return {argv, argv + argc}; }

bool StandardErrorIsTerminal() { return isatty(STDERR_FILENO) != 0; }

int TerminalColumns() {
    winsize size{};
    return ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 ? size.ws_col : 80;
}

TPathKind InspectPath(const std::string& path, bool followLinks) {
    const sys::TLongPath at(path);
    struct stat info {};
    if (at.Folder() == sys::TLongPath::NoFolder || fstatat(at.Folder(), at.Rest(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? TPathKind::pkAbsent : TPathKind::pkUnknown;
    if (S_ISLNK(info.st_mode) && followLinks && fstatat(at.Folder(), at.Rest(), &info, 0) != 0)
        return TPathKind::pkOther;
    if (S_ISREG(info.st_mode)) return TPathKind::pkRegular;
    return S_ISDIR(info.st_mode) ? TPathKind::pkFolder : TPathKind::pkOther;
}

bool ReadWholeFile(const std::string& path, std::string& text) {
    text.clear();
    // Blocking: a FIFO is read once its writer comes, as a shell's
    // process substitution or a named pipe gives it.
    const sys::TLongPath at(path);
    const int fd =
        at.Folder() == sys::TLongPath::NoFolder ? -1 : openat(at.Folder(), at.Rest(), O_RDONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        ReportSystemError(texts::CannotOpen, path);
        return false;
    }
    struct stat info {};
    bool ok = fstat(fd, &info) == 0;
    if (!ok) {
        ReportSystemError(texts::CannotOpen, path);
    } else if (!S_ISREG(info.st_mode) && !S_ISFIFO(info.st_mode) && !S_ISSOCK(info.st_mode)) {
        ReportError(texts::NotFileOrPipe, path);
        ok = false;
    }
    unsigned char buffer[65536];
    while (ok) {
        int got = 0;
        // Short of the whole buffer: the end, or a failure that left errno.
        const bool full = sys::ReadFully(fd, buffer, static_cast<int>(sizeof buffer), -1, &got);
        if (!full && got == 0 && errno == 0) break;
        if (!full && errno != 0) {
            ReportSystemError(texts::CannotRead, path);
            ok = false;
        } else if (text.size() + static_cast<std::size_t>(got) > static_cast<std::size_t>(INT_MAX)) {
            ReportError(texts::TooLarge, path);
            ok = false;
        } else {
            text.append(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(got));
        }
    }
    close(fd);
    if (!ok) text.clear();
    return ok;
}

}  // namespace vopacktool
