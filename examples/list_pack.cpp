// Lists a pack: each member's name (UTF-8), size, stored size and time.
// Usage: list_pack PACK
#include <chrono>
#include <cstdio>
#include <string>

#include "classlib/Cp932Utf8.h"
#include "classlib/Forms.h"
#include "vopack/Vopack.h"

namespace {

// "2024-02-29 12:34:56" (UTC) for a member's time.
std::string CalendarDate(const plat::FILETIME& time) {
    using namespace std::chrono;
    const sys_seconds moment{seconds{vopack::FileTimeToUnixTime(time)}};
    const sys_days day = floor<days>(moment);
    const year_month_day date{day};
    if (!date.ok()) return "(beyond the calendar)";
    const hh_mm_ss clock{moment - day};
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u %02d:%02d:%02d", int(date.year()), unsigned(date.month()),
                  unsigned(date.day()), int(clock.hours().count()), int(clock.minutes().count()),
                  int(clock.seconds().count()));
    return text;
}

// The result's name, and the system's code behind it when there is one.
std::string Why(const TVoPack& pack) {
    const unsigned error = pack.LastSystemError();
    return VoPackResultName(pack.LastResult()) + (error ? " (system error " + std::to_string(error) + ")" : "");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: list_pack PACK\n", stderr);
        return 2;
    }
    // A damaged pack shows a message box; here it is recorded, not printed.
    TMessageBoxCapture boxes;
    TVoPack pack(nullptr);  // no owner: this local object is ours
    if (!pack.LoadPack(argv[1])) {
        std::fprintf(stderr, "list_pack: %s: cannot read the pack: %s\n", argv[1], Why(pack).c_str());
        for (const auto& box : boxes.Boxes())
            std::fprintf(stderr, "list_pack: the pack says: %s\n", Cp932ToUtf8(box.Text.view()).c_str());
        return 1;
    }
    for (int i = 0; i < pack.GetFileNum(); ++i) {
        char name[VoMaxNameLength + 1] = {};
        TVoFileTable3 entry{};
        if (!pack.GetFileName(i, name) || !name[0] || !pack.GetFileEntry(i, &entry)) continue;  // deleted
        std::printf("%-25s %10d %10d %-6s %s\n", Cp932ToUtf8(name).c_str(), int(entry.Size), int(entry.StoredSize),
                    entry.IsComp ? "packed" : "stored", CalendarDate(entry.FileTime).c_str());
    }
    return 0;
}
