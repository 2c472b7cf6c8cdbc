#include "pack/ShortNames.h"

#include <utility>
#include <vector>

#include "ToolNames.h"
#include "classlib/Cp932Utf8.h"

namespace vopacktool {

namespace {

constexpr std::size_t MaxBase = 21;
constexpr std::size_t MaxExt = 3;

// The name as cp932 characters, "_" for each one cp932 lacks.
std::vector<std::string> Cp932Characters(std::string_view utf8) {
    std::vector<std::string> characters;
    for (std::size_t i = 0; i < utf8.size();) {
        const std::size_t start = i;
        char32_t code = 0;
        std::string cp932;
        if (!NextUtf8CodePoint(utf8, i, code) || !Utf8ToCp932(utf8.substr(start, i - start), cp932) || cp932.empty() ||
            cp932.find('\0') != std::string::npos || !IsPortableCharacter(cp932))
            cp932.assign(1, '_');
        characters.push_back(std::move(cp932));
    }
    return characters;
}

// The characters from first to last joined, at most limit bytes of them.
std::string Joined(const std::vector<std::string>& characters, std::size_t first, std::size_t last, std::size_t limit) {
    std::string text;
    for (std::size_t i = first; i < last && text.size() + characters[i].size() <= limit; ++i) text += characters[i];
    return text;
}

}  // namespace

std::string ShortMemberName(std::string_view utf8, const TNameTaken& taken) {
    TShortNamer namer;
    return namer.Name(utf8, taken);
}

std::string TShortNamer::Name(std::string_view utf8, const TNameTaken& taken) {
    std::vector<std::string> characters = Cp932Characters(utf8);
    std::size_t first = 0;
    while (first < characters.size() && characters[first] == ".") ++first;
    std::size_t dot = characters.size();
    for (std::size_t i = first; i < characters.size(); ++i)
        if (characters[i] == ".") dot = i;
    for (std::size_t i = first; i < dot; ++i)
        if (characters[i] == ".") characters[i] = "_";
    if (first == dot) {  // the name was nothing but dots
        characters.insert(characters.begin() + static_cast<std::ptrdiff_t>(dot), "_");
        ++dot;
    }
    std::string base = Joined(characters, first, dot, MaxBase);
    std::string ext = dot + 1 < characters.size() ? Joined(characters, dot + 1, characters.size(), MaxExt) : "";
    // Windows drops a trailing space, and a device name (CON, NUL.txt, ...)
    // is no file there; its "_" must still leave the base within 21 bytes
    // ("NUL" and 18 spaces).
    std::string& last = ext.empty() ? base : ext;
    if (last.back() == ' ') last.back() = '_';
    if (PortableNameProblem(base) == TNameProblem::npDeviceName) {
        base = Joined(characters, first, dot, MaxBase - 1);
        base += '_';
    }
    const std::string dotExt = ext.empty() ? std::string() : "." + ext;
    if (!taken(base + dotExt)) return base + dotExt;
    // The names with a number of one digit count differ in the number alone,
    // so the numbers found taken need no second look: each file of a
    // thousand that shorten alike costs about one look, not a thousand.
    const std::string extKey = MemberLookupKey(dotExt);
    std::uint64_t least = 1;  // the smallest number of this digit count
    for (std::size_t digits = 1;; ++digits, least *= 10) {
        const std::string cut = Joined(characters, first, dot, MaxBase - 1 - digits);
        std::string key = MemberLookupKey(cut);
        key += '\0';
        key += extKey;
        key += '\0';
        key += std::to_string(digits);
        std::uint64_t& number = FNextNumber.try_emplace(std::move(key), least).first->second;
        for (; number < least * 10; ++number) {
            std::string name = cut;
            name += '~';  // not "~" + ...: mingw's GCC 12 warns falsely of overlap
            name += std::to_string(number);
            name += dotExt;
            if (!taken(name)) {
                ++number;  // given: taken from now on
                return name;
            }
        }
    }
}

}  // namespace vopacktool
