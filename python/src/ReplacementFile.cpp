/*
 * Writes a file's new contents into a temporary file in the same folder, then puts it in the
 * target's place in one rename, or removes it. The calls go in order: Create resolves the target
 * and makes the temporary file, then Fd or CopyFrom fills it, then Commit or Discard ends it. The
 * destructor discards whatever Commit has not finished.
 */
#include "ReplacementFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "ModuleError.h"
#include "console/ToolReport.h"
#include "files/SystemFiles.h"

namespace vopackpy {

namespace {

// Used for a new target until RecordUmask runs.
mode_t NewFileMode = 0644;

// "a/b" gives "a", "/b" gives "/", "b" gives ".".
std::string FolderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

void RecordUmask() {
    // Setting the mask is the only way to read it, so the old value is put back at once; with a
    // mask of 022 new files get 0644.
    const mode_t mask = umask(022);
    umask(mask);
    NewFileMode = 0666 & ~mask;
}

TReplacementFile::~TReplacementFile() { Discard(); }

void TReplacementFile::Create(const std::string& target) {
    FTarget = target;
    struct stat info {};
    // The link is resolved so that the rename replaces the file it points to, not the link.
    if (lstat(target.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
        std::vector<char> resolved(PATH_MAX + 1);
        if (realpath(target.c_str(), resolved.data()) == nullptr) Fail("prExists", target, "a link to nothing");
        FTarget = resolved.data();
    }
    FTargetExists = stat(FTarget.c_str(), &info) == 0;
    if (FTargetExists && !S_ISREG(info.st_mode)) Fail("prExists", target, "not a regular file");
    if (!FTargetExists && errno != ENOENT) Fail(TVoPackResult::prCannotOpen, target, "cannot write", errno);
    // 07777 keeps the setuid, setgid and sticky bits along with the permissions.
    FMode = FTargetExists ? (info.st_mode & 07777) : NewFileMode;

    std::string pattern = FolderOf(FTarget) + "/.vpXXXXXX";
    // mkostemp writes the chosen name into pattern, so pattern then holds the real temporary path.
    const int fd = mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) Fail(TVoPackResult::prTempFile, target, "cannot make a temporary file beside it", errno);
    FFd = fd;
    FTemp = pattern;
}

void TReplacementFile::CopyFrom(vopacktool::TInputFile& source) {
    std::vector<unsigned char> block(1 << 16);
    // The copy goes in 64 KiB blocks: a 70000-byte source takes 65536 bytes, then 4464.
    for (int done = 0; done < source.Size();) {
        const int count = std::min(static_cast<int>(block.size()), source.Size() - done);
        const vopacktool::TQuietReports quiet;
        // This keeps an older errno from being reported for a failed read.
        errno = 0;
        if (!source.ReadAt(done, block.data(), count)) Fail(TVoPackResult::prShortRead, FTarget, "cannot read", errno);
        if (!vopacktool::sys::WriteFully(FFd, block.data(), count, -1))
            Fail(TVoPackResult::prShortWrite, FTemp, "cannot write", errno);
        done += count;
    }
}

void TReplacementFile::Commit(bool replace, bool durable) {
    int failure = 0;
    // The first error is kept, and close is still tried after a failure.
    if (fchmod(FFd, FMode) != 0 || (durable && fsync(FFd) != 0)) failure = errno;
    if (close(FFd) != 0 && failure == 0) failure = errno;
    FFd = -1;
    if (failure != 0) {
        Discard();
        Fail(TVoPackResult::prShortWrite, FTarget, "cannot write", failure);
    }
    if (replace) {
        if (rename(FTemp.c_str(), FTarget.c_str()) != 0) failure = errno;
    } else if (renameat2(AT_FDCWD, FTemp.c_str(), AT_FDCWD, FTarget.c_str(), RENAME_NOREPLACE) != 0) {
        failure = errno;
        // A file system without the flag: a hard link fails just as well when the name is taken.
        if (failure == EINVAL || failure == ENOSYS) {
            failure = link(FTemp.c_str(), FTarget.c_str()) == 0 ? 0 : errno;
            // A link keeps the temporary name as well, so that name is removed.
            if (failure == 0) unlink(FTemp.c_str());
        }
    }
    if (failure != 0) {
        Discard();
        if (failure == EEXIST) Fail("prExists", FTarget, "exists");
        Fail(TVoPackResult::prShortWrite, FTarget, "cannot write", failure);
    }
    // The temporary name no longer exists, so a later Discard has nothing to remove.
    FTemp.clear();
}

void TReplacementFile::Discard() {
    if (FFd >= 0) close(FFd);
    FFd = -1;
    if (!FTemp.empty()) unlink(FTemp.c_str());
    FTemp.clear();
}

}  // namespace vopackpy
