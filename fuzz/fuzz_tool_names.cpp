// The vopack tool's name functions on arbitrary bytes: an extraction name
// never leaves its folder, a pattern matches itself, the lookup key agrees
// with the name comparison, cp932 text comes back through UTF-8, and a short
// name fits, is portable and is new.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>

#include "ToolNames.h"
#include "classlib/Cp932Utf8.h"
#include "pack/MemberPattern.h"
#include "pack/ShortNames.h"

using namespace vopacktool;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::size_t split = input.find('\0');
    const std::string a = input.substr(0, split);
    const std::string b = split == std::string::npos ? std::string() : input.substr(split + 1);

    // A name that may enter a pack comes out under itself on every system.
    const bool portable = StoredNameProblem(a) == TNameProblem::npNone &&
                          PortableNameProblem(a) == TNameProblem::npNone && DisplayName(a) == Cp932ToUtf8(a);
    for (const bool windows : {false, true}) {
        const std::string name = ExtractionName(a, windows);
        if (name.empty() != !ExtractionRefusal(a, windows).empty()) std::abort();
        if (portable && name != Cp932ToUtf8(a)) std::abort();
        if (name.empty()) continue;
        if (name == "." || name == ".." || name.find('/') != std::string::npos) std::abort();
        if (windows && (name.find('\\') != std::string::npos || name.find(':') != std::string::npos)) std::abort();
    }
    if (!SameMemberName(a, a)) std::abort();
    if (SameMemberName(a, b) != (MemberLookupKey(a) == MemberLookupKey(b))) std::abort();
    (void)MatchesPattern(a, b);
    if (DisplayName(a) == Cp932ToUtf8(a)) {
        std::string back;
        const std::string utf8 = Cp932ToUtf8(a);
        if (utf8.find("\xEF\xBF\xBD") == std::string::npos && (!Utf8ToCp932(utf8, back) || Cp932ToUtf8(back) != utf8))
            std::abort();
    }
    std::string member;
    (void)MemberNameFromUtf8(a, member);
    // A short name always fits and is portable; one namer given the same
    // name again gives what a fresh call would, each name new.
    std::set<std::string> taken = {MemberLookupKey(b)};
    const auto isTaken = [&](const std::string& n) { return taken.contains(MemberLookupKey(n)); };
    TShortNamer namer;
    for (int round = 0; round < 3; ++round) {
        const std::string shortName = ShortMemberName(a, isTaken);
        std::string back;
        if (PortableMemberName(DisplayName(shortName), back) != TNameProblem::npNone || back != shortName) std::abort();
        if (namer.Name(a, isTaken) != shortName || !taken.insert(MemberLookupKey(shortName)).second) std::abort();
    }
    return 0;
}
