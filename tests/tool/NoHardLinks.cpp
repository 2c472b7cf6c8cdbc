// Preloaded (LD_PRELOAD) under the tool by cases/posix/no-hard-links.sh: a
// file system without hard links, as FAT and exFAT are. link(2) fails with
// EPERM, as Linux says it there. NO_HARD_LINKS may hold, comma-separated:
//   rename2  renameat2(2) fails with EINVAL too, as on FUSE file systems;
//   plant    link(2) first creates its target, as another program might
//            between the tool's look at a name and its commit.
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

bool Asked(const char* what) {
    const char* modes = std::getenv("NO_HARD_LINKS");
    return modes != nullptr && std::strstr(modes, what) != nullptr;
}

int Refuse(int folder, const char* to) {
    if (Asked("plant")) {
        const int fd = openat(folder, to, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0) {
            const char planted[] = "planted";
            [[maybe_unused]] const ssize_t n = write(fd, planted, sizeof planted - 1);
            close(fd);
        }
    }
    errno = EPERM;
    return -1;
}

}  // namespace

extern "C" int link(const char* /*from*/, const char* to) { return Refuse(AT_FDCWD, to); }

extern "C" int linkat(int /*fromFolder*/, const char* /*from*/, int toFolder, const char* to, int /*flags*/) {
    return Refuse(toFolder, to);
}

extern "C" int renameat2(int fromFolder, const char* from, int toFolder, const char* to, unsigned flags) {
    if (Asked("rename2")) {
        errno = EINVAL;
        return -1;
    }
    return static_cast<int>(syscall(SYS_renameat2, fromFolder, from, toFolder, to, flags));
}
