#include "gather/WildcardExpansion.h"

#include <algorithm>
#include <cstddef>

#include "ToolNames.h"
#include "VopackToolTexts.h"
#include "classlib/Cp932Utf8.h"
#include "console/ToolReport.h"
#include "files/ToolFiles.h"
#include "gather/FolderListing.h"
#include "pack/MemberPattern.h"

namespace vopacktool {

namespace {

// Where the last component starts: after the last separator (and on Windows
// after a drive's colon, "C:*.txt").
std::size_t LastComponent(const std::string& path) {
    const std::size_t separator = path.find_last_of(NativeWindowsRules ? "/\\:" : "/");
    return separator == std::string::npos ? 0 : separator + 1;
}

// Matched as member names are, in cp932 where both convert, else byte by byte.
bool Matches(const std::string& pattern, const std::string& name) {
    std::string cp932Pattern;
    std::string cp932Name;
    if (Utf8ToCp932(pattern, cp932Pattern) && Utf8ToCp932(name, cp932Name))
        return MatchesPattern(cp932Pattern, cp932Name);
    return MatchesPattern(pattern, name);
}

std::string FoldedAscii(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// Case-blind as a folder lists on Windows; byte order between names that
// differ only in case, so the order is the same on every run.
bool NameOrder(const std::string& a, const std::string& b) {
    const std::string foldedA = FoldedAscii(a);
    const std::string foldedB = FoldedAscii(b);
    return foldedA != foldedB ? foldedA < foldedB : a < b;
}

}  // namespace

bool HasWildcards(const std::string& argument) {
    return argument.find_first_of("*?[", LastComponent(argument)) != std::string::npos;
}

bool ExpandWildcards(const std::string& argument, std::vector<std::string>& paths) {
    paths.clear();
    const std::size_t start = LastComponent(argument);
    const std::string folder = argument.substr(0, start);
    const std::string pattern = argument.substr(start);
    std::vector<std::string> names;
    if (!ListFolder(folder.empty() ? "." : folder, names)) return false;
    std::sort(names.begin(), names.end(), NameOrder);
    for (const std::string& name : names)
        if (Matches(pattern, name)) paths.push_back(folder + name);
    if (!paths.empty()) return true;
    ReportError(texts::NoFileMatches, argument);
    return false;
}

}  // namespace vopacktool
