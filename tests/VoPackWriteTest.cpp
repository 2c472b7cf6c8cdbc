/*
 * Tests the writing side of TVoPack: new packs, members added from files, streams, stored bytes
 * and other packs, deletions, and closing. Expected pack bytes are built field by field with
 * TPackBuilder and compared with what the pack writes. TFailingStream and the global-memory fault
 * hooks inject faults, after which each test checks the result code and that the pack still loads
 * with its earlier members. TMessageBoxCapture records which refusals show a box and which stay
 * silent. SweepAdditions repeats each addition with a fault placed later and later, until the
 * addition no longer reaches a fault.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "classlib/Forms.h"
#include "classlib/MessageBoxes.h"
#include "tests/support/FailingStream.h"
#include "tests/support/GlobalMemoryFaults.h"
#include "tests/support/PackBuilder.h"
#include "tests/support/TestFolder.h"
#include "vopack/VoPackComponent.h"

namespace {

using namespace packtest;
namespace fs = std::filesystem;

// AddFile's texts, cp932.
const char BadNameHead[] = "\x83\x74\x83\x40\x83\x43\x83\x8B\x96\xBC";
// The refused name goes between BadNameHead and BadNameTail, as the refusal cases below assemble
// the expected box text.
const char BadNameTail[] = "\x82\xAA\x95\x73\x90\xB3\x82\xC5\x82\xB7\x81\x42";
// CannotOpenHead and CannotOpenTail wrap the source path that could not be opened.
const char CannotOpenHead[] = "\x83\x74\x83\x40\x83\x43\x83\x8B";
const char CannotOpenTail[] = "\x82\xAA\x8A\x4A\x82\xAF\x82\xDC\x82\xB9\x82\xF1\x81\x42";
// NoTempText is the whole box text, with no name inside it.
const char NoTempText[] =
    "\x83\x65\x83\x93\x83\x7C\x83\x89\x83\x8A\x83\x74\x83\x40\x83\x43\x83\x8B\x82\xAA\x8D\xEC\x82\xEA\x82\xDC\x82\xB9"
    "\x82\xF1\x81\x42";

// Lists every entry of the current directory whose name starts with "VoTmp"; rfind with position 0
// is a prefix test. Tests call it after additions to check that no temporary file remains.
std::vector<std::string> TempFilesLeft() {
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(".")) {
        const std::string name = e.path().filename().string();
        if (name.rfind("VoTmp", 0) == 0) left.push_back(name);
    }
    return left;
}
// Returns a new stream the caller owns (callers wrap it in unique_ptr), rewound to 0 so the code
// under test reads from the first byte. Write is skipped for an empty vector, whose data() need
// not point anywhere.
TMemoryStream* MemoryOf(const Bytes& bytes) {
    auto* s = new TMemoryStream;
    if (!bytes.empty()) s->Write(bytes.data(), static_cast<int>(bytes.size()));
    s->Seek(0, soFromBeginning);
    return s;
}

// Every test runs in a directory of its own: AddFile makes its temporary
// files in the current directory.
class VoPackWriteTest : public ::testing::Test {
protected:
    testsupport::TTestFolder FFolder{"VoPackWriteTest"};

    // A new pack, writable, in the file name.
    static void New(TVoPack& pack, const char* name = "p.pak") {
        // A loaded pack is read-only unless the flag is cleared (the read-only test below relies
        // on that), so it is cleared before NewPack. ASSERT_TRUE in a void helper only returns
        // from the helper; the test goes on.
        pack.SetReadOnly(false);
        ASSERT_TRUE(pack.NewPack(name));
    }
    // On failure, EXPECT_TRUE records it and the zeroed time is still returned, so the caller's
    // comparison fails too.
    static plat::FILETIME TimeOf(TVoPack& pack, int index) {
        plat::FILETIME t{};
        EXPECT_TRUE(pack.GetFileTime(index, &t));
        return t;
    }
    // Reads a whole member through VoMakeStream and copies it out of the stream's memory. A
    // missing member gives a fixed two-byte vector, so a comparison with the expected contents
    // fails instead of dereferencing null.
    static Bytes Member(TVoPack& pack, const char* name) {
        std::unique_ptr<TMemoryStream> s(pack.VoMakeStream(name));
        if (!s) return {0xDE, 0xAD};
        Bytes out(static_cast<std::size_t>(s->Size()));
        if (!out.empty()) std::memcpy(out.data(), s->Memory(), out.size());
        return out;
    }
};

// ---- Byte-exact packs ---------------------------------------------------------

TEST_F(VoPackWriteTest, NewPackClosedAtOnceIsTheEighteenByteEmptyPack) {
    {
        // The inner block destroys the pack before the file is read, so p.pak is complete and
        // released.
        TVoPack pack(nullptr);
        New(pack);
        EXPECT_TRUE(pack.EndPack());
        EXPECT_EQ(pack.LastResult(), TVoPackResult::prOk);
    }
    EXPECT_EQ(ReadFile("p.pak"), TPackBuilder().Build());
    // 18 = the 16-byte header plus the 2-byte pack CRC, with no data and no catalogue entries.
    EXPECT_EQ(ReadFile("p.pak").size(), 18u);
}

// Each file added alone gives exactly the pack built field by field.
TEST_F(VoPackWriteTest, AddFileWritesTheMemberByteForByte) {
    // storedCompressed is what the pack is expected to decide. An empty or incompressible source
    // stays plain even when compression is asked, and a compressible one stays plain when it is
    // not asked.
    const struct Case {
        const char* what;
        Bytes contents;
        bool compress;
        bool storedCompressed;
    } cases[] = {
        {"17 bytes plain", Random(17, 1), false, false},
        {"empty, compression asked", {}, true, false},
        {"incompressible, compression asked", Random(5000, 2), true, false},
        {"compressible", Repetitive(50000), true, true},
        {"compressible, plain asked", Repetitive(3000), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The same source file is rewritten for each case.
        WriteFile("source.bin", c.contents);
        plat::FILETIME time{};
        {
            TVoPack pack(nullptr);
            New(pack);
            // The name is given in mixed case and looked up below in lower case, so the lookup
            // ignores case while the stored name keeps its case.
            ASSERT_TRUE(pack.AddFile("Member.Bin", "source.bin", c.compress));
            EXPECT_EQ(pack.GetFileIsComp(0), c.storedCompressed);
            // The time is taken from the pack, because the expected bytes must carry the same
            // FILETIME that AddFile recorded.
            time = TimeOf(pack, 0);
            EXPECT_EQ(Member(pack, "member.bin"), c.contents);
            EXPECT_TRUE(pack.EndPack());
        }
        // The stored bytes are the compressed form only when the pack chose compression; the third
        // field is always the original length.
        TMemberSpec expected{"Member.Bin", c.storedCompressed ? Compress(c.contents) : c.contents,
                             static_cast<std::int32_t>(c.contents.size())};
        expected.Comp = c.storedCompressed;
        expected.Time = time;
        EXPECT_EQ(ReadFile("p.pak"), TPackBuilder().Add(expected).Build());
        // Compression goes through VoTmp files (see MakeTempFile below); each must be gone once
        // the member is added.
        EXPECT_TRUE(TempFilesLeft().empty());
    }
}

TEST_F(VoPackWriteTest, SeventeenBytesArePaddedToThirtyTwoAndAnEmptyMemberTakesNoSpace) {
    WriteFile("a", Random(17, 3));
    WriteFile("empty", {});
    TVoPack pack(nullptr);
    New(pack);
    ASSERT_TRUE(pack.AddFile("a", "a", false));
    ASSERT_TRUE(pack.AddFile("e", "empty", true));
    ASSERT_TRUE(pack.AddFile("b", "a", false));
    ASSERT_TRUE(pack.EndPack());
    const Bytes bytes = ReadFile("p.pak");
    // 226 bytes: 16 header, 64 data (17 padded to 32, empty takes 0, 17 padded to 32), three
    // 48-byte entries, 2 CRC bytes.
    ASSERT_EQ(bytes.size(), 16u + 64 + 3 * 48 + 2);
    // Byte 8 is the low byte of the header's 32-bit DataSize, the same offset the big-pack test
    // patches with Put32.
    EXPECT_EQ(bytes[8], 64);  // DataSize: 32 + 0 + 32
    // Member a occupies file offsets 16..32; offsets 33..47 are its 15 zero bytes of padding up to
    // 32.
    EXPECT_EQ(Bytes(bytes.begin() + 16 + 17, bytes.begin() + 48), Bytes(15, 0));
    // The catalogue starts right after the data at 16 + DataSize = 80, one 48-byte entry per
    // member, deleted or not.
    const auto entry = [&](int i) { return bytes.data() + 16 + 64 + 48 * i; };
    // Reads a little-endian 32-bit value.
    const auto i32 = [](const unsigned char* p) { return p[0] | p[1] << 8 | p[2] << 16 | p[3] << 24; };
    // Offset (entry byte 24) is relative to the start of the data. After a's 32 padded bytes the
    // empty member sits at 32, and b shares that offset because the empty member takes no room.
    EXPECT_EQ(i32(entry(1) + 24), 32);  // the empty member's Offset
    EXPECT_EQ(i32(entry(2) + 24), 32);  // and the next member's
    EXPECT_EQ(i32(entry(1) + 32), 0);
    // Entry bytes 38..39 hold the member's 16-bit CRC. For zero bytes it is 0xFFFF, the same value
    // FileCopy returns for an empty copy below.
    EXPECT_EQ(entry(1)[38] | entry(1)[39] << 8, 0xFFFF);
}

TEST_F(VoPackWriteTest, AddFileTakesTheOpenFilesLastWriteTime) {
    WriteFile("dated", Random(40, 4));
    // 400 days in the past, so the time cannot match a file just written.
    const auto when = fs::file_time_type::clock::now() - std::chrono::hours(24 * 400);
    fs::last_write_time("dated", when);
    TVoPack pack(nullptr);
    New(pack);
    ASSERT_TRUE(pack.AddFile("d", "dated", false));
    // Reads the last-write time directly through the platform API as an independent reference;
    // GetFileTime's third out-parameter is the last-write time.
    plat::HANDLE h =
        plat::CreateFileA("dated", plat::GENERIC_READ, plat::FILE_SHARE_READ, nullptr, plat::OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(h, plat::INVALID_HANDLE_VALUE);
    plat::FILETIME expected{};
    ASSERT_TRUE(plat::GetFileTime(h, nullptr, nullptr, &expected));
    plat::CloseHandle(h);
    const plat::FILETIME got = TimeOf(pack, 0);
    EXPECT_EQ(got.dwLowDateTime, expected.dwLowDateTime);
    EXPECT_EQ(got.dwHighDateTime, expected.dwHighDateTime);
}

// ---- AddFile's refusals ---------------------------------------------------------

TEST_F(VoPackWriteTest, AddFileRefusalsShowTheirMessageAndChangeNothing) {
    WriteFile("readme.txt", Random(100, 5));
    // 26 bytes, one more than the 25-byte name the next test accepts.
    const std::string name26(26, 'n');
    const struct Case {
        const char* what;
        const char* name;
        const char* path;
        bool takeTempNames;
        std::string message;
        TVoPackResult reason;
    } cases[] = {
        {"name taken, other case", "README.TXT", "readme.txt", false,
         std::string(BadNameHead) + "README.TXT" + BadNameTail, TVoPackResult::prNameRefused},
        {"26-byte name", name26.c_str(), "readme.txt", false, std::string(BadNameHead) + name26 + BadNameTail,
         TVoPackResult::prNameRefused},
        {"missing source", "new.txt", "no such file.txt", false,
         std::string(CannotOpenHead) + "no such file.txt" + CannotOpenTail, TVoPackResult::prSourceOpen},
        {"all temporary names taken", "new.txt", "readme.txt", true, NoTempText, TVoPackResult::prNoTempName},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Creates VoTmp000.Ostrel to VoTmp999.Ostrel (three digits, zero-padded), leaving
        // MakeTempFile no free name. They stay for the rest of the loop, and only the last case
        // asks for them.
        if (c.takeTempNames)
            for (int n = 0; n < 1000; ++n)
                WriteFile("VoTmp" +
                              std::string(n < 10    ? "00"
                                          : n < 100 ? "0"
                                                    : "") +
                              std::to_string(n) + ".Ostrel",
                          {});
        {
            TVoPack pack(nullptr);
            New(pack);
            // A plain addition succeeds even with every temporary name taken, so plain copies need
            // no temporary file. The pack always has one member before the refused call.
            ASSERT_TRUE(pack.AddFile("readme.txt", "readme.txt", false));
            // Capture starts after the successful addition, so exactly the refusal's box is
            // counted.
            TMessageBoxCapture boxes;
            // Compression is asked so the temporary-name case reaches MakeTempFile. The other
            // three cases are refused before it.
            EXPECT_FALSE(pack.AddFile(c.name, c.path, true));
            EXPECT_EQ(pack.LastResult(), c.reason);
            ASSERT_EQ(boxes.Boxes().size(), 1u);
            EXPECT_EQ(std::string(boxes.Boxes()[0].Text.c_str()), c.message);
            EXPECT_EQ(boxes.Boxes()[0].Flags, 0x10);
            // A refusal leaves the entry count at the single member added before it.
            EXPECT_EQ(pack.GetFileNum(), 1);
            // Still usable.
            ASSERT_TRUE(pack.AddFile("other.txt", "readme.txt", false));
            EXPECT_TRUE(pack.EndPack());
        }
        // Reloading from disk checks that the refusal left nothing half-written and that the later
        // addition landed.
        TVoPack check(nullptr);
        ASSERT_TRUE(check.LoadPack("p.pak"));
        EXPECT_EQ(check.GetFileNum(), 2);
        EXPECT_EQ(Member(check, "other.txt"), ReadFile("readme.txt"));
    }
    // Only the names the test made itself.
    EXPECT_EQ(TempFilesLeft().size(), 1000u);
}

TEST_F(VoPackWriteTest, TwentyFiveByteNameIsAccepted) {
    WriteFile("f", Random(5, 6));
    TVoPack pack(nullptr);
    New(pack);
    // 25 bytes, the longest name accepted; 26 was refused above.
    EXPECT_TRUE(pack.AddFile("abcdefghijklmnopqrstu.txt", "f", false));
    EXPECT_EQ(pack.CheckFileName("ABCDEFGHIJKLMNOPQRSTU.TXT"), 0);
}

TEST_F(VoPackWriteTest, EmptyFileNeedsNoTemporaryFile) {
    // Takes every temporary name, so the addition below can only succeed if zero bytes never need
    // one.
    for (int n = 0; n < 1000; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "VoTmp%03d.Ostrel", n);
        WriteFile(name, {});
    }
    WriteFile("empty", {});
    TVoPack pack(nullptr);
    New(pack);
    EXPECT_TRUE(pack.AddFile("e", "empty", true));
    EXPECT_EQ(pack.GetFileSize(0), 0);
}

TEST_F(VoPackWriteTest, ReadOnlyOrClosedRefusesEveryChangeSilently) {
    WriteFile("f", Random(5, 7));
    // Capture spans the whole test: none of these refusals may show a box.
    TMessageBoxCapture boxes;
    TVoPack writer(nullptr);
    New(writer);
    ASSERT_TRUE(writer.AddFile("f", "f", false));
    ASSERT_TRUE(writer.EndPack());
    TVoPack source(nullptr);
    ASSERT_TRUE(source.LoadPack("p.pak"));

    // Never opened, but writable, so its refusals report prNoPack rather than prReadOnly.
    TVoPack closed(nullptr);
    closed.SetReadOnly(false);
    TVoPack readOnly(nullptr);
    // Loaded without clearing the read-only flag, so every change must report prReadOnly.
    ASSERT_TRUE(readOnly.LoadPack("p.pak"));
    for (TVoPack* pack : {&closed, &readOnly}) {
        TMemoryStream empty;
        EXPECT_FALSE(pack->AddFile("g", "f", true));
        EXPECT_FALSE(pack->AddPack("g", &source, "f"));
        EXPECT_FALSE(pack->DelFile("f"));
        EXPECT_FALSE(pack->AddFileStream("g", &empty, 0, plat::FILETIME{}, false));
        EXPECT_FALSE(pack->AddStored("g", TVoFileTable3{}, &empty));
    }
    // LastResult reflects the last refused call, AddStored, on each pack.
    EXPECT_EQ(readOnly.LastResult(), TVoPackResult::prReadOnly);
    EXPECT_EQ(closed.LastResult(), TVoPackResult::prNoPack);
    EXPECT_TRUE(boxes.Boxes().empty());
}

// ---- Transfer: progress and results ------------------------------------------------

TEST_F(VoPackWriteTest, FileCopyAndFileEncodeReportProgressOncePerBlock) {
    TVoPack pack(nullptr);
    std::vector<int> seen;
    // The callback samples ProgPercent each time progress is reported, so seen records one
    // percentage per report.
    pack.SetOnProgress([&](TObject*) { seen.push_back(pack.ProgPercent()); });
    const struct Case {
        int size;
        bool encode;
        std::vector<int> expected;
    } cases[] = {
        {0, false, {0}},
        {32768, false, {0, 100}},
        {32769, false, {0, 99, 100}},
        {100000, false, {0, 32, 65, 98, 100}},
        {10, true, {0, 100}},
        {16385, true, {0, 99, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        const Bytes contents = Random(c.size, 8);
        std::unique_ptr<TMemoryStream> source(MemoryOf(contents));
        TMemoryStream dest;
        seen.clear();
        if (c.encode) {
            // FileEncode returns the number of bytes it wrote, which must equal the stream's size
            // and the compressed form of the input.
            const int length = pack.FileEncode(&dest, source.get(), c.size);
            EXPECT_EQ(Bytes(static_cast<unsigned char*>(dest.Memory()),
                            static_cast<unsigned char*>(dest.Memory()) + dest.Size()),
                      Compress(contents));
            EXPECT_EQ(length, dest.Size());
        } else {
            // FileCopy returns the CRC16 of the bytes copied; with nothing copied it is 0xFFFF.
            const std::uint16_t crc = pack.FileCopy(&dest, source.get(), c.size);
            EXPECT_EQ(crc, c.size == 0 ? 0xFFFF : Crc16(contents.data(), contents.size()));
            EXPECT_EQ(dest.Size(), c.size);
        }
        EXPECT_EQ(pack.LastResult(), TVoPackResult::prOk);
        EXPECT_EQ(seen, c.expected);
    }
}

TEST_F(VoPackWriteTest, FileCopyStopsAtAShortTransfer) {
    TVoPack pack(nullptr);
    const Bytes contents = Random(70000, 9);
    // Only the first 40000 bytes can be read. The first 32768-byte block reads whole, and the
    // second asks for 32768 but gets 7232.
    TFailingStream shortSource(contents, 40000);
    TMemoryStream dest;
    pack.FileCopy(&dest, &shortSource, 70000);
    EXPECT_EQ(pack.LastResult(), TVoPackResult::prShortRead);
    // The short second block is dropped entirely, not written in part.
    EXPECT_EQ(dest.Size(), 32768);  // nothing of the short block was written

    std::unique_ptr<TMemoryStream> source(MemoryOf(contents));
    // An empty stream that accepts 50000 bytes: the first block fits, the second write of 32768
    // more does not.
    TFailingStream fullDisk({}, 50000);
    pack.FileCopy(&fullDisk, source.get(), 70000);
    EXPECT_EQ(pack.LastResult(), TVoPackResult::prShortWrite);
}

// In a deep directory every temporary path resolves beyond the 128
// characters that FileIsExist can see under Windows; still no file of a
// taken name may be used (and emptied, and deleted).
TEST_F(VoPackWriteTest, MakeTempFileTakesTheFirstFreeName) {
    // 100 characters of directory on top of the test folder's path push every temporary path past
    // the 128 characters named in the comment above.
    const std::string deep(100, 'd');
    fs::create_directory(deep);
    fs::current_path(deep);
    WriteFile("VoTmp000.Ostrel", {});
    WriteFile("VoTmp001.Ostrel", {});
    // VoTmp000 and VoTmp001 are regular files, and VoTmp002 is a directory.
    fs::create_directory("VoTmp002.Ostrel");  // a directory does not take the name
    TVoPack pack(nullptr);
    // 16 bytes fit "VoTmp002.Ostrel" (15 characters) and its terminator.
    char name[16];
    ASSERT_TRUE(pack.MakeTempFile(name));
    EXPECT_STREQ(name, "VoTmp002.Ostrel");
    EXPECT_FALSE(fs::is_regular_file("VoTmp002.Ostrel"));

    // AddFile compressing leaves a file of a taken name as it was.
    fs::remove("VoTmp001.Ostrel");
    fs::remove("VoTmp002.Ostrel");
    WriteFile("VoTmp000.Ostrel", {1, 2, 3});
    WriteFile("src", Repetitive(20000));
    pack.SetReadOnly(false);
    ASSERT_TRUE(pack.NewPack("p.pak"));
    ASSERT_TRUE(pack.AddFile("src", "src", true));
    EXPECT_EQ(ReadFile("VoTmp000.Ostrel"), (Bytes{1, 2, 3}));
    // Still compressed, so the temporary file path really was used.
    EXPECT_TRUE(pack.GetFileIsComp(0));
}

// ---- AddPack, DelFile -------------------------------------------------------------

TEST_F(VoPackWriteTest, AddPackCopiesStoredBytesUnchanged) {
    const Bytes text = Repetitive(40000), noise = Random(3000, 10);
    WriteFile("text", text);
    WriteFile("noise", noise);
    {
        TVoPack source(nullptr);
        New(source, "src.pak");
        ASSERT_TRUE(source.AddFile("text.txt", "text", true));
        ASSERT_TRUE(source.AddFile("noise.bin", "noise", true));
        ASSERT_TRUE(source.EndPack());
    }
    TVoPack source(nullptr);
    // The source pack is opened in cmEachFile CRC mode for the member reads compared below.
    source.SetCrcMode(cmEachFile);
    ASSERT_TRUE(source.LoadPack("src.pak"));
    TVoPack pack(nullptr);
    New(pack);
    // The source member is named in upper case, which still finds "text.txt".
    ASSERT_TRUE(pack.AddPack("copy.txt", &source, "TEXT.TXT"));
    ASSERT_TRUE(pack.AddPack("copy.bin", &source, "noise.bin"));
    for (const char* name : {"text.txt", "noise.bin"}) {
        SCOPED_TRACE(name);
        // Builds "copy.txt" or "copy.bin" from the extension of the source name.
        const std::string copy = std::string("copy") + std::strchr(name, '.');
        // Each member is opened with VofopenComp on both packs; the loop then compares sizes,
        // stored size, compression flag, CRC, low-order time and contents.
        VoFILE* from = source.VofopenComp(name, false);
        VoFILE* to = pack.VofopenComp(copy.c_str(), false);
        ASSERT_TRUE(from && to);
        EXPECT_EQ(pack.Vofsize(to), source.Vofsize(from));
        EXPECT_EQ(pack.Vodsize(to), source.Vodsize(from));
        EXPECT_EQ(pack.VoIsComp(to), source.VoIsComp(from));
        EXPECT_EQ(pack.VoGetCrc(to), source.VoGetCrc(from));
        plat::FILETIME a{}, b{};
        source.VoGetFileTime(from, &a);
        pack.VoGetFileTime(to, &b);
        EXPECT_EQ(a.dwLowDateTime, b.dwLowDateTime);
        source.Vofclose(from);
        pack.Vofclose(to);
        EXPECT_EQ(Member(pack, copy.c_str()), Member(source, name));
    }
    // Repetitive text was stored compressed in the source and stays so; the noise was stored plain
    // and stays plain.
    EXPECT_TRUE(pack.GetFileIsComp(0));
    EXPECT_FALSE(pack.GetFileIsComp(1));
}

TEST_F(VoPackWriteTest, AddPackRefusalsChangeNothingAndShowNothing) {
    WriteFile("f", Random(50, 11));
    TVoPack source(nullptr);
    New(source, "src.pak");
    ASSERT_TRUE(source.AddFile("f", "f", false));
    // Never opened: AddPack from it must report prNoPack, the same as a null source.
    TVoPack closedSource(nullptr);
    TVoPack pack(nullptr);
    New(pack);
    ASSERT_TRUE(pack.AddFile("taken", "f", false));
    TMessageBoxCapture boxes;
    const struct Case {
        const char* what;
        const char* name;
        TVoPack* from;
        const char* member;
        TVoPackResult reason;
    } cases[] = {
        {"no such member", "new", &source, "missing", TVoPackResult::prNotFound},
        {"source not open", "new", &closedSource, "f", TVoPackResult::prNoPack},
        {"null source", "new", nullptr, "f", TVoPackResult::prNoPack},
        {"itself", "new", &pack, "taken", TVoPackResult::prSamePack},
        {"name taken", "TAKEN", &source, "f", TVoPackResult::prNameRefused},
        {"26-byte name", "abcdefghijklmnopqrstuvwxyz", &source, "f", TVoPackResult::prNameRefused},
    };
    // Each refusal leaves the single member "taken" alone and shows no box.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(pack.AddPack(c.name, c.from, c.member));
        EXPECT_EQ(pack.LastResult(), c.reason);
        EXPECT_EQ(pack.GetFileNum(), 1);
    }
    EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(VoPackWriteTest, DeletedNameIsFreeAgain) {
    WriteFile("one", Random(20, 12));
    WriteFile("two", Random(30, 13));
    TVoPack pack(nullptr);
    New(pack);
    ASSERT_TRUE(pack.AddFile("a.txt", "one", false));
    // Deletion matches names without regard to case.
    EXPECT_TRUE(pack.DelFile("A.TXT"));
    EXPECT_FALSE(pack.DelFile("a.txt"));
    EXPECT_EQ(pack.LastResult(), TVoPackResult::prNotFound);
    // The deleted entry stays in the catalogue and is still counted.
    EXPECT_EQ(pack.GetFileNum(), 1);
    EXPECT_EQ(pack.Vofopen("a.txt"), nullptr);
    ASSERT_TRUE(pack.AddFile("a.txt", "two", false));
    EXPECT_EQ(pack.GetFileNum(), 2);
    EXPECT_EQ(Member(pack, "a.txt"), ReadFile("two"));
    // The empty name now matches the deleted entry.
    TMessageBoxCapture boxes;
    EXPECT_FALSE(pack.AddFile("", "one", false));
    ASSERT_TRUE(pack.EndPack());
    TVoPack check(nullptr);
    ASSERT_TRUE(check.LoadPack("p.pak"));
    // Two entries on disk: the deleted one and the re-added "a.txt".
    EXPECT_EQ(check.GetFileNum(), 2);
    EXPECT_EQ(Member(check, "a.txt"), ReadFile("two"));
}

TEST_F(VoPackWriteTest, VersionOnePackIsRewrittenOnlyAfterAChange) {
    const Bytes v1 = TPackBuilder(0x0100).Plain("a.txt", Random(20, 14)).Plain("b.txt", Random(7, 15)).Build();
    WriteFile("old.pak", v1);
    {
        TVoPack pack(nullptr);
        pack.SetReadOnly(false);
        ASSERT_TRUE(pack.LoadPack("old.pak"));
        // EndPack with no change must not rewrite a version-1 pack; the next check compares it
        // byte for byte.
        EXPECT_TRUE(pack.EndPack());
    }
    EXPECT_EQ(ReadFile("old.pak"), v1);
    {
        TVoPack pack(nullptr);
        pack.SetReadOnly(false);
        ASSERT_TRUE(pack.LoadPack("old.pak"));
        ASSERT_TRUE(pack.DelFile("a.txt"));
    }  // the destructor writes it back
    // After deletion the pack is written as version 3. The deleted entry has an empty name but
    // keeps its 20 bytes. Both entries have IsCrc 0 and the fixed FILETIME that converted entries
    // are expected to carry.
    TMemberSpec a{"", Random(20, 14), 20};
    a.Deleted = true;
    a.IsCrc = 0;
    a.Time = plat::FILETIME{0xA8EE9800u, 0x01B41DDEu};
    TMemberSpec b{"b.txt", Random(7, 15), 7};
    b.IsCrc = 0;
    b.Time = a.Time;
    Bytes expected = TPackBuilder().Add(a).Add(b).Build();
    // An entry converted from version 1 has no CRC: Crc 0.
    const std::size_t catalogue = 16 + 32 + 16;
    expected[catalogue + 38] = expected[catalogue + 39] = 0;
    expected[catalogue + 48 + 38] = expected[catalogue + 48 + 39] = 0;
    // After the entries' CRC bytes are zeroed, the pack CRC over every byte but the last two is
    // recomputed and stored in those two bytes.
    const std::uint16_t crc = Crc16(expected.data(), expected.size() - 2);
    Put16(expected, expected.size() - 2, crc);
    EXPECT_EQ(ReadFile("old.pak"), expected);
    TVoPack check(nullptr);
    EXPECT_TRUE(check.LoadPack("old.pak"));
}

// ---- Entry points for stored and streamed members ------------------------------------

// AddFileStream and AddStored make AddFile's pack, byte for byte.
TEST_F(VoPackWriteTest, StreamedAndStoredAdditionsMatchAddFile) {
    // Covers empty, short, compressible, incompressible and a tiny repeated content, so both plain
    // and compressed paths are compared.
    const Bytes contents[] = {Bytes{}, Random(17, 16), Repetitive(70000), Random(40000, 17), Bytes(5, 'x')};
    for (const Bytes& c : contents) {
        SCOPED_TRACE(c.size());
        WriteFile("src", c);
        plat::FILETIME time{};
        {
            TVoPack pack(nullptr);
            New(pack, "file.pak");
            ASSERT_TRUE(pack.AddFile("m.dat", "src", true));
            ASSERT_TRUE(pack.AddFile("n.dat", "src", false));
            // AddFileStream and AddStored take the time as a parameter, so the time AddFile
            // recorded is reused to make all three packs equal.
            time = TimeOf(pack, 0);
        }
        {
            TVoPack pack(nullptr);
            New(pack, "stream.pak");
            std::unique_ptr<TMemoryStream> s(MemoryOf(c));
            ASSERT_TRUE(pack.AddFileStream("m.dat", s.get(), static_cast<int>(c.size()), time, true));
            // The same stream feeds the second addition, so it is rewound first.
            s->Seek(0, soFromBeginning);
            ASSERT_TRUE(pack.AddFileStream("n.dat", s.get(), static_cast<int>(c.size()), time, false));
        }
        {
            TVoPack pack(nullptr);
            New(pack, "stored.pak");
            const Bytes stream = c.empty() ? Bytes{} : Compress(c);
            // Mirrors AddFile's choice: compressed only when the contents are non-empty and the
            // compressed form is strictly shorter.
            const bool comp = !c.empty() && stream.size() < c.size();
            TVoFileTable3 info{};
            info.Size = static_cast<std::int32_t>(c.size());
            info.StoredSize = static_cast<std::int32_t>(comp ? stream.size() : c.size());
            info.IsComp = comp ? 1 : 0;
            info.FileTime = time;
            std::unique_ptr<TMemoryStream> s(MemoryOf(comp ? stream : c));
            ASSERT_TRUE(pack.AddStored("m.dat", info, s.get()));
            // The plain member reuses info with IsComp cleared and StoredSize equal to Size.
            info.IsComp = 0;
            info.StoredSize = info.Size;
            std::unique_ptr<TMemoryStream> plain(MemoryOf(c));
            ASSERT_TRUE(pack.AddStored("n.dat", info, plain.get()));
        }
        EXPECT_EQ(ReadFile("stream.pak"), ReadFile("file.pak"));
        EXPECT_EQ(ReadFile("stored.pak"), ReadFile("file.pak"));
    }
}

TEST_F(VoPackWriteTest, AddStoredRefusesSizesNoMemberCanHave) {
    TVoPack pack(nullptr);
    New(pack);
    const Bytes bytes(100, 1);
    const struct Case {
        const char* what;
        std::int32_t size, stored;
        std::uint8_t comp;
    } cases[] = {
        {"plain, sizes differ", 100, 50, 0},
        {"negative size", -1, -1, 0},
        {"compressed, empty contents", 0, 10, 1},
        {"compressed, stream shorter than any", 10, 4, 1},
        {"compressed, more than the stream can give", INT_MAX, 100, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<TMemoryStream> s(MemoryOf(bytes));
        TVoFileTable3 info{};
        info.Size = c.size;
        info.StoredSize = c.stored;
        info.IsComp = c.comp;
        EXPECT_FALSE(pack.AddStored("x", info, s.get()));
        EXPECT_EQ(pack.LastResult(), TVoPackResult::prBadMember);
    }
    // No refused call added an entry.
    EXPECT_EQ(pack.GetFileNum(), 0);
}

// ---- Faults mended ------------------------------------------------------------------

// Additions are written at 16 + DataSize and the catalogue after them: a
// pack (CRC-correct) with stored bytes beyond that refuses every change
// before anything is written. An entry without stored bytes takes no room,
// wherever it points.
TEST_F(VoPackWriteTest, ChangesThatWouldWriteOverMemberBytesAreRefused) {
    const Bytes far = Random(100, 30), first = Random(16, 31);
    // Builds a member whose Offset and deleted flag are set directly, so stored bytes can be
    // placed anywhere relative to the data area.
    const auto placed = [](const char* name, const Bytes& stored, std::int32_t offset, bool deleted) {
        TMemberSpec m{name, stored, static_cast<std::int32_t>(stored.size())};
        m.Offset = offset;
        m.Deleted = deleted;
        return m;
    };
    const struct Case {
        const char* what;
        Bytes pack;
        bool refused;
    } cases[] = {
        // DataSize 0: the catalogue at 16, the pack CRC at 64, the member at 66.
        {"version 3, member after the pack CRC",
         TPackBuilder().Add(placed("far.txt", far, 50, false)).Tail(far).Build(), true},
        // Its 20 bytes are the second half of the first catalogue entry and the start of the second.
        {"version 1, member inside the catalogue",
         TPackBuilder(0x0100).Plain("a.txt", first).Add(placed("in.txt", Bytes(20, 0), 16 + 16, false)).Build(), true},
        {"version 2, member inside the catalogue",
         TPackBuilder(0x0200).Plain("a.txt", first).Add(placed("in.txt", Bytes(20, 0), 16 + 30, false)).Build(), true},
        // DataSize 16, two entries to 128, the CRC to 130: the deleted entry's bytes at 16 + 114.
        {"deleted entry after the pack CRC",
         TPackBuilder().Plain("a.txt", first).Add(placed("", far, 114, true)).Tail(far).Build(), true},
        {"empty member far beyond", TPackBuilder().Plain("a.txt", first).Add(placed("e.txt", {}, 5000, false)).Build(),
         false},
        {"deleted empty member far beyond",
         TPackBuilder().Plain("a.txt", first).Add(placed("", {}, 5000, true)).Build(), false},
    };
    WriteFile("src", Repetitive(5000));
    // A source pack held in a stream, for the AddPack change, with one compressed member "m".
    TFailingStream sourceBytes(TPackBuilder().Compressed("m", Repetitive(3000)).Build());
    TVoPack source(nullptr);
    ASSERT_TRUE(source.LoadPackStream(&sourceBytes));
    const struct Change {
        const char* what;
        std::function<bool(TVoPack&)> make;
    } changes[] = {
        {"AddFile", [](TVoPack& p) { return p.AddFile("new.txt", "src", true); }},
        {"AddFileStream",
         [](TVoPack& p) {
             std::unique_ptr<TMemoryStream> s(MemoryOf(Random(300, 33)));
             return p.AddFileStream("new.txt", s.get(), 300, plat::FILETIME{}, true);
         }},
        {"AddStored",
         [](TVoPack& p) {
             std::unique_ptr<TMemoryStream> s(MemoryOf(Random(300, 34)));
             TVoFileTable3 info{};
             info.Size = info.StoredSize = 300;
             return p.AddStored("new.txt", info, s.get());
         }},
        {"AddPack", [&](TVoPack& p) { return p.AddPack("new.txt", &source, "m"); }},
        {"DelFile",
         [](TVoPack& p) {
             // Deletes whichever entry comes first, reading its name into a buffer of
             // VoMaxNameLength plus a terminator.
             char name[VoMaxNameLength + 1] = {};
             return p.GetFileName(0, name) && p.DelFile(name);
         }},
    };
    TMessageBoxCapture boxes;
    // Every pack case is tried with every change.
    for (const Case& c : cases)
        for (const Change& change : changes) {
            SCOPED_TRACE(std::string(c.what) + ", " + change.what);
            // p.pak is written afresh each round, because the changes that are allowed modify it.
            WriteFile("p.pak", c.pack);
            TVoPack pack(nullptr);
            pack.SetReadOnly(false);
            ASSERT_TRUE(pack.LoadPack("p.pak"));
            const int entries = pack.GetFileNum();
            EXPECT_EQ(change.make(pack), !c.refused);
            if (c.refused) {
                EXPECT_EQ(pack.LastResult(), TVoPackResult::prMembersOutsideData);
                EXPECT_EQ(pack.GetFileNum(), entries);
            }
            // Closing after a refusal still succeeds, and a refused pack's file must come back
            // byte for byte.
            EXPECT_TRUE(pack.EndPack());
            if (c.refused) {
                EXPECT_EQ(ReadFile("p.pak"), c.pack);
            } else {
                TVoPack check(nullptr);
                EXPECT_TRUE(check.LoadPack("p.pak"));
            }
        }
    EXPECT_TRUE(boxes.Boxes().empty());
    EXPECT_TRUE(TempFilesLeft().empty());
}

// A pack whose data area reaches close to 2^31 - 1 bytes (a sparse file).
TEST_F(VoPackWriteTest, AdditionsPastTheSignedLimitAreRefusedBeforeWriting) {
    // 16 + DataSize + one entry + CRC leaves 15 bytes: an empty member fits, one byte does not.
    const std::int32_t dataSize = INT_MAX - 16 - 48 - 2 - 15;
    {
        // The header of an empty pack, cut to 16 bytes, with DataSize at byte 8 replaced.
        Bytes header = TPackBuilder().Build();
        header.resize(16);
        Put32(header, 8, static_cast<std::uint32_t>(dataSize));
        std::ofstream out("big.pak", std::ios::binary);
        out.write(reinterpret_cast<const char*>(header.data()), 16);
        // Writing one byte at 16 + DataSize + 1 makes the file 16 + DataSize + 2 bytes long: no
        // entries, two CRC bytes, and the skipped region left as a hole.
        out.seekp(16 + static_cast<std::streamoff>(dataSize) + 1);
        out.put(0);
    }
    const auto sizeBefore = fs::file_size("big.pak");
    WriteFile("one", {42});
    TVoPack pack(nullptr);
    pack.SetReadOnly(false);
    // The CRC bytes here are zeros, not a computed CRC, so checking is turned off to let the pack
    // load.
    pack.SetCrcMode(cmNon);
    ASSERT_TRUE(pack.LoadPack("big.pak"));
    TMessageBoxCapture boxes;
    EXPECT_FALSE(pack.AddFile("one", "one", false));
    EXPECT_EQ(pack.LastResult(), TVoPackResult::prTooLarge);
    TMemoryStream one;
    one.Write("x", 1);
    one.Seek(0, soFromBeginning);
    EXPECT_FALSE(pack.AddFileStream("one", &one, 1, plat::FILETIME{}, true));
    EXPECT_EQ(pack.LastResult(), TVoPackResult::prTooLarge);
    TVoFileTable3 info{};
    info.Size = info.StoredSize = 1;
    EXPECT_FALSE(pack.AddStored("one", info, &one));
    EXPECT_EQ(pack.LastResult(), TVoPackResult::prTooLarge);
    EXPECT_EQ(pack.GetFileNum(), 0);
    EXPECT_TRUE(boxes.Boxes().empty());
    // No change was made, so EndPack writes nothing and the size stays the same.
    EXPECT_TRUE(pack.EndPack());  // not modified: nothing written
    EXPECT_EQ(fs::file_size("big.pak"), sizeBefore);
}

// The operations a failure can hit, each adding one member "new" to a pack
// that holds "old".
struct TAddition {
    const char* what;
    // The second argument is a loaded source pack, used only by AddPack.
    std::function<bool(TVoPack&, TVoPack& source)> add;
};

// Five ways to add "new": AddFile plain and compressed, AddFileStream on compressible and on
// incompressible bytes, and AddPack.
std::vector<TAddition> Additions() {
    return {
        {"AddFile plain", [](TVoPack& p, TVoPack&) { return p.AddFile("new", "big", false); }},
        {"AddFile compressed", [](TVoPack& p, TVoPack&) { return p.AddFile("new", "big", true); }},
        {"AddFileStream compressed",
         [](TVoPack& p, TVoPack&) {
             // Passes the stream's full size, the 70000 bytes of "big".
             std::unique_ptr<TMemoryStream> s(MemoryOf(ReadFile("big")));
             return p.AddFileStream("new", s.get(), s->Size(), plat::FILETIME{}, true);
         }},
        {"AddFileStream incompressible",
         [](TVoPack& p, TVoPack&) {
             // 40000 random bytes, which the pack is expected to store plain despite compression
             // being asked.
             std::unique_ptr<TMemoryStream> s(MemoryOf(Random(40000, 20)));
             return p.AddFileStream("new", s.get(), s->Size(), plat::FILETIME{}, true);
         }},
        {"AddPack", [](TVoPack& p, TVoPack& source) { return p.AddPack("new", &source, "big"); }},
    };
}

// Makes the files the additions read: "big" (70,000 compressible bytes) and
// the source pack "src.pak" holding it compressed.
void MakeSources() {
    WriteFile("big", Repetitive(70000));
    TVoPack source(nullptr);
    source.SetReadOnly(false);
    ASSERT_TRUE(source.NewPack("src.pak"));
    ASSERT_TRUE(source.AddFile("big", "big", true));
}

// The bytes of a closed pack hold "old" and, when added, "new".
void ExpectPackHolds(const Bytes& bytes, bool withNew) {
    // A TFailingStream built from bytes alone serves only as a readable stream holding the closed
    // pack.
    TFailingStream stream(bytes);
    TVoPack check(nullptr);
    ASSERT_TRUE(check.LoadPackStream(&stream));
    ASSERT_EQ(check.GetFileNum(), withNew ? 2 : 1);
    std::unique_ptr<TMemoryStream> old(check.VoMakeStream("old"));
    ASSERT_TRUE(old);
    // 33 is the size of the "old" member every sweep adds first.
    EXPECT_EQ(old->Size(), 33);
    if (withNew) {
        std::unique_ptr<TMemoryStream> added(check.VoMakeStream("new"));
        ASSERT_TRUE(added);
    }
}

// What one try of an addition under a fault gave.
struct TTry {
    bool Added;
    bool Again;  // try once more, with the next fault
};

// Each addition tried again and again, k = 0, 1, ...: on a new pack (on a
// stream) that holds "old", attempt(k, stream, add) sets the fault for try k
// around add. When it did not add, the pack refused it with failure and
// still holds "old" alone; closed, the pack holds what was added. No
// temporary file is left, no box shown.
void SweepAdditions(
    TVoPackResult failure,
    const std::function<TTry(int k, TFailingStream& stream, const std::function<bool()>& add)>& attempt) {
    MakeSources();
    WriteFile("old", Random(33, 21));
    TMessageBoxCapture boxes;
    for (const TAddition& op : Additions()) {
        SCOPED_TRACE(op.what);
        // A fresh source per operation, so AddPack reads from an unchanged pack.
        TVoPack source(nullptr);
        ASSERT_TRUE(source.LoadPack("src.pak"));
        for (int k = 0;; ++k) {
            SCOPED_TRACE(k);
            // A new empty stream and pack for every try, so each fault hits the same state.
            TFailingStream stream({});
            TVoPack pack(nullptr);
            pack.SetReadOnly(false);
            ASSERT_TRUE(pack.NewPackStream(&stream));
            ASSERT_TRUE(pack.AddFile("old", "old", false));
            // attempt installs the fault for try k, runs the addition, removes the fault, and says
            // whether it added and whether to try again.
            const TTry tried = attempt(k, stream, [&] { return op.add(pack, source); });
            if (!tried.Added) {
                EXPECT_EQ(pack.LastResult(), failure);
                EXPECT_EQ(pack.GetFileNum(), 1);
            }
            // The pack must close cleanly after a failed addition, since the attempt has removed
            // the fault by then.
            ASSERT_TRUE(pack.EndPack());
            ExpectPackHolds(stream.Bytes(), tried.Added);
            // Stops after a fatal assertion, which would otherwise repeat forever, or when the
            // attempt asks for no more tries.
            if (::testing::Test::HasFatalFailure() || !tried.Again) break;
        }
        EXPECT_TRUE(TempFilesLeft().empty());
    }
    EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(VoPackWriteTest, PackStreamFailingAfterNBytesFailsTheAdditionAndLosesNothing) {
    // Every budget up to 64 bytes (the padding, short members), then a
    // sweep: a budget anywhere inside one write of a 32 KiB block fails that
    // write alike.
    SweepAdditions(TVoPackResult::prShortWrite, [](int k, TFailingStream& stream, const std::function<bool()>& add) {
        // Budgets 0 to 63 one by one, then 64, 1061, 2058, … in steps of 997 bytes. The sweep ends
        // at the first budget large enough for the addition to succeed.
        stream.SetBudget(k < 64 ? k : 64 + (k - 64) * 997);
        const bool added = add();
        // The budget is lifted before the checks so EndPack can write the catalogue.
        stream.SetBudget(MaxClassStreamSize);
        return TTry{added, !added};
    });
}

// A pack loaded unchanged has its catalogue on disk; an addition that fails
// after writing over it must still get it written back on closing.
TEST_F(VoPackWriteTest, FailedAdditionToALoadedPackStillLeavesItsCatalogue) {
    const Bytes original = TPackBuilder().Plain("old", Random(33, 26)).Build();
    TFailingStream stream(original);
    {
        TVoPack pack(nullptr);
        pack.SetReadOnly(false);
        // Opens the existing pack in the stream for changes, so its catalogue is already in the
        // stream's bytes.
        ASSERT_TRUE(pack.EditPackStream(&stream));
        // Ten bytes of budget are far fewer than the 100-byte member.
        stream.SetBudget(10);
        std::unique_ptr<TMemoryStream> source(MemoryOf(Random(100, 27)));
        TVoFileTable3 info{};
        info.Size = info.StoredSize = 100;
        EXPECT_FALSE(pack.AddStored("new", info, source.get()));
        EXPECT_EQ(pack.LastResult(), TVoPackResult::prShortWrite);
        stream.SetBudget(MaxClassStreamSize);
        EXPECT_TRUE(pack.EndPack());
    }
    // After closing, the pack must again hold "old" alone.
    ExpectPackHolds(stream.Bytes(), false);
}

TEST_F(VoPackWriteTest, SourceComingUpShortFailsTheAddition) {
    WriteFile("old", Random(33, 22));
    const Bytes contents = Repetitive(70000);
    for (bool compress : {false, true}) {
        // Every budget is below the 70000 bytes the call declares, from nothing readable to one
        // byte short.
        for (int budget : {0, 1, 16384, 40000, 69999}) {
            SCOPED_TRACE(budget);
            TFailingStream stream({});
            TVoPack pack(nullptr);
            pack.SetReadOnly(false);
            ASSERT_TRUE(pack.NewPackStream(&stream));
            ASSERT_TRUE(pack.AddFile("old", "old", false));
            TFailingStream shrunk(contents, budget);
            EXPECT_FALSE(pack.AddFileStream("new", &shrunk, 70000, plat::FILETIME{}, compress));
            EXPECT_EQ(pack.LastResult(), TVoPackResult::prShortRead);
            TVoFileTable3 info{};
            info.Size = info.StoredSize = 70000;
            // The same short source is rewound and given the same budget again for AddStored,
            // which copies 70000 plain bytes.
            shrunk.Seek(0, soFromBeginning);
            shrunk.SetBudget(budget);
            EXPECT_FALSE(pack.AddStored("new", info, &shrunk));
            EXPECT_EQ(pack.LastResult(), TVoPackResult::prShortRead);
            EXPECT_EQ(pack.GetFileNum(), 1);
            ASSERT_TRUE(pack.EndPack());
            ExpectPackHolds(stream.Bytes(), false);
        }
    }
}

TEST_F(VoPackWriteTest, EndPackReportsWhatItCouldNotWrite) {
    WriteFile("old", Random(33, 23));
    WriteFile("new", Repetitive(5000));
    bool written = false;
    // Budgets grow one byte at a time until EndPack succeeds. Every budget before that must fail
    // with a short write or a short read.
    for (int budget = 0; !written; ++budget) {
        TFailingStream stream({});
        {
            TVoPack pack(nullptr);
            pack.SetReadOnly(false);
            ASSERT_TRUE(pack.NewPackStream(&stream));
            ASSERT_TRUE(pack.AddFile("old", "old", false));
            ASSERT_TRUE(pack.AddFile("new", "new", true));
            stream.SetBudget(budget);
            written = pack.EndPack();
            if (!written) {
                const TVoPackResult r = pack.LastResult();
                EXPECT_TRUE(r == TVoPackResult::prShortWrite || r == TVoPackResult::prShortRead) << budget;
            }
        }
        // Only the pack of the first budget that succeeds is checked for both members.
        if (written) ExpectPackHolds(stream.Bytes(), true);
    }
}

TEST_F(VoPackWriteTest, GlobalMemoryFailingOnTheKthCallFailsTheAdditionAndLosesNothing) {
    // Every call in turn, until the addition makes no more.
    SweepAdditions(TVoPackResult::prNoMemory, [](int k, TFailingStream&, const std::function<bool()>& add) {
        // Fails the (k+1)th global allocation. hit says the addition made at least that many
        // calls, meaning the fault was reached.
        testsupport::FailGlobalAllocAt(k + 1);
        const bool added = add();
        const bool hit = testsupport::GlobalAllocCalls() >= k + 1;
        testsupport::FailGlobalAllocAt(0);
        // An addition that never reached the failing allocation must have succeeded.
        EXPECT_TRUE(added || hit);
        // Trying again only while the fault was reached; the first try that makes fewer calls than
        // k + 1 ends the sweep.
        return TTry{added, hit};
    });
}

TEST_F(VoPackWriteTest, GlobalMemoryFailingInEndPackIsReported) {
    WriteFile("old", Random(33, 25));
    // k starts at 1, failing EndPack's first allocation. The loop ends once EndPack no longer
    // reaches the kth call.
    for (long k = 1;; ++k) {
        TFailingStream stream({});
        TVoPack pack(nullptr);
        pack.SetReadOnly(false);
        ASSERT_TRUE(pack.NewPackStream(&stream));
        ASSERT_TRUE(pack.AddFile("old", "old", false));
        testsupport::FailGlobalAllocAt(k);
        const bool written = pack.EndPack();
        const bool hit = testsupport::GlobalAllocCalls() >= k;
        testsupport::FailGlobalAllocAt(0);
        // EndPack must fail exactly when it reached the failing allocation and succeed otherwise.
        EXPECT_EQ(written, !hit) << k;
        if (!written) {
            EXPECT_EQ(pack.LastResult(), TVoPackResult::prNoMemory);
        } else {
            ExpectPackHolds(stream.Bytes(), false);
        }
        if (!hit) break;
    }
}

}  // namespace
