// Member names and file names. Members are named in cp932 bytes, at most 25
// of them: a base of up to 21 before the first "." and up to 3 after it. File
// names here are UTF-8 (converted to UTF-16 at the Windows file functions).
// Pure functions, no file access.
#pragma once

#include <string>
#include <string_view>

namespace vopacktool {

enum class TNameProblem {
    npNone,
    npEmpty,  // nothing to name a member with
    npNotCp932,  // not UTF-8, or a character cp932 lacks
    npTooLong,  // more than 25 cp932 bytes
    npNoDotTooLong,  // no ".", and more than 21 bytes (all of them the base)
    npBaseTooLong,  // more than 21 bytes before the first "." (it would be cut)
    npExtTooLong,  // more than 3 bytes after the first "." (it would be cut)
    npEmptyBase,  // nothing before the first "." (stored as a deleted entry)
    npEmptyExt,  // a "." with nothing after it (it would be dropped)
    // Names a pack holds, but that some system's extraction cannot write
    // back under the same name:
    npSeparator,  // "/" or "\\"
    npColon,  // a drive or stream on Windows
    npControl,  // a control character (TAB, ...) or a byte that is none, escaped when extracted
    npWindowsCharacter,  // one of * ? " < > |
    npDeviceName,  // CON, PRN, AUX, NUL, COM0 to COM9, LPT0 to LPT9, any case and extension
    npTrailingDotOrSpace,  // Windows drops it
};

// What the problem means, for a message; for a character that is refused,
// the first one of cp932 that is.
std::string NameProblemText(TNameProblem problem, std::string_view cp932 = {});

// The cp932 member name for a UTF-8 name, when the pack would store it as
// given and read it back unchanged.
TNameProblem MemberNameFromUtf8(std::string_view utf8, std::string& cp932);
// The same for a cp932 name: npNone when the pack stores it as it is and
// reads it back unchanged (a name read from a pack made elsewhere, such as
// "a..b.txt", may not be: it would be stored as "a..b.").
TNameProblem StoredNameProblem(std::string_view cp932);
// The cp932 name for a UTF-8 name that is to enter a pack (create, add,
// update, rename, copy with a new name): MemberNameFromUtf8's problems, then
// PortableNameProblem's, so that extraction on every system writes the
// member back under its own name.
TNameProblem PortableMemberName(std::string_view utf8, std::string& cp932);
// Why extraction on POSIX or Windows could not give a file this name, or
// would change it: npNone when it would not.
TNameProblem PortableNameProblem(std::string_view cp932);
// Whether a name may hold the cp932 character anywhere: no separator, ":",
// control character (nor byte that is no character) or one of * ? " < > |.
bool IsPortableCharacter(std::string_view ch);

// The last part of a path (after the last "/", and "\\" on Windows).
std::string BaseName(const std::string& path);

// A member name for display: UTF-8, every byte that is not part of a cp932
// character (and every control byte) written \xNN.
std::string DisplayName(std::string_view cp932);
// A file's path (UTF-8) for a message: every control byte written \xNN, so
// a TAB or a line break in a name shows as what it is.
std::string DisplayPath(std::string_view utf8);

// A member name as a file name inside the extraction folder, or empty when it
// would name something else: a separator, "." or "..", a
// drive letter or stream (":"); under Windows rules also a device name (CON,
// NUL, COM1, ... with any extension), a character Windows refuses in names,
// and a trailing space or dot. Bytes that are no cp932 character are written
// \xNN (%NN under Windows rules, where "\" separates).
std::string ExtractionName(std::string_view cp932, bool windowsRules);
// Why ExtractionName refuses the name, for a message ("it would leave the
// folder", "a reserved device name on Windows", ...); empty when it does not.
std::string ExtractionRefusal(std::string_view cp932, bool windowsRules);

#ifdef _WIN32
inline constexpr bool NativeWindowsRules = true;
#else
inline constexpr bool NativeWindowsRules = false;
#endif

// Length of the cp932 character at i of s: 2 for a lead byte followed by a
// byte that can be a trail byte, else 1 (so the trail byte 0x5C of a
// double-byte character is no "\\", and "/" or ":" never hide behind a lead byte).
std::size_t Cp932CharLength(std::string_view s, std::size_t i);

// The pack's lookup rule: equal but for the case of a to z; a double-byte
// character is compared whole. (Patterns: MemberPattern.h.)
bool SameMemberName(std::string_view a, std::string_view b);
// A key equal for exactly the names SameMemberName takes as one: a to z
// upper-cased, double-byte characters kept whole.
std::string MemberLookupKey(std::string_view cp932);
// A file's path (UTF-8) as a case-blind file system may see it: ASCII,
// full-width Latin, Greek, Cyrillic and Roman-numeral capitals folded (the
// cased letters cp932 holds), so that two members landing on one file are
// known as one. A byte that is no UTF-8 is kept as it is, and the bytes
// after it are read afresh.
std::string FoldedFileName(std::string_view utf8);

}  // namespace vopacktool
