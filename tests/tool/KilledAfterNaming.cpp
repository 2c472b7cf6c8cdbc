// Preloaded (LD_PRELOAD) under the tool by cases/posix/extract-killed.sh: a
// SIGKILL that arrives while a thread holds a temporary name. A thread that
// has just linked a file to a temporary name (".vp...") is killed at its
// next close, lstat, fstatat, nanosleep or pthread_sigmask, unless it has
// renamed that name first; so the case finds a temporary file left exactly
// when the tool does anything between naming the file and renaming it.
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <cstring>
#include <string>

namespace {

thread_local std::string Named;  // the temporary name this thread holds

bool IsTemporary(const char* path) {
    const char* slash = std::strrchr(path, '/');
    return std::strncmp(slash ? slash + 1 : path, ".vp", 3) == 0;
}

void KillWhileNamed() {
    if (!Named.empty()) kill(getpid(), SIGKILL);
}

int Renamed(const char* from, long result) {
    if (result == 0 && Named == from) Named.clear();
    return static_cast<int>(result);
}

}  // namespace

extern "C" int linkat(int fromFolder, const char* from, int toFolder, const char* to, int flags) {
    const long result = syscall(SYS_linkat, fromFolder, from, toFolder, to, flags);
    if (result == 0 && IsTemporary(to)) Named = to;
    return static_cast<int>(result);
}

extern "C" int rename(const char* from, const char* to) {
    return Renamed(from, syscall(SYS_renameat2, AT_FDCWD, from, AT_FDCWD, to, 0));
}

extern "C" int renameat(int fromFolder, const char* from, int toFolder, const char* to) {
    return Renamed(from, syscall(SYS_renameat2, fromFolder, from, toFolder, to, 0));
}

extern "C" int renameat2(int fromFolder, const char* from, int toFolder, const char* to, unsigned flags) {
    return Renamed(from, syscall(SYS_renameat2, fromFolder, from, toFolder, to, flags));
}

extern "C" int close(int fd) {
    KillWhileNamed();
    return static_cast<int>(syscall(SYS_close, fd));
}

extern "C" int lstat(const char* path, struct stat* info) {
    KillWhileNamed();
    return static_cast<int>(syscall(SYS_newfstatat, AT_FDCWD, path, info, AT_SYMLINK_NOFOLLOW));
}

extern "C" int fstatat(int folder, const char* path, struct stat* info, int flags) {
    KillWhileNamed();
    return static_cast<int>(syscall(SYS_newfstatat, folder, path, info, flags));
}

extern "C" int nanosleep(const timespec* pause, timespec* left) {
    KillWhileNamed();
    return static_cast<int>(syscall(SYS_nanosleep, pause, left));
}

extern "C" int pthread_sigmask(int how, const sigset_t* set, sigset_t* old) {
    KillWhileNamed();
    using TMask = int (*)(int, const sigset_t*, sigset_t*);
    static const auto next = reinterpret_cast<TMask>(dlsym(RTLD_NEXT, "pthread_sigmask"));
    return next(how, set, old);
}
