// A member name that fits for a file name that does not, made as short names
// on Windows are: deterministic, and unique by "~1", "~2", ... at the end of
// the base.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace vopacktool {

// Whether a cp932 member name is taken (a to z case-blind).
using TNameTaken = std::function<bool(const std::string& cp932)>;

// The cp932 name for a UTF-8 file name: every character cp932 lacks or a
// name may not hold (IsPortableCharacter), and every byte that is no UTF-8,
// becomes "_"; so does a trailing space, and a device name's base gets a "_"
// after it (CON_.txt; a base of 21 bytes is cut to 20 first); leading dots
// go; the extension is what follows the last "." (other dots become "_"), cut
// to 3 bytes, and the base is cut to 21, both on character boundaries. When
// taken says the result is taken, the first free of base~1, base~2, ... (the
// base cut further to make room) is given instead. The result always fits a
// pack and is portable (PortableMemberName takes its UTF-8 back unchanged).
std::string ShortMemberName(std::string_view utf8, const TNameTaken& taken);

// ShortMemberName for the files of one command, at a cost that stays flat
// however many of them shorten to the same base: it remembers, for each
// base and extension, the first number not yet found taken, and starts
// there. Needs: a name taken stays taken over the namer's life, and so does
// each name it gives (the caller records it). The names are those that
// ShortMemberName gives one call after the other under the same taken.
class TShortNamer {
public:
    std::string Name(std::string_view utf8, const TNameTaken& taken);

private:
    // Lookup key of the cut base, the extension and the number's digit
    // count -> the first number of those digits that may still be free.
    std::unordered_map<std::string, std::uint64_t> FNextNumber;
};

}  // namespace vopacktool
