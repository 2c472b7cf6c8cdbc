/*
 * Marks which of count catalogue entries a list of patterns picks, fetching and displaying each
 * name once; entries with empty names are never chosen. Each pattern that picks nothing is
 * reported and makes the result false, yet chosen is still filled for the other patterns.
 */
#include "pack/MemberSelection.h"

#include "ToolNames.h"
#include "VopackToolTexts.h"
#include "classlib/Cp932Utf8.h"
#include "console/ToolReport.h"
#include "pack/MemberPattern.h"

namespace vopacktool {

bool SelectMembers(int count, const std::function<std::string(int)>& nameOf, const std::vector<std::string>& patterns,
                   std::vector<bool>& chosen) {
    const auto size = static_cast<std::size_t>(count);
    chosen.assign(size, false);
    bool allMatched = true;
    if (patterns.empty()) {
        for (int i = 0; i < count; ++i) chosen[static_cast<std::size_t>(i)] = !nameOf(i).empty();
        return true;
    }
    std::vector<bool> matchedBy(patterns.size(), false);
    std::vector<std::vector<int>> namedBy(patterns.size());  // members of exactly the pattern's name
    std::vector<std::string> cp932(patterns.size());
    std::vector<bool> convertible(patterns.size());
    for (std::size_t p = 0; p < patterns.size(); ++p) convertible[p] = Utf8ToCp932(patterns[p], cp932[p]);
    // One pass over the catalogue, each name made and shown once.
    for (int i = 0; i < count; ++i) {
        const std::string name = nameOf(i);
        if (name.empty()) continue;
        const std::string shown = DisplayName(name);
        // A name the display escapes is also matched in its shown UTF-8 form, so a pattern typed
        // as the listing shows it still selects it.
        const bool escaped = shown != Cp932ToUtf8(name);
        for (std::size_t p = 0; p < patterns.size(); ++p) {
            if ((convertible[p] && MatchesPattern(cp932[p], name)) || (escaped && MatchesPattern(patterns[p], shown))) {
                chosen[static_cast<std::size_t>(i)] = true;
                matchedBy[p] = true;
            } else if (convertible[p] && SameMemberName(cp932[p], name)) {
                namedBy[p].push_back(i);
            }
        }
    }
    for (std::size_t p = 0; p < patterns.size(); ++p) {
        if (matchedBy[p]) continue;
        for (const int i : namedBy[p]) chosen[static_cast<std::size_t>(i)] = true;
        if (!namedBy[p].empty()) continue;
        // The loop goes on, so every pattern that picked nothing is named.
        ReportError(texts::NoSuchMember, patterns[p]);
        allMatched = false;
    }
    return allMatched;
}

}  // namespace vopacktool
