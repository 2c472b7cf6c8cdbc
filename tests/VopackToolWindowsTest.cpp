// What the tool does for Windows users, tested on every system: the cp932
// codes other converters write, wildcard FILE arguments expanded by the tool,
// and the progress bar's in-place redraw without escape sequences.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ToolProgress.h"
#include "classlib/Cp932Utf8.h"
#include "gather/WildcardExpansion.h"

using namespace vopacktool;

namespace {

namespace fs = std::filesystem;

TEST(Utf8ToCp932Test, TakesWhatOtherConvertersWrite) {
    struct Case {
        const char* utf8;
        const char* cp932;
        const char* readBack;  // Cp932ToUtf8 of the bytes: the character cp932 reads there
    };
    const Case cases[] = {
        {"\xE3\x80\x9C", "\x81\x60", "\xEF\xBD\x9E"},  // WAVE DASH -> FULLWIDTH TILDE
        {"\xE2\x88\x92", "\x81\x7C", "\xEF\xBC\x8D"},  // MINUS SIGN -> FULLWIDTH HYPHEN-MINUS
        {"\xE2\x80\x96", "\x81\x61", "\xE2\x88\xA5"},  // DOUBLE VERTICAL LINE -> PARALLEL TO
        {"\xC2\xA2", "\x81\x91", "\xEF\xBF\xA0"},  // CENT SIGN -> FULLWIDTH CENT SIGN
        {"\xC2\xA3", "\x81\x92", "\xEF\xBF\xA1"},  // POUND SIGN -> FULLWIDTH POUND SIGN
        {"\xC2\xAC", "\x81\xCA", "\xEF\xBF\xA2"},  // NOT SIGN -> FULLWIDTH NOT SIGN
        {"\xE2\x80\x94", "\x81\x5C", "\xE2\x80\x95"},  // EM DASH -> HORIZONTAL BAR
        // The characters cp932 reads there still get the same codes.
        {"\xEF\xBD\x9E", "\x81\x60", "\xEF\xBD\x9E"},
        {"\xE2\x88\xA5", "\x81\x61", "\xE2\x88\xA5"},
        {"\xE2\x80\x95", "\x81\x5C", "\xE2\x80\x95"},
        // In a name, beside ASCII and other double-byte characters.
        {"a\xE3\x80\x9C\xE6\x97\xA5.txt", "a\x81\x60\x93\xFA.txt", "a\xEF\xBD\x9E\xE6\x97\xA5.txt"},
    };
    for (const Case& c : cases) {
        std::string cp932;
        ASSERT_TRUE(Utf8ToCp932(c.utf8, cp932)) << c.utf8;
        EXPECT_EQ(cp932, c.cp932) << c.utf8;
        EXPECT_EQ(Cp932ToUtf8(cp932), c.readBack) << c.utf8;
    }
    // Neighbours of the family that cp932 has no code for stay refused.
    for (const char* refused : {"\xE2\x80\x97", "\xC2\xA6", "\xE2\x80\x93"}) {  // U+2017, U+00A6, U+2013
        std::string cp932;
        EXPECT_FALSE(Utf8ToCp932(refused, cp932)) << refused;
    }
}

class WildcardExpansionTest : public testing::Test {
protected:
    void SetUp() override {
        FFolder = fs::temp_directory_path() /
                  ("vopack-wildcards-" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(FFolder);
        fs::create_directories(FFolder / "sub");
        for (const char* name : {"b.TXT", "a.txt", "C.txt", "d.dat", "[1].txt", "sub/e.txt"})
            std::ofstream(FFolder / fs::u8path(name)) << name;
        FPrefix = FFolder.generic_string() + "/";
    }
    void TearDown() override { fs::remove_all(FFolder); }

    // The argument's matches, without the folder part.
    std::vector<std::string> Expand(const std::string& pattern, bool& ok) {
        std::vector<std::string> paths;
        ok = ExpandWildcards(FPrefix + pattern, paths);
        for (std::string& path : paths) {
            EXPECT_EQ(path.rfind(FPrefix, 0), 0U) << path;
            path.erase(0, FPrefix.size());
        }
        return paths;
    }

    fs::path FFolder;
    std::string FPrefix;
};

TEST_F(WildcardExpansionTest, MatchesCaseBlindInNameOrder) {
    struct Case {
        const char* pattern;
        std::vector<std::string> matches;
    };
    const Case cases[] = {
        {"*.txt", {"[1].txt", "a.txt", "b.TXT", "C.txt"}},
        {"*.TXT", {"[1].txt", "a.txt", "b.TXT", "C.txt"}},
        {"?.dat", {"d.dat"}},
        {"[ab].*", {"a.txt", "b.TXT"}},
        {"[!a-c]*", {"[1].txt", "d.dat", "sub"}},  // folders too: create walks them
        {"sub/*", {"sub/e.txt"}},
    };
    for (const Case& c : cases) {
        bool ok = false;
        EXPECT_EQ(Expand(c.pattern, ok), c.matches) << c.pattern;
        EXPECT_TRUE(ok) << c.pattern;
    }
}

TEST_F(WildcardExpansionTest, NothingMatchedIsAnError) {
    struct Case {
        const char* pattern;
        const char* message;
        const char* named;  // what the message names after the folder
    };
    const Case cases[] = {
        {"*.zip", "vopack: no file matches: ", "*.zip"},
        {"??.txt", "vopack: no file matches: ", "??.txt"},
        {"none/*.txt", "vopack: cannot list: ", "none/"},
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStderr();
        bool ok = true;
        EXPECT_TRUE(Expand(c.pattern, ok).empty()) << c.pattern;
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(ok) << c.pattern;
        EXPECT_EQ(err.rfind(c.message + FPrefix + c.named, 0), 0U) << err;
    }
}

TEST(WildcardArgumentTest, OnlyTheLastComponentExpands) {
    struct Case {
        const char* argument;
        bool wildcards;
    };
    const Case cases[] = {
        {"*.txt", true},      {"a?.txt", true},        {"[ab].txt", true}, {"sub/*", true},
        {"plain.txt", false}, {"d*/plain.txt", false}, {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(HasWildcards(c.argument), c.wildcards) << c.argument;
}

TEST(ToolProgressTest, RedrawsInPlaceWithoutEscapes) {
    struct Case {
        const char* line;
        std::size_t shown;
        int columns;
        std::string expected;
    };
    const Case cases[] = {
        {"abc", 0, 80, "\rabc"},
        {"abc", 6, 80, "\rabc   "},  // the longer line before is blanked
        {"abcdef", 3, 80, "\rabcdef"},
        {"abc", 20, 10, "\rabc      "},  // never up to the last column, which would wrap
        {"abcdefghijkl", 20, 10, "\rabcdefghijkl"},  // the line itself is never cut
    };
    for (const Case& c : cases) EXPECT_EQ(TProgress::Redraw(c.line, c.shown, c.columns), c.expected) << c.line;
    EXPECT_EQ(TProgress::Clearing(4, 80), "\r    \r");
    EXPECT_EQ(TProgress::Clearing(100, 10), std::string("\r").append(9, ' ').append("\r"));
    EXPECT_EQ(TProgress::Clearing(0, 80), "\r\r");
}

TEST(ToolProgressTest, LongLabelIsCutBetweenCharacters) {
    // 1 + 8 x 3 bytes: byte 23 is the second of the eighth character.
    std::string label = "a";
    for (int i = 0; i < 8; ++i) label += "\xE3\x81\x82";  // あ
    const std::string line = TProgress::Line(label, 0, 10, 1, 80);
    const std::string head = line.substr(0, line.find('~'));
    EXPECT_EQ(head, label.substr(0, 22));
}

}  // namespace
