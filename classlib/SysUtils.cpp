/*
 * Case mapping and delimiter search for cp932 strings, touching only single-byte characters so
 * that no byte of a double-byte character is ever changed or matched. IsTrailByte tells, for a
 * 1-based position, whether it holds the second byte of such a character. The file also formats
 * ints as decimal and hexadecimal text.
 */
#include "classlib/SysUtils.h"

#include <cstdint>
#include <string>

namespace {

// Calls visit(index) for the 0-based index of every single-byte character of
// s; a lead byte and the byte after it are passed over together.
template <class Visit>
void ForEachSingleByte(std::string_view s, Visit visit) {
    for (std::size_t i = 0; i < s.size(); ++i) {
        // A lead byte in the last position has no byte after it, so it is visited as a single
        // byte.
        if (IsCp932LeadByte(static_cast<unsigned char>(s[i])) && i + 1 < s.size()) {
            ++i;
            continue;
        }
        visit(i);
    }
}

AnsiString MapSingleBytes(const AnsiString& s, char from, char to, int shift) {
    std::string out = s.str();
    ForEachSingleByte(out, [&](std::size_t i) {
        // For AnsiUpperCase the shift is 'A' - 'a' = -32, so 'q' (0x71) becomes 'Q' (0x51).
        // ASCII-range trail bytes of double-byte characters are skipped and stay as they are.
        if (out[i] >= from && out[i] <= to) out[i] = static_cast<char>(out[i] + shift);
    });
    return AnsiString(std::move(out));
}

}  // namespace

bool IsTrailByte(const AnsiString& s, int index) {
    // Positions are 1-based. Position 1 can never be a trail byte, and a position past the end
    // gives false.
    if (index < 2 || index > s.Length()) return false;
    // Only a walk from the start tells lead bytes from trail bytes.
    int p = 1;
    while (p < index) {
        // A lead byte at p claims p + 1. With a lead byte at 1, index 2 gives true; index 3 gives
        // false because the walk jumps to p = 3 and stops.
        if (IsCp932LeadByte(static_cast<unsigned char>(s[p]))) {
            if (p + 1 == index) return true;
            p += 2;
        } else {
            ++p;
        }
    }
    return false;
}

AnsiString AnsiUpperCase(const AnsiString& s) { return MapSingleBytes(s, 'a', 'z', 'A' - 'a'); }

AnsiString AnsiLowerCase(const AnsiString& s) { return MapSingleBytes(s, 'A', 'Z', 'a' - 'A'); }

int LastDelimiter(const AnsiString& delimiters, const AnsiString& s) {
    int last = 0;
    ForEachSingleByte(s.view(), [&](std::size_t i) {
        // This keeps the 1-based position of the last single-byte delimiter, or 0 when there is
        // none.
        if (delimiters.view().find(s.view()[i]) != std::string_view::npos) last = static_cast<int>(i) + 1;
    });
    return last;
}

AnsiString IntToStr(int value) { return AnsiString(std::to_string(value)); }

AnsiString IntToHex(int value, int digits) {
    static constexpr char HexDigits[] = "0123456789ABCDEF";
    std::string text;
    // The value is taken as unsigned, so negative values print in two's complement: -1 gives
    // "FFFFFFFF". The do-while gives "0" for 0.
    auto bits = static_cast<std::uint32_t>(value);
    do {
        text.insert(text.begin(), HexDigits[bits & 0xF]);
        bits >>= 4;
    } while (bits != 0);
    // Digits only pads with zeros and never truncates: (255, 4) gives "00FF" and (255, 1) gives
    // "FF".
    if (digits > static_cast<int>(text.size())) text.insert(0, std::size_t(digits) - text.size(), '0');
    return AnsiString(std::move(text));
}
