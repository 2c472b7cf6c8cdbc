#include "pack/MemberPattern.h"

#include "ToolNames.h"
#include "platform/Cp932.h"

namespace vopacktool {

namespace {

// A character as a number, for ranges: a byte, or lead * 256 + trail.
unsigned CodeAt(std::string_view s, std::size_t i, std::size_t length) {
    const auto lead = static_cast<unsigned char>(s[i]);
    return length == 1 ? lead : lead * 256u + static_cast<unsigned char>(s[i + 1]);
}

unsigned OtherCase(unsigned c) {
    if (c >= 'a' && c <= 'z') return c - 'a' + 'A';
    if (c >= 'A' && c <= 'Z') return c - 'A' + 'a';
    return c;
}

// The set at p (pattern[p] is "["): whether it holds c, either case of a to
// z, and where it ends (after its "]"); end stays 0 when no "]" closes it.
bool SetHolds(std::string_view pattern, std::size_t p, unsigned c, std::size_t& end) {
    end = 0;
    std::size_t i = p + 1;
    const bool negated = i < pattern.size() && (pattern[i] == '!' || pattern[i] == '^');
    if (negated) ++i;
    bool holds = false;
    for (bool first = true; i < pattern.size(); first = false) {
        if (pattern[i] == ']' && !first) {
            end = i + 1;
            return holds != negated;
        }
        const std::size_t n = Cp932CharLength(pattern, i);
        const unsigned low = CodeAt(pattern, i, n);
        unsigned high = low;
        i += n;
        if (i + 1 < pattern.size() && pattern[i] == '-' && pattern[i + 1] != ']') {
            const std::size_t m = Cp932CharLength(pattern, i + 1);
            high = CodeAt(pattern, i + 1, m);
            i += 1 + m;
        }
        if ((c >= low && c <= high) || (OtherCase(c) >= low && OtherCase(c) <= high)) holds = true;
    }
    return false;
}

// Whether the pattern element at p matches the name's character at s
// (length m), and the element's length in the pattern.
bool ElementMatches(std::string_view pattern, std::size_t p, std::string_view name, std::size_t s, std::size_t m,
                    std::size_t& length) {
    length = Cp932CharLength(pattern, p);
    if (length == 1 && pattern[p] == '?') return true;
    if (length == 1 && pattern[p] == '[') {
        std::size_t end = 0;
        const bool holds = SetHolds(pattern, p, CodeAt(name, s, m), end);
        if (end != 0) {
            length = end - p;
            return holds;
        }
    }
    if (length != m) return false;
    const unsigned a = CodeAt(pattern, p, length);
    const unsigned b = CodeAt(name, s, m);
    return a == b || (m == 1 && OtherCase(a) == b);
}

}  // namespace

bool MatchesPattern(std::string_view pattern, std::string_view name) {
    // Iterative matching with one backtracking point for the last "*".
    std::size_t p = 0;
    std::size_t s = 0;
    std::size_t starP = std::string_view::npos;
    std::size_t starS = 0;
    while (s < name.size()) {
        const std::size_t m = Cp932CharLength(name, s);
        if (p < pattern.size() && pattern[p] == '*') {
            starP = ++p;
            starS = s;
            continue;
        }
        std::size_t length = 0;
        if (p < pattern.size() && ElementMatches(pattern, p, name, s, m, length)) {
            p += length;
            s += m;
            continue;
        }
        if (starP == std::string_view::npos) return false;
        p = starP;
        starS += Cp932CharLength(name, starS);
        s = starS;
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

}  // namespace vopacktool
