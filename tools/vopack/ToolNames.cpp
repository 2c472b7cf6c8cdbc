#include "ToolNames.h"

#include <array>
#include <cstdio>

#include "VopackToolTexts.h"
#include "classlib/Cp932Utf8.h"
#include "platform/Cp932.h"
#include "vopack/VoPackAdvanced.h"
#include "vopack/VoPackNames.h"

namespace vopacktool {

namespace {

// Whether the character is one cp932 has and a terminal shows: not a
// control byte, not one of the single bytes the table only maps to control
// or private-use code points (0x80, 0xA0, 0xFD to 0xFF), and no U+FFFD.
bool IsCharacter(std::string_view ch) {
    if (ch.size() == 1) {
        const auto b = static_cast<unsigned char>(ch[0]);
        if (b < 0x20 || b == 0x7F || b == 0x80 || b == 0xA0 || b >= 0xFD) return false;
    }
    return Cp932ToUtf8(ch) != "\xEF\xBF\xBD";
}

// Length of the unit shown or escaped at i: a pair only when it is a cp932
// character; a broken pair's second byte is judged on its own (so the 0x5C
// after a lead byte that makes no character counts as a backslash).
std::size_t UnitLength(std::string_view s, std::size_t i) {
    return Cp932CharLength(s, i) == 2 && IsCharacter(s.substr(i, 2)) ? 2 : 1;
}

std::string Escaped(unsigned char b, char lead) {
    std::array<char, 8> text{};
    if (lead == '%')
        std::snprintf(text.data(), text.size(), "%%%02X", b);
    else
        std::snprintf(text.data(), text.size(), "\\x%02X", b);
    return text.data();
}

// UTF-8 of the name, each byte outside a character escaped with lead.
std::string EscapedUtf8(std::string_view cp932, char lead) {
    std::string out;
    for (std::size_t i = 0; i < cp932.size();) {
        const std::size_t n = UnitLength(cp932, i);
        const std::string_view ch = cp932.substr(i, n);
        out += IsCharacter(ch) ? Cp932ToUtf8(ch) : Escaped(static_cast<unsigned char>(cp932[i]), lead);
        i += n;
    }
    return out;
}

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool IsDeviceName(std::string_view cp932) {
    std::string stem;
    for (const char c : cp932.substr(0, cp932.find('.'))) stem += Upper(c);
    while (!stem.empty() && stem.back() == ' ') stem.pop_back();
    static const char* const Devices[] = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
    for (const char* device : Devices)
        if (stem == device) return true;
    return stem.size() == 4 && (stem.starts_with("COM") || stem.starts_with("LPT")) && stem[3] >= '0' && stem[3] <= '9';
}

constexpr std::string_view WindowsCharacters = "<>\"|?*";

bool IsControl(char c) {
    const auto b = static_cast<unsigned char>(c);
    return b < 0x20 || b == 0x7F;
}

// The problem a unit of a name (UnitLength) gives: judged unit by unit, the
// trail byte 0x5C of a double-byte character is no "\\". A byte that is no
// character (a control byte, 0x80, ...) is written escaped when extracted.
TNameProblem UnitProblem(std::string_view unit) {
    if (unit.size() == 1) {
        const char c = unit[0];
        if (c == '/' || c == '\\') return TNameProblem::npSeparator;
        if (c == ':') return TNameProblem::npColon;
        if (WindowsCharacters.find(c) != std::string_view::npos) return TNameProblem::npWindowsCharacter;
    }
    return IsCharacter(unit) ? TNameProblem::npNone : TNameProblem::npControl;
}

// The first unit that gives a problem, or npos.
std::size_t FirstRefusedUnit(std::string_view cp932) {
    for (std::size_t i = 0; i < cp932.size();) {
        const std::size_t n = UnitLength(cp932, i);
        if (UnitProblem(cp932.substr(i, n)) != TNameProblem::npNone) return i;
        i += n;
    }
    return std::string_view::npos;
}

}  // namespace

// Length of the cp932 character at i: 2 for a lead byte followed by a byte
// that can be a trail byte, else 1. A lead byte before "/", ":" or "\\"
// therefore never hides them (they cannot be trail bytes; 0x5C can).
std::size_t Cp932CharLength(std::string_view s, std::size_t i) {
    if (!plat::IsCp932LeadByte(static_cast<unsigned char>(s[i])) || i + 1 >= s.size()) return 1;
    const auto trail = static_cast<unsigned char>(s[i + 1]);
    return trail >= 0x40 && trail <= 0xFC && trail != 0x7F ? 2 : 1;
}

std::string NameProblemText(TNameProblem problem, std::string_view cp932) {
    const std::size_t at = FirstRefusedUnit(cp932);
    const std::string unit = at == std::string_view::npos ? std::string() : ": " + DisplayName(cp932.substr(at, 1));
    switch (problem) {
        case TNameProblem::npNone: return "";
        case TNameProblem::npEmpty: return texts::NameEmpty;
        case TNameProblem::npNotCp932: return texts::NameNotCp932;
        case TNameProblem::npTooLong: return texts::NameTooLong;
        case TNameProblem::npNoDotTooLong: return texts::NameNoDotTooLong;
        case TNameProblem::npBaseTooLong: return texts::NameBaseTooLong;
        case TNameProblem::npExtTooLong: return texts::NameExtTooLong;
        case TNameProblem::npEmptyBase: return texts::NameEmptyBase;
        case TNameProblem::npEmptyExt: return texts::NameEmptyExt;
        case TNameProblem::npSeparator: return texts::NameHasSeparator;
        case TNameProblem::npColon: return texts::NameColon;
        case TNameProblem::npControl: return texts::NameControl + unit;
        case TNameProblem::npWindowsCharacter: return texts::NameWindowsCharacter + unit;
        case TNameProblem::npDeviceName: return texts::NameDevice;
        case TNameProblem::npTrailingDotOrSpace: return texts::NameTrailingDotOrSpace;
    }
    return "";
}

TNameProblem MemberNameFromUtf8(std::string_view utf8, std::string& cp932) {
    if (utf8.empty()) return TNameProblem::npEmpty;
    if (!Utf8ToCp932(utf8, cp932) || cp932.find('\0') != std::string::npos) return TNameProblem::npNotCp932;
    return StoredNameProblem(cp932);
}

// The library's own rule (vopack/VoPackNames.h), so the tool and the pack never disagree.
TNameProblem StoredNameProblem(std::string_view cp932) {
    using vopack::TNameFit;
    const TNameFit fit = vopack::StoredNameFit(cp932);
    // Without a "." the whole name is the base: 21 bytes, not 25.
    if ((fit == TNameFit::nfTooLong || fit == TNameFit::nfBaseTooLong) && cp932.find('.') == std::string::npos)
        return TNameProblem::npNoDotTooLong;
    switch (fit) {
        case TNameFit::nfFits: return TNameProblem::npNone;
        case TNameFit::nfEmpty: return TNameProblem::npEmpty;
        case TNameFit::nfZeroByte: return TNameProblem::npNotCp932;
        case TNameFit::nfTooLong: return TNameProblem::npTooLong;
        case TNameFit::nfBaseTooLong: return TNameProblem::npBaseTooLong;
        case TNameFit::nfExtTooLong: return TNameProblem::npExtTooLong;
        case TNameFit::nfEmptyBase: return TNameProblem::npEmptyBase;
        case TNameFit::nfEmptyExt: return TNameProblem::npEmptyExt;
    }
    return TNameProblem::npNotCp932;
}

TNameProblem PortableMemberName(std::string_view utf8, std::string& cp932) {
    const TNameProblem problem = MemberNameFromUtf8(utf8, cp932);
    return problem != TNameProblem::npNone ? problem : PortableNameProblem(cp932);
}

bool IsPortableCharacter(std::string_view ch) { return UnitProblem(ch) == TNameProblem::npNone; }

TNameProblem PortableNameProblem(std::string_view cp932) {
    if (cp932.empty()) return TNameProblem::npEmpty;
    if (const std::size_t at = FirstRefusedUnit(cp932); at != std::string_view::npos)
        return UnitProblem(cp932.substr(at, UnitLength(cp932, at)));
    if (IsDeviceName(cp932)) return TNameProblem::npDeviceName;
    if (cp932.back() == ' ' || cp932.back() == '.') return TNameProblem::npTrailingDotOrSpace;
    return TNameProblem::npNone;
}

std::string BaseName(const std::string& path) {
    const std::size_t slash = path.find_last_of(NativeWindowsRules ? "/\\:" : "/");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string DisplayName(std::string_view cp932) { return EscapedUtf8(cp932, '\\'); }

std::string DisplayPath(std::string_view utf8) {
    std::string out;
    for (const char c : utf8) out += IsControl(c) ? Escaped(static_cast<unsigned char>(c), '\\') : std::string(1, c);
    return out;
}

std::string ExtractionRefusal(std::string_view cp932, bool windowsRules) {
    if (cp932.empty() || cp932 == "." || cp932 == "..") return texts::LeavesFolder;
    // The gravest reason wins, wherever it stands: a separator, then ":",
    // then what only Windows refuses. Control characters are written escaped.
    std::size_t colon = std::string_view::npos;
    std::size_t windowsCharacter = std::string_view::npos;
    for (std::size_t i = 0; i < cp932.size();) {
        const std::size_t n = UnitLength(cp932, i);
        const TNameProblem problem = UnitProblem(cp932.substr(i, n));
        if (problem == TNameProblem::npSeparator) return texts::LeavesFolder;
        if (problem == TNameProblem::npColon && colon == std::string_view::npos) colon = i;
        if (problem == TNameProblem::npWindowsCharacter && windowsCharacter == std::string_view::npos)
            windowsCharacter = i;
        i += n;
    }
    if (colon != std::string_view::npos) return texts::NameColon;
    if (!windowsRules) return "";
    if (windowsCharacter != std::string_view::npos)
        return texts::NameWindowsCharacter + (": " + DisplayName(cp932.substr(windowsCharacter, 1)));
    if (IsDeviceName(cp932)) return texts::NameDevice;
    if (cp932.back() == ' ' || cp932.back() == '.') return texts::NameTrailingDotOrSpace;
    return "";
}

std::string ExtractionName(std::string_view cp932, bool windowsRules) {
    if (!ExtractionRefusal(cp932, windowsRules).empty()) return {};
    return EscapedUtf8(cp932, windowsRules ? '%' : '\\');
}

bool SameMemberName(std::string_view a, std::string_view b) { return MemberLookupKey(a) == MemberLookupKey(b); }

// The pack's own rule, so the tool and the catalogue never disagree.
std::string MemberLookupKey(std::string_view cp932) {
    std::string key(cp932);
    vopack::UpperCaseName(key.data(), static_cast<int>(key.size()));
    return key;
}

std::string FoldedFileName(std::string_view utf8) {
    std::string folded;
    folded.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const std::size_t start = i;
        char32_t code = 0;
        if (!NextUtf8CodePoint(utf8, i, code) || code < 0x80) {
            const auto byte = static_cast<unsigned char>(utf8[start]);
            folded.push_back(byte >= 'A' && byte <= 'Z' ? static_cast<char>(byte + 32) : utf8[start]);
            continue;
        }
        if ((code >= 0xFF21 && code <= 0xFF3A) || (code >= 0x391 && code <= 0x3A9) || (code >= 0x410 && code <= 0x42F))
            code += 0x20;
        else if (code >= 0x2160 && code <= 0x216F)
            code += 0x10;
        else if (code == 0x401)
            code = 0x451;
        folded += '\0';
        folded += std::to_string(static_cast<unsigned>(code));
    }
    return folded;
}

}  // namespace vopacktool
