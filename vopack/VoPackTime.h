// A member's time (TVoFileTable3::FileTime, GetFileTime, VoGetFileTime) in
// the forms programs use. A FILETIME counts 100 ns ticks since 1601-01-01
// 00:00 UTC in 64 unsigned bits (dwHighDateTime the high half), so it runs
// to the year 60056; the conversions say when the other side cannot hold a
// time rather than wrap or clamp it.
//
// An addition of this project beside the unit's own interface.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

#include "platform/PlatformTypes.h"
#include "vopack/VopackExport.h"

namespace vopack {

// Seconds since 1970-01-01 00:00 UTC (time_t's count), rounded toward the
// past; every FILETIME has one (1601 gives -11644473600).
VOPACK_API std::int64_t FileTimeToUnixTime(const plat::FILETIME& time);
// The FILETIME of that second; nullopt before 1601 or past the last whole
// second a FILETIME holds (1833029933770).
VOPACK_API std::optional<plat::FILETIME> UnixTimeToFileTime(std::int64_t seconds);

// The same instant on the system clock, exact when the clock counts in 100 ns
// or finer, else rounded toward the past; nullopt when the clock cannot hold
// it (a clock of 64-bit nanoseconds holds 1677 to 2262 only, not 1601).
VOPACK_API std::optional<std::chrono::system_clock::time_point> FileTimeToTimePoint(const plat::FILETIME& time);
// The FILETIME of that instant, rounded toward the past to 100 ns; nullopt
// before 1601.
VOPACK_API std::optional<plat::FILETIME> TimePointToFileTime(std::chrono::system_clock::time_point time);

}  // namespace vopack
