// vopack list PACK [MEMBER...] [--all] [--json]: the catalogue, one line per
// member in catalogue order (only the members the patterns choose, when
// given), then the totals and the ratio.
#include <cstdio>
#include <string>

#include "ToolJson.h"
#include "ToolNames.h"
#include "Verbs.h"
#include "pack/MemberSelection.h"
#include "pack/ToolPack.h"

namespace vopacktool {

namespace {

std::string Hex(const std::string& bytes) {
    std::string out;
    for (const char c : bytes) {
        char pair[3];
        std::snprintf(pair, sizeof pair, "%02x", static_cast<unsigned char>(c));
        out += pair;
    }
    return out;
}

void PrintJson(const TMemberInfo& m) {
    std::printf("{\"index\":%d,\"name\":%s,\"name_cp932\":\"%s\",\"deleted\":%s", m.Index,
                JsonString(DisplayName(m.Name)).c_str(), Hex(m.Name).c_str(), m.Deleted ? "true" : "false");
    if (!m.Deleted) {
        std::printf(",\"size\":%lld,\"stored_size\":%lld,\"method\":\"%s\",\"time\":\"%s\",\"crc\":",
                    static_cast<long long>(m.Size), static_cast<long long>(m.StoredSize),
                    m.IsComp ? "compressed" : "stored", m.HasTime ? IsoTime(m.Time).c_str() : "");
        if (m.HasCrc)
            std::printf("\"%04X\"", static_cast<unsigned>(m.Crc));
        else
            std::printf("null");
        std::printf(",\"hidden\":%s", m.Shadowed ? "true" : "false");
    }
    std::printf("}\n");
}

void PrintLine(const TMemberInfo& m) {
    if (m.Deleted) {
        std::printf("%12s %12s  %-10s  %-20s  (deleted)\n", "-", "-", "-", "-");
        return;
    }
    std::printf("%12lld %12lld  %-10s  %-20s  %s%s\n", static_cast<long long>(m.Size),
                static_cast<long long>(m.StoredSize), m.IsComp ? "compressed" : "stored",
                m.HasTime ? IsoTime(m.Time).c_str() : "-", DisplayName(m.Name).c_str(),
                m.Shadowed ? "  (hidden by an earlier member)" : "");
}

}  // namespace

int RunList(const TOptions& options) {
    TProgress progress(!options.Quiet && !options.Json);
    TPackReader reader(progress);
    // A pack whose only fault is its CRC is listed all the same (said, with
    // the way on, by Open), and the run ends with status 1.
    const bool crcSound = reader.Open(options.Arguments[0], options.CrcMode);
    if (!crcSound && (!reader.CrcFailed() || !reader.OpenUnchecked())) return ExitFailure;
    // Patterns choose named members only: deleted entries show without them.
    const std::vector<std::string> patterns(options.Arguments.begin() + 1, options.Arguments.end());
    std::vector<bool> chosen;
    const bool allMatched =
        patterns.empty() || SelectMembers(
                                reader.MemberCount(), [&](int i) { return reader.Member(i).Name; }, patterns, chosen);
    long long size = 0;
    long long stored = 0;
    int count = 0;
    // -q: the member lines alone, for scripts.
    const bool framed = !options.Json && !options.Quiet;
    if (framed) std::printf("%12s %12s  %-10s  %-20s  %s\n", "Size", "Stored", "Method", "Time (UTC)", "Name");
    for (int i = 0; i < reader.MemberCount(); ++i) {
        const TMemberInfo m = reader.Member(i);
        if (m.Deleted ? !options.All || !patterns.empty() : !patterns.empty() && !chosen[static_cast<std::size_t>(i)])
            continue;
        if (options.Json) {
            PrintJson(m);
        } else {
            PrintLine(m);
        }
        if (m.Deleted) continue;
        size += m.Size;
        stored += m.StoredSize;
        ++count;
    }
    if (framed) {
        // Nothing stored of nothing has no ratio.
        char ratio[16] = "";
        if (size > 0)
            std::snprintf(ratio, sizeof ratio, "%5.1f%%",
                          100.0 * static_cast<double>(stored) / static_cast<double>(size));
        std::printf("%12lld %12lld  %6s      %d member%s\n", size, stored, ratio, count, count == 1 ? "" : "s");
        if (const auto deleted = reader.DeletedSpace(); deleted.Entries > 0)
            std::printf("%12s %12lld  in %d deleted entr%s (vopack compact reclaims them)\n", "",
                        static_cast<long long>(deleted.Bytes), deleted.Entries, deleted.Entries == 1 ? "y" : "ies");
    }
    return allMatched && crcSound ? ExitOk : ExitFailure;
}

}  // namespace vopacktool
