// The 32-bit memory status record from /proc/meminfo (sysinfo when it cannot
// be read) and the process's address space.
#include <sys/resource.h>
#include <sys/sysinfo.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/Platform.h"

namespace plat {

namespace {

// The user half of a 48-bit address space, as x86-64 and AArch64 Linux give it.
constexpr std::uint64_t UserAddressSpace = std::uint64_t{1} << 47;

// The four figures in bytes, kept in 64 bits and narrowed to DWORD only when the record is filled;
// they start at zero, so if neither reader succeeds every figure stays zero.
struct TMemoryFigures {
    std::uint64_t TotalPhys = 0;
    std::uint64_t AvailPhys = 0;
    std::uint64_t TotalSwap = 0;
    std::uint64_t FreeSwap = 0;
};

// Clamps to the largest DWORD instead of wrapping: 6 GiB becomes 0xFFFFFFFF, not 2 GiB.
DWORD Saturated(std::uint64_t value) { return value > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<DWORD>(value); }

// MemAvailable counts the page cache the kernel can give back, which is what
// "available" means to a program; sysinfo's freeram does not.
bool ReadMeminfo(TMemoryFigures& figures) {
    // The "e" mode opens the file close-on-exec, so a spawned child does not inherit it.
    std::FILE* file = std::fopen("/proc/meminfo", "re");
    if (file == nullptr) return false;
    char line[256];
    int found = 0;
    while (std::fgets(line, sizeof line, file) != nullptr) {
        char* colon = std::strchr(line, ':');
        if (colon == nullptr) continue;
        *colon = '\0';
        const char* name = line;
        char* end = nullptr;
        errno = 0;
        // strtoull skips the blanks after the colon and stops at " kB"; meminfo gives these fields
        // in kilobytes.
        const unsigned long long kilobytes = std::strtoull(colon + 1, &end, 10);
        // A line with no number after the colon, or one out of range, is ignored.
        if (errno != 0 || end == colon + 1) continue;
        const std::uint64_t bytes = std::uint64_t{kilobytes} * 1024;
        if (std::strcmp(name, "MemTotal") == 0)
            figures.TotalPhys = bytes, ++found;
        else if (std::strcmp(name, "MemAvailable") == 0)
            figures.AvailPhys = bytes, ++found;
        else if (std::strcmp(name, "SwapTotal") == 0)
            figures.TotalSwap = bytes, ++found;
        else if (std::strcmp(name, "SwapFree") == 0)
            figures.FreeSwap = bytes, ++found;
    }
    std::fclose(file);
    // All four names must be seen; otherwise the caller falls back to sysinfo, which overwrites
    // all four fields.
    return found == 4;
}

bool ReadSysinfo(TMemoryFigures& figures) {
    struct sysinfo info {};
    if (::sysinfo(&info) != 0) return false;
    // A mem_unit of zero is taken as one byte per unit.
    const std::uint64_t unit = info.mem_unit ? info.mem_unit : 1;
    figures.TotalPhys = std::uint64_t{info.totalram} * unit;
    // Without MemAvailable, free plus buffer memory is used as "available".
    figures.AvailPhys = (std::uint64_t{info.freeram} + info.bufferram) * unit;
    figures.TotalSwap = std::uint64_t{info.totalswap} * unit;
    figures.FreeSwap = std::uint64_t{info.freeswap} * unit;
    return true;
}

// The soft RLIMIT_AS limit when it is finite and below 2^47, otherwise the whole user half.
std::uint64_t AddressSpace() {
    struct rlimit limit {};
    if (::getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur < UserAddressSpace)
        return limit.rlim_cur;
    return UserAddressSpace;
}

// Bytes of address space the process has mapped (the first field of statm).
std::uint64_t MappedBytes() {
    std::FILE* file = std::fopen("/proc/self/statm", "re");
    if (file == nullptr) return 0;
    char text[64] = {};
    const bool got = std::fgets(text, sizeof text, file) != nullptr;
    std::fclose(file);
    char* end = nullptr;
    errno = 0;
    const unsigned long long pages = got ? std::strtoull(text, &end, 10) : 0;
    // An unreadable or unparsable statm counts as nothing mapped, so all of the address space is
    // reported available.
    const bool read = got && errno == 0 && end != text;
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    return read && pageSize > 0 ? pages * static_cast<std::uint64_t>(pageSize) : 0;
}

}  // namespace

void GlobalMemoryStatus(MEMORYSTATUS* status) {
    if (status == nullptr) return;
    TMemoryFigures figures;
    if (!ReadMeminfo(figures)) ReadSysinfo(figures);
    // Available is clamped to total so that the subtraction in the memory load cannot wrap.
    if (figures.AvailPhys > figures.TotalPhys) figures.AvailPhys = figures.TotalPhys;
    if (figures.FreeSwap > figures.TotalSwap) figures.FreeSwap = figures.TotalSwap;
    const std::uint64_t totalVirtual = AddressSpace();
    const std::uint64_t mapped = MappedBytes();

    status->dwLength = sizeof(MEMORYSTATUS);
    // Percentage of physical memory in use, rounded down: 8 GiB total with 2 GiB available gives 6
    // * 100 / 8 = 75.
    status->dwMemoryLoad = figures.TotalPhys == 0
                               ? 0
                               : static_cast<DWORD>((figures.TotalPhys - figures.AvailPhys) * 100 / figures.TotalPhys);
    status->dwTotalPhys = Saturated(figures.TotalPhys);
    status->dwAvailPhys = Saturated(figures.AvailPhys);
    // The commit limit: memory plus swap.
    status->dwTotalPageFile = Saturated(figures.TotalPhys + figures.TotalSwap);
    status->dwAvailPageFile = Saturated(figures.AvailPhys + figures.FreeSwap);
    status->dwTotalVirtual = Saturated(totalVirtual);
    // With no RLIMIT_AS limit and 1 GiB mapped, this is 2^47 minus 1 GiB, which saturates to
    // 0xFFFFFFFF.
    status->dwAvailVirtual = Saturated(mapped < totalVirtual ? totalVirtual - mapped : 0);
}

}  // namespace plat
