// The vopack tool's pure parts: member names from file names, display and
// extraction names, wildcard selection, the progress line, ISO times; and
// the folder extract writes into.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <signal.h>
#endif

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "Options.h"
#include "ToolNames.h"
#include "ToolProgress.h"
#include "Verbs.h"
#include "VopackToolTexts.h"
#include "files/SystemFiles.h"
#include "files/ToolFiles.h"
#include "pack/MemberPattern.h"
#include "pack/ShortNames.h"
#include "pack/ToolPack.h"

using namespace vopacktool;

TEST(ToolNamesTest, MemberNamesFromFileNames) {
    struct Case {
        const char* utf8;
        TNameProblem problem;
        const char* cp932;
    };
    const Case cases[] = {
        {"readme.txt", TNameProblem::npNone, "readme.txt"},
        {"\xE6\x97\xA5\xE6\x9C\xAC.txt", TNameProblem::npNone, "\x93\xFA\x96\x7B.txt"},  // 日本.txt
        {"\xE3\x82\xBD", TNameProblem::npNone, "\x83\x5C"},  // ソ
        {"a.b.c", TNameProblem::npNone, "a.b.c"},  // the extension is "b.c"
        {"123456789012345678901.abc", TNameProblem::npNone, "123456789012345678901.abc"},
        {"1234567890123456789012", TNameProblem::npNoDotTooLong, nullptr},
        {"1234567890123456789012.a", TNameProblem::npBaseTooLong, nullptr},
        {"readme.text", TNameProblem::npExtTooLong, nullptr},
        {"123456789012345678901.abcd", TNameProblem::npTooLong, nullptr},
        {".bashrc", TNameProblem::npEmptyBase, nullptr},
        {".ab", TNameProblem::npEmptyBase, nullptr},
        {"name.", TNameProblem::npEmptyExt, nullptr},
        {"", TNameProblem::npEmpty, nullptr},
        {"caf\xC3\xA9", TNameProblem::npNotCp932, nullptr},  // é
        {"bad\xFF", TNameProblem::npNotCp932, nullptr},
        // 11 double-byte characters and no dot: 22 bytes.
        {"\xE3\x81\x82\xE3\x81\x82\xE3\x81\x82\xE3\x81\x82\xE3\x81\x82\xE3\x81\x82\xE3\x81\x82\xE3\x81\x82\xE3\x81"
         "\x82\xE3\x81\x82\xE3\x81\x82",
         TNameProblem::npNoDotTooLong, nullptr},
    };
    for (const Case& c : cases) {
        std::string out;
        EXPECT_EQ(MemberNameFromUtf8(c.utf8, out), c.problem) << c.utf8;
        if (c.cp932) {
            EXPECT_EQ(out, c.cp932);
        }
    }
}

TEST(ToolNamesTest, DisplayAndExtractionNames) {
    struct Case {
        std::string cp932;
        const char* display;
        const char* posix;  // "" refused
        const char* windows;  // "" refused
    };
    const Case cases[] = {
        {"ok.txt", "ok.txt", "ok.txt", "ok.txt"},
        {"\x83\x5C.txt", "\xE3\x82\xBD.txt", "\xE3\x82\xBD.txt", "\xE3\x82\xBD.txt"},  // ソ: 0x5C as a trail byte
        {"../x", "../x", "", ""},
        {"..", "..", "", ""},
        {".", ".", "", ""},
        {"a/b", "a/b", "", ""},
        {"a\\b", "a\\b", "", ""},
        {"c:x", "c:x", "", ""},
        {"", "", "", ""},
        {"CON", "CON", "CON", ""},
        {"nul.txt", "nul.txt", "nul.txt", ""},
        {"com1.a", "com1.a", "com1.a", ""},
        {"console", "console", "console", "console"},
        {"a?b", "a?b", "a?b", ""},
        {"end.", "end.", "end.", ""},
        {"x\x81", "x\\x81", "x\\x81", "x%81"},  // a lead byte cut off
        {"\x80\xFF"
         "A",
         "\\x80\\xFFA", "\\x80\\xFFA", "%80%FFA"},
        {"tab\there", "tab\\x09here", "tab\\x09here", "tab%09here"},  // control bytes escaped
        {"\x85\x40", "\\x85@", "\\x85@", "%85@"},  // a pair without a character
        {"G\xFB:", "G\\xFB:", "", ""},  // ":" is no trail byte: still refused
        {"\x81/x", "\\x81/x", "", ""},
        {"\xEB\\", "\\xEB\\", "", ""},  // no character: the 0x5C is a backslash
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DisplayName(c.cp932), c.display) << c.cp932;
        EXPECT_EQ(ExtractionName(c.cp932, false), c.posix) << c.cp932;
        EXPECT_EQ(ExtractionName(c.cp932, true), c.windows) << c.cp932;
    }
}

TEST(ToolNamesTest, MatchesAsThePackLooksUp) {
    struct Case {
        const char* pattern;
        const char* name;
        bool matches;
    };
    const Case cases[] = {
        {"readme.txt", "README.TXT", true}, {"*.txt", "a.TXT", true},
        {"*.txt", "a.txt.bak", false},      {"?.txt", "\x83\x5C.txt", true},  // ? takes a whole double-byte character
        {"??.txt", "\x83\x5C.txt", false},  {"*", "", true},
        {"a*b*c", "aXbYc", true},           {"a*b*c", "aXbY", false},
        {"\x82\x81", "\x82\x60", false},  // full-width a/A differ
        {"*\\*", "\x83\x5C", false},  // the trail byte 0x5C is no backslash
    };
    for (const Case& c : cases) EXPECT_EQ(MatchesPattern(c.pattern, c.name), c.matches) << c.pattern << " " << c.name;
    EXPECT_TRUE(SameMemberName("abc.TXT", "ABC.txt"));
    EXPECT_FALSE(SameMemberName("abc", "abcd"));
}

TEST(MemberPatternTest, SetsAndRanges) {
    struct Case {
        const char* pattern;
        const char* name;
        bool matches;
    };
    const Case cases[] = {
        {"[a-c]x", "Bx", true},  // a to z case-blind, in ranges too
        {"[A-C]x", "bx", true},
        {"[!a-c]x", "Bx", false},
        {"[^a-c]x", "dx", true},
        {"[]]", "]", true},  // "]" first stands for itself
        {"[!]]", "]", false},
        {"[a-]", "-", true},
        {"[-a]", "-", true},
        {"a[", "a[", true},  // no "]": a plain "["
        {"a[b", "ab", false},
        {"[[]", "[", true},
        {"[*]", "x", false},
        {"[\x83\x41-\x83\x93].txt", "\x83\x5C.txt", true},  // a range of double-byte characters
        {"[\x83\x5C]", "\x83", false},  // a set takes a double-byte character whole
        {"?[\\]", "\x83\x5C", false},  // the trail byte 0x5C is no backslash
        {"*[0-9][0-9].log", "app12.log", true},
        {"*[0-9][0-9].log", "app1x.log", false},
        {"[a-c", "a-c", false},  // "[a-c": unclosed, so plain text; "[" is not "a"
        {"[z-a]", "m", false},  // an empty range
    };
    for (const Case& c : cases) EXPECT_EQ(MatchesPattern(c.pattern, c.name), c.matches) << c.pattern << " " << c.name;
}

TEST(ToolProgressTest, LineFitsAndReports) {
    const std::string line = TProgress::Line("extracting", 50 << 20, 100 << 20, 2.0, 80);
    EXPECT_LE(line.size(), 79u);
    EXPECT_NE(line.find("50.0 MiB / 100.0 MiB"), std::string::npos) << line;
    EXPECT_NE(line.find("25.0 MiB/s"), std::string::npos) << line;
    EXPECT_NE(line.find("0:02 left"), std::string::npos) << line;
    EXPECT_NE(line.find("[##"), std::string::npos) << line;
    // Too narrow for a bar: the figures alone.
    EXPECT_EQ(TProgress::Line("x", 0, 0, 0, 20).find('['), std::string::npos);
}

TEST(ToolPackTest, IsoTimes) {
    EXPECT_EQ(IsoTime(0), "1601-01-01T00:00:00Z");
    EXPECT_EQ(IsoTime(132224078450000000ULL), "2020-01-02T03:04:05Z");
    EXPECT_EQ(IsoTime(116444736000000000ULL), "1970-01-01T00:00:00Z");
    EXPECT_FALSE(IsoTime(~0ULL).empty());  // a hostile time: some year, no fault
}

// The library words its results as the archiver does, so that a program
// (or the Python module) on the library says what the archiver would say.
TEST(ToolPackTest, ResultTextsAreTheArchiversWords) {
    using R = TVoPackResult;
    const struct {
        R result;
        const char* toolText;
    } same[] = {
        {R::prNoMemory, texts::NoMemory},
        {R::prTooLarge, texts::PackTooLarge},
        {R::prDamagedStream, texts::MemberDamagedStream},
        {R::prCannotOpen, texts::CannotOpen},
        {R::prShortWrite, texts::CannotWrite},
        {R::prNotFound, texts::RenameNoMember},
    };
    for (const auto& c : same) EXPECT_STREQ(VoPackResultText(c.result), c.toolText) << VoPackResultName(c.result);
    // The library says more where the archiver gathers results under one text.
    const struct {
        R result;
        const char* head;
    } headed[] = {
        {R::prShortHeader, texts::NotAPack},
        {R::prBadVersion, texts::NotAPack},
        {R::prNegativeSize, texts::DamagedPack},
        {R::prCatalogueOutside, texts::DamagedPack},
        {R::prCrcMissing, texts::DamagedPack},
        {R::prMemberNegative, texts::MemberDamagedEntry},
        {R::prMemberOutside, texts::MemberDamagedEntry},
        {R::prImpossibleSize, texts::MemberDamagedEntry},
        {R::prShortRead, texts::CannotRead},
        {R::prNameRefused, texts::RefusedName},
    };
    for (const auto& c : headed)
        EXPECT_EQ(std::string(VoPackResultText(c.result)).rfind(std::string(c.head) + ": ", 0), 0u)
            << VoPackResultName(c.result) << ": " << VoPackResultText(c.result);
    EXPECT_NE(std::string(VoPackResultText(R::prBadMember)).find(texts::MemberPlainSizes), std::string::npos);
    EXPECT_EQ(std::string(texts::PackMembersOutside).rfind(VoPackResultText(R::prMembersOutsideData), 0), 0u);
}

namespace {
int RunNothing(const TOptions&) { return 0; }
}  // namespace

TEST(OptionsTest, ParsesWhatTheCommandTakes) {
    const TVerb extract{"extract", "PACK [MEMBER...]", "", osCrcMode | osDirectory | osForce | osSkip, 1,
                        -1,        RunNothing};
    const TVerb create{"create", "PACK FILE...", "", osForce | osStore | osName | osJobs, 2, -1, RunNothing};
    const TVerb gather{"create", "PACK FILE...", "", osGather | osNames, 1, -1, RunNothing};
    struct Case {
        const TVerb* verb;
        std::vector<std::string> arguments;
        int result;  // -1: run
    };
    const Case cases[] = {
        {&extract, {"a.pak"}, -1},
        {&extract, {"a.pak", "*.txt", "-C", "out", "--force", "-q"}, -1},
        {&extract, {"a.pak", "--crc-mode", "each"}, -1},
        {&extract, {"a.pak", "--crc-mode", "sometimes"}, 2},
        {&extract, {"a.pak", "--force", "--skip"}, 2},
        {&extract, {"a.pak", "--store"}, 2},  // not an option of extract
        {&extract, {}, 2},
        {&extract, {"--", "-odd.pak"}, -1},  // a name that starts with "-"
        {&create, {"a.pak", "f", "-j", "4", "--name", "x.txt"}, -1},
        {&create, {"a.pak", "f", "-j", "0"}, 2},
        {&create, {"a.pak"}, 2},
        {&create, {"a.pak", "f", "--crc-mode", "none"}, 2},
        {&gather, {"a.pak", "d", "-x", "*.o", "-x", "*.tmp", "--names", "short"}, -1},
        {&gather, {"a.pak", "--names", "loose"}, 2},
    };
    for (const Case& c : cases) {
        TOptions options;
        testing::internal::CaptureStderr();
        EXPECT_EQ(ParseOptions(*c.verb, c.arguments, options), c.result) << c.verb->Name << " " << c.arguments.size();
        const std::string err = testing::internal::GetCapturedStderr();
        if (c.result == 2) {
            EXPECT_NE(err.find("usage: vopack "), std::string::npos) << err;
        }
    }
    TOptions options;
    ASSERT_EQ(ParseOptions(extract, {"a.pak", "x", "-C", "out", "--crc-mode", "none", "-q", "--skip"}, options), -1);
    EXPECT_EQ(options.Arguments, (std::vector<std::string>{"a.pak", "x"}));
    EXPECT_EQ(options.Directory, "out");
    EXPECT_EQ(options.CrcMode, cmNon);
    EXPECT_TRUE(options.Quiet && options.Skip && !options.Force);
    ASSERT_EQ(ParseOptions(create, {"a.pak", "f", "-j", "3", "--store"}, options = {}), -1);
    EXPECT_EQ(options.Jobs, 3);
    EXPECT_TRUE(options.Store);
    ASSERT_EQ(ParseOptions(gather, {"a.pak", "-x", "*.o", "-T", "-", "-x", "b*", "--names", "skip"}, options = {}), -1);
    EXPECT_EQ(options.Excludes, (std::vector<std::string>{"*.o", "b*"}));
    EXPECT_EQ(options.FileList, "-");
    EXPECT_EQ(options.NamesMode, TNamesMode::nmSkip);
}

TEST(ShortNamesTest, FitAndStayUnique) {
    struct Case {
        const char* utf8;
        std::vector<std::string> taken;  // cp932
        const char* cp932;
    };
    const Case cases[] = {
        {"README.Debian.gz", {}, "README_Debian.gz"},  // the last "." starts the extension
        {"readme.text", {}, "readme.tex"},
        {"readme.text", {"README.TEX"}, "readme~1.tex"},  // a to z case-blind
        {"readme.text", {"readme.tex", "readme~1.tex"}, "readme~2.tex"},
        {"abcdefghijklmnopqrstuvwxyz", {}, "abcdefghijklmnopqrstu"},
        {"abcdefghijklmnopqrstuvwxyz", {"abcdefghijklmnopqrstu"}, "abcdefghijklmnopqrs~1"},
        {".bashrc", {}, "bashrc"},
        {"...", {}, "_"},
        {"name.", {}, "name"},
        {"caf\xC3\xA9.txt", {}, "caf_.txt"},  // cp932 lacks e-acute
        {"bad\xFF\xFE.txt", {}, "bad__.txt"},  // no UTF-8: a "_" a byte
        // 11 double-byte characters: cut to 10 (20 bytes), never through one.
        {"\xE3\x81\x82\xE3\x81\x82\xE3\x81\x82\xE3\x81\x82\xE3\x81\x82\xE3\x81\x82\xE3\x81\x82\xE3\x81\x82"
         "\xE3\x81\x82\xE3\x81\x82\xE3\x81\x82.\xE3\x83\x86\xE3\x82\xAD",
         {},
         "\x82\xA0\x82\xA0\x82\xA0\x82\xA0\x82\xA0\x82\xA0\x82\xA0\x82\xA0\x82\xA0\x82\xA0.\x83\x65"},
    };
    for (const Case& c : cases) {
        const auto taken = [&](const std::string& name) {
            for (const std::string& t : c.taken)
                if (SameMemberName(t, name)) return true;
            return false;
        };
        const std::string name = ShortMemberName(c.utf8, taken);
        EXPECT_EQ(name, c.cp932) << c.utf8;
        std::string back;
        EXPECT_EQ(MemberNameFromUtf8(DisplayName(name), back), TNameProblem::npNone) << c.utf8;
    }
}

namespace {

std::string Contents(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool WriteInto(const TOutputFolder& folder, const std::string& name) {
    TOutputFile output;
    const auto* data = reinterpret_cast<const unsigned char*>("new");
    return output.Create(folder, name, TLinkRule::lrRefuse) && output.Write(data, 3) && output.Commit(false, false);
}

}  // namespace

// A pack whose last addition failed is cut back to where its catalogue ends
// before it replaces the old one.
TEST(ToolFilesTest, OutputCutBeforeCommit) {
    namespace fs = std::filesystem;
    const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
    const fs::path root = fs::temp_directory_path() / ("vopack-cut-" + std::to_string(now));
    fs::create_directories(root);
    {
        std::ofstream(root / "p.pak", std::ios::binary) << "old pack";
        TInputFile old;
        ASSERT_TRUE(old.OpenToChange((root / "p.pak").string(), true));
        TOutputFile output;
        ASSERT_TRUE(output.Create((root / "p.pak").string(), old));
        const auto* data = reinterpret_cast<const unsigned char*>("new pack, then a failed member");
        ASSERT_TRUE(output.Write(data, 31));
        ASSERT_TRUE(output.SetLength(8));
        ASSERT_TRUE(output.Commit());
        EXPECT_EQ(Contents(root / "p.pak"), "new pack");
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(root), fs::directory_iterator()), 1);
    std::error_code removed;
    fs::remove_all(root, removed);
}

// The folder is renamed away after it was opened and another put in its
// place: a file goes to the folder opened (POSIX), or is refused when the
// folder could be renamed at all (Windows holds it), never to the new one.
TEST(ToolFilesTest, OutputFolderIsTheOneOpened) {
    namespace fs = std::filesystem;
    const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
    const fs::path root = fs::temp_directory_path() / ("vopack-folder-" + std::to_string(now));
    fs::create_directories(root / "elsewhere");
    const fs::path dir = root / "a" / "b";
    {
        TOutputFolder folder;
        ASSERT_TRUE(folder.Open(dir.string()));  // made with the missing "a" above it
        ASSERT_TRUE(fs::is_directory(dir));
        ASSERT_TRUE(WriteInto(folder, "before"));
        EXPECT_EQ(Contents(dir / "before"), "new");

        std::error_code error;
        fs::rename(dir, root / "moved", error);
        if (!error) {
#ifdef _WIN32
            fs::create_directory(dir);
#else
            fs::create_directory_symlink(root / "elsewhere", dir);
#endif
            const bool written = WriteInto(folder, "after");
#ifdef _WIN32
            EXPECT_FALSE(written);  // the path names another folder now
#else
            EXPECT_TRUE(written);
            EXPECT_EQ(Contents(root / "moved" / "after"), "new");
#endif
            EXPECT_TRUE(fs::is_empty(root / "elsewhere"));
            EXPECT_FALSE(fs::exists(dir / "after"));
        }
    }
    std::error_code removed;
    fs::remove_all(root, removed);
}

#ifndef _WIN32
// A library (the Python module) makes outputs, replacing files and naming
// temporary ones, without taking the process's signals: only a program asks
// for the interrupt clean-up (files/InterruptCleanup.h).
TEST(ToolFilesTest, OutputsLeaveTheSignalsAlone) {
    namespace fs = std::filesystem;
    const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
    const fs::path root = fs::temp_directory_path() / ("vopack-signals-" + std::to_string(now));
    fs::create_directories(root);
    std::ofstream(root / "old") << "old";
    sys::StopUnnamed();  // named temporary files, which the clean-up would watch
    const auto* data = reinterpret_cast<const unsigned char*>("new");
    for (const char* name : {"old", "fresh"}) {
        TOutputFile output;
        ASSERT_TRUE(output.Create((root / name).string(), TLinkRule::lrRefuse));
        ASSERT_TRUE(output.Write(data, 3));
        ASSERT_TRUE(output.Commit(true, false));
        EXPECT_EQ(Contents(root / name), "new");
    }
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction action {};
        sigaction(signal, nullptr, &action);
        EXPECT_EQ(action.sa_handler, SIG_DFL) << signal;
    }
    std::error_code removed;
    fs::remove_all(root, removed);
}
#endif

// One namer over many files that shorten alike gives each the name a fresh
// ShortMemberName would, taken names growing as they are given: past ~9
// (the base cut once more), across upper and lower case, with names of the
// pack in the way, and for bases that differ only beyond the cut (so that
// their numbered names are one another's).
TEST(ShortNamesTest, OneNamerGivesWhatEachCallWould) {
    std::set<std::string> taken = {MemberLookupKey("abcdefghijklmnopqrs~2"), MemberLookupKey("ABCDEFGHIJKLMNOPQR~11"),
                                   MemberLookupKey("abcdefghijklmnopqr~13.txt")};
    const auto isTaken = [&](const std::string& name) { return taken.contains(MemberLookupKey(name)); };
    const std::vector<std::string> kinds = {
        "abcdefghijklmnopqrstuvwxyz",
        "ABCDEFGHIJKLMNOPQRSTUVWXYZ",
        "abcdefghijklmnopqrsXYZ",
        "abcdefghijklmnopqrstuvw.txt",
        "abcdefghijklmnopqrsT.TXT",
        // 18 bytes then a double-byte character: ~1 and ~10 cut before it alike.
        "abcdefghijklmnopqr\xE6\x97\xA5\xE6\x9C\xAC",
    };
    TShortNamer namer;
    for (int round = 0; round < 14; ++round) {
        for (const std::string& utf8 : kinds) {
            const std::string expected = ShortMemberName(utf8, isTaken);
            const std::string name = namer.Name(utf8, isTaken);
            ASSERT_EQ(name, expected) << utf8 << " in round " << round;
            EXPECT_TRUE(taken.insert(MemberLookupKey(name)).second) << name;
        }
    }
}
