// The platform layer's contracts. The same tests run natively against the
// POSIX back end and under Wine against the Win32 one.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/Platform.h"

namespace fs = std::filesystem;
using namespace plat;

namespace {

// A file handle closed at the end of its scope.
class TFile {
public:
    // Takes ownership of a handle. The default of INVALID_HANDLE_VALUE lets a TFile stand for "no
    // handle", which the copy and delete tests use when a case holds nothing open. A failed
    // CreateFileA returns INVALID_HANDLE_VALUE, so Valid() is false after a failed open.
    explicit TFile(HANDLE handle = INVALID_HANDLE_VALUE) : FHandle(handle) {}
    // Copying is deleted so that two objects never close the same handle.
    TFile(const TFile&) = delete;
    TFile& operator=(const TFile&) = delete;
    ~TFile() { Close(); }
    HANDLE Get() const { return FHandle; }
    // Hands the handle to the caller and leaves INVALID_HANDLE_VALUE behind, so neither Close nor
    // the destructor touches it again.
    HANDLE Release() { return std::exchange(FHandle, INVALID_HANDLE_VALUE); }
    bool Valid() const { return FHandle != INVALID_HANDLE_VALUE; }
    // Can be called more than once: the reset after CloseHandle turns later calls and the
    // destructor into no-ops. Tests call it early to end a sharing conflict before they reopen the
    // file or read it through std streams.
    void Close() {
        if (Valid()) CloseHandle(FHandle);
        FHandle = INVALID_HANDLE_VALUE;
    }

private:
    HANDLE FHandle;
};

// Passes no security attributes and no template. It returns the raw CreateFileA result, so callers
// see INVALID_HANDLE_VALUE on failure and read GetLastError straight after.
HANDLE Open(const std::string& path, DWORD access, DWORD share, DWORD creation = OPEN_EXISTING) {
    return CreateFileA(path.c_str(), access, share, nullptr, creation, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Binary mode with truncation writes the string's bytes unchanged, embedded NULs included, and
// replaces anything already at the path.
void WriteText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// Reads the whole file as bytes. A missing file leaves the stream unopened, and the result is then
// an empty string; the marker poll in the ShellExecute test relies on that.
std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Joins the two 32-bit halves into one count of 100 ns ticks. For example, high 1 and low 5 give
// 2^32 + 5.
std::uint64_t Ticks(const FILETIME& time) { return (std::uint64_t{time.dwHighDateTime} << 32) | time.dwLowDateTime; }

// Inverse of Ticks. The low word comes from truncating to 32 bits and the high word from the
// shift; the brace order follows FILETIME's low-then-high layout.
FILETIME FromTicks(std::uint64_t ticks) { return {static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)}; }

// Removes or adds the write bits for owner, group and others together. Passing false restores
// writability so that later cleanup can remove the file.
void MakeReadOnly(const std::string& path, bool readOnly) {
    const fs::perms write = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    fs::permissions(path, write, readOnly ? fs::perm_options::remove : fs::perm_options::add);
}

// Each test gets a fresh directory of its own under the system's temporary
// directory (under Wine, the prefix's).
class PlatformFilesTest : public ::testing::Test {
protected:
    // The steady-clock count alone could repeat between tests that start within one tick. The
    // process-wide counter, atomic in case fixtures are set up on several threads, makes every
    // directory name unique.
    void SetUp() override {
        static std::atomic<unsigned> counter{0};
        const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
        FDir = (fs::temp_directory_path() /
                ("kavrenta-platform-" + std::to_string(stamp) + "-" + std::to_string(counter++)))
                   .string();
        fs::create_directories(FDir);
    }
    // Owner write is added back to every entry first, so a read-only file left by a failed test
    // cannot block removal. The error_code overloads keep cleanup from throwing out of TearDown.
    void TearDown() override {
        std::error_code ignored;
        for (const auto& entry : fs::recursive_directory_iterator(FDir, ignored))
            fs::permissions(entry.path(), fs::perms::owner_write, fs::perm_options::add, ignored);
        fs::remove_all(FDir, ignored);
    }
    // PathOf("") yields FDir with a trailing separator. OpenFileExistTest uses its length as the
    // prefix every file path shares.
    std::string PathOf(const std::string& name) const { return (fs::path(FDir) / name).string(); }

    std::string FDir;
};

// --- directories ------------------------------------------------------------

TEST(PlatformDirectoriesTest, CurrentDirectoryFollowsTheBufferConventions) {
    // The size query with no buffer reports the length plus one for the terminating NUL.
    const std::string expected = fs::current_path().string();
    const DWORD needed = GetCurrentDirectoryA(0, nullptr);
    ASSERT_EQ(needed, expected.size() + 1);

    // The buffer is pre-filled with 'x', so a missing terminator would show up as trailing garbage
    // in the string comparison.
    std::vector<char> buffer(needed, 'x');
    EXPECT_EQ(GetCurrentDirectoryA(needed, buffer.data()), expected.size());
    EXPECT_EQ(std::string(buffer.data()), expected);

    // One byte too small: the call must report the full size needed, NUL included, rather than the
    // length it would copy.
    std::vector<char> tooSmall(needed - 1, 'x');
    EXPECT_EQ(GetCurrentDirectoryA(static_cast<DWORD>(tooSmall.size()), tooSmall.data()), needed);
}

TEST(PlatformDirectoriesTest, SystemDirectoryIsAnExistingDirectory) {
    // Same convention as GetCurrentDirectoryA, with the buffer and the size in the other order.
    // Requiring more than 1 rules out an empty path.
    const UINT needed = GetSystemDirectoryA(nullptr, 0);
    ASSERT_GT(needed, 1u);
    std::vector<char> buffer(needed, 'x');
    ASSERT_EQ(GetSystemDirectoryA(buffer.data(), needed), needed - 1);
    EXPECT_EQ(std::strlen(buffer.data()), needed - 1);
    const DWORD attributes = GetFileAttributesA(buffer.data());
    ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES);
    EXPECT_NE(attributes & FILE_ATTRIBUTE_DIRECTORY, 0u);

    // A buffer that cannot hold the terminator gets the needed size back, as in the
    // current-directory test.
    std::vector<char> tooSmall(needed - 1, 'x');
    EXPECT_EQ(GetSystemDirectoryA(tooSmall.data(), needed - 1), needed);
}

// --- opening and sharing ------------------------------------------------------

struct TShareCase {
    // The first handle is opened with FirstAccess and FirstShare and kept open while the second is
    // tried with SecondAccess and SecondShare. SecondOpens says whether that second open must
    // succeed.
    const char* Name;
    DWORD FirstAccess, FirstShare, SecondAccess, SecondShare;
    bool SecondOpens;
};

// Short names for the access and share masks keep each row of the tables below on one line.
constexpr DWORD ReadAccess = GENERIC_READ;
constexpr DWORD WriteAccess = GENERIC_WRITE;
constexpr DWORD ReadWrite = GENERIC_READ | GENERIC_WRITE;
constexpr DWORD ShareRead = FILE_SHARE_READ;
constexpr DWORD ShareBoth = FILE_SHARE_READ | FILE_SHARE_WRITE;

// Only the combinations on which Win32 and the flock mapping agree.
const TShareCase ShareCases[] = {
    {"writer sharing reading vs second writer", ReadWrite, ShareRead, ReadWrite, ShareRead, false},
    {"writer sharing reading vs reader denying writing", WriteAccess, ShareRead, ReadAccess, ShareRead, false},
    {"writer sharing reading vs reader sharing writing", WriteAccess, ShareRead, ReadAccess, ShareBoth, true},
    {"reader denying writing vs writer", ReadAccess, ShareRead, WriteAccess, ShareRead, false},
    {"reader denying writing vs writer sharing all", ReadAccess, ShareRead, WriteAccess, ShareBoth, false},
    {"two readers sharing reading", ReadAccess, ShareRead, ReadAccess, ShareRead, true},
    {"exclusive reader vs reader", ReadAccess, 0, ReadAccess, ShareRead, false},
    {"reader sharing all vs writer sharing reading", ReadAccess, ShareBoth, WriteAccess, ShareRead, true},
};

// Each iteration ends by destroying its TFiles, so no case's handles are still open when the next
// case starts.
TEST_F(PlatformFilesTest, ShareModesDecideWhetherASecondHandleOpens) {
    const std::string path = PathOf("shared.bin");
    WriteText(path, "data");
    for (const TShareCase& c : ShareCases) {
        SCOPED_TRACE(c.Name);
        TFile first(Open(path, c.FirstAccess, c.FirstShare));
        ASSERT_TRUE(first.Valid()) << GetLastError();
        TFile second(Open(path, c.SecondAccess, c.SecondShare));
        EXPECT_EQ(second.Valid(), c.SecondOpens);
        // After a refusal the first handle is closed and the same open is retried. Its success
        // shows that the first handle caused the refusal, not a mode the second open could never
        // get.
        if (!c.SecondOpens) {
            EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
            first.Close();
            TFile again(Open(path, c.SecondAccess, c.SecondShare));
            EXPECT_TRUE(again.Valid()) << "the conflict ends with the first handle";
        }
    }
    // No case writes or truncates, so the contents must have survived every open.
    EXPECT_EQ(ReadText(path), "data");
}

// Exists creates the file with "old" first. Error is compared with GetLastError even when the open
// succeeds, because OPEN_ALWAYS and CREATE_ALWAYS report ERROR_ALREADY_EXISTS or ERROR_SUCCESS on
// success.
struct TCreationCase {
    const char* Name;
    bool Exists;
    DWORD Creation;
    bool Opens;
    DWORD Error;  // AnyError: not looked at
    const char* ContentAfter;  // null: the file must not exist
};

// Marker meaning "skip the last-error check"; no case expects this value as a real code.
constexpr DWORD AnyError = 0xFFFFFFFFu;

const TCreationCase CreationCases[] = {
    {"CREATE_NEW on an existing file", true, CREATE_NEW, false, ERROR_FILE_EXISTS, "old"},
    {"CREATE_NEW on a missing file", false, CREATE_NEW, true, AnyError, ""},
    {"OPEN_EXISTING on a missing file", false, OPEN_EXISTING, false, ERROR_FILE_NOT_FOUND, nullptr},
    {"OPEN_EXISTING on an existing file", true, OPEN_EXISTING, true, AnyError, "old"},
    {"OPEN_ALWAYS on an existing file", true, OPEN_ALWAYS, true, ERROR_ALREADY_EXISTS, "old"},
    {"OPEN_ALWAYS on a missing file", false, OPEN_ALWAYS, true, ERROR_SUCCESS, ""},
    {"CREATE_ALWAYS on an existing file", true, CREATE_ALWAYS, true, ERROR_ALREADY_EXISTS, ""},
    {"CREATE_ALWAYS on a missing file", false, CREATE_ALWAYS, true, ERROR_SUCCESS, ""},
    {"TRUNCATE_EXISTING on an existing file", true, TRUNCATE_EXISTING, true, AnyError, ""},
    {"TRUNCATE_EXISTING on a missing file", false, TRUNCATE_EXISTING, false, ERROR_FILE_NOT_FOUND, nullptr},
};

TEST_F(PlatformFilesTest, CreationDispositions) {
    for (const TCreationCase& c : CreationCases) {
        SCOPED_TRACE(c.Name);
        const std::string path = PathOf("created.txt");
        std::error_code ignored;
        fs::remove(path, ignored);
        if (c.Exists) WriteText(path, "old");
        // A stale value is planted first, so the ERROR_SUCCESS rows prove that the open itself
        // cleared the code.
        SetLastError(12345);
        TFile file(Open(path, ReadWrite, 0, c.Creation));
        EXPECT_EQ(file.Valid(), c.Opens);
        if (c.Error != AnyError) {
            EXPECT_EQ(GetLastError(), c.Error);
        }
        // The handle was opened with no sharing; it is closed before ReadText opens the file
        // again, which that exclusive handle could otherwise refuse.
        file.Close();
        // A null ContentAfter means that a failed open of a missing file must not create it. An
        // empty string means that the file was created empty or truncated.
        if (c.ContentAfter == nullptr) {
            EXPECT_FALSE(fs::exists(path));
        } else {
            EXPECT_EQ(ReadText(path), c.ContentAfter);
        }
    }
}

TEST_F(PlatformFilesTest, OpeningFailsForMissingDirectoriesAndDirectories) {
    // A missing parent directory must give ERROR_PATH_NOT_FOUND, distinct from the
    // ERROR_FILE_NOT_FOUND that a missing file gives.
    TFile inMissing(Open(PathOf("nodir/file.txt"), ReadAccess, ShareRead));
    EXPECT_FALSE(inMissing.Valid());
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);

    TFile directory(Open(FDir, ReadAccess, ShareRead));
    EXPECT_FALSE(directory.Valid());
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);

    // Only the failure is checked for a null path; no error code is required.
    TFile nullPath(CreateFileA(nullptr, ReadAccess, ShareRead, nullptr, OPEN_EXISTING, 0, nullptr));
    EXPECT_FALSE(nullPath.Valid());
}

// CREATE_ALWAYS would empty the file if the truncation came before the sharing check; the
// unchanged text shows the check wins.
TEST_F(PlatformFilesTest, ASharingConflictDoesNotTruncate) {
    const std::string path = PathOf("held.txt");
    WriteText(path, "keep me");
    TFile reader(Open(path, ReadAccess, ShareRead));
    ASSERT_TRUE(reader.Valid());
    TFile writer(Open(path, WriteAccess, 0, CREATE_ALWAYS));
    EXPECT_FALSE(writer.Valid());
    EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
    EXPECT_EQ(ReadText(path), "keep me");
}

// --- reading, writing, positions ---------------------------------------------

TEST_F(PlatformFilesTest, ReadWriteSeekAndSize) {
    const std::string path = PathOf("data.bin");
    TFile file(Open(path, ReadWrite, 0, CREATE_NEW));
    ASSERT_TRUE(file.Valid());

    DWORD done = 0;
    ASSERT_TRUE(WriteFile(file.Get(), "0123456789", 10, &done, nullptr));
    EXPECT_EQ(done, 10u);
    // Pre-set to a nonzero value, so the check proves that GetFileSize wrote the high half.
    DWORD high = 77;
    EXPECT_EQ(GetFileSize(file.Get(), &high), 10u);
    EXPECT_EQ(high, 0u);

    EXPECT_EQ(SetFilePointer(file.Get(), 2, nullptr, FILE_BEGIN), 2u);
    char buffer[16] = {};
    ASSERT_TRUE(ReadFile(file.Get(), buffer, 3, &done, nullptr));
    EXPECT_EQ(std::string(buffer, done), "234");
    // After reading "234" the position is 5; moving 1 from the current position gives 6.
    EXPECT_EQ(SetFilePointer(file.Get(), 1, nullptr, FILE_CURRENT), 6u);
    // Size 10 minus 3 gives 7, leaving exactly "789" to read.
    EXPECT_EQ(SetFilePointer(file.Get(), -3, nullptr, FILE_END), 7u);
    ASSERT_TRUE(ReadFile(file.Get(), buffer, sizeof buffer, &done, nullptr));
    EXPECT_EQ(std::string(buffer, done), "789") << "a short read at the end succeeds";
    // At the end of the file a read still succeeds, but it transfers zero bytes.
    ASSERT_TRUE(ReadFile(file.Get(), buffer, sizeof buffer, &done, nullptr));
    EXPECT_EQ(done, 0u);

    // Before the start: refused, and the position stays.
    EXPECT_EQ(SetFilePointer(file.Get(), -20, nullptr, FILE_CURRENT), INVALID_SET_FILE_POINTER);
    EXPECT_EQ(GetLastError(), ERROR_NEGATIVE_SEEK);
    // A move of 0 from the current position reads the position back: still 10, where the refused
    // seek found it.
    EXPECT_EQ(SetFilePointer(file.Get(), 0, nullptr, FILE_CURRENT), 10u);

    // The high part goes in as 0, so the offset is exactly 4. On return it holds the high half of
    // the new position, also 0.
    LONG distanceHigh = 0;
    EXPECT_EQ(SetFilePointer(file.Get(), 4, &distanceHigh, FILE_BEGIN), 4u);
    EXPECT_EQ(distanceHigh, 0);
    // Truncates at the current position, 4.
    ASSERT_TRUE(SetEndOfFile(file.Get()));
    EXPECT_EQ(GetFileSize(file.Get(), nullptr), 4u);
    // Moving past the end and calling SetEndOfFile extends the file to 100 bytes. Only the first
    // four bytes are compared afterwards; the extension's contents are not.
    EXPECT_EQ(SetFilePointer(file.Get(), 100, nullptr, FILE_BEGIN), 100u);
    ASSERT_TRUE(SetEndOfFile(file.Get()));
    EXPECT_EQ(GetFileSize(file.Get(), nullptr), 100u);
    file.Close();
    EXPECT_EQ(ReadText(path).substr(0, 4), "0123");
}

TEST_F(PlatformFilesTest, AccessIsCheckedPerHandle) {
    const std::string path = PathOf("access.txt");
    WriteText(path, "abc");
    char buffer[4];
    // Pre-set so that the failed write must itself report zero bytes done.
    DWORD done = 99;
    // Both handles share reading and writing, so both open; each refusal below comes from the
    // handle's own access.
    TFile reader(Open(path, ReadAccess, ShareBoth));
    ASSERT_TRUE(reader.Valid());
    EXPECT_FALSE(WriteFile(reader.Get(), "x", 1, &done, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_EQ(done, 0u);
    EXPECT_FALSE(SetEndOfFile(reader.Get()));

    TFile writer(Open(path, WriteAccess, ShareBoth));
    ASSERT_TRUE(writer.Valid());
    EXPECT_FALSE(ReadFile(writer.Get(), buffer, sizeof buffer, &done, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_EQ(ReadText(path), "abc");
}

TEST_F(PlatformFilesTest, HandlesThatAreNotOpenAreRefused) {
    TFile closedFile(Open(PathOf("closed.txt"), ReadWrite, 0, CREATE_NEW));
    ASSERT_TRUE(closedFile.Valid());
    // Released first: closing the value again at the end of the test could
    // close a handle that the system has handed out since (a thread's).
    const HANDLE closed = closedFile.Release();
    // The first close must succeed, so the later CloseHandle in the loop faces a value that is
    // really closed.
    ASSERT_TRUE(CloseHandle(closed));
#if defined(_WIN32)
    // Windows hands a closed handle's value out again, even to its own
    // threads, so only values that were never handles are tried there.
    const HANDLE bogus[] = {nullptr, reinterpret_cast<HANDLE>(std::uintptr_t{0x7654320})};
    (void)closed;
#else
    // On POSIX the just-closed value is tried as well.
    const HANDLE bogus[] = {nullptr, reinterpret_cast<HANDLE>(std::uintptr_t{0x7654320}), closed};
#endif

    for (const HANDLE handle : bogus) {
        SCOPED_TRACE(reinterpret_cast<std::uintptr_t>(handle));
        char buffer[4] = {};
        DWORD done = 0;
        FILETIME time{1, 1};
        // A braced initializer list evaluates its elements in order, so CloseHandle runs last; its
        // error code is the one read after the list.
        const bool failures[] = {
            ReadFile(handle, buffer, sizeof buffer, &done, nullptr) == FALSE,
            WriteFile(handle, buffer, sizeof buffer, &done, nullptr) == FALSE,
            SetFilePointer(handle, 0, nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER,
            SetEndOfFile(handle) == FALSE,
            GetFileSize(handle, nullptr) == INVALID_FILE_SIZE,
            GetFileTime(handle, nullptr, nullptr, &time) == FALSE,
            SetFileTime(handle, nullptr, nullptr, &time) == FALSE,
            CloseHandle(handle) == FALSE,
        };
        for (std::size_t i = 0; i < std::size(failures); ++i) {
            EXPECT_TRUE(failures[i]) << "operation " << i;
        }
        // Only the last call's code is checked; the earlier calls are judged by their failure
        // results alone.
        EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    }
}

// --- copying and deleting ------------------------------------------------------

enum class TDestination { Absent, Existing, Directory, HeldByReader };

// Copies says whether CopyFileA must succeed. Error, unless AnyError, is the last-error code
// required afterwards.
struct TCopyCase {
    const char* Name;
    TDestination Destination;
    BOOL FailIfExists;
    bool Copies;
    DWORD Error;
};

const TCopyCase CopyCases[] = {
    {"onto nothing", TDestination::Absent, FALSE, true, AnyError},
    {"over an existing file", TDestination::Existing, FALSE, true, AnyError},
    {"over an existing file with failIfExists", TDestination::Existing, TRUE, false, ERROR_FILE_EXISTS},
    {"onto a directory", TDestination::Directory, FALSE, false, AnyError},
    {"onto a file held without write sharing", TDestination::HeldByReader, FALSE, false, ERROR_SHARING_VIOLATION},
};

TEST_F(PlatformFilesTest, CopyFile) {
    const std::string source = PathOf("source.bin");
    // The length is given explicitly so the embedded NUL and the bytes after it stay in the
    // string.
    const std::string content("new\0contents\x83\x5C", 15);
    WriteText(source, content);
    for (const TCopyCase& c : CopyCases) {
        SCOPED_TRACE(c.Name);
        // The case's index in the table, taken from the pointer difference, names its destination,
        // so no case meets a file left by an earlier one.
        const std::string destination = PathOf(std::string("copy-") + std::to_string(&c - CopyCases));
        if (c.Destination == TDestination::Directory) fs::create_directory(destination);
        if (c.Destination == TDestination::Existing || c.Destination == TDestination::HeldByReader)
            WriteText(destination, "old");
        const bool held = c.Destination == TDestination::HeldByReader;
        // The holder shares only reading, so a copy that needs to write the destination conflicts
        // with it.
        TFile holder(held ? Open(destination, ReadAccess, ShareRead) : INVALID_HANDLE_VALUE);
        ASSERT_EQ(holder.Valid(), held);

        EXPECT_EQ(CopyFileA(source.c_str(), destination.c_str(), c.FailIfExists) != FALSE, c.Copies);
        if (c.Error != AnyError) {
            EXPECT_EQ(GetLastError(), c.Error);
        }
        // Released before checking contents, so ReadText does not run into the holder's sharing
        // mode.
        holder.Close();
        if (c.Copies) {
            EXPECT_EQ(ReadText(destination), content);
        } else if (c.Destination == TDestination::Directory) {
            EXPECT_TRUE(fs::is_directory(destination));
        } else {
            EXPECT_EQ(ReadText(destination), "old");
        }
    }
}

TEST_F(PlatformFilesTest, CopyFileKeepsTheLastWriteTime) {
    const std::string source = PathOf("dated.txt");
    const std::string destination = PathOf("dated-copy.txt");
    WriteText(source, "dated");
    // The braces close the write handle before the copy, so the time is set and no handle is still
    // open on the source.
    const FILETIME past = FromTicks(126'000'000'000'000'000ull);  // in 2000
    {
        TFile file(Open(source, WriteAccess, ShareRead));
        ASSERT_TRUE(file.Valid());
        ASSERT_TRUE(SetFileTime(file.Get(), nullptr, nullptr, &past));
    }
    ASSERT_TRUE(CopyFileA(source.c_str(), destination.c_str(), FALSE));
    TFile copy(Open(destination, ReadAccess, ShareRead));
    ASSERT_TRUE(copy.Valid());
    FILETIME written{};
    ASSERT_TRUE(GetFileTime(copy.Get(), nullptr, nullptr, &written));
    // Compared to the tick, so any rounding of the time in the copy fails the test.
    EXPECT_EQ(Ticks(written), Ticks(past));
}

TEST_F(PlatformFilesTest, CopyFileOfAMissingSourceOrOntoItselfChangesNothing) {
    const std::string missing = PathOf("missing.txt");
    const std::string target = PathOf("target.txt");
    EXPECT_FALSE(CopyFileA(missing.c_str(), target.c_str(), FALSE));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_FALSE(fs::exists(target));

    WriteText(target, "self");
    // Copying a file onto itself must fail and leave the text as it was; no error code is checked.
    EXPECT_FALSE(CopyFileA(target.c_str(), target.c_str(), FALSE));
    EXPECT_EQ(ReadText(target), "self");
}

enum class TVictim { File, Missing, Directory, HeldByReader, ReadOnly };

struct TDeleteCase {
    const char* Name;
    TVictim Victim;
    bool Deletes;
    DWORD Error;
};

// The holder shares only reading, without delete sharing, which is why the held case expects
// ERROR_SHARING_VIOLATION.
const TDeleteCase DeleteCases[] = {
    {"a file", TVictim::File, true, AnyError},
    {"a missing file", TVictim::Missing, false, ERROR_FILE_NOT_FOUND},
    {"a directory", TVictim::Directory, false, ERROR_ACCESS_DENIED},
    {"a file an open handle holds", TVictim::HeldByReader, false, ERROR_SHARING_VIOLATION},
    {"a read-only file", TVictim::ReadOnly, false, ERROR_ACCESS_DENIED},
};

TEST_F(PlatformFilesTest, DeleteFile) {
    for (const TDeleteCase& c : DeleteCases) {
        SCOPED_TRACE(c.Name);
        const std::string path = PathOf(std::string("victim-") + std::to_string(&c - DeleteCases));
        if (c.Victim == TVictim::Directory) fs::create_directory(path);
        // Every case except Missing and Directory gets a one-byte file.
        if (c.Victim != TVictim::Missing && c.Victim != TVictim::Directory) WriteText(path, "x");
        if (c.Victim == TVictim::ReadOnly) MakeReadOnly(path, true);
        const bool held = c.Victim == TVictim::HeldByReader;
        TFile holder(held ? Open(path, ReadAccess, ShareRead) : INVALID_HANDLE_VALUE);
        ASSERT_EQ(holder.Valid(), held);

        EXPECT_EQ(DeleteFileA(path.c_str()) != FALSE, c.Deletes);
        if (c.Error != AnyError) {
            EXPECT_EQ(GetLastError(), c.Error);
        }
        holder.Close();
        // Afterwards the path exists exactly when the delete failed and something was there to
        // begin with.
        EXPECT_EQ(fs::exists(path), !c.Deletes && c.Victim != TVictim::Missing);
        // Write permission is restored right away rather than left for TearDown.
        if (c.Victim == TVictim::ReadOnly) MakeReadOnly(path, false);
    }
}

// --- existence and attributes --------------------------------------------------

TEST_F(PlatformFilesTest, OpenFileExistTest) {
    WriteText(PathOf("present.txt"), "x");
    fs::create_directory(PathOf("folder"));
    // Files whose full paths are exactly 127, 128 and 130 characters long.
    auto pathOfLength = [&](std::size_t length) {
        const std::size_t prefix = PathOf("").size();
        EXPECT_LT(prefix + 4, length) << "temporary directory too deep for this test";
        const std::string path = PathOf(std::string(length - prefix - 4, 'n') + ".txt");
        EXPECT_EQ(path.size(), length);
        WriteText(path, "x");
        return path;
    };
    // The 127-character path plus its terminator fills OFSTRUCT's 128-byte szPathName. The 128-
    // and 130-character files exist but are expected to report failure, like the directory.
    struct {
        std::string Path;
        bool Exists;
    } const cases[] = {
        {PathOf("present.txt"), true}, {PathOf("missing.txt"), false}, {PathOf("nodir/missing.txt"), false},
        {PathOf("folder"), false},     {pathOfLength(127), true},      {pathOfLength(128), false},
        {pathOfLength(130), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Path);
        OFSTRUCT info{};
        const int result = OpenFile(c.Path.c_str(), &info, OF_EXIST);
        if (c.Exists) {
            EXPECT_GT(result, 0);
            // On success cBytes must hold the structure's size, and szPathName must contain the
            // file's name.
            EXPECT_EQ(info.cBytes, sizeof(OFSTRUCT));
            EXPECT_NE(std::string(info.szPathName).find(fs::path(c.Path).filename().string()), std::string::npos);
        } else {
            EXPECT_EQ(result, HFILE_ERROR);
            // A failure must leave a nonzero code in nErrCode, besides returning HFILE_ERROR.
            EXPECT_NE(info.nErrCode, 0);
        }
    }
}

TEST_F(PlatformFilesTest, FileAttributes) {
    const std::string file = PathOf("plain.txt");
    const std::string readOnly = PathOf("readonly.txt");
    WriteText(file, "x");
    WriteText(readOnly, "x");
    MakeReadOnly(readOnly, true);
    struct {
        std::string Path;
        // Every Set bit must be present and every Clear bit absent. A nonzero Error instead means
        // that the path must not exist and GetLastError must equal it.
        DWORD Set, Clear;  // bits that must be set and clear
        DWORD Error;  // for a missing path
    } const cases[] = {
        {file, 0, FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY, 0},
        {readOnly, FILE_ATTRIBUTE_READONLY, FILE_ATTRIBUTE_DIRECTORY, 0},
        {FDir, FILE_ATTRIBUTE_DIRECTORY, 0, 0},
        {PathOf("missing.txt"), 0, 0, ERROR_FILE_NOT_FOUND},
        {PathOf("nodir/missing.txt"), 0, 0, ERROR_PATH_NOT_FOUND},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Path);
        const DWORD attributes = GetFileAttributesA(c.Path.c_str());
        if (c.Error != 0) {
            EXPECT_EQ(attributes, INVALID_FILE_ATTRIBUTES);
            EXPECT_EQ(GetLastError(), c.Error);
            continue;
        }
        ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES);
        EXPECT_EQ(attributes & c.Set, c.Set);
        EXPECT_EQ(attributes & c.Clear, 0u);
    }
    MakeReadOnly(readOnly, false);
}

// --- times ---------------------------------------------------------------------

TEST_F(PlatformFilesTest, FileTimesCountFrom1601AndRoundTrip) {
    const std::string path = PathOf("times.txt");
    TFile file(Open(path, ReadWrite, 0, CREATE_NEW));
    ASSERT_TRUE(file.Valid());

    // A new file was written just now: within a day of the clock.
    const auto sinceUnixEpoch =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch());
    // 11644473600 is the number of seconds between 1601 and 1970. Adding it and multiplying by
    // 10^7 turns Unix seconds into 100 ns ticks since 1601.
    const std::uint64_t now = (static_cast<std::uint64_t>(sinceUnixEpoch.count()) + 11644473600ull) * 10'000'000ull;
    FILETIME created{}, accessed{}, written{};
    ASSERT_TRUE(GetFileTime(file.Get(), &created, &accessed, &written));
    const std::uint64_t day = 86400ull * 10'000'000ull;
    // The absolute difference is taken by ordering the two values first, so the unsigned
    // subtraction cannot wrap.
    EXPECT_LT(Ticks(written) > now ? Ticks(written) - now : now - Ticks(written), day);

    const FILETIME chosen = FromTicks(127'000'000'000'000'123ull);  // 100 ns resolution kept
    // The creation time is passed as null and stays untouched; only the last access and last write
    // times are set.
    ASSERT_TRUE(SetFileTime(file.Get(), nullptr, &chosen, &chosen));
    ASSERT_TRUE(GetFileTime(file.Get(), nullptr, &accessed, &written));
    EXPECT_EQ(Ticks(written), Ticks(chosen));
    EXPECT_EQ(Ticks(accessed), Ticks(chosen));

    // Reading through a fresh handle shows that the time reached the file and was not merely kept
    // in the first handle.
    file.Close();
    TFile reader(Open(path, ReadAccess, ShareRead));
    ASSERT_TRUE(reader.Valid());
    FILETIME read{};
    ASSERT_TRUE(GetFileTime(reader.Get(), nullptr, nullptr, &read));
    EXPECT_EQ(Ticks(read), Ticks(chosen));
}

// The cases catch comparisons that look only at the low word or treat the high word as signed.
// {0xFFFFFFFF, 0} is below {0, 1} because high 0 < 1. A high word of 0x80000000 ranks above
// 0x7FFFFFFF. Each pair is also checked reversed, where the sign must flip.
TEST(PlatformTimesTest, CompareFileTimeIsUnsigned64BitOrder) {
    struct {
        FILETIME A, B;
        LONG Expected;
    } const cases[] = {
        {{5, 7}, {5, 7}, 0},
        {{4, 7}, {5, 7}, -1},
        {{0xFFFFFFFF, 0}, {0, 1}, -1},
        {{0, 0x80000000}, {0xFFFFFFFF, 0x7FFFFFFF}, 1},
        {{0, 0}, {0xFFFFFFFF, 0xFFFFFFFF}, -1},
        {{0x80000000, 3}, {0x7FFFFFFF, 3}, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CompareFileTime(&c.A, &c.B), c.Expected);
        EXPECT_EQ(CompareFileTime(&c.B, &c.A), -c.Expected);
    }
}

// --- process state ---------------------------------------------------------------

TEST(PlatformStateTest, SetErrorModeReturnsThePreviousMode) {
    const UINT original = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    // Restoring the original mode returns the mode set just before, proving that the first call
    // stored it.
    EXPECT_EQ(SetErrorMode(original), SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
}

TEST(PlatformStateTest, LastErrorIsPerThread) {
    // The two threads interleave on atomics alone: any system call between
    // setting and reading could change the code itself.
    std::atomic<int> step{0};
    // Written by the other thread and read only after join, which orders the two accesses.
    DWORD seenByThread = 0;
    // The handshake: the thread sets 2222 and signals 1; the main thread then sets 1111 and
    // signals 2; the thread reads its own code. A shared code would make it see 1111.
    std::thread other([&] {
        SetLastError(2222);
        step = 1;
        while (step.load() != 2) {
        }
        seenByThread = GetLastError();
    });
    while (step.load() != 1) {
    }
    SetLastError(1111);
    step = 2;
    const DWORD seenHere = GetLastError();
    other.join();
    EXPECT_EQ(seenByThread, 2222u);
    EXPECT_EQ(seenHere, 1111u);
}

// --- global memory -----------------------------------------------------------------

struct TAllocCase {
    const char* Name;
    UINT Flags;
};

// GPTR adds zero-initialisation to a fixed block and GHND adds it to a moveable one, so the test
// covers fixed and moveable blocks, each with and without zeroing.
const TAllocCase AllocCases[] = {
    {"GMEM_FIXED", GMEM_FIXED},
    {"GPTR", GPTR},
    {"GMEM_MOVEABLE", GMEM_MOVEABLE},
    {"GHND", GHND},
};

TEST(PlatformGlobalMemoryTest, HandlesAddressesAndSizes) {
    constexpr SIZE_T BlockBytes = 1000;
    for (const TAllocCase& c : AllocCases) {
        SCOPED_TRACE(c.Name);
        const HGLOBAL handle = GlobalAlloc(c.Flags, BlockBytes);
        ASSERT_NE(handle, nullptr);
        auto* data = static_cast<unsigned char*>(GlobalLock(handle));
        ASSERT_NE(data, nullptr);
        const bool moveable = (c.Flags & GMEM_MOVEABLE) != 0;
        // For a fixed block the handle is the address itself; for a moveable block the two must
        // differ.
        EXPECT_EQ(handle == data, !moveable);
        EXPECT_EQ(GlobalHandle(data), handle);
        EXPECT_EQ(GlobalSize(handle), BlockBytes);
        if ((c.Flags & GMEM_ZEROINIT) != 0) {
            EXPECT_EQ(std::count(data, data + BlockBytes, 0), static_cast<std::ptrdiff_t>(BlockBytes));
        }
        // Writing the whole block shows that all the bytes GlobalSize reports are usable.
        std::memset(data, 0xA5, BlockBytes);
        GlobalUnlock(handle);
        // GlobalFree returns null on success.
        EXPECT_EQ(GlobalFree(handle), nullptr);
    }
}

TEST(PlatformGlobalMemoryTest, MoveableBlocksCountLocks) {
    const HGLOBAL handle = GlobalAlloc(GMEM_MOVEABLE, 64);
    ASSERT_NE(handle, nullptr);
    void* first = GlobalLock(handle);
    void* second = GlobalLock(handle);
    EXPECT_EQ(first, second);
    // Two locks need two unlocks. The first unlock returns TRUE because one lock remains.
    EXPECT_TRUE(GlobalUnlock(handle)) << "still locked once";
    // A stale code is planted so that ERROR_SUCCESS proves the second unlock set it. That is how
    // "now unlocked" is told apart from a failed unlock, which also returns FALSE.
    SetLastError(12345);
    EXPECT_FALSE(GlobalUnlock(handle));
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS) << "unlocked now";
    EXPECT_EQ(GlobalFree(handle), nullptr);
}

TEST(PlatformGlobalMemoryTest, ReAllocKeepsContents) {
    constexpr SIZE_T SmallBytes = 64;
    constexpr SIZE_T Large = 1 << 20;
    // Byte i holds i*7 truncated to 8 bits. For example, i = 40 gives 280, stored as 24.
    auto fill = [](void* data) {
        for (SIZE_T i = 0; i < SmallBytes; ++i)
            static_cast<unsigned char*>(data)[i] = static_cast<unsigned char>(i * 7);
    };
    auto kept = [](const void* data) {
        for (SIZE_T i = 0; i < SmallBytes; ++i)
            if (static_cast<const unsigned char*>(data)[i] != static_cast<unsigned char>(i * 7)) return false;
        return true;
    };
    // Every byte past the first 64, up to 1 MiB, must be zero after a reallocation with
    // GMEM_ZEROINIT.
    auto zeroTail = [](const void* data) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        return std::count(bytes + SmallBytes, bytes + Large, 0) == static_cast<std::ptrdiff_t>(Large - SmallBytes);
    };

    // A moveable block keeps its handle; its address may change.
    HGLOBAL moveable = GlobalAlloc(GMEM_MOVEABLE, SmallBytes);
    ASSERT_NE(moveable, nullptr);
    fill(GlobalLock(moveable));
    GlobalUnlock(moveable);
    // Reallocating a moveable block must return the very same handle.
    ASSERT_EQ(GlobalReAlloc(moveable, Large, GMEM_MOVEABLE | GMEM_ZEROINIT), moveable);
    EXPECT_EQ(GlobalSize(moveable), Large);
    void* moved = GlobalLock(moveable);
    EXPECT_TRUE(kept(moved));
    EXPECT_TRUE(zeroTail(moved));
    EXPECT_EQ(GlobalHandle(moved), moveable);
    GlobalUnlock(moveable);
    EXPECT_EQ(GlobalFree(moveable), nullptr);

    // A fixed block may move when GMEM_MOVEABLE allows it; its handle is
    // its new address.
    HGLOBAL fixed = GlobalAlloc(GMEM_FIXED, SmallBytes);
    ASSERT_NE(fixed, nullptr);
    // A fixed block's handle is its address, so it is filled without locking.
    fill(fixed);
    HGLOBAL grown = GlobalReAlloc(fixed, Large, GMEM_MOVEABLE | GMEM_ZEROINIT);
    ASSERT_NE(grown, nullptr);
    // Locking a fixed block returns the handle itself, because handle and address are one.
    EXPECT_EQ(GlobalLock(grown), grown);
    EXPECT_TRUE(kept(grown));
    EXPECT_TRUE(zeroTail(grown));
    EXPECT_EQ(GlobalSize(grown), Large);

    // Without GMEM_MOVEABLE a fixed block is resized in place or not at all;
    // a refusal leaves it as it was.
    for (const SIZE_T bytes : {SmallBytes, 64 * Large}) {
        SCOPED_TRACE(bytes);
        const SIZE_T before = GlobalSize(grown);
        HGLOBAL resized = GlobalReAlloc(grown, bytes, 0);
        if (resized == nullptr) {
            EXPECT_EQ(GlobalSize(grown), before);
        } else {
            EXPECT_EQ(resized, grown);
            EXPECT_EQ(GlobalSize(grown), bytes);
        }
        EXPECT_TRUE(kept(grown));
    }
    EXPECT_EQ(GlobalFree(grown), nullptr);
}

TEST(PlatformGlobalMemoryTest, HugeRequestsFailCleanly) {
    // All bits set, half of that, and 2^52 bytes: each must fail with null for fixed and zeroed
    // moveable blocks alike.
    const SIZE_T huge[] = {~SIZE_T{0}, ~SIZE_T{0} / 2, SIZE_T{1} << 52};
    for (const SIZE_T bytes : huge) {
        SCOPED_TRACE(bytes);
        EXPECT_EQ(GlobalAlloc(GMEM_FIXED, bytes), nullptr);
        EXPECT_EQ(GlobalAlloc(GHND, bytes), nullptr);
    }
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 16);
    ASSERT_NE(block, nullptr);
    // The text is 15 characters plus its NUL, exactly the 16 bytes allocated, so EXPECT_STREQ can
    // read it back as a C string.
    std::memcpy(GlobalLock(block), "sixteen bytes..", 16);
    GlobalUnlock(block);
    // A refused reallocation must leave the block's size and contents as they were.
    EXPECT_EQ(GlobalReAlloc(block, ~SIZE_T{0} / 2, GMEM_MOVEABLE), nullptr);
    EXPECT_EQ(GlobalSize(block), 16u);
    EXPECT_STREQ(static_cast<const char*>(GlobalLock(block)), "sixteen bytes..");
    GlobalUnlock(block);
    EXPECT_EQ(GlobalFree(block), nullptr);
}

TEST(PlatformGlobalMemoryTest, FreeingAFreedHandleGivesItBack) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 16);
    ASSERT_NE(block, nullptr);
    ASSERT_EQ(GlobalFree(block), nullptr);
    // Freeing again fails, and failure returns the handle itself. Lock and size must then treat it
    // as gone.
    EXPECT_EQ(GlobalFree(block), block);
    EXPECT_EQ(GlobalLock(block), nullptr);
    EXPECT_EQ(GlobalSize(block), 0u);
}

TEST(PlatformGlobalMemoryTest, ThreadsShareTheHeapSafely) {
    constexpr int ThreadCount = 4;
    constexpr int RoundCount = 2000;
    std::atomic<int> damaged{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < ThreadCount; ++t) {
        // Each thread's rounds alternate fixed blocks (even rounds) and moveable blocks (odd
        // rounds) of 32 to 131 bytes. Each round marks the first 32 bytes, grows the block to
        // 4096, checks the mark and frees it. A failed allocation, a lost mark or a failed free
        // each count as damage.
        threads.emplace_back([t, &damaged] {
            for (int round = 0; round < RoundCount; ++round) {
                // The mark mixes the thread and the round, truncated to a byte, so neighbouring
                // threads and rounds write different values.
                const auto mark = static_cast<unsigned char>(t * 31 + round);
                HGLOBAL block = GlobalAlloc(round % 2 ? GMEM_MOVEABLE : GMEM_FIXED, 32 + round % 100);
                if (block == nullptr) {
                    ++damaged;
                    continue;
                }
                std::memset(GlobalLock(block), mark, 32);
                GlobalUnlock(block);
                HGLOBAL grown = GlobalReAlloc(block, 4096, GMEM_MOVEABLE);
                // When growing fails the original block stays valid, so its mark is checked and it
                // is freed instead.
                if (grown == nullptr) grown = block;
                const auto* data = static_cast<const unsigned char*>(GlobalLock(grown));
                if (std::count(data, data + 32, mark) != 32) ++damaged;
                GlobalUnlock(grown);
                if (GlobalFree(grown) != nullptr) ++damaged;
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(damaged.load(), 0);
}

TEST(PlatformGlobalMemoryTest, MemoryStatusIsSane) {
    MEMORYSTATUS status{};
    // dwLength is set before the call and must still hold the structure's size afterwards.
    status.dwLength = sizeof status;
    GlobalMemoryStatus(&status);
    EXPECT_EQ(status.dwLength, sizeof(MEMORYSTATUS));
    // The load is a percentage, so at most 100; each available amount may not exceed its total.
    EXPECT_LE(status.dwMemoryLoad, 100u);
    EXPECT_GT(status.dwTotalPhys, 0u);
    EXPECT_LE(status.dwAvailPhys, status.dwTotalPhys);
    EXPECT_GT(status.dwTotalPageFile, 0u);
    EXPECT_LE(status.dwAvailPageFile, status.dwTotalPageFile);
    EXPECT_GT(status.dwTotalVirtual, 0u);
    EXPECT_LE(status.dwAvailVirtual, status.dwTotalVirtual);
}

// --- shell --------------------------------------------------------------------------

TEST_F(PlatformFilesTest, ShellExecuteFailureCodes) {
    // An empty file with an extension that has no associated program.
    WriteText(PathOf("x.kavrentanoassoc"), "");
    // Where the Windows shell answers differently (Wine says 2 for a missing
    // directory in the path and ignores a missing working directory), only
    // the failure itself is checked there.
    struct {
        const char* Name;
        std::string File;
        std::string Directory;
        int Expected;
        bool SameOnWin32;
    } const cases[] = {
        {"missing file", PathOf("missing.kavrentanoassoc"), "", SE_ERR_FNF, true},
        {"missing directory", PathOf("nodir/x.kavrentanoassoc"), "", SE_ERR_PNF, false},
        {"missing working directory", PathOf("x.kavrentanoassoc"), PathOf("nodir"), SE_ERR_PNF, false},
        {"no associated program", PathOf("x.kavrentanoassoc"), "", SE_ERR_NOASSOC, true},
        {"relative, against the directory", "x.kavrentanoassoc", FDir, SE_ERR_NOASSOC, true},
        {"relative and missing, against the directory", "missing.kavrentanoassoc", FDir, SE_ERR_FNF, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // ShellExecuteA returns an HINSTANCE whose value encodes the result: 32 or less is an
        // error code, and above 32 is success.
        const auto result = reinterpret_cast<std::intptr_t>(
            ShellExecuteA(nullptr, nullptr, c.File.c_str(), "", c.Directory.c_str(), SW_SHOWNORMAL));
#if defined(_WIN32)
        // Rows not marked SameOnWin32 only need to fail there.
        if (!c.SameOnWin32) {
            EXPECT_LE(result, 32);
            continue;
        }
#endif
        EXPECT_EQ(result, c.Expected);
    }
}

#if !defined(_WIN32)
// --- the POSIX back end's own matters --------------------------------------------

TEST_F(PlatformFilesTest, BackslashesAreSeparatorsButNotCp932TrailBytes) {
    fs::create_directory(PathOf("sub"));
    // Backslashes, Windows style, must act as separators, so this path names sub/name.txt.
    const std::string winStyle = FDir + "\\sub\\name.txt";
    TFile file(Open(winStyle, WriteAccess, 0, CREATE_NEW));
    ASSERT_TRUE(file.Valid());
    EXPECT_TRUE(fs::exists(PathOf("sub/name.txt")));
    EXPECT_NE(GetFileAttributesA(winStyle.c_str()), INVALID_FILE_ATTRIBUTES);

    const std::string so = "\x83\x5C.txt";  // the katakana "so" ends in 0x5C
    // The backslash after FDir separates, but the 0x5C byte inside the two-byte character stays
    // part of the name. No file named by the lead byte alone may appear.
    TFile trail(Open(FDir + "\\" + so, WriteAccess, 0, CREATE_NEW));
    ASSERT_TRUE(trail.Valid());
    EXPECT_TRUE(fs::exists(PathOf(so)));
    EXPECT_FALSE(fs::exists(PathOf("\x83")));
}

TEST_F(PlatformFilesTest, ShellExecuteStartsAProgramInTheWorkingDirectory) {
    const std::string script = PathOf("write-marker.sh");
    // The script writes its first argument into the file named by its second. "marker.txt" is
    // relative, so it lands in FDir only if the working directory is applied, and "two words" must
    // arrive as one argument.
    WriteText(script, "#!/bin/sh\necho \"$1\" > \"$2\"\n");
    fs::permissions(script, fs::perms::owner_all);
    const auto result = reinterpret_cast<std::intptr_t>(
        ShellExecuteA(nullptr, "open", script.c_str(), "\"two words\" marker.txt", FDir.c_str(), SW_SHOWNORMAL));
    ASSERT_GT(result, 32);
    // The program is not waited for: look for its mark for a while.
    const std::string marker = PathOf("marker.txt");
    // Polls for up to 1000 rounds of 10 ms, about 10 s. ReadText gives "" while the marker does
    // not exist yet.
    for (int i = 0; i < 1000 && ReadText(marker) != "two words\n"; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(ReadText(marker), "two words\n");
}

TEST_F(PlatformFilesTest, ShellExecuteOfABrokenProgramIsABadFormat) {
    const std::string broken = PathOf("broken");
    // Executable bytes that form no program. The length is given because the string starts with
    // control bytes.
    WriteText(broken, std::string("\x01\x02\x03 not a program", 18));
    fs::permissions(broken, fs::perms::owner_all);
    const auto result =
        reinterpret_cast<std::intptr_t>(ShellExecuteA(nullptr, nullptr, broken.c_str(), "", "", SW_SHOWNORMAL));
    EXPECT_EQ(result, static_cast<std::intptr_t>(ERROR_BAD_FORMAT));
}
TEST_F(PlatformFilesTest, ShellExecuteOpensDocumentsWithXdgOpen) {
    // A stand-in xdg-open first on PATH that knows one kind of document.
    fs::create_directory(PathOf("bin"));
    const std::string opener = PathOf("bin/xdg-open");
    WriteText(opener, "#!/bin/sh\ncase \"$1\" in *known.doc) exit 0;; *) exit 4;; esac\n");
    fs::permissions(opener, fs::perms::owner_all);
    WriteText(PathOf("known.doc"), "");
    WriteText(PathOf("other.doc"), "");
    const char* oldPath = std::getenv("PATH");
    // An unset PATH is saved as an empty string, so restoring it afterwards leaves PATH set but
    // empty.
    const std::string savedPath = oldPath != nullptr ? oldPath : "";
    ::setenv("PATH", (PathOf("bin") + ":" + savedPath).c_str(), 1);

    const auto known = reinterpret_cast<std::intptr_t>(
        ShellExecuteA(nullptr, nullptr, PathOf("known.doc").c_str(), "", "", SW_SHOWNORMAL));
    const auto unknown = reinterpret_cast<std::intptr_t>(
        ShellExecuteA(nullptr, nullptr, PathOf("other.doc").c_str(), "", "", SW_SHOWNORMAL));
    ::setenv("PATH", savedPath.c_str(), 1);
    // Both calls run before either check, and PATH is restored right after them.
    EXPECT_GT(known, 32);
    EXPECT_EQ(unknown, SE_ERR_NOASSOC);
}
#endif

}  // namespace
