// Members prepared on a worker thread and added by the main one: what the
// pack stores is what the worker read, and a file that changed between the
// worker's read and the main thread's is met as one thread meets it.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ToolProgress.h"
#include "VopackToolTexts.h"
#include "pack/ParallelCompress.h"
#include "pack/ToolPackWriter.h"
#include "tests/support/TestFolder.h"

using namespace vopacktool;

namespace {

namespace fs = std::filesystem;

// Bytes no encoder shortens: the member is stored plain.
std::vector<char> Incompressible(std::size_t size) {
    std::vector<char> bytes(size);
    std::uint32_t state = 2463534242u;  // xorshift32
    for (char& byte : bytes) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        byte = static_cast<char>(state >> 24);
    }
    return bytes;
}

void WriteFile(const std::string& path, const std::vector<char>& bytes) {
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

TEST(ToolPreparedMemberTest, PlainMemberIsStoredAsTheWorkerReadIt) {
    const testsupport::TTestFolder folder("prepared");
    constexpr std::size_t Size = 256 << 10;
    struct Case {
        const char* what;
        std::uintmax_t sizeAfter;  // the file's size once the worker has read it
        bool added;
    };
    const Case cases[] = {
        {"unchanged", Size, true},
        {"shrunk", Size / 2, false},
        {"emptied", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile("big.bin", Incompressible(Size));
        TPreparedMember prepared;
        // A limit of 0 takes the way of large files, which keeps only word
        // that the file does not compress.
        ASSERT_TRUE(PrepareMember("big.bin", 0, "p.pak", 1, olExact, prepared));
        ASSERT_TRUE(prepared.Plain);
        fs::resize_file("big.bin", c.sizeAfter);
        TProgress progress(false);
        TPackWriter writer(progress);
        ASSERT_TRUE(writer.Create("p.pak", true));
        ::testing::internal::CaptureStderr();
        const bool added = writer.AddPrepared({"big.bin", "big.bin"}, prepared);
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(added, c.added) << said;
        if (!c.added) {
            EXPECT_NE(said.find(texts::SourceShrank), std::string::npos) << said;
            continue;
        }
        TVoFileTable3 entry{};
        ASSERT_TRUE(writer.LastEntry(entry));
        EXPECT_EQ(entry.Size, static_cast<int>(Size));
        EXPECT_EQ(entry.IsComp, 0);
        EXPECT_TRUE(writer.Finish());
    }
}

}  // namespace
