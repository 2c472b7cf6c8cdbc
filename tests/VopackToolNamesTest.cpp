// Names that enter a pack must come back out under the same name on every
// system: what is refused at the way in, the reason extraction gives for a
// name a pack made elsewhere holds, and short names that are always safe.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ToolNames.h"
#include "pack/ShortNames.h"

using namespace vopacktool;

namespace {

// UTF-8 of a few cp932 characters whose trail byte is an ASCII character
// that names refuse on its own: the character must stay accepted.
const char* const SoTxt = "\xE3\x82\xBD.txt";  // ソ: 83 5C
const char* const FullwidthMinus = "\xEF\xBC\x8D.txt";  // －: 81 7C, "|" as its trail byte

}  // namespace

TEST(ToolNamesPortableTest, NamesEnteringAPack) {
    struct Case {
        std::string utf8;
        TNameProblem problem;
    };
    const Case cases[] = {
        {"readme.txt", TNameProblem::npNone},
        {SoTxt, TNameProblem::npNone},
        {FullwidthMinus, TNameProblem::npNone},
        {"console", TNameProblem::npNone},  // only the device names themselves
        {"com10.txt", TNameProblem::npNone},
        {"a b.txt", TNameProblem::npNone},  // a space inside is fine
        {"a:b.txt", TNameProblem::npColon},
        {"c:", TNameProblem::npColon},
        {"tab\tx.txt", TNameProblem::npControl},
        {"del\x7F", TNameProblem::npControl},
        {"line\n", TNameProblem::npControl},
        {"c1\xC2\x80", TNameProblem::npControl},  // U+0080: the byte 0x80, which extraction escapes
        {"q?.txt", TNameProblem::npWindowsCharacter},
        {"a*b.txt", TNameProblem::npWindowsCharacter},
        {"say\"hi\"", TNameProblem::npWindowsCharacter},
        {"a<b", TNameProblem::npWindowsCharacter},
        {"a>b", TNameProblem::npWindowsCharacter},
        {"a|b", TNameProblem::npWindowsCharacter},
        {"a\\b", TNameProblem::npSeparator},
        {"a/b", TNameProblem::npSeparator},
        {"CON", TNameProblem::npDeviceName},
        {"CON.txt", TNameProblem::npDeviceName},
        {"nul", TNameProblem::npDeviceName},
        {"Aux.t.z", TNameProblem::npDeviceName},
        {"com1", TNameProblem::npDeviceName},
        {"LPT9.log", TNameProblem::npDeviceName},
        {"prn .txt", TNameProblem::npDeviceName},  // Windows ignores the space before the dot
        {"a.b.", TNameProblem::npTrailingDotOrSpace},
        {"end ", TNameProblem::npTrailingDotOrSpace},
        {"a.tx ", TNameProblem::npTrailingDotOrSpace},
        // The pack's own limits come first: a name without a "." has 21 bytes.
        {"123456789012345678901", TNameProblem::npNone},
        {"1234567890123456789012", TNameProblem::npNoDotTooLong},
        {"1234567890123456789012345", TNameProblem::npNoDotTooLong},
        {"12345678901234567890123456", TNameProblem::npNoDotTooLong},
        {"1234567890123456789012.a", TNameProblem::npBaseTooLong},
        {"123456789012345678901.abcd", TNameProblem::npTooLong},
        {"name.", TNameProblem::npEmptyExt},  // what the pack would drop, not what Windows would
    };
    for (const Case& c : cases) {
        std::string cp932;
        EXPECT_EQ(PortableMemberName(c.utf8, cp932), c.problem) << c.utf8;
    }
    // Looking a member up converts only: a name already in a pack is found.
    std::string cp932;
    EXPECT_EQ(MemberNameFromUtf8("CON.txt", cp932), TNameProblem::npNone);
    EXPECT_EQ(cp932, "CON.txt");
}

TEST(ToolNamesPortableTest, ReasonsNameTheCharacter) {
    struct Case {
        std::string cp932;
        const char* text;
    };
    const Case cases[] = {
        {"q?.txt", "holds a character Windows file names cannot hold: ?"},
        {"a|b*", "holds a character Windows file names cannot hold: |"},
        {"tab\tx", "holds a control character or a byte that is no character: \\x09"},
        {"a:b", "holds \":\", which names a drive or a stream on Windows"},
        {"nul.txt", "a reserved device name on Windows"},
        {"a.b.", "ends in \".\" or a space, which Windows drops"},
        {"1234567890123456789012", "longer than 21 bytes in code page 932 (a name without a \".\" has at most 21)"},
    };
    for (const Case& c : cases) {
        const TNameProblem problem = StoredNameProblem(c.cp932) != TNameProblem::npNone ? StoredNameProblem(c.cp932)
                                                                                        : PortableNameProblem(c.cp932);
        EXPECT_EQ(NameProblemText(problem, c.cp932), c.text) << c.cp932;
    }
}

TEST(ToolNamesPortableTest, ExtractionReasons) {
    struct Case {
        std::string cp932;
        const char* posix;  // "" extracted
        const char* windows;
    };
    const char* const leaves = "it would leave the folder";
    const char* const colon = "holds \":\", which names a drive or a stream on Windows";
    const Case cases[] = {
        {"ok.txt", "", ""},
        {"\x83\x5C.txt", "", ""},  // ソ: 0x5C as a trail byte
        {"\x81\x7C.txt", "", ""},  // －: "|" as a trail byte
        {"tab\tx.txt", "", ""},  // escaped, not refused
        {"../x", leaves, leaves},
        {"..", leaves, leaves},
        {"a\\b", leaves, leaves},
        {"\xEB\\", leaves, leaves},  // no character: the 0x5C is a backslash
        {"a:b.txt", colon, colon},
        {"c:x", colon, colon},
        {"CON.txt", "", "a reserved device name on Windows"},
        {"q?.txt", "", "holds a character Windows file names cannot hold: ?"},
        {"a*b.txt", "", "holds a character Windows file names cannot hold: *"},
        {"end.", "", "ends in \".\" or a space, which Windows drops"},
        // A control character first does not hide what follows it.
        {"\t/x", leaves, leaves},
        {"\tq?", "", "holds a character Windows file names cannot hold: ?"},
        {"\tCON", "", ""},
        // A reason only Windows has never hides a graver one behind it.
        {"q?/x", leaves, leaves},
        {"\xFF|CONc/pas", leaves, leaves},
        {"a|b:c", colon, colon},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ExtractionRefusal(c.cp932, false), c.posix) << c.cp932;
        EXPECT_EQ(ExtractionRefusal(c.cp932, true), c.windows) << c.cp932;
        EXPECT_EQ(ExtractionName(c.cp932, false).empty(), *c.posix != '\0') << c.cp932;
        EXPECT_EQ(ExtractionName(c.cp932, true).empty(), *c.windows != '\0') << c.cp932;
    }
}

TEST(ToolNamesPortableTest, ShortNamesAreAlwaysPortable) {
    struct Case {
        const char* utf8;
        const char* cp932;
    };
    const Case cases[] = {
        {"a:b.txt", "a_b.txt"},  {"q?.txt", "q_.txt"},  {"tab\tx.txt", "tab_x.txt"},  {"<a|b>", "_a_b_"},
        {"CON.txt", "CON_.txt"}, {"nul", "nul_"},       {"com1.longer", "com1_.lon"}, {"end ", "end_"},
        {"a.tx ", "a.tx_"},      {"x.t ext", "x.t e"},  // a space inside the extension stays
        {"a\\b.txt", "a_b.txt"}, {"c1\xC2\x80", "c1_"},
    };
    const auto check = [](const std::string& utf8, const std::string& cp932) {
        const std::string name = ShortMemberName(utf8, [](const std::string&) { return false; });
        EXPECT_EQ(name, cp932) << utf8;
        std::string back;
        EXPECT_EQ(PortableMemberName(DisplayName(name), back), TNameProblem::npNone) << utf8;
        EXPECT_EQ(back, name) << utf8;
    };
    for (const Case& c : cases) check(c.utf8, c.cp932);
    // A device name's "_" keeps the base within 21 bytes: the spaces after
    // NUL make it no less a device on Windows.
    const std::string spaces(17, ' ');
    check("NUL" + spaces + "   x.txt", "NUL" + spaces + "_.txt");
    check("NUL" + std::string(32, ' ') + "\xE5\xDF\xCF\xDF" + std::string(42, ' ') + "[.A\xEENU\xEE,",
          "NUL" + spaces + "_.A_N");
}

TEST(ToolNamesPortableTest, PathsInMessagesShowControlBytes) {
    EXPECT_EQ(DisplayPath("d/tab\tx.txt"), "d/tab\\x09x.txt");
    EXPECT_EQ(DisplayPath("d/\xE3\x82\xBD.txt"), "d/\xE3\x82\xBD.txt");
}

// Two members whose files a case-blind file system takes as one are never
// written side by side: their folded paths are equal.
TEST(ToolNamesPortableTest, CaseBlindPathsFoldAlike) {
    struct Case {
        const char* a;
        const char* b;
        bool same;
    };
    const Case cases[] = {
        {"d/README.TXT", "d/readme.txt", true},
        {"\xEF\xBC\xA1.txt", "\xEF\xBD\x81.txt", true},  // full-width A and a
        {"\xCE\xA3", "\xCF\x83", true},  // Greek capital and small sigma
        {"\xD0\x81", "\xD1\x91", true},  // Cyrillic IO
        {"\xE2\x85\xA0", "\xE2\x85\xB0", true},  // Roman numeral one
        {"a.txt", "b.txt", false},
        {"\xE3\x81\x82", "\xE3\x81\x83", false},  // no case: kept apart
        // A folder whose name ends in a broken UTF-8 lead byte: the "/" and
        // the letter after it are still read as themselves, and folded.
        {"d\xE3/A.TXT", "d\xE3/a.txt", true},
        {"d\xF0/AB.TXT", "d\xF0/ab.txt", true},
    };
    for (const Case& c : cases) EXPECT_EQ(FoldedFileName(c.a) == FoldedFileName(c.b), c.same) << c.a << " " << c.b;
}
