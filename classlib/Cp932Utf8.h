// cp932 <-> UTF-8: output to terminals and logs that expect UTF-8, and file
// names of systems that use UTF-8 taken as cp932 names.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "classlib/ClassLibExport.h"

// Converts cp932 bytes to UTF-8. A lead byte followed by a byte that no
// character has, or by nothing, and a pair that is no character become
// U+FFFD; a byte that cannot be a trail byte is kept for the next character,
// so an ASCII byte after a broken lead byte is never lost.
CLASSLIB_API std::string Cp932ToUtf8(std::string_view cp932);

// Converts UTF-8 to cp932 bytes through the same table. False, with cp932
// unspecified, when the input is not valid UTF-8 or holds a character that
// cp932 lacks. A character cp932 has under several codes (the NEC and IBM
// extensions) gets the one Windows chooses: JIS rows first, then NEC row 13,
// then the IBM extensions before their NEC-selected copies. A few characters
// that other converters write for a cp932 one are taken as it (WAVE DASH
// U+301C as 81 60, MINUS SIGN U+2212 as 81 7C, U+2016, U+00A2, U+00A3,
// U+00AC, U+2014); Cp932ToUtf8 gives them back as the character cp932 reads.
CLASSLIB_API bool Utf8ToCp932(std::string_view utf8, std::string& cp932);

// The code point of the UTF-8 sequence at utf8[i] (i < utf8.size()), i moved
// past it. False for a byte that starts no sequence, a sequence cut short or
// broken by a byte that does not continue it, an overlong form, a surrogate,
// or a code point past U+10FFFF: i is then moved past the first byte only, so
// the bytes after it are read afresh (a broken lead byte never swallows the
// "/" or the letter that follows it).
CLASSLIB_API bool NextUtf8CodePoint(std::string_view utf8, std::size_t& i, char32_t& c);
