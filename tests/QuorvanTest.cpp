// Tests of the utility unit Quorvan.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "classlib/Forms.h"
#include "classlib/MessageBoxes.h"
#include "platform/Platform.h"
#include "quorvan/Quorvan.h"
#include "quorvan/internal/ShellExec.h"

namespace fs = std::filesystem;

namespace {

// The shell error texts as cp932 bytes, written out independently of the unit's table.
struct ShellTextCase {
    // The integer the fake shell hands back as its result; each entry pairs it with the exact byte
    // text the message box must then show.
    std::intptr_t code;
    const char* text;
};
// 不明なエラー
constexpr const char* UnknownText = "\x95\x73\x96\xBE\x82\xC8\x83\x47\x83\x89\x81\x5B";
// エラー
constexpr const char* ErrorCaption = "\x83\x47\x83\x89\x81\x5B";
// Entry 1 is code 2, and the real-shell test for a missing file takes its expected text from it.
// Code 0 has a text of its own, while codes 1, 5, 32 and -1 all expect the shared unknown-error
// text.
const ShellTextCase ShellTexts[] = {
    // システムに､ メモリまたはリソースが足りません。
    {0,
     "\x83\x56\x83\x58\x83\x65\x83\x80\x82\xC9\xA4\x20\x83\x81\x83\x82\x83\x8A\x82\xDC\x82\xBD\x82\xCD\x83\x8A"
     "\x83\x5C\x81\x5B\x83\x58\x82\xAA\x91\xAB\x82\xE8\x82\xDC\x82\xB9\x82\xF1\x81\x42"},
    // 指定されたファイルが見つかりませんでした。
    {2,
     "\x8E\x77\x92\xE8\x82\xB3\x82\xEA\x82\xBD\x83\x74\x83\x40\x83\x43\x83\x8B\x82\xAA\x8C\xA9\x82\xC2\x82\xA9"
     "\x82\xE8\x82\xDC\x82\xB9\x82\xF1\x82\xC5\x82\xB5\x82\xBD\x81\x42"},
    // 指定されたパスが見つかりませんでした。
    {3,
     "\x8E\x77\x92\xE8\x82\xB3\x82\xEA\x82\xBD\x83\x70\x83\x58\x82\xAA\x8C\xA9\x82\xC2\x82\xA9\x82\xE8\x82\xDC"
     "\x82\xB9\x82\xF1\x82\xC5\x82\xB5\x82\xBD\x81\x42"},
    // .EXEファイルが無効です (Win32 .EXEではないか､ .EXEイメージ内のエラーです)。
    {11,
     "\x2E\x45\x58\x45\x83\x74\x83\x40\x83\x43\x83\x8B\x82\xAA\x96\xB3\x8C\xF8\x82\xC5\x82\xB7\x20\x28\x57\x69"
     "\x6E\x33\x32\x20\x2E\x45\x58\x45\x82\xC5\x82\xCD\x82\xC8\x82\xA2\x82\xA9\xA4\x20\x2E\x45\x58\x45\x83\x43"
     "\x83\x81\x81\x5B\x83\x57\x93\xE0\x82\xCC\x83\x47\x83\x89\x81\x5B\x82\xC5\x82\xB7\x29\x81\x42"},
    // 共有違反が発生しました。
    {26, "\x8B\xA4\x97\x4C\x88\xE1\x94\xBD\x82\xAA\x94\xAD\x90\xB6\x82\xB5\x82\xDC\x82\xB5\x82\xBD\x81\x42"},
    // ファイル名の関連付けが不完全､ または無効です。
    {27,
     "\x83\x74\x83\x40\x83\x43\x83\x8B\x96\xBC\x82\xCC\x8A\xD6\x98\x41\x95\x74\x82\xAF\x82\xAA\x95\x73\x8A\xAE"
     "\x91\x53\xA4\x20\x82\xDC\x82\xBD\x82\xCD\x96\xB3\x8C\xF8\x82\xC5\x82\xB7\x81\x42"},
    // 要求タイム アウトのためにDDEトランザクションを完了できませんでした。
    {28,
     "\x97\x76\x8B\x81\x83\x5E\x83\x43\x83\x80\x20\x83\x41\x83\x45\x83\x67\x82\xCC\x82\xBD\x82\xDF\x82\xC9\x44"
     "\x44\x45\x83\x67\x83\x89\x83\x93\x83\x55\x83\x4E\x83\x56\x83\x87\x83\x93\x82\xF0\x8A\xAE\x97\xB9\x82\xC5"
     "\x82\xAB\x82\xDC\x82\xB9\x82\xF1\x82\xC5\x82\xB5\x82\xBD\x81\x42"},
    // DDEトランザクションが失敗しました。
    {29,
     "\x44\x44\x45\x83\x67\x83\x89\x83\x93\x83\x55\x83\x4E\x83\x56\x83\x87\x83\x93\x82\xAA\x8E\xB8\x94\x73\x82"
     "\xB5\x82\xDC\x82\xB5\x82\xBD\x81\x42"},
    // ほかのDDEトランザクションが処理されているために､ DDEトランザクションを完了できませんでした。
    {30,
     "\x82\xD9\x82\xA9\x82\xCC\x44\x44\x45\x83\x67\x83\x89\x83\x93\x83\x55\x83\x4E\x83\x56\x83\x87\x83\x93\x82"
     "\xAA\x8F\x88\x97\x9D\x82\xB3\x82\xEA\x82\xC4\x82\xA2\x82\xE9\x82\xBD\x82\xDF\x82\xC9\xA4\x20\x44\x44\x45"
     "\x83\x67\x83\x89\x83\x93\x83\x55\x83\x4E\x83\x56\x83\x87\x83\x93\x82\xF0\x8A\xAE\x97\xB9\x82\xC5\x82\xAB"
     "\x82\xDC\x82\xB9\x82\xF1\x82\xC5\x82\xB5\x82\xBD\x81\x42"},
    // 指定されたファイル名拡張子には､ アプリケーションが関連付けられていません。
    {31,
     "\x8E\x77\x92\xE8\x82\xB3\x82\xEA\x82\xBD\x83\x74\x83\x40\x83\x43\x83\x8B\x96\xBC\x8A\x67\x92\xA3\x8E\x71"
     "\x82\xC9\x82\xCD\xA4\x20\x83\x41\x83\x76\x83\x8A\x83\x50\x81\x5B\x83\x56\x83\x87\x83\x93\x82\xAA\x8A\xD6"
     "\x98\x41\x95\x74\x82\xAF\x82\xE7\x82\xEA\x82\xC4\x82\xA2\x82\xDC\x82\xB9\x82\xF1\x81\x42"},
    // Failure codes without a text of their own.
    {1, UnknownText},
    {5, UnknownText},  // SE_ERR_ACCESSDENIED
    {32, UnknownText},  // SE_ERR_DLLNOTFOUND
    {-1, UnknownText},  // a negative result is a failure too
};

// Routes the application's message boxes to a script for one test.
using ScopedScriptedBoxes = TMessageBoxCapture;

// Stands in for the shell: records each call and answers a set result.
struct FakeShell {
    // One record per shell call. Null strings are stored as "<null>", so a test can tell a null
    // argument from an empty one.
    struct Call {
        void* owner;
        bool operationIsNull;
        std::string file, parameters, directory;
        int show;
    };
    // Static, because the shell hook is a plain function pointer that captures nothing. The
    // default 42 lies above 32, which the success test treats as a success, so by default a call
    // shows no box.
    static inline std::intptr_t result = 42;
    static inline std::vector<Call> calls;

    // Has the signature of TShellExecute, so SetShellExecute can install it in place of the real
    // shell; it only records the arguments and never opens anything.
    static plat::HINSTANCE Execute(plat::HWND owner, const char* operation, const char* file, const char* parameters,
                                   const char* directory, int show) {
        calls.push_back({owner, operation == nullptr, file ? file : "<null>", parameters ? parameters : "<null>",
                         directory ? directory : "<null>", show});
        // The shell reports its status inside the returned handle value, so the chosen integer is
        // cast into a handle unchanged.
        return reinterpret_cast<plat::HINSTANCE>(result);
    }
};

class ShellExecTest : public ::testing::Test {
protected:
    // Clears the call log and resets the result, so no test sees the state left by an earlier one.
    void SetUp() override {
        FakeShell::calls.clear();
        FakeShell::result = 42;
        // Keeps the previous hook so TearDown can put it back.
        FPreviousShell = quorvan::internal::SetShellExecute(&FakeShell::Execute);
        FPreviousHandle = Application->Handle();
        // Points the application handle at the address of FOwnerToken, so a test can check that
        // this exact value reached the shell as the owner.
        Application->SetHandle(&FOwnerToken);
    }
    // Undoes SetUp in reverse order: first the application handle, then the shell hook.
    void TearDown() override {
        Application->SetHandle(FPreviousHandle);
        quorvan::internal::SetShellExecute(FPreviousShell);
    }
    // A member, so it is built before SetUp and destroyed after TearDown, and it captures every
    // box raised during the test.
    ScopedScriptedBoxes FBoxes;
    // Only its address matters, as a unique owner handle; its value is never read.
    int FOwnerToken = 0;

private:
    quorvan::internal::TShellExecute FPreviousShell = nullptr;
    void* FPreviousHandle = nullptr;
};

// A scratch directory of its own, removed afterwards.
class ScratchDir {
public:
    // The path is made absolute once, so later changes of the current directory do not move it.
    // Any leftovers from an earlier run are removed before the directory is created.
    explicit ScratchDir(const char* name) : FPath(fs::absolute(fs::path(name))) {
        fs::remove_all(FPath);
        fs::create_directories(FPath);
    }
    // Uses the error_code overload, so a failed removal cannot throw out of the destructor.
    ~ScratchDir() {
        std::error_code ignored;
        fs::remove_all(FPath, ignored);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const fs::path& Path() const { return FPath; }
    // Always returns the full path. With create set it writes the single byte "x", so the file
    // exists and is not empty; without it, it only builds the name.
    std::string File(const std::string& name, bool create) const {
        const fs::path file = FPath / name;
        if (create) std::ofstream(file) << "x";
        return file.string();
    }

private:
    fs::path FPath;
};

}  // namespace

// ---------------------------------------------------------------- FileIsExist

TEST(FileIsExistTest, FilesDirectoriesAndMissingPaths) {
    // The cases expect false for a directory, a missing file, a file in a missing directory and an
    // empty path; only an existing regular file yields true.
    const ScratchDir dir("quorvan-exist");
    const struct {
        const char* what;
        std::string path;
        bool expected;
    } cases[] = {
        {"existing file", dir.File("present.txt", true), true},
        {"directory", dir.Path().string(), false},
        {"missing file", dir.File("absent.txt", false), false},
        {"file in a missing directory", (dir.Path() / "nowhere" / "a.txt").string(), false},
        {"empty path", "", false},
    };
    for (const auto& c : cases) EXPECT_EQ(FileIsExist(c.path.c_str()), c.expected) << c.what << ": " << c.path;
    // The cast picks the char* overload for the null pointer.
    EXPECT_FALSE(FileIsExist(static_cast<char*>(nullptr)));
}

TEST(FileIsExistTest, PathsOf128CharactersOrMoreAreRefused) {
    const ScratchDir dir("quorvan-long");
    // Appending "" adds the trailing separator, so base counts every byte before the file name.
    const std::size_t base = (dir.Path() / "").string().size();
    // Keeps the shortest case, 110 bytes, above base. With a base of 40, for example, the 110-byte
    // case gets a 70-byte name of 'n' characters.
    ASSERT_LT(base, 100u) << "scratch directory path too long for this test";
    const struct {
        std::size_t length;
        bool expected;
    } cases[] = {{110, true}, {127, true}, {128, false}, {130, false}};
    for (const auto& c : cases) {
        const std::string path = dir.File(std::string(c.length - base, 'n'), true);
        // Confirms the length and that the file really exists, so a false result can come only
        // from the length limit.
        ASSERT_EQ(path.size(), c.length);
        ASSERT_TRUE(fs::exists(path));
        EXPECT_EQ(FileIsExist(path.c_str()), c.expected) << "length " << c.length;
    }
}

TEST(FileIsExistTest, RestoresTheErrorMode) {
    const ScratchDir dir("quorvan-mode");
    // SetErrorMode returns the mode that was in force before the call. Setting 0 here gives a
    // known starting mode.
    const plat::UINT original = plat::SetErrorMode(0);
    for (const std::string& path : {dir.File("present.txt", true), dir.File("absent.txt", false)}) {
        FileIsExist(path.c_str());
        // Calling SetErrorMode(0) again returns the mode FileIsExist left behind, which must still
        // be 0. This is checked for a present file and for a missing one.
        EXPECT_EQ(plat::SetErrorMode(0), 0u) << path;
    }
    // Restores the process's original mode.
    plat::SetErrorMode(original);
}

// ------------------------------------------------------ working directory

TEST(VoFileExecWorkingDirectoryTest, DirectoryPartJudgedByWholeCharacters) {
    // The directory is the text before the last real separator. A separator that follows a drive
    // colon or a leading pair of backslashes is kept, as in "X:\\" and "\\\\". A 0x5C that is the
    // trail byte of a double-byte character is no separator: in "X:\x83\x5C" the only backslash is
    // a trail byte, so the result is "X:".
    const struct {
        const char* path;
        const char* expected;
    } cases[] = {
        {"X:\\dir\\a.txt", "X:\\dir"},
        {"X:\\dir\\sub\\a.txt", "X:\\dir\\sub"},
        {"X:\\a.txt", "X:\\"},
        {"X:a.txt", "X:"},
        {"a.txt", ""},
        {"X:\\dir\\", "X:\\dir"},
        {"\\a.txt", ""},
        {"\\\\a", "\\\\"},
        {"\\\\server\\share\\a.txt", "\\\\server\\share"},
        // ソ is 83 5C: its trail byte is no separator.
        {"X:\\\x83\x5C\\a.txt", "X:\\\x83\x5C"},
        {"X:\x83\x5C\\a.txt", "X:\x83\x5C"},
        {"X:\x83\x5C", "X:"},
        {"\x83\x5C"
         "a.txt",
         ""},
        {"X:\\\xE0\x5C\\a", "X:\\\xE0\x5C"},  // 0xE0 and 0xFC lead as well
        {"X:\xFC\x5C", "X:"},
        {"X:\xA4\\a", "X:\xA4"},  // half-width katakana are single bytes
        {"X:\\dir\\\x83", "X:\\dir"},  // a lone lead byte at the end
    };
    // Compares through str(), so embedded lead bytes are checked byte for byte.
    for (const auto& c : cases)
        EXPECT_EQ(quorvan::internal::WorkingDirectoryOf(c.path).str(), std::string(c.expected)) << c.path;
}

// ------------------------------------------------------------- VoFileExec

TEST_F(ShellExecTest, PassesPathDirectoryAndOwnerToTheShell) {
    // The path contains a double-byte character whose trail byte is 0x5C, so the directory test
    // also covers whole-character splitting here.
    VoFileExec("C:\\docs\\\x83\x5C\\read.txt");
    ASSERT_EQ(FakeShell::calls.size(), 1u);
    const FakeShell::Call& call = FakeShell::calls[0];
    // The owner must be exactly the application handle set in SetUp.
    EXPECT_EQ(call.owner, &FOwnerToken);
    EXPECT_TRUE(call.operationIsNull);
    EXPECT_EQ(call.file, "C:\\docs\\\x83\x5C\\read.txt");
    // An empty string rather than null is expected for the parameters.
    EXPECT_EQ(call.parameters, "");
    // The working directory is the path's directory part, with its trail-byte backslash kept.
    EXPECT_EQ(call.directory, "C:\\docs\\\x83\x5C");
    EXPECT_EQ(call.show, plat::SW_SHOWNORMAL);
    EXPECT_TRUE(FBoxes.Boxes().empty());
}

TEST_F(ShellExecTest, EmptyPathDoesNothing) {
    // A failure code is set, so a call that slipped through would also raise a box; both the call
    // log and the box list must stay empty.
    FakeShell::result = 2;
    VoFileExec("");
    EXPECT_TRUE(FakeShell::calls.empty());
    EXPECT_TRUE(FBoxes.Boxes().empty());
}

TEST_F(ShellExecTest, EachFailureCodeShowsItsText) {
    // Runs every table entry through one fixture; counting the boxes beforehand makes each call
    // add exactly one.
    for (const ShellTextCase& c : ShellTexts) {
        FakeShell::result = c.code;
        const std::size_t before = FBoxes.Boxes().size();
        VoFileExec("a.txt");
        ASSERT_EQ(FBoxes.Boxes().size(), before + 1) << "code " << c.code;
        const TScriptedMessageBoxes::Box& box = FBoxes.Boxes().back();
        EXPECT_EQ(box.Text.str(), std::string(c.text)) << "code " << c.code;
        EXPECT_EQ(box.Caption.str(), std::string(ErrorCaption)) << "code " << c.code;
        // Every code, including the unknown ones, uses the same caption and the flags value 0x10.
        EXPECT_EQ(box.Flags, 0x10) << "code " << c.code;
    }
}

TEST_F(ShellExecTest, SuccessShowsNothing) {
    // Results above 32 count as success under the shell's own convention; 0x7FFF checks a large
    // value as well.
    for (const std::intptr_t code : {33, 42, 0x7FFF}) {
        FakeShell::result = code;
        VoFileExec("a.txt");
    }
    EXPECT_EQ(FakeShell::calls.size(), 3u);
    EXPECT_TRUE(FBoxes.Boxes().empty());
}

// Uses no fixture, so no fake is installed and the real shell runs against a file that does not
// exist.
TEST(VoFileExecTest, RealShellOnMissingFileShowsFileNotFound) {
    const ScratchDir dir("quorvan-shell");
    const ScopedScriptedBoxes boxes;
    VoFileExec(dir.File("missing-document.txt", false).c_str());
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    // The real shell's result for a missing file must map to code 2's text.
    EXPECT_EQ(boxes.Boxes()[0].Text.str(), std::string(ShellTexts[1].text));
    EXPECT_EQ(boxes.Boxes()[0].Caption.str(), std::string(ErrorCaption));
    EXPECT_EQ(boxes.Boxes()[0].Flags, 0x10);
}

// ----------------------------------------------------------- memory status

TEST(MemoryStatusTest, AvailableNeverExceedsTotal) {
    // Checks only plausibility, since the figures depend on the machine: totals above zero and
    // free amounts no larger than their totals.
    EXPECT_GT(TotalPhysicalMemory(), 0u);
    EXPECT_LE(AvailPhysicalMemory(), TotalPhysicalMemory());
    EXPECT_GT(TotalVirtualMemory(), 0u);
    EXPECT_LE(AvailVirtualMemory(), TotalVirtualMemory());
}

// --------------------------------------------------------------- hstrncpy

TEST(HstrncpyTest, StopBytesAndDoubleByteCharacters) {
    // n is the byte limit. A carriage return always stops the copy and a comma stops it only when
    // stopAtComma is set. A double-byte character is copied whole or not at all: for "a\x83\x41"
    // with n 2, 'a' fits but the pair needs two more bytes, so the result is "a".
    const struct {
        const char* src;
        unsigned int n;
        bool stopAtComma;
        const char* expected;
    } cases[] = {
        {"abc", 0, true, ""},
        {"ab,cd", 10, true, "ab"},
        {"ab,cd", 10, false, "ab,cd"},
        {"ab\rcd", 10, true, "ab"},
        {"ab\rcd", 10, false, "ab"},
        {"ab\ncd", 10, true, "ab\ncd"},  // a line feed is no stop byte
        {"abcdef", 4, false, "abcd"},
        {"abcd", 4, false, "abcd"},
        {"a\x83\x41", 2, false, "a"},  // the character needs two more bytes
        {"a\x83\x41", 3, false, "a\x83\x41"},
        {"\x83,x", 10, true, "\x83,x"},  // a second byte is never tested
        {"\x83\rx", 10, true, "\x83\rx"},
        {"ab\x83", 10, false, "ab"},  // a lone lead byte before the terminator is dropped
        // The copy's own lead bytes: 0x80-0x9F and 0xE0-0xEF.
        {"\x80\x41", 1, false, ""},
        {"\x9F\x41", 2, false, "\x9F\x41"},
        {"\xE0\x41", 1, false, ""},
        {"\xEF\x40", 1, false, ""},
        {"\xF0\x41", 1, false, "\xF0"},
        {"\xFC\x40", 1, false, "\xFC"},
        {"\xA4,", 10, true, "\xA4"},
    };
    // Bytes past the terminator keep this value unless hstrncpy writes beyond n plus one.
    constexpr char UntouchedByte = '\x7F';
    for (const auto& c : cases) {
        // An exactly sized source lets the sanitizer catch any read past it.
        const std::size_t srcSize = std::strlen(c.src) + 1;
        const auto src = std::make_unique<char[]>(srcSize);
        std::memcpy(src.get(), c.src, srcSize);
        // n plus the terminator plus four guard bytes, all preset, so a stray write shows up in
        // the loop below.
        std::vector<char> dest(c.n + 1 + 4, UntouchedByte);
        // hstrncpy must return its destination pointer.
        EXPECT_EQ(hstrncpy(dest.data(), src.get(), c.n, c.stopAtComma), dest.data());
        EXPECT_EQ(std::string(dest.data()), std::string(c.expected)) << c.src << " n=" << c.n;
        for (std::size_t i = c.n + 1; i < dest.size(); ++i) EXPECT_EQ(dest[i], UntouchedByte) << c.src;
    }
}

// -------------------------------------------------------------- Ansiprintf

TEST(AnsiprintfTest, FormatsLikePrintf) {
    EXPECT_EQ(Ansiprintf("%d-%s-%03X-%c", 42, "ab", 255, 'z').str(), "42-ab-0FF-z");
    // Passes a writable char array as the format instead of a string literal.
    char format[] = "%5.2f|%-3d|";
    EXPECT_EQ(Ansiprintf(format, 3.14159, 7).str(), " 3.14|7  |");
    // A null format yields an empty string.
    EXPECT_EQ(Ansiprintf(static_cast<const char*>(nullptr)).str(), "");
}

TEST(AnsiprintfTest, LongOutputIsCutAt1023Bytes) {
    for (const std::size_t length : {std::size_t{1022}, std::size_t{1023}, std::size_t{1024}, std::size_t{5000}}) {
        const std::string text(length, 'q');
        const AnsiString result = Ansiprintf("%s", text.c_str());
        // Every length of 1023 or more gives the same first 1023 bytes; 1022 comes out whole.
        EXPECT_EQ(result.str(), text.substr(0, 1023)) << "length " << length;
    }
    // Cut in the middle of a conversion, too.
    const std::string padding(1020, '-');
    // 1020 dashes leave room for three more bytes, so only "123" of 123456 survives.
    EXPECT_EQ(Ansiprintf("%s%d", padding.c_str(), 123456).str(), padding + "123");
}

// ---------------------------------------------------------- SeparateString

TEST(SeparateStringTest, OneLinePerEntry) {
    // Each of count entries receives the text up to the next line feed. Entries past the end of
    // the text become empty, text past the last entry is dropped, and a carriage return stays in
    // the line. For example, "a\nb\nc" with two entries gives "a" and "b", and "" with two gives
    // two empty strings.
    const struct {
        const char* text;
        std::vector<std::string> expected;
    } cases[] = {
        {"a\nb", {"a", "b", ""}},
        {"\n\nb", {"", "", "b"}},
        {"a\r\nb", {"a\r"}},
        {"a\nb\nc", {"a", "b"}},
        {"a\n", {"a", ""}},
        {"", {"", ""}},
        {"\x83\x5C\n\x83\x41\n", {"\x83\x5C", "\x83\x41", ""}},
    };
    for (const auto& c : cases) {
        const int count = static_cast<int>(c.expected.size());
        // One extra entry set to "old" shows whether anything was written past count.
        std::vector<AnsiString> lines(c.expected.size() + 1, AnsiString("old"));
        SeparateString(c.text, lines.data(), count);
        for (int i = 0; i < count; ++i) EXPECT_EQ(lines[i].str(), c.expected[i]) << c.text << " entry " << i;
        EXPECT_EQ(lines[count].str(), "old") << "wrote beyond the count: " << c.text;
    }
}

TEST(SeparateStringTest, NoEntriesWritesNothing) {
    // A zero or negative count must leave the entry untouched.
    for (const int count : {0, -1}) {
        AnsiString line("old");
        SeparateString("a\nb", &line, count);
        EXPECT_EQ(line.str(), "old");
    }
    // With a null array the test only needs the call to return.
    SeparateString("a\nb", nullptr, 3);
}

TEST(SeparateStringTest, ArrayMayHoldTheText) {
    // The first entry is both the source text and the first entry overwritten; the expected
    // results show the whole text is still split.
    AnsiString lines[2] = {"first\nsecond", "old"};
    SeparateString(lines[0], lines, 2);
    EXPECT_EQ(lines[0].str(), "first");
    EXPECT_EQ(lines[1].str(), "second");
}

// ---------------------------------------------------------------- HexToInt

TEST(HexToIntTest, EightDigitPlaces) {
    // A byte that is not a hex digit still takes a place as the value 0, and only the first eight
    // places count. For example, "1G" reads as 0x10 = 16, "0x1F" as 0x001F = 31, "-1" as 0x01 = 1,
    // and "123456789" keeps 0x12345678. "FFFFFFFF" fills all 32 bits and so gives -1.
    const struct {
        const char* text;
        int expected;
    } cases[] = {
        {"ff", 255},
        {"FFFFFFFF", -1},
        {"FFFFFFFFFF", -1},
        {"1G", 16},
        {"0x1F", 31},
        {"", 0},
        {"aBcD", 0xABCD},
        {"12345678", 0x12345678},
        {"123456789", 0x12345678},
        {"7fffffff", INT_MAX},
        {"80000000", INT_MIN},
        {" 1", 1},
        {"-1", 1},
        {"\x83\x41", 10},  // a byte-wise reading: the trail byte "A" counts
        {"\x83\x61", 0},  // a trail byte "a" is not upper-cased
    };
    for (const auto& c : cases) EXPECT_EQ(HexToInt(c.text), c.expected) << c.text;
}

// ---------------------------------------------------------------- TCounter

TEST(TCounterTest, ConstructorsAndSettersKeepTheBounds) {
    struct Values {
        int max, step, count;
    };
    // Reads all three values through the getters, so every case is checked the same way.
    const auto valuesOf = [](const TCounter& c) { return Values{c.GetMaxVal(), c.GetAddVal(), c.GetCount()}; };
    // The maximum is raised to at least 1, and the step is clamped to the range from 0 to the
    // maximum; the default is maximum 9999 and step 1. SetCount clamps only from above, to the
    // maximum itself. SetMaxVal lowers a larger count to the maximum minus one (9 becomes 3 under
    // maximum 4), clamps the step again and keeps a negative count.
    const struct {
        const char* what;
        TCounter counter;
        Values expected;
    } cases[] = {
        {"default", TCounter(), {9999, 1, 0}},
        {"maximum 0", TCounter(0), {1, 1, 0}},
        {"maximum -5", TCounter(-5), {1, 1, 0}},
        {"maximum 5 step 9", TCounter(5, 9), {5, 5, 0}},
        {"step -1", TCounter(10, -1), {10, 0, 0}},
        {"maximum 0 step 3", TCounter(0, 3), {1, 1, 0}},
        {"SetMaxVal 0",
         [] {
             TCounter c(10, 3);
             c.SetCount(7);
             c.SetMaxVal(0);
             return c;
         }(),
         {1, 1, 0}},
        {"SetMaxVal 4",
         [] {
             TCounter c(10, 6);
             c.SetCount(9);
             c.SetMaxVal(4);
             return c;
         }(),
         {4, 4, 3}},
        {"SetMaxVal keeps a negative count",
         [] {
             TCounter c(10);
             c.SetCount(-3);
             c.SetMaxVal(5);
             return c;
         }(),
         {5, 1, -3}},
        {"SetAddVal above",
         [] {
             TCounter c(10);
             c.SetAddVal(11);
             return c;
         }(),
         {10, 10, 0}},
        {"SetAddVal negative",
         [] {
             TCounter c(10);
             c.SetAddVal(-2);
             return c;
         }(),
         {10, 0, 0}},
        {"SetCount the maximum",
         [] {
             TCounter c(10);
             c.SetCount(10);
             return c;
         }(),
         {10, 1, 10}},
        {"SetCount above",
         [] {
             TCounter c(10);
             c.SetCount(11);
             return c;
         }(),
         {10, 1, 10}},
        {"SetCount negative",
         [] {
             TCounter c(10);
             c.SetCount(-7);
             return c;
         }(),
         {10, 1, -7}},
        {"copy",
         [] {
             // Copy construction and assignment must carry over all three values, count included.
             TCounter c(10, 3);
             c.SetCount(4);
             TCounter d(c);
             return d;
         }(),
         {10, 3, 4}},
        {"assignment",
         [] {
             TCounter c(10, 3);
             c.SetCount(4);
             TCounter d;
             d = c;
             return d;
         }(),
         {10, 3, 4}},
    };
    for (const auto& c : cases) {
        const Values got = valuesOf(c.counter);
        EXPECT_EQ(got.max, c.expected.max) << c.what;
        EXPECT_EQ(got.step, c.expected.step) << c.what;
        EXPECT_EQ(got.count, c.expected.count) << c.what;
    }
}

TEST(TCounterTest, WrapUpAndClampDown) {
    enum class Op { Add, Sub, Inc, Dec };
    // Incrementing or adding wraps once the sum reaches the maximum, taking the maximum off a
    // single time: 9 + 3 under 10 gives 2, and 0 + 25 gives 15. Decrementing or subtracting below
    // zero clamps to 0 and also reports true. A negative result from adding a negative number is
    // kept without a wrap.
    const struct {
        int max, step, count;
        Op op;
        int arg;
        bool wrapped;
        int countAfter;
    } cases[] = {
        {10, 3, 0, Op::Inc, 0, false, 3},
        {10, 3, 6, Op::Inc, 0, false, 9},
        {10, 3, 9, Op::Inc, 0, true, 2},
        {10, 1, 10, Op::Inc, 0, true, 1},  // from the maximum itself
        {10, 1, 0, Op::Add, 25, true, 15},  // the maximum is taken off once only
        {10, 1, 0, Op::Add, 10, true, 0},
        {10, 1, 2, Op::Add, -4, false, -2},
        {10, 1, 0, Op::Add, 0, false, 0},
        {10, 1, 2, Op::Sub, 5, true, 0},
        {10, 1, 5, Op::Sub, 5, false, 0},
        {10, 1, 5, Op::Sub, -3, false, 8},
        {10, 3, 0, Op::Dec, 0, true, 0},
        {10, 3, 7, Op::Dec, 0, false, 4},
        {10, 0, 7, Op::Inc, 0, false, 7},
        // Sums beyond 32 bits are exact where they fit, clamped where they do not.
        {INT_MAX, 5, INT_MAX - 1, Op::Inc, 0, true, 4},
        {10, 1, -10, Op::Sub, INT_MAX, true, 0},
        {10, 1, -10, Op::Add, INT_MIN, false, INT_MIN},
    };
    for (const auto& c : cases) {
        TCounter counter(c.max, c.step);
        counter.SetCount(c.count);
        bool wrapped = false;
        switch (c.op) {
            case Op::Add: wrapped = counter.AddVal(c.arg); break;
            case Op::Sub: wrapped = counter.SubVal(c.arg); break;
            case Op::Inc: wrapped = counter.IncVal(); break;
            case Op::Dec: wrapped = counter.DecVal(); break;
        }
        EXPECT_EQ(wrapped, c.wrapped) << "max " << c.max << " count " << c.count << " op " << int(c.op);
        EXPECT_EQ(counter.GetCount(), c.countAfter) << "max " << c.max << " count " << c.count << " op " << int(c.op);
        // IsZero must agree with the count after every operation.
        EXPECT_EQ(counter.IsZero(), c.countAfter == 0);
    }
}

// With maximum 9999 and step 1, 9998 increments reach 9998 without a wrap; the 9999th reaches the
// maximum and wraps to exactly 0.
TEST(TCounterTest, DefaultCounterWrapsOnThe9999thStep) {
    TCounter counter;
    for (int i = 1; i <= 9998; ++i) ASSERT_FALSE(counter.IncVal()) << "step " << i;
    EXPECT_TRUE(counter.IncVal());
    EXPECT_TRUE(counter.IsZero());
}

// ----------------------------------------------------------------- TRandom

TEST(TRandomTest, PublishedSequences) {
    // Each new generator starts from the same state, so all three fixed sequences are
    // reproducible; a change to the generator's state or arithmetic alters them.
    TRandom raw;
    for (const int expected : {41491, 65347, 55669, 55480, 45613, 35557, 15634, 41512, 65381, 55724})
        EXPECT_EQ(raw.Rnd(), expected);
    TRandom uniform;
    for (const int expected : {3, 3, 5, 8, 5}) EXPECT_EQ(uniform.Random(10), expected);
    TRandom normal;
    for (const int expected : {66, 39, 25, 60, -4}) EXPECT_EQ(normal.NormalDistribution(100), expected);
}

// Each case uses a new generator. A raw value read afterwards shows how many values the call drew:
// reading FirstValue means none, SecondValue means one, FourthValue means three.
TEST(TRandomTest, WhichCallsDraw) {
    constexpr int FirstValue = 41491, SecondValue = 65347, FourthValue = 55480;
    const struct {
        const char* what;
        int (*call)(TRandom&);
        int result;
        int nextRnd;  // the raw value that follows: shows how many were drawn
    } cases[] = {
        {"Random(1)", [](TRandom& r) { return r.Random(1); }, 0, SecondValue},
        {"Random(0)", [](TRandom& r) { return r.Random(0); }, -1, FirstValue},
        {"Random(-5)", [](TRandom& r) { return r.Random(-5); }, -1, FirstValue},
        {"Random(65536)", [](TRandom& r) { return r.Random(65536); }, FirstValue, SecondValue},
        {"Random(100000)", [](TRandom& r) { return r.Random(100000); }, FirstValue, SecondValue},
        {"Random(INT_MAX)", [](TRandom& r) { return r.Random(INT_MAX); }, FirstValue, SecondValue},
        {"NormalDistribution(0)", [](TRandom& r) { return r.NormalDistribution(0); }, 0, FirstValue},
        {"NormalDistribution(4097)", [](TRandom& r) { return r.NormalDistribution(4097); }, 0, FirstValue},
        {"NormalDistribution(-3)", [](TRandom& r) { return r.NormalDistribution(-3); }, 0, FirstValue},
        // (41491 + 65347 + 55669) * 8193 / 196606 - 4096
        {"NormalDistribution(4096)", [](TRandom& r) { return r.NormalDistribution(4096); }, 2676, FourthValue},
    };
    for (const auto& c : cases) {
        TRandom generator;
        EXPECT_EQ(c.call(generator), c.result) << c.what;
        EXPECT_EQ(generator.Rnd(), c.nextRnd) << c.what;
    }
}

// A single generator is shared across all n, so the bounds are checked over 3500 draws of each
// kind at varied points in the sequence.
TEST(TRandomTest, DrawsStayInRange) {
    TRandom generator;
    for (const int n : {1, 2, 3, 7, 10, 100, 4096}) {
        for (int i = 0; i < 500; ++i) {
            const int uniform = generator.Random(n);
            ASSERT_GE(uniform, 0) << n;
            ASSERT_LT(uniform, n) << n;
            const int normal = generator.NormalDistribution(n);
            ASSERT_GE(normal, -n) << n;
            ASSERT_LE(normal, n) << n;
        }
    }
}

TEST(TRandomTest, CopiesContinueTheSequence) {
    TRandom original;
    for (int i = 0; i < 40; ++i) original.Rnd();  // past one turn of the state
    // The copy and the assigned generator are taken after 40 draws and must produce the same next
    // 50 values as the original.
    TRandom copy(original);
    TRandom assigned;
    assigned = original;
    for (int i = 0; i < 50; ++i) {
        const std::uint16_t expected = original.Rnd();
        EXPECT_EQ(copy.Rnd(), expected) << i;
        EXPECT_EQ(assigned.Rnd(), expected) << i;
    }
}
