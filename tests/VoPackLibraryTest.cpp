// The pack unit as a program outside the project meets it: a pack file that
// cannot be opened and the system's reason, the names helper against what
// the pack really stores, the time helper at the epochs and the extremes,
// and message boxes without a caption.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <memory>
#include <sstream>
#include <string>

#include "classlib/Forms.h"
#include "platform/Platform.h"
#include "tests/support/PackBuilder.h"
#include "tests/support/TestFolder.h"
#include "vopack/Vopack.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::system_clock;

constexpr std::int64_t Seconds1601 = -11'644'473'600;
constexpr std::uint64_t Ticks1970 = 116'444'736'000'000'000;

plat::FILETIME FileTimeOf(std::uint64_t ticks) {
    return {static_cast<plat::DWORD>(ticks & 0xFFFFFFFFu), static_cast<plat::DWORD>(ticks >> 32)};
}
std::uint64_t TicksOf(const plat::FILETIME& t) { return (std::uint64_t{t.dwHighDateTime} << 32) | t.dwLowDateTime; }

// Each test in a folder of its own (AddFile makes temporary files in the current one).
class VoPackLibraryTest : public ::testing::Test {
protected:
    testsupport::TTestFolder FFolder{"VoPackLibraryTest"};
};

// ---- A pack that cannot be opened ---------------------------------------------

TEST_F(VoPackLibraryTest, APackThatCannotBeOpenedSaysSoWithTheSystemsReason) {
    fs::create_directory("folder.pak");
    {
        TVoPack writer(nullptr);
        writer.SetReadOnly(false);
        ASSERT_TRUE(writer.NewPack("held.pak"));
        ASSERT_TRUE(writer.EndPack());
    }
    TVoPack holder(nullptr);  // keeps held.pak open for writing
    holder.SetReadOnly(false);
    ASSERT_TRUE(holder.LoadPack("held.pak"));

    struct Case {
        const char* what;
        const char* name;
        bool create;
        plat::DWORD error;
    };
    const Case cases[] = {
        {"a missing file", "missing.pak", false, plat::ERROR_FILE_NOT_FOUND},
        {"a missing folder", "no/such/folder.pak", false, plat::ERROR_PATH_NOT_FOUND},
        {"a folder", "folder.pak", false, plat::ERROR_ACCESS_DENIED},
        {"a pack another holds for writing", "held.pak", false, plat::ERROR_SHARING_VIOLATION},
        {"created in a missing folder", "no/such/new.pak", true, plat::ERROR_PATH_NOT_FOUND},
        {"created over a pack another holds", "held.pak", true, plat::ERROR_SHARING_VIOLATION},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TVoPack pack(nullptr);
        pack.SetReadOnly(false);
        EXPECT_FALSE(c.create ? pack.NewPack(c.name) : pack.LoadPack(c.name));
        EXPECT_EQ(pack.LastResult(), TVoPackResult::prCannotOpen);
        EXPECT_EQ(pack.LastSystemError(), c.error);
        EXPECT_FALSE(pack.PackOpen());
        EXPECT_EQ(pack.GetFileNum(), 0);
    }
    // The holder's pack was not touched by the refused NewPack.
    EXPECT_EQ(holder.GetFileNum(), 0);
    ASSERT_TRUE(holder.EndPack());
    EXPECT_EQ(fs::file_size("held.pak"), 18u);
}

TEST_F(VoPackLibraryTest, TheSystemErrorBelongsToTheLastResultAlone) {
    TMessageBoxCapture boxes;
    TVoPack pack(nullptr);
    pack.SetReadOnly(false);
    ASSERT_FALSE(pack.LoadPack("missing.pak"));
    ASSERT_EQ(pack.LastSystemError(), plat::ERROR_FILE_NOT_FOUND);
    // A refusal with no system behind it clears it.
    ASSERT_FALSE(pack.DelFile("x"));
    EXPECT_EQ(pack.LastResult(), TVoPackResult::prNoPack);
    EXPECT_EQ(pack.LastSystemError(), 0u);

    // A file that is no pack is LoadMain's refusal, not an open failure.
    packtest::WriteFile("short.pak", {1, 2, 3});
    EXPECT_FALSE(pack.LoadPack("short.pak"));
    EXPECT_EQ(pack.LastResult(), TVoPackResult::prShortHeader);
    EXPECT_EQ(pack.LastSystemError(), 0u);

    // AddFile keeps the reason its source cannot be opened.
    ASSERT_TRUE(pack.NewPack("p.pak"));
    EXPECT_EQ(pack.LastSystemError(), 0u);
    EXPECT_FALSE(pack.AddFile("a.txt", "nonexistent.txt", true));
    EXPECT_EQ(pack.LastResult(), TVoPackResult::prSourceOpen);
    EXPECT_EQ(pack.LastSystemError(), plat::ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(boxes.Boxes().size(), 1u);
    packtest::WriteFile("a.txt", {'a'});
    EXPECT_TRUE(pack.AddFile("a.txt", "a.txt", true));
    EXPECT_EQ(pack.LastSystemError(), 0u);
}

// ---- Names ----------------------------------------------------------------------

TEST_F(VoPackLibraryTest, NameFitsAsStoredExactlyWhenThePackGivesTheNameBack) {
    using vopack::TNameFit;
    struct Case {
        std::string name;
        TNameFit fit;
    };
    const std::string base21(21, 'b');
    // 10 and 11 double-byte characters (20 and 22 bytes) before the dot.
    std::string kanji10, kanji11;
    for (int i = 0; i < 10; ++i) kanji10 += "\x8A\xBF";
    kanji11 = kanji10 + "\x8A\xBF";
    const Case cases[] = {
        {"a.txt", TNameFit::nfFits},
        {"README", TNameFit::nfFits},
        {base21 + ".ext", TNameFit::nfFits},  // 25 bytes, the longest
        {"a.b.c", TNameFit::nfFits},  // the extension is "b.c"
        {kanji10 + "x.dat", TNameFit::nfFits},
        {"README.Debian.gz", TNameFit::nfExtTooLong},  // stored as README.Deb
        {"a.text", TNameFit::nfExtTooLong},
        {base21 + "b", TNameFit::nfBaseTooLong},
        {kanji11, TNameFit::nfBaseTooLong},
        {"a.", TNameFit::nfEmptyExt},
        {".hidden", TNameFit::nfEmptyBase},
        {"", TNameFit::nfEmpty},
        {base21 + "bbbbb", TNameFit::nfTooLong},
        {std::string("a\0b", 3), TNameFit::nfZeroByte},
    };
    TVoPack pack(nullptr);
    pack.SetReadOnly(false);
    ASSERT_TRUE(pack.NewPack("p.pak"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(vopack::StoredNameFit(c.name), c.fit) << vopack::NameFitName(vopack::StoredNameFit(c.name));
        EXPECT_EQ(vopack::NameFitsAsStored(c.name), c.fit == TNameFit::nfFits);
        // What the pack does with the names the helper judges by their bytes.
        if (c.fit == TNameFit::nfTooLong || c.fit == TNameFit::nfEmpty || c.fit == TNameFit::nfZeroByte ||
            c.fit == TNameFit::nfEmptyBase)
            continue;
        TMemoryStream contents;
        ASSERT_TRUE(pack.AddFileStream(c.name.c_str(), &contents, 0, plat::FILETIME{}, false));
        char back[VoMaxNameLength + 1] = {};
        ASSERT_TRUE(pack.GetFileName(pack.GetFileNum() - 1, back));
        EXPECT_EQ(back == c.name, c.fit == TNameFit::nfFits) << back;
        std::unique_ptr<TMemoryStream> found(pack.VoMakeStream(c.name.c_str()));
        EXPECT_EQ(found != nullptr, c.fit == TNameFit::nfFits);
    }
    EXPECT_STREQ(vopack::NameFitName(static_cast<TNameFit>(99)), "?");
}

// ---- Times ------------------------------------------------------------------------

TEST(VoPackTimeTest, UnixTimeAtTheEpochsAndTheExtremes) {
    struct Case {
        const char* what;
        std::uint64_t ticks;
        std::int64_t seconds;
    };
    const Case cases[] = {
        {"1601-01-01, the first FILETIME", 0, Seconds1601},
        {"1970-01-01", Ticks1970, 0},
        {"2024-02-29 12:34:56", Ticks1970 + 1'709'210'096ull * 10'000'000, 1'709'210'096},
        {"the last FILETIME (year 60056)", std::numeric_limits<std::uint64_t>::max(), 1'833'029'933'770},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(vopack::FileTimeToUnixTime(FileTimeOf(c.ticks)), c.seconds);
        const auto back = vopack::UnixTimeToFileTime(c.seconds);
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(TicksOf(*back), c.ticks / 10'000'000 * 10'000'000);  // the whole second
    }
    // Part of a second rounds toward the past, on both sides of 1970.
    EXPECT_EQ(vopack::FileTimeToUnixTime(FileTimeOf(Ticks1970 - 1)), -1);
    EXPECT_EQ(vopack::FileTimeToUnixTime(FileTimeOf(Ticks1970 + 9'999'999)), 0);
    // Seconds no FILETIME holds are refused, not wrapped.
    EXPECT_FALSE(vopack::UnixTimeToFileTime(Seconds1601 - 1).has_value());
    EXPECT_FALSE(vopack::UnixTimeToFileTime(1'833'029'933'771).has_value());
    EXPECT_FALSE(vopack::UnixTimeToFileTime(std::numeric_limits<std::int64_t>::max()).has_value());
    EXPECT_FALSE(vopack::UnixTimeToFileTime(std::numeric_limits<std::int64_t>::min()).has_value());
}

TEST(VoPackTimeTest, TimePointsAtTheEpochsAndTheClocksExtremes) {
    using namespace std::chrono;
    const auto epoch = vopack::FileTimeToTimePoint(FileTimeOf(Ticks1970));
    ASSERT_TRUE(epoch.has_value());
    EXPECT_EQ(*epoch, Clock::time_point{});
    const auto later = vopack::FileTimeToTimePoint(FileTimeOf(Ticks1970 + 1'709'210'096ull * 10'000'000 + 1));
    ASSERT_TRUE(later.has_value());
    EXPECT_EQ(duration_cast<nanoseconds>(later->time_since_epoch()).count(), 1'709'210'096'000'000'100);
    EXPECT_EQ(TicksOf(*vopack::TimePointToFileTime(*later)), Ticks1970 + 1'709'210'096ull * 10'000'000 + 1);
    const auto before = vopack::TimePointToFileTime(Clock::time_point{} - nanoseconds(1));
    ASSERT_TRUE(before.has_value());
    EXPECT_EQ(TicksOf(*before), Ticks1970 - 1);  // toward the past

    // The clock's latest instant has a FILETIME, which comes back rounded to 100 ns.
    const auto latest = vopack::TimePointToFileTime(Clock::time_point::max());
    ASSERT_TRUE(latest.has_value());
    const auto latestBack = vopack::FileTimeToTimePoint(*latest);
    ASSERT_TRUE(latestBack.has_value());
    EXPECT_LE(*latestBack, Clock::time_point::max());
    EXPECT_LT(Clock::time_point::max() - *latestBack, nanoseconds(100));
    // One tick later is beyond the clock; so is the last FILETIME.
    EXPECT_FALSE(vopack::FileTimeToTimePoint(FileTimeOf(TicksOf(*latest) + 1)).has_value());
    EXPECT_FALSE(vopack::FileTimeToTimePoint(FileTimeOf(std::numeric_limits<std::uint64_t>::max())).has_value());

    // 1601 is on the clock only when the clock reaches back that far.
    const auto first = vopack::FileTimeToTimePoint(FileTimeOf(0));
    const bool clockReaches1601 =
        duration_cast<duration<double>>(Clock::time_point::min().time_since_epoch()).count() <= double(Seconds1601);
    EXPECT_EQ(first.has_value(), clockReaches1601);
    if (first) {
        EXPECT_EQ(TicksOf(*vopack::TimePointToFileTime(*first)), 0u);
    }
}

// ---- Message boxes ----------------------------------------------------------------

TEST(ConsoleBoxTest, ABoxWithoutACaptionIsItsTextAlone) {
    std::ostringstream out;
    TConsoleMessageBoxes console(out);
    console.Show(nullptr, "text", "", 0);
    console.Show(nullptr, "text", "caption", 0);
    EXPECT_EQ(out.str(), "text\ncaption: text\n");
}

TEST_F(VoPackLibraryTest, AddFilesBoxOnTheConsoleHasNoLeadingColon) {
    // An untitled application's exception box, as a failed AddFile shows it.
    std::ostringstream out;
    TConsoleMessageBoxes console(out);
    TMessageBoxBackend* previous = Application->SetMessageBoxBackend(&console);
    const AnsiString title = Application->Title();
    Application->SetTitle("");
    TVoPack pack(nullptr);
    pack.SetReadOnly(false);
    ASSERT_TRUE(pack.NewPack("p.pak"));
    EXPECT_FALSE(pack.AddFile("a.txt", "nonexistent.txt", true));
    Application->SetTitle(title);
    Application->SetMessageBoxBackend(previous);
    // "ファイルnonexistent.txtが開けません。"
    EXPECT_EQ(out.str(),
              "\xE3\x83\x95\xE3\x82\xA1\xE3\x82\xA4\xE3\x83\xAB"
              "nonexistent.txt"
              "\xE3\x81\x8C\xE9\x96\x8B\xE3\x81\x91\xE3\x81\xBE\xE3\x81\x9B\xE3\x82\x93\xE3\x80\x82\n");
}

}  // namespace
