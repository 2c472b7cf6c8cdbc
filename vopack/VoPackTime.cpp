/*
 * Converts a pack member's FILETIME, a 64-bit count of 100 ns ticks since 1601, to and from Unix
 * seconds and system_clock time points. Every path goes through a raw tick count: TicksOf and
 * FromTicks join or split the two 32-bit halves, and the Epoch constants shift the count between
 * 1601 and 1970. Conversions round toward the past and return nullopt instead of wrapping when the
 * other side cannot hold the instant.
 */
#include "vopack/VoPackTime.h"

#include <limits>
#include <ratio>

namespace vopack {

namespace {

using Clock = std::chrono::system_clock;
using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;

constexpr std::uint64_t TicksPerSecond = 10'000'000;
// 1601-01-01 to 1970-01-01: 369 years, 89 of them leap years.
constexpr std::int64_t EpochSeconds = 11'644'473'600;
constexpr std::uint64_t EpochTicks = static_cast<std::uint64_t>(EpochSeconds) * TicksPerSecond;
// Largest whole second a FILETIME holds: 18446744073709551615 / 10000000 = 1844674407370, less
// 11644473600, gives 1833029933770 seconds after 1970.
constexpr std::int64_t LastSecond =
    static_cast<std::int64_t>(std::numeric_limits<std::uint64_t>::max() / TicksPerSecond) - EpochSeconds;
static_assert(EpochSeconds == (369 * 365 + 89) * 86400LL && LastSecond == 1'833'029'933'770);

std::uint64_t TicksOf(const plat::FILETIME& time) {
    return (std::uint64_t{time.dwHighDateTime} << 32) | time.dwLowDateTime;
}

plat::FILETIME FromTicks(std::uint64_t ticks) {
    return {static_cast<plat::DWORD>(ticks & 0xFFFFFFFFu), static_cast<plat::DWORD>(ticks >> 32)};
}

// Ticks since 1970 in the clock's unit D: exact when D is 100 ns or finer
// (nullopt beyond D's range), else rounded toward the past.
template <class D>
std::optional<D> TicksToClock(Ticks since) {
    // A Ticks period greater than D's means D is finer, such as nanoseconds. That conversion
    // multiplies, so the range is checked first. Otherwise the conversion divides, which cannot
    // overflow, and floor also takes negative counts toward the past.
    if constexpr (std::ratio_greater_v<Ticks::period, typename D::period>) {
        // Cast toward zero, so both limits are within D's range.
        constexpr Ticks latest = std::chrono::duration_cast<Ticks>(D::max());
        constexpr Ticks earliest = std::chrono::duration_cast<Ticks>(D::min());
        if (since > latest || since < earliest) return std::nullopt;
        return std::chrono::duration_cast<D>(since);
    } else {
        return std::chrono::floor<D>(since);
    }
}

// A clock duration as ticks, rounded toward the past; nullopt beyond 64-bit ticks.
template <class D>
std::optional<Ticks> ClockToTicks(D since) {
    if constexpr (std::ratio_greater_v<Ticks::period, typename D::period>) {
        return std::chrono::floor<Ticks>(since);
    } else {
        // Here D is as coarse as ticks or coarser, such as seconds, so the cast multiplies and
        // needs the same range check.
        constexpr D latest = std::chrono::duration_cast<D>(Ticks::max());
        constexpr D earliest = std::chrono::duration_cast<D>(Ticks::min());
        if (since > latest || since < earliest) return std::nullopt;
        return std::chrono::duration_cast<Ticks>(since);
    }
}

}  // namespace

std::int64_t FileTimeToUnixTime(const plat::FILETIME& time) {
    // Unsigned division floors. EpochTicks + 15000000 gives 1, and EpochTicks - 5000000 gives
    // 11644473599 - 11644473600 = -1, so half a second before 1970 becomes second -1.
    return static_cast<std::int64_t>(TicksOf(time) / TicksPerSecond) - EpochSeconds;
}

std::optional<plat::FILETIME> UnixTimeToFileTime(std::int64_t seconds) {
    if (seconds < -EpochSeconds || seconds > LastSecond) return std::nullopt;
    return FromTicks(static_cast<std::uint64_t>(seconds + EpochSeconds) * TicksPerSecond);
}

std::optional<Clock::time_point> FileTimeToTimePoint(const plat::FILETIME& time) {
    const std::uint64_t ticks = TicksOf(time);
    std::int64_t since1970 = 0;
    // The count is split on the epoch so that neither unsigned subtraction wraps. A count more
    // than 2^63 - 1 ticks after 1970 cannot become an int64 and gives nullopt.
    if (ticks >= EpochTicks) {
        if (ticks - EpochTicks > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            return std::nullopt;
        since1970 = static_cast<std::int64_t>(ticks - EpochTicks);
    } else {
        since1970 = -static_cast<std::int64_t>(EpochTicks - ticks);
    }
    const std::optional<Clock::duration> since = TicksToClock<Clock::duration>(Ticks(since1970));
    if (!since) return std::nullopt;
    return Clock::time_point(*since);
}

std::optional<plat::FILETIME> TimePointToFileTime(Clock::time_point time) {
    const std::optional<Ticks> since = ClockToTicks(time.time_since_epoch());
    if (!since) return std::nullopt;
    if (since->count() < -static_cast<std::int64_t>(EpochTicks)) return std::nullopt;
    // Unsigned arithmetic: a tick count past 2^63 since 1601 is a valid FILETIME.
    return FromTicks(static_cast<std::uint64_t>(since->count()) + EpochTicks);
}

}  // namespace vopack
