// FILETIME <-> timespec: 100 ns units since 1601-01-01 UTC, which lies
// 11644473600 s before the POSIX epoch.
#pragma once

#include <time.h>

#include <cstdint>

#include "platform/PlatformTypes.h"

namespace plat::posix {

// 369 years, 89 of them leap years: 134774 days of 86400 s.
inline constexpr std::int64_t SecondsFrom1601To1970 = 11644473600;
inline constexpr std::uint64_t FileTimeTicksPerSecond = 10'000'000;

inline std::uint64_t FileTimeTicks(const FILETIME& time) {
    return (std::uint64_t{time.dwHighDateTime} << 32) | time.dwLowDateTime;
}

inline FILETIME FileTimeFromTicks(std::uint64_t ticks) {
    return FILETIME{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
}

// Times before 1601 become 0; times past the FILETIME range saturate.
inline FILETIME FileTimeFromTimespec(const timespec& time) {
    // This is the largest tv_sec whose tick count still fits in 64 bits: UINT64_MAX / 10^7 seconds
    // from 1601, less the 1601–1970 offset, less one more second so that adding the sub-second
    // ticks cannot overflow.
    constexpr std::int64_t LastSecond =
        static_cast<std::int64_t>(UINT64_MAX / FileTimeTicksPerSecond) - SecondsFrom1601To1970 - 1;
    if (time.tv_sec < -SecondsFrom1601To1970) return FileTimeFromTicks(0);
    if (time.tv_sec > LastSecond) return FileTimeFromTicks(UINT64_MAX);
    // tv_sec 0 (1970) gives 11644473600 × 10^7 = 116444736000000000 ticks, plus tv_nsec / 100.
    const auto seconds = static_cast<std::uint64_t>(time.tv_sec + SecondsFrom1601To1970);
    return FileTimeFromTicks(seconds * FileTimeTicksPerSecond + static_cast<std::uint64_t>(time.tv_nsec) / 100);
}

inline timespec TimespecFromFileTime(const FILETIME& time) {
    const std::uint64_t ticks = FileTimeTicks(time);
    timespec result{};
    // Whole seconds are divided out before the offset is taken away, so ticks before 1970 give a
    // negative tv_sec, while tv_nsec stays within 0..999999900.
    result.tv_sec =
        static_cast<time_t>(static_cast<std::int64_t>(ticks / FileTimeTicksPerSecond) - SecondsFrom1601To1970);
    result.tv_nsec = static_cast<long>(ticks % FileTimeTicksPerSecond) * 100;
    return result;
}

}  // namespace plat::posix
