/*
 * Exercises TVoPack's reading side and the internal helpers it is built on: conversion of older
 * catalogue entries, the layout and member checks with their result codes, name splitting and the
 * case-insensitive lookup with its index, the pack's life cycle, the CRC modes, member handles,
 * and packs built to be refused. Packs are built in memory with TPackBuilder and mostly opened
 * through TStreamPack over a TFailingStream, whose budget can cut reads short or make them raise.
 * TDamageBoxCapture catches the box a damaged pack shows. Offsets throughout follow one layout: a
 * 16-byte header, the data area, a catalogue of 32-, 40- or 48-byte entries for versions 1, 2 and
 * 3, and for version 3 a 2-byte CRC.
 */
#include "vopack/VoPackComponent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "classlib/Forms.h"
#include "classlib/MessageBoxes.h"
#include "tests/support/FailingStream.h"
#include "tests/support/PackBuilder.h"
#include "vopack/internal/pack/PackCatalogue.h"
#include "vopack/internal/pack/PackLayout.h"
#include "vopack/internal/pack/PackNameIndex.h"
#include "vopack/internal/pack/PackProgress.h"
#include "vopack/internal/pack/PackRecords.h"

namespace {

using namespace packtest;
using vopack::internal::TPackResult;

// Text and caption of the one box a damaged pack shows; OneDamageBox compares them byte for byte
// as AnsiStrings.
const char DamageText[] =
    "\x50\x61\x63\x6B\xCC\xA7\xB2\xD9\x82\xAA\x89\xF3\x82\xEA\x82\xC4\x82\xA2\x82\xDC\x82\xB7\x81\x42";
const char DamageCaption[] = "\x43\x52\x43\xB4\xD7\xB0";

Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }
// Byte i is (i * 7 + 1) mod 256, so byte 0 is 1 and byte 3 is 22. The odd step repeats only every
// 256 bytes, so bytes read from a wrong offset show up in a comparison.
Bytes Counting(int n) {
    Bytes b(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) b[static_cast<std::size_t>(i)] = static_cast<unsigned char>(i * 7 + 1);
    return b;
}

// Records every box shown while it lives, and tells whether it was the one
// box a damaged pack shows.
class TDamageBoxCapture : public TMessageBoxCapture {
public:
    // True only for exactly one box with this text, this caption and flags 0x10; a second box, or
    // any other box, makes it false.
    bool OneDamageBox() const {
        return Boxes().size() == 1 && Boxes()[0].Text == AnsiString(DamageText) &&
               Boxes()[0].Caption == AnsiString(DamageCaption) && Boxes()[0].Flags == 0x10;
    }
};

// A pack held in memory and opened as a stream pack.
struct TStreamPack {
    // The CRC mode is set before LoadPackStream because the load checks depend on it. Members are
    // built in declaration order, so Stream exists before Pack, and destroyed in reverse, so Pack
    // goes before the stream it reads.
    explicit TStreamPack(Bytes bytes, TCrcMode mode = cmPackAll) : Stream(std::move(bytes)) {
        Pack.SetCrcMode(mode);
        Loaded = Pack.LoadPackStream(&Stream);
    }
    TFailingStream Stream;
    TVoPack Pack{nullptr};
    // Result of the load in the constructor; after a failed load the component exists with no pack
    // open.
    bool Loaded;
};

// The buffer is expanded size plus stored size plus one. That covers an expanded read or a raw one
// and is never empty, even for an empty member; Vofread's count then trims it. A raw handle on a
// 50,000-byte member stored in S bytes gets 50,001 + S bytes and returns S.
Bytes ReadAll(TVoPack& pack, VoFILE* h) {
    Bytes out(static_cast<std::size_t>(pack.Vofsize(h) + pack.Vodsize(h) + 1));
    const std::uint32_t n = pack.Vofread(out.data(), 1, static_cast<std::uint32_t>(out.size()), h);
    out.resize(n);
    return out;
}

std::string FileName(const char* stem) { return std::string("VoPackReadTest_") + stem + ".pak"; }

// ---- Records ---------------------------------------------------------------

TEST(VoPackRecordsTest, OlderEntriesConvertWithTheirDefaults) {
    // Version 1 entries are 32 bytes: name, then Offset at 24 and Size at 28. Version 2 entries
    // are 40 bytes and add the extension at 21, StoredSize at 32 and the compressed flag at 36.
    Bytes v1(32, 0), v2(40, 0xEE);
    std::memcpy(v1.data(), "old", 3);
    Put32(v1, 24, 0x20);
    Put32(v1, 28, 77);
    std::memset(v2.data(), 0, 24);
    std::memcpy(v2.data(), "two", 3);
    std::memcpy(v2.data() + 21, "bin", 3);
    Put32(v2, 24, 0x40);
    Put32(v2, 28, 500);
    Put32(v2, 32, 123);
    v2[36] = 1;  // bytes 37-39 stay 0xEE: not read
    struct Case {
        std::uint16_t version;
        const Bytes* bytes;
        std::int32_t offset, size, stored;
        std::uint8_t comp;
    } cases[] = {{0x0100, &v1, 0x20, 77, 77, 0}, {0x0200, &v2, 0x40, 500, 123, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        TVoFileTable3 e{};
        // Filling the target with 0x5A first means any field ReadEntry left unwritten would show
        // through, so the checks prove it also fills IsCrc, Crc and FileTime.
        std::memset(&e, 0x5A, sizeof e);
        // A version 1 entry takes StoredSize from Size and is never compressed; both versions get
        // no CRC and the same fixed FileTime.
        vopack::internal::ReadEntry(c.version, c.bytes->data(), e);
        EXPECT_EQ(e.Offset, c.offset);
        EXPECT_EQ(e.Size, c.size);
        EXPECT_EQ(e.StoredSize, c.stored);
        EXPECT_EQ(e.IsComp, c.comp);
        EXPECT_EQ(e.IsCrc, 0);
        EXPECT_EQ(e.Crc, 0);
        EXPECT_EQ(e.FileTime.dwLowDateTime, 0xA8EE9800u);
        EXPECT_EQ(e.FileTime.dwHighDateTime, 0x01B41DDEu);
    }
}

TEST(VoPackRecordsTest, Version3EntryRoundTripsLittleEndian) {
    TVoFileTable3 e{};
    std::memcpy(e.Name, "member", 6);
    std::memcpy(e.Ext, "txt", 3);
    e.Offset = 0x01020304;
    e.Size = 0x0A0B0C0D;
    e.StoredSize = 0x11121314;
    e.IsComp = 1;
    e.IsCrc = 1;
    e.Crc = 0xBEEF;
    e.FileTime = {0x55667788u, 0x01D2D3D4u};
    unsigned char bytes[48];
    // Fields go out little-endian at fixed offsets: Offset from 24 (low byte 0x04 first, high byte
    // 0x01 at 27), Crc at 38-39 and FileTime from 40 to 47, low word first.
    vopack::internal::WriteEntry(e, bytes);
    EXPECT_EQ(bytes[24], 0x04);
    EXPECT_EQ(bytes[27], 0x01);
    EXPECT_EQ(bytes[38], 0xEF);
    EXPECT_EQ(bytes[39], 0xBE);
    EXPECT_EQ(bytes[40], 0x88);
    EXPECT_EQ(bytes[47], 0x01);
    TVoFileTable3 back{};
    // Reading the 48 bytes back as version 0x0300 gives an entry equal byte for byte to the one
    // written.
    vopack::internal::ReadEntry(0x0300, bytes, back);
    EXPECT_EQ(std::memcmp(&back, &e, sizeof e), 0);
}

TEST(VoPackRecordsTest, LoadChecksGiveTheirReason) {
    auto header = [](std::uint16_t version, std::int32_t dataSize, std::int32_t fileNum) {
        TVoPackHeader h{};
        h.Version = version;
        h.DataSize = dataSize;
        h.FileNum = fileNum;
        return h;
    };
    // Each case gives a header, the stream length and the CRC mode. An empty version 3 pack is the
    // 16-byte header plus 2 CRC bytes, 18. Two version 2 entries of 40 bytes after 32 data bytes
    // end at 16 + 32 + 80 = 128, so a 127-byte stream leaves the catalogue outside. One version 3
    // entry needs 16 + 16 + 48 + 2 = 82 bytes under cmPackAll, so 81 lacks its CRC, while the
    // other modes accept 80.
    struct Case {
        const char* what;
        TVoPackHeader h;
        std::int64_t streamSize;
        TCrcMode mode;
        TPackResult want;
    } cases[] = {
        {"empty v3 with its CRC", header(0x0300, 0, 0), 18, cmPackAll, TPackResult::prOk},
        {"unknown version", header(0x0400, 0, 0), 18, cmPackAll, TPackResult::prBadVersion},
        {"negative DataSize", header(0x0300, -16, 0), 100, cmNon, TPackResult::prNegativeSize},
        {"negative FileNum", header(0x0100, 0, -1), 100, cmNon, TPackResult::prNegativeSize},
        {"catalogue past 2 GiB", header(0x0300, 0x7FFFFFF0, 1), INT_MAX, cmNon, TPackResult::prTooLarge},
        {"FileNum times 48 overflows", header(0x0300, 0, 0x7FFFFFFF), INT_MAX, cmNon, TPackResult::prTooLarge},
        {"catalogue ends one byte late", header(0x0200, 32, 2), 16 + 32 + 80 - 1, cmNon,
         TPackResult::prCatalogueOutside},
        {"catalogue ends at the stream's end", header(0x0200, 32, 2), 16 + 32 + 80, cmNon, TPackResult::prOk},
        {"v3 CRC missing under cmPackAll", header(0x0300, 16, 1), 16 + 16 + 48 + 1, cmPackAll,
         TPackResult::prCrcMissing},
        {"v3 CRC not needed under cmNon", header(0x0300, 16, 1), 16 + 16 + 48, cmNon, TPackResult::prOk},
        {"v3 CRC not needed under cmEachFile", header(0x0300, 16, 1), 16 + 16 + 48, cmEachFile, TPackResult::prOk},
        {"v1 has no CRC", header(0x0100, 16, 1), 16 + 16 + 32, cmPackAll, TPackResult::prOk},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(vopack::internal::CheckPackLayout(c.h, c.streamSize, c.mode), c.want);
    }
}

TEST(VoPackRecordsTest, MemberChecksGiveTheirReason) {
    auto entry = [](std::int32_t offset, std::int32_t size, std::int32_t stored, bool comp) {
        TVoFileTable3 e{};
        e.Offset = offset;
        e.Size = size;
        e.StoredSize = stored;
        e.IsComp = comp ? 1 : 0;
        return e;
    };
    // The tests' numbers agree with stored × 262,144 / 100, about 2,621 expanded bytes per stored
    // byte; MemberRefusals meets the same bound with 98 stored bytes, 256,901.
    const std::int64_t bound = vopack::internal::MaxExpandedSize(1000);
    EXPECT_EQ(bound, 2621440);  // 1,000 stored bytes, 2,621.44 per byte
    // CheckMember is given a 2,000-byte stream, and Offsets count from the end of the 16-byte
    // header, so stored bytes may run to 2000 - 16 = 1984 and one more is outside. A plain
    // member's Size must equal its StoredSize. A compressed member's Size must stay within the
    // bound and cannot be 1 from 4 stored bytes or 0 from 5; 0 from 0 is allowed.
    struct Case {
        const char* what;
        TVoFileTable3 e;
        TPackResult want;
    } cases[] = {
        {"plain inside", entry(0, 100, 100, false), TPackResult::prOk},
        {"negative Offset", entry(-16, 10, 10, false), TPackResult::prMemberNegative},
        {"negative Size", entry(0, -1, 10, true), TPackResult::prMemberNegative},
        {"negative StoredSize", entry(0, 10, -1, true), TPackResult::prMemberNegative},
        {"stored bytes one past the end", entry(0, 5, 2000 - 16 + 1, true), TPackResult::prMemberOutside},
        {"stored bytes to the end", entry(0, 5000, 2000 - 16, true), TPackResult::prOk},
        {"plain member past the end", entry(0, 2000, 2000, false), TPackResult::prMemberOutside},
        {"plain, Size beyond StoredSize", entry(0, 20, 10, false), TPackResult::prBadMember},
        {"plain, Size short of StoredSize", entry(0, 10, 20, false), TPackResult::prBadMember},
        {"Offset near 2 GiB", entry(INT_MAX - 8, 1, 1, false), TPackResult::prMemberOutside},
        {"Size at the expansion bound", entry(0, static_cast<std::int32_t>(bound), 1000, true), TPackResult::prOk},
        {"Size one past the bound", entry(0, static_cast<std::int32_t>(bound + 1), 1000, true),
         TPackResult::prImpossibleSize},
        {"2 GiB from 5 stored bytes", entry(0, INT_MAX, 5, true), TPackResult::prImpossibleSize},
        {"one byte needs five", entry(0, 1, 4, true), TPackResult::prImpossibleSize},
        {"nothing from stored bytes", entry(0, 0, 5, true), TPackResult::prImpossibleSize},
        {"empty compressed member", entry(0, 0, 0, true), TPackResult::prOk},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(vopack::internal::CheckMember(c.e, 2000), c.want);
    }
}

TEST(VoPackRecordsTest, LayoutFaultsOfWholeCatalogues) {
    using vopack::internal::TLayoutFault;
    constexpr TLayoutFault ok = TLayoutFault::lfNone, sizes = TLayoutFault::lfPlainSizes,
                           shared = TLayoutFault::lfOverlap, outside = TLayoutFault::lfOutsideData;
    struct TEntry {
        const char* name;  // "" for a deleted entry
        std::int32_t offset, size, stored;
        bool comp;
    };
    // FindLayoutFaults returns one fault per entry, judged by stored bytes. In the writer's layout
    // b holds 20 stored bytes from 16 to 36 whatever its Size of 100. Past DataSize, b ends at 36
    // beyond 32. In the chain a covers 0-20, b 16-36 and c 32-52, so each overlaps a neighbour,
    // while d starts at 52 where c ends. An empty member or a deleted entry claims no bytes.
    struct Case {
        const char* what;
        std::int32_t dataSize;
        std::vector<TEntry> entries;
        std::vector<TLayoutFault> want;
    } cases[] = {
        {"as the writer lays out",
         48,
         {{"a", 0, 10, 10, false}, {"b", 16, 100, 20, true}, {"c", 48, 0, 0, false}},
         {ok, ok, ok}},
        {"past DataSize", 32, {{"a", 0, 10, 10, false}, {"b", 16, 20, 20, false}}, {ok, outside}},
        {"negative Offset", 32, {{"a", -16, 10, 10, false}}, {outside}},
        {"plain sizes disagree", 64, {{"a", 0, 1024, 10, false}, {"b", 16, 5, 10, true}}, {sizes, ok}},
        {"one stream, three entries",
         16,
         {{"a", 0, 4, 4, false}, {"b", 0, 4, 4, false}, {"c", 0, 4, 4, false}},
         {shared, shared, shared}},
        {"a chain of partial overlaps",
         64,
         {{"a", 0, 20, 20, false}, {"b", 16, 20, 20, false}, {"c", 32, 20, 20, false}, {"d", 52, 4, 4, false}},
         {shared, shared, shared, ok}},
        {"one block inside another", 64, {{"a", 0, 60, 60, false}, {"b", 16, 4, 4, false}}, {shared, shared}},
        {"shared outside the data area", 0, {{"a", 100, 8, 8, false}, {"b", 100, 8, 8, false}}, {shared, shared}},
        {"a deleted entry's bytes are no member's", 16, {{"", 0, 4, 4, false}, {"a", 0, 4, 4, false}}, {ok, ok}},
        {"empty members take no bytes",
         16,
         {{"a", 0, 0, 0, false}, {"b", 0, 4, 4, false}, {"c", 4, 0, 0, true}},
         {ok, ok, ok}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TVoPackHeader header{};
        header.DataSize = c.dataSize;
        std::vector<TVoFileTable3> table;
        for (const TEntry& e : c.entries) {
            TVoFileTable3 entry{};
            // Copies the name without its terminator; the entry was zeroed, so the rest of Name
            // stays zero and "" leaves a deleted entry.
            std::memcpy(entry.Name, e.name, std::strlen(e.name));  // names here are short
            entry.Offset = e.offset;
            entry.Size = e.size;
            entry.StoredSize = e.stored;
            entry.IsComp = e.comp ? 1 : 0;
            table.push_back(entry);
        }
        // Only DataSize is set in the header; no stream length is passed.
        EXPECT_EQ(vopack::internal::FindLayoutFaults(header, table.data(), static_cast<int>(table.size())), c.want);
    }
}

// Walks every result value from 0 up to prCannotOpen, which the test takes as the last. Each name
// starts with "pr" and none repeats, and one past the last gives "?".
TEST(VoPackRecordsTest, EveryResultHasItsOwnName) {
    std::set<std::string> names;
    const auto last = static_cast<int>(TVoPackResult::prCannotOpen);
    for (int r = 0; r <= last; ++r) {
        const std::string name = VoPackResultName(static_cast<TVoPackResult>(r));
        EXPECT_EQ(name.rfind("pr", 0), 0u) << r;
        EXPECT_TRUE(names.insert(name).second) << name;
    }
    EXPECT_STREQ(VoPackResultName(TVoPackResult::prCrcMismatch), "prCrcMismatch");
    EXPECT_STREQ(VoPackResultName(static_cast<TVoPackResult>(last + 1)), "?");
}

TEST(VoPackRecordsTest, EveryResultHasItsOwnEnglishText) {
    std::set<std::string> texts;
    const auto last = static_cast<int>(TVoPackResult::prCannotOpen);
    // Each text must be distinct, printable ASCII on one line, not empty, and without a trailing
    // full stop or space; values on either side of the range give "unknown result".
    for (int r = 0; r <= last; ++r) {
        const std::string text = VoPackResultText(static_cast<TVoPackResult>(r));
        EXPECT_TRUE(texts.insert(text).second) << r << ": " << text;
        EXPECT_NE(text, "unknown result") << r;
        // Plain ASCII, one line, no full stop: it goes after "name: " in a message.
        EXPECT_TRUE(std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c < 0x7F; })) << text;
        EXPECT_FALSE(text.empty() || text.back() == '.' || text.back() == ' ') << r;
    }
    EXPECT_STREQ(VoPackResultText(TVoPackResult::prDamagedStream), "damaged compressed data");
    EXPECT_STREQ(VoPackResultText(static_cast<TVoPackResult>(last + 1)), "unknown result");
    EXPECT_STREQ(VoPackResultText(static_cast<TVoPackResult>(-1)), "unknown result");
}

// Worked case above 64 MiB: 100,000,000 / 32,768 = 3,051 units done, times 100 is 305,100;
// 200,000,000 / 32,768 = 6,103 units in all; 305,100 / 6,103 = 49. Near 2 GiB: 61,035 × 100 /
// 65,535 = 93.
TEST(VoPackRecordsTest, ProgressRule) {
    using vopack::internal::ProgressPercent;
    EXPECT_EQ(ProgressPercent(0, 3000000), 0);
    EXPECT_EQ(ProgressPercent(67108864, 67108864), 100);
    // Above 64 MiB in 32 KiB units: (D / 32768 * 100) / (T / 32768).
    EXPECT_EQ(ProgressPercent(100000000, 200000000), (100000000 / 32768 * 100) / (200000000 / 32768));
    EXPECT_EQ(ProgressPercent(2000000000, 2147483647), 93);
}

// ---- Names -------------------------------------------------------------------

TEST(VoPackNamesTest, SplitAndReadBack) {
    // MakeFTName splits at the first dot. The base keeps at most 21 bytes and the extension at
    // most 3, so "archive.tar.gz" keeps "tar", "a.b.c" keeps "b.c", and a leading dot gives an
    // empty base. EntryName joins them back with a dot only when the extension is not empty, so
    // "end." reads back as "end".
    struct Case {
        const char* name;
        const char* base;
        const char* ext;
        const char* readBack;
    } cases[] = {
        {"readme.txt", "readme", "txt", "readme.txt"},
        {"archive.tar.gz", "archive", "tar", "archive.tar"},
        {"a.b.c", "a", "b.c", "a.b.c"},
        {"noext", "noext", "", "noext"},
        {"end.", "end", "", "end"},
        {".hidden", "", "hid", ".hid"},
        {"abcdefghijklmnopqrstuvwxy", "abcdefghijklmnopqrstu", "", "abcdefghijklmnopqrstu"},
    };
    TVoPack pack(nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TVoFileTable3 e{};
        e.Size = 1234;
        // Name is filled with 'X', so a base shorter than 21 bytes compares equal only if a zero
        // byte follows it.
        std::memset(e.Name, 'X', sizeof e.Name);
        pack.MakeFTName(e, c.name);
        char name[22] = {}, ext[4] = {};
        std::memcpy(name, e.Name, 21);
        std::memcpy(ext, e.Ext, 3);
        EXPECT_STREQ(name, c.base);
        EXPECT_STREQ(ext, c.ext);
        // MakeFTName leaves Size as it was.
        EXPECT_EQ(e.Size, 1234);
        // 26 bytes hold 21 of base, a dot, 3 of extension and the terminator.
        char back[26];
        vopack::internal::EntryName(e, back);
        EXPECT_STREQ(back, c.readBack);
    }
}

TEST(VoPackNamesTest, CheckFileNameRules) {
    const std::string name25 = "abcdefghijklmnopqrstu.txt";
    // Six entries: 0 readme.txt, 1 a double-byte name, 2 deleted, 3 a 25-byte name that just fits
    // 21 + 3, 4 a lone double-byte character, 5 deleted.
    const Bytes pack = TPackBuilder()
                           .Plain("readme.txt", Text("r"))
                           .Plain("\x82\x60\x82\x61.txt", Text("full-width AB"))  // "ＡＢ.txt"
                           .Deleted(Text("gone"))
                           .Plain(name25, Text("long"))
                           .Plain("\x82\x61", Text("B alone"))  // "Ｂ": its trail byte is "a"
                           .Deleted(Text("gone too"))
                           .Build();
    TStreamPack p(pack);
    ASSERT_TRUE(p.Loaded);
    struct Case {
        std::string query;
        int want;
    } cases[] = {
        {"readme.txt", 0},
        {"README.TXT", 0},
        {"ReadMe.Txt", 0},
        {"readme.tx", -1},
        {"\x82\x60\x82\x61.TXT", 1},
        {"\x82\x81\x82\x82.txt", -1},  // "ａｂ": full-width letters keep their case
        {"", 2},  // the first deleted entry
        {"ABCDEFGHIJKLMNOPQRSTU.TXT", 3},
        {name25 + "x", -1},  // 26 bytes never match
        {"\x82\x61", 4},
        {"\x82\x41", -1},  // a trail byte is never upper-cased
        {"\x82", -1},  // a lead byte at the end is passed over alone
    };
    // Case is ignored only for single-byte characters. The empty query finds the first deleted
    // entry, and a prefix such as "readme.tx" finds nothing.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        EXPECT_EQ(p.Pack.CheckFileName(c.query.c_str()), c.want);
    }
    EXPECT_EQ(p.Pack.CheckFileName(nullptr), -1);
    char name[26] = "untouched";
    // A deleted entry reads back with an empty name, size 0 and not compressed; GetFileTime
    // returns false and leaves its output as it was.
    EXPECT_TRUE(p.Pack.GetFileName(2, name));
    EXPECT_STREQ(name, "");
    EXPECT_EQ(p.Pack.GetFileSize(2), 0);
    EXPECT_FALSE(p.Pack.GetFileIsComp(2));
    plat::FILETIME t{1, 2};
    EXPECT_FALSE(p.Pack.GetFileTime(2, &t));
    EXPECT_EQ(t.dwLowDateTime, 1u);
    EXPECT_EQ(p.Pack.GetFileSize(3), 4);
    strcpy(name, "untouched");
    // Indices outside 0..5 are refused and leave the buffer untouched.
    EXPECT_FALSE(p.Pack.GetFileName(6, name));
    EXPECT_FALSE(p.Pack.GetFileName(-1, name));
    EXPECT_STREQ(name, "untouched");
}

// The index answers as the scan does over random catalogues that change
// under it: names in mixed case, cp932 double-byte names (with trail bytes
// in a..z, and a base cut inside a character), shared names, ".x" names,
// names cut at 21 or 3 bytes, deleted entries. Deletions go through the
// lookup as DelFile's do, and some hit a later entry of a shared name.
TEST(VoPackNamesTest, IndexAgreesWithTheScan) {
    using vopack::internal::FindEntry;
    std::vector<std::string> pool = {"a.txt", "A.TXT", "a.TxT", "b", "B", ".x", ".X", ".hidden", "", ".", "end."};
    // "ソフト" has a trail byte 0x5C; "abc...t\x82\x61.z" has its base cut inside a character.
    for (const char* more :
         {"\x82\x61", "\x82\x41", "\x82\x61.txt", "\x83\x5C\x83\x74\x83\x67.dat", "abcdefghijklmnopqrst\x82\x61.z",
          "abcdefghijklmnopqrstuvwxyz", "ABCDEFGHIJKLMNOPQRSTU", "x.y.z", "X.Y", "z.abcd"})
        pool.emplace_back(more);
    std::vector<std::string> queries = pool;
    for (const char* extra : {"A.tXt", ".HID", "ABCDEFGHIJKLMNOPQRST\x82\x61.Z", "abcdefghijklmnopqrstu", "x.y.zz",
                              "abcdefghijklmnopqrstuvwxyz1", "none", "\x82\x81", "X.Y.Z", "END", "Z.ABC"})
        queries.emplace_back(extra);
    // A fixed seed makes every round repeat the same catalogues and operations, so a failing step
    // can be replayed.
    std::mt19937 random(20240601);
    const auto pick = [&](const std::vector<std::string>& from) { return from[random() % from.size()]; };
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        std::vector<TVoFileTable3> table;
        const auto add = [&] {
            TVoFileTable3 entry{};
            vopack::internal::SplitName(entry, pick(pool).c_str());
            // One entry in five is blanked after the split, as a deleted entry is.
            if (random() % 5 == 0) {
                std::memset(entry.Name, 0, sizeof entry.Name);
                std::memset(entry.Ext, 0, sizeof entry.Ext);
            }
            table.push_back(entry);
        };
        for (int i = static_cast<int>(random() % 60); i > 0; --i) add();
        // Each round starts a new index. The table is passed to every call, and the index hears of
        // each change only through Added and Deleting.
        vopack::internal::TNameIndex index;
        // Half the rounds change the catalogue before the first lookup builds the index.
        const bool lookFirst = round % 2 == 0;
        for (int step = 0; step < 200; ++step) {
            const int count = static_cast<int>(table.size());
            // In odd rounds lookups wait until step 21, so calls to Added and Deleting come before
            // the first Find.
            if (lookFirst || step > 20) {
                for (const std::string& q : queries)
                    ASSERT_EQ(index.Find(table.data(), count, q.c_str()), FindEntry(table.data(), count, q.c_str()))
                        << "step " << step << " query \"" << q << "\"";
            }
            // Three operations: append an entry and report it with Added; delete what a query
            // finds, as DelFile does; or delete a random index, which may already be deleted or
            // hidden behind an earlier entry of the same name.
            const unsigned op = random() % 3;
            int victim = -1;
            if (op == 0) {
                add();
                index.Added(table.data(), static_cast<int>(table.size()) - 1);
            } else if (op == 1) {
                victim = FindEntry(table.data(), count, pick(queries).c_str());
            } else if (count > 0) {
                victim = static_cast<int>(random() % static_cast<unsigned>(count));
            }
            if (victim >= 0) {
                // Deleting is told before the name fields are zeroed, while the entry still
                // carries the name it is listed under.
                index.Deleting(table.data(), victim);
                TVoFileTable3& deleted = table[static_cast<std::size_t>(victim)];
                std::memset(deleted.Name, 0, sizeof deleted.Name);
                std::memset(deleted.Ext, 0, sizeof deleted.Ext);
            }
        }
    }
}

// Deleted entries read back as one name: a catalogue of 100,000 of them
// costs the index next to nothing.
TEST(VoPackNamesTest, DeletedEntriesTakeNoRoomInTheIndex) {
    // A value-initialised table: every entry has zero name fields and reads as deleted, except the
    // two named below.
    std::vector<TVoFileTable3> table(100000);
    vopack::internal::SplitName(table[70000], "a.txt");
    vopack::internal::SplitName(table[90000], "b.txt");
    vopack::internal::TNameIndex index;
    // Case is ignored here too: "B.TXT" finds the entry stored as "b.txt".
    EXPECT_EQ(index.Find(table.data(), 100000, "B.TXT"), 90000);
    // The empty name resolves to the first deleted entry, index 0.
    EXPECT_EQ(index.Find(table.data(), 100000, ""), 0);
    EXPECT_LT(index.MemoryUse(), 1024u);
}

// Deleting the first of two entries of one name uncovers the second; the
// empty name then finds the first deleted entry, which may be the one just
// deleted.
TEST(VoPackNamesTest, DeletionsKeepLookupsCurrent) {
    // Entries 0 "keep", 1 "a.txt", 2 deleted, 3 "A.TXT"; lookups ignore case, so "a.txt" finds 1
    // until it is deleted.
    const Bytes bytes = TPackBuilder()
                            .Plain("keep", Text("k"))
                            .Plain("a.txt", Text("first"))
                            .Deleted(Text("gone"))
                            .Plain("A.TXT", Text("second"))
                            .Build();
    TFailingStream stream(bytes);
    TVoPack pack(nullptr);
    pack.SetReadOnly(false);
    // Opens the in-memory pack writable, so DelFile and AddFileStream can change it.
    ASSERT_TRUE(pack.EditPackStream(&stream));
    EXPECT_EQ(pack.CheckFileName("a.txt"), 1);
    EXPECT_EQ(pack.CheckFileName(""), 2);
    // Deleting entry 1 uncovers entry 3 for "a.txt", and entry 1 becomes the first deleted entry,
    // ahead of 2.
    ASSERT_TRUE(pack.DelFile("A.txt"));
    EXPECT_EQ(pack.CheckFileName("a.txt"), 3);
    EXPECT_EQ(pack.CheckFileName(""), 1);
    ASSERT_TRUE(pack.DelFile("a.TXT"));
    EXPECT_EQ(pack.CheckFileName("a.txt"), -1);
    EXPECT_EQ(pack.CheckFileName(""), 1);
    // DelFile("") finds entry 1, already deleted, which stays the first deleted one.
    ASSERT_TRUE(pack.DelFile(""));  // the first deleted entry stays deleted
    EXPECT_EQ(pack.CheckFileName(""), 1);
    TMemoryStream member;
    member.Write("new", 3);
    member.Seek(0, soFromBeginning);
    // The new member is appended as entry 4 and, as the only live "a.txt", is what the lookup
    // finds.
    ASSERT_TRUE(pack.AddFileStream("A.Txt", &member, 3, plat::FILETIME{}, false));
    EXPECT_EQ(pack.CheckFileName("a.txt"), 4);
    EXPECT_EQ(pack.CheckFileName("keep"), 0);
}

// ---- Life cycle ----------------------------------------------------------------

TEST(VoPackLifeTest, NewPackThenEndPackIsTheEighteenByteEmptyPack) {
    const std::string file = FileName("empty");
    TVoPack pack(nullptr);
    EXPECT_FALSE(pack.NewPack(file.c_str()));  // read-only by default
    pack.SetReadOnly(false);
    ASSERT_TRUE(pack.NewPack(file.c_str()));
    EXPECT_TRUE(pack.PackOpen());
    EXPECT_EQ(pack.PackName(), AnsiString(file.c_str()));
    pack.SetReadOnly(true);  // ignored while open
    EXPECT_FALSE(pack.ReadOnly());
    pack.EndPack();
    EXPECT_FALSE(pack.PackOpen());
    const Bytes bytes = ReadFile(file);
    ASSERT_EQ(bytes.size(), 18u);
    // Six magic bytes, version 0x0300 little-endian in bytes 6-7, then DataSize 0 and FileNum 0.
    // The last two bytes are the CRC16 of those 16 bytes, low byte first.
    const Bytes header = {'V', 'o', 'P', 'a', 'c', 'k', 0, 3, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 16), header);
    const std::uint16_t crc = Crc16(bytes.data(), 16);
    EXPECT_EQ(bytes[16], crc & 0xFF);
    EXPECT_EQ(bytes[17], crc >> 8);

    // Reopened read-only, the pack loads with no members, and after EndPack the count stays 0.
    pack.SetReadOnly(true);
    ASSERT_TRUE(pack.LoadPack(file.c_str()));
    EXPECT_EQ(pack.GetFileNum(), 0);
    pack.EndPack();
    EXPECT_EQ(pack.GetFileNum(), 0);
    std::remove(file.c_str());
}

// Each pass creates a pack and then loads another. Whether that second load succeeds or its file
// is missing, the created pack is written out as the 18-byte empty pack, and the member count
// follows the second load, 1 or 0.
TEST(VoPackLifeTest, LoadPackWhileAModifiedPackIsOpenWritesItBackFirst) {
    const std::string made = FileName("made"), other = FileName("other");
    WriteFile(other, TPackBuilder().Plain("a.txt", Text("alpha")).Build());
    for (bool secondExists : {true, false}) {
        SCOPED_TRACE(secondExists);
        // Removing the file first means the size check sees only this pass's write.
        std::remove(made.c_str());
        TVoPack pack(nullptr);
        pack.SetReadOnly(false);
        ASSERT_TRUE(pack.NewPack(made.c_str()));
        const bool loaded = pack.LoadPack(secondExists ? other.c_str() : "VoPackReadTest_missing.pak");
        EXPECT_EQ(loaded, secondExists);
        EXPECT_EQ(ReadFile(made).size(), 18u);
        EXPECT_EQ(pack.GetFileNum(), secondExists ? 1 : 0);
    }
    std::remove(made.c_str());
    std::remove(other.c_str());
}

// The pack is loaded writable and one member is read, but nothing changes, so closing must not
// write. The 20 ms pause lets a rewrite show in the file time, and the bytes are compared as well,
// for a version 1 and a version 3 pack.
TEST(VoPackLifeTest, WritablePackClosedWithoutChangeIsNotWritten) {
    const std::string file = FileName("untouched");
    for (std::uint16_t version : {std::uint16_t{0x0100}, std::uint16_t{0x0300}}) {
        SCOPED_TRACE(version);
        const Bytes bytes = TPackBuilder(version).Plain("a.txt", Text("alpha")).Plain("b", Counting(40)).Build();
        WriteFile(file, bytes);
        const auto before = std::filesystem::last_write_time(file);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        {
            TVoPack pack(nullptr);
            pack.SetReadOnly(false);
            ASSERT_TRUE(pack.LoadPack(file.c_str()));
            VoFILE* h = pack.Vofopen("b");
            EXPECT_EQ(ReadAll(pack, h), Counting(40));
            pack.Vofclose(h);
        }  // the destructor closes the pack
        EXPECT_EQ(ReadFile(file), bytes);
        EXPECT_EQ(std::filesystem::last_write_time(file), before);
    }
    std::remove(file.c_str());
}

TEST(VoPackLifeTest, MagicIsNotExamined) {
    // The builder writes other magic bytes, yet the load succeeds with the one member, so those
    // six bytes are not compared.
    TStreamPack p(TPackBuilder().Magic("NoPack").Plain("a", Text("x")).Build());
    EXPECT_TRUE(p.Loaded);
    EXPECT_EQ(p.Pack.GetFileNum(), 1);
}

// A stream pack loads only when read-only and given a non-null stream; it has no file name, so
// PackName stays empty.
TEST(VoPackLifeTest, StreamPackNeedsReadOnlyAndAStream) {
    TFailingStream stream(TPackBuilder().Build());
    TVoPack pack(nullptr);
    EXPECT_FALSE(pack.LoadPackStream(nullptr));
    pack.SetReadOnly(false);
    EXPECT_FALSE(pack.LoadPackStream(&stream));
    pack.SetReadOnly(true);
    EXPECT_TRUE(pack.LoadPackStream(&stream));
    EXPECT_EQ(pack.PackName(), AnsiString());
}

// Each CRC mode against one flipped byte in each part of a version-3 pack.
TEST(VoPackLifeTest, CrcModesAgainstAFlippedByte) {
    TPackBuilder builder;
    builder.Plain("a.txt", Counting(20));  // 12 bytes of padding after it
    const Bytes good = builder.Build();
    // 16 + 32 = 48 here: the 20 member bytes are padded to 32.
    const std::size_t catalogue = builder.CatalogueOffset();
    // One flipped byte in each part: byte 1 of the magic, member byte 3 at 19, a padding byte at
    // 41 between the member's end at 36 and the catalogue at 48, a byte of the entry's FileTime at
    // catalogue + 41 (FileTime spans 40-47), and the last CRC byte. Only the data flip damages the
    // member.
    struct Place {
        const char* what;
        std::size_t at;
        bool memberDamaged;
    } places[] = {{"header", 1, false},
                  {"data", 16 + 3, true},
                  {"padding", 16 + 25, false},
                  {"catalogue (a time byte)", catalogue + 41, false},
                  {"pack CRC", good.size() - 1, false}};
    for (const Place& place : places)
        for (TCrcMode mode : {cmNon, cmPackAll, cmEachFile}) {
            SCOPED_TRACE(std::string(place.what) + " mode " + std::to_string(mode));
            Bytes bad = good;
            bad[place.at] ^= 0x40;
            TDamageBoxCapture boxes;
            TStreamPack p(bad, mode);
            // Under cmPackAll every flip refuses the load with one box, even one in padding or in
            // the CRC itself.
            if (mode == cmPackAll) {
                EXPECT_FALSE(p.Loaded);
                EXPECT_TRUE(boxes.OneDamageBox());
                EXPECT_EQ(p.Pack.GetFileNum(), 0);
                continue;
            }
            ASSERT_TRUE(p.Loaded);
            EXPECT_TRUE(boxes.Boxes().empty());
            VoFILE* h = p.Pack.Vofopen("a.txt");
            // Under cmEachFile the load passes and only the data flip is caught, when the member
            // is opened, with the box shown then; cmNon opens every time.
            const bool refused = mode == cmEachFile && place.memberDamaged;
            EXPECT_EQ(h == nullptr, refused);
            EXPECT_EQ(boxes.OneDamageBox(), refused);
            // Vofclose is called even when h is null.
            p.Pack.Vofclose(h);
        }
    // The unflipped pack loads under the default cmPackAll with no box.
    TDamageBoxCapture boxes;
    TStreamPack p(good);
    EXPECT_TRUE(p.Loaded);
    EXPECT_TRUE(boxes.Boxes().empty());
}

TEST(VoPackLifeTest, OlderVersionsLoadUnderEveryModeWithoutChecks) {
    const Bytes contents = Repetitive(3000);
    for (std::uint16_t version : {std::uint16_t{0x0100}, std::uint16_t{0x0200}})
        for (TCrcMode mode : {cmNon, cmPackAll, cmEachFile}) {
            SCOPED_TRACE(std::to_string(version) + " mode " + std::to_string(mode));
            TPackBuilder builder(version);
            builder.Plain("plain.txt", contents);
            // Only version 2 gets a compressed member; version 1 holds just the plain one.
            if (version == 0x0200) builder.Compressed("comp.bin", contents);
            Bytes bytes = builder.Build();
            bytes.push_back(0x99);  // whatever follows is not a CRC
            TDamageBoxCapture boxes;
            TStreamPack p(bytes, mode);
            ASSERT_TRUE(p.Loaded);
            for (const char* name : {"plain.txt", "comp.bin"}) {
                if (version == 0x0100 && name[0] == 'c') continue;
                VoFILE* h = p.Pack.Vofopen(name);
                ASSERT_NE(h, nullptr) << name;
                EXPECT_EQ(ReadAll(p.Pack, h), contents);
                // Older entries carry no CRC and read back with the fixed FileTime also seen in
                // OlderEntriesConvertWithTheirDefaults.
                EXPECT_FALSE(p.Pack.VoIsCrc(h));
                EXPECT_EQ(p.Pack.VoGetCrc(h), 0);
                plat::FILETIME t{};
                EXPECT_TRUE(p.Pack.VoGetFileTime(h, &t));
                EXPECT_EQ(t.dwLowDateTime, 0xA8EE9800u);
                EXPECT_EQ(t.dwHighDateTime, 0x01B41DDEu);
                p.Pack.Vofclose(h);
            }
            // A version 1 pack has no entry 1, so GetFileIsComp gives false there too.
            EXPECT_EQ(p.Pack.GetFileIsComp(1), version == 0x0200);
            EXPECT_TRUE(boxes.Boxes().empty());
        }
}

TEST(VoPackLifeTest, CataloguesLongerThanOneReadBlockLoadWhole) {
    // The catalogue is read a block of entries at a time: entries on both
    // sides of each block boundary, in every layout.
    constexpr int count = 70000;
    const auto nameOf = [](int i) { return std::string("m").append(std::to_string(i)); };
    for (std::uint16_t version : {std::uint16_t{0x0100}, std::uint16_t{0x0200}, std::uint16_t{0x0300}}) {
        SCOPED_TRACE(version);
        TPackBuilder builder(version);
        // Only the last member holds a byte; the other 69,999 are empty.
        for (int i = 0; i < count; ++i) builder.Plain(nameOf(i), i == count - 1 ? Bytes{7} : Bytes{});
        TStreamPack p(builder.Build(), cmPackAll);
        ASSERT_TRUE(p.Loaded);
        ASSERT_EQ(p.Pack.GetFileNum(), count);
        // Indices on each side of 32,768 and 65,536, and the last; each name read back must also
        // look up to its own index.
        for (int i : {0, 32767, 32768, 65535, 65536, count - 1}) {
            char name[26] = {};
            ASSERT_TRUE(p.Pack.GetFileName(i, name));
            EXPECT_EQ(std::string(name), nameOf(i));
            EXPECT_EQ(p.Pack.CheckFileName(name), i);
        }
        EXPECT_EQ(p.Pack.GetFileSize(count - 1), 1);
    }
}

TEST(VoPackLifeTest, CrcPassReportsOncePerMegabyte) {
    // 16 + DataSize + 48 = 3,000,000 bytes under the CRC.
    const Bytes bytes = TPackBuilder().Plain("big", Counting(3000000 - 64)).Build();
    // The member is 2,999,936 bytes, a multiple of 16, so there is no padding: 16 + 2,999,936 + 48
    // + 2 CRC bytes = 3,000,002.
    ASSERT_EQ(bytes.size(), 3000002u);
    TFailingStream stream(bytes);
    TVoPack pack(nullptr);
    std::vector<int> reports;
    pack.SetOnProgress([&](TObject* sender) {
        EXPECT_EQ(sender, &pack);
        reports.push_back(pack.ProgPercent());
    });
    ASSERT_TRUE(pack.LoadPackStream(&stream));
    // One report at the start, then one per 1,048,576 bytes: 1,048,576 × 100 / 3,000,000 = 34,
    // 2,097,152 gives 69, and the end gives 100.
    EXPECT_EQ(reports, (std::vector<int>{0, 34, 69, 100}));
}

// ---- Member reading -------------------------------------------------------------

TEST(VoPackMembersTest, SeekAndReadOnAHundredBytePlainMember) {
    TStreamPack p(TPackBuilder().Plain("m", Counting(100)).Build());
    ASSERT_TRUE(p.Loaded);
    VoFILE* h = p.Pack.Vofopen("m");
    ASSERT_NE(h, nullptr);
    // Origin 0 counts from the start, 1 from the position and 2 from the end. Every result is
    // clamped to 0..100, an unknown origin (7) leaves the position and still returns true, and
    // INT_MAX from 50 ends at 100.
    struct Seek {
        int start, offset, origin, want;
    } seeks[] = {{50, -5, 2, 95}, {50, 10, 2, 100}, {50, -1, 0, 0},    {50, 3, 7, 50},
                 {50, 20, 1, 70}, {50, -80, 1, 0},  {50, 200, 0, 100}, {50, INT_MAX, 1, 100}};
    for (const Seek& s : seeks) {
        SCOPED_TRACE(std::to_string(s.offset) + " from " + std::to_string(s.origin));
        h->Pos = s.start;
        EXPECT_TRUE(p.Pack.Vofseek(h, s.offset, s.origin));
        int pos = -1;
        EXPECT_TRUE(p.Pack.Vofgetpos(h, &pos));
        EXPECT_EQ(pos, s.want);
    }
    for (int set : {-3, 40, 101}) {
        // Vofsetpos clamps the same way: -3 gives 0 and 101 gives 100.
        EXPECT_TRUE(p.Pack.Vofsetpos(h, &set));
        EXPECT_EQ(h->Pos, std::clamp(set, 0, 100));
    }
    // 9 bytes left: 10 items of 4 give 2; the last byte only as an item of 1.
    p.Pack.Vofseek(h, -9, 2);
    unsigned char buf[64] = {};
    // Two whole items, 8 bytes, are delivered and the ninth byte is left, so the position is 99.
    EXPECT_EQ(p.Pack.Vofread(buf, 4, 10, h), 2u);
    EXPECT_EQ(h->Pos, 99);
    const Bytes contents = Counting(100);
    EXPECT_EQ(Bytes(buf, buf + 8), Bytes(contents.begin() + 91, contents.begin() + 99));
    EXPECT_EQ(p.Pack.Vofread(buf, 4, 1, h), 0u);
    // An item size of 0 reads nothing.
    EXPECT_EQ(p.Pack.Vofread(buf, 0, 5, h), 0u);
    EXPECT_EQ(p.Pack.Vofread(buf, 1, 5, h), 1u);
    EXPECT_EQ(buf[0], contents[99]);
    EXPECT_EQ(p.Pack.Vofread(buf, 1, 5, h), 0u);
    EXPECT_EQ(h->Pos, 100);
    // Items whose product passes 32 bits read nothing rather than wrap.
    p.Pack.Vofseek(h, 0, 0);
    EXPECT_EQ(p.Pack.Vofread(buf, 0x10000u, 0x10000u, h), 0u);
    EXPECT_EQ(h->Pos, 0);
    EXPECT_TRUE(p.Pack.Vofclose(h));
    EXPECT_FALSE(p.Pack.Vofclose(nullptr));
}

TEST(VoPackMembersTest, CompressedMemberExpandedOrRaw) {
    const Bytes contents = Repetitive(50000);
    TPackBuilder builder;
    builder.Compressed("c.bin", contents);
    const Bytes bytes = builder.Build();
    const Bytes stream = Compress(contents);
    TStreamPack p(bytes, cmEachFile);
    ASSERT_TRUE(p.Loaded);

    // A raw handle reads the stored compressed bytes. Vofsize still reports the expanded 50,000
    // while Vodsize gives the stored length, the CRC covers the stored bytes, and a seek from the
    // end counts from the stored length.
    VoFILE* raw = p.Pack.VofopenComp("c.bin", false);
    ASSERT_NE(raw, nullptr);
    EXPECT_EQ(p.Pack.Vofsize(raw), 50000);
    EXPECT_EQ(p.Pack.Vodsize(raw), static_cast<int>(stream.size()));
    EXPECT_TRUE(p.Pack.VoIsComp(raw));
    EXPECT_TRUE(p.Pack.VoIsCrc(raw));
    EXPECT_EQ(p.Pack.VoGetCrc(raw), Crc16(stream.data(), stream.size()));
    EXPECT_EQ(ReadAll(p.Pack, raw), stream);
    p.Pack.Vofseek(raw, -4, 2);
    EXPECT_EQ(raw->Pos, static_cast<int>(stream.size()) - 4);

    // The expanded handle is opened under another case of the name and seeks from the end against
    // 50,000.
    VoFILE* expanded = p.Pack.Vofopen("C.BIN");
    ASSERT_NE(expanded, nullptr);
    EXPECT_EQ(ReadAll(p.Pack, expanded), contents);
    p.Pack.Vofseek(expanded, -4, 2);
    EXPECT_EQ(expanded->Pos, 50000 - 4);
    p.Pack.Vofclose(raw);
    p.Pack.Vofclose(expanded);
}

TEST(VoPackMembersTest, AlternateReadsEachDeliverTheirOwnBytes) {
    const Bytes a = Counting(5000), b = Random(7000, 1), c = Repetitive(9000);
    TStreamPack p(TPackBuilder().Plain("a", a).Plain("b", b).Compressed("c", c).Build());
    ASSERT_TRUE(p.Loaded);
    VoFILE* handles[] = {p.Pack.Vofopen("a"), p.Pack.Vofopen("b"), p.Pack.Vofopen("c")};
    const Bytes* want[] = {&a, &b, &c};
    Bytes got[3];
    // Reads of 97 bytes go round the three handles 100 times, 9,700 bytes each, past the largest
    // member's 9,000. Every handle reads to its end while the others move the stream between its
    // reads.
    for (int round = 0; round < 100; ++round)
        for (int i = 0; i < 3; ++i) {
            unsigned char buf[97];
            const std::uint32_t n = p.Pack.Vofread(buf, 1, sizeof buf, handles[i]);
            got[i].insert(got[i].end(), buf, buf + n);
        }
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(got[i], *want[i]) << i;
        p.Pack.Vofclose(handles[i]);
    }
}

TEST(VoPackMembersTest, ConsecutiveReadsContinueWithoutASeek) {
    TStreamPack p(TPackBuilder().Plain("a", Counting(4000)).Build(), cmNon);
    ASSERT_TRUE(p.Loaded);
    VoFILE* h = p.Pack.Vofopen("a");
    unsigned char buf[100];
    const int before = p.Stream.Seeks;
    for (int i = 0; i < 40; ++i) ASSERT_EQ(p.Pack.Vofread(buf, 100, 1, h), 1u);
    // Forty reads of 100 bytes run through the member with one seek in all, counted by the failing
    // stream.
    EXPECT_EQ(p.Stream.Seeks - before, 1);
    p.Pack.Vofclose(h);
}

TEST(VoPackMembersTest, EntriesAndOpensByIndex) {
    const Bytes c = Repetitive(20000);
    TStreamPack p(
        TPackBuilder().Plain("same", Text("first")).Compressed("c.bin", c).Plain("SAME", Text("second")).Build());
    ASSERT_TRUE(p.Loaded);
    TVoFileTable3 entry{};
    ASSERT_TRUE(p.Pack.GetFileEntry(1, &entry));
    EXPECT_EQ(entry.Size, 20000);
    EXPECT_EQ(entry.IsComp, 1);
    EXPECT_LT(entry.StoredSize, 20000);
    // Indices 3 and -1 lie outside the three entries, and a null output is refused.
    EXPECT_FALSE(p.Pack.GetFileEntry(3, &entry));
    EXPECT_FALSE(p.Pack.GetFileEntry(-1, &entry));
    EXPECT_FALSE(p.Pack.GetFileEntry(0, nullptr));
    // The third entry, hidden from lookups by the first, opens by its index.
    VoFILE* h = p.Pack.VofopenCompAt(2, false);
    ASSERT_NE(h, nullptr);
    char buf[6] = {};
    EXPECT_EQ(p.Pack.Vofread(buf, 1, 6, h), 6u);
    EXPECT_EQ(std::string(buf, 6), "second");
    p.Pack.Vofclose(h);
    // Opened by index with expansion, entry 1 reports its 20,000 expanded bytes.
    h = p.Pack.VofopenCompAt(1, true);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(p.Pack.Vofsize(h), 20000);
    p.Pack.Vofclose(h);
    EXPECT_EQ(p.Pack.VofopenCompAt(3, false), nullptr);
    EXPECT_EQ(p.Pack.VofopenCompAt(-1, false), nullptr);
}

// Lookups by name open whatever entry CheckFileName gives: ".hidden" is
// stored with an empty Name and reads back as ".hid"; the empty name is the
// first deleted entry. Every way of opening by name, every version and mode.
TEST(VoPackMembersTest, EntriesWithAnEmptyNameFieldOpenByName) {
    const Bytes hidden = Repetitive(3000), gone = Counting(40), alsoGone = Text("second deleted");
    struct Way {
        const char* what;
        std::function<bool(TVoPack&, const char*, Bytes&)> read;
    };
    // Copies a component stream's bytes and returns false for a null stream, so a refused open
    // fails the way that used it.
    const auto stream = [](TMemoryStream* s, Bytes& out) {
        if (!s) return false;
        const auto* p = static_cast<const unsigned char*>(s->Memory());
        out.assign(p, p + s->Size());
        return true;
    };
    // Five ways of reading by name: a handle, a raw handle, a whole stream, and the component's
    // OpenFile and FileName, which both leave the member in FileStream().
    const Way ways[] = {
        {"Vofopen",
         [](TVoPack& pack, const char* name, Bytes& out) {
             VoFILE* h = pack.Vofopen(name);
             if (h) out = ReadAll(pack, h);
             return pack.Vofclose(h);
         }},
        {"VofopenComp raw",
         [](TVoPack& pack, const char* name, Bytes& out) {
             VoFILE* h = pack.VofopenComp(name, false);
             if (h) out = ReadAll(pack, h);
             return pack.Vofclose(h);
         }},
        {"VoMakeStream",
         [&](TVoPack& pack, const char* name, Bytes& out) {
             std::unique_ptr<TMemoryStream> s(pack.VoMakeStream(name));
             return stream(s.get(), out);
         }},
        {"OpenFile",
         [&](TVoPack& pack, const char* name, Bytes& out) {
             const bool opened = pack.OpenFile(name);
             return opened && stream(pack.FileStream(), out);
         }},
        {"FileName",
         [&](TVoPack& pack, const char* name, Bytes& out) {
             pack.SetFileName(name);
             return pack.FileName() == AnsiString(name) && stream(pack.FileStream(), out);
         }},
    };
    for (std::uint16_t version : {std::uint16_t{0x0100}, std::uint16_t{0x0200}, std::uint16_t{0x0300}}) {
        const bool comp = version != 0x0100;  // version 1 stores every member plain
        TPackBuilder builder(version);
        if (comp) {
            builder.Compressed(".hidden", hidden);
        } else {
            builder.Plain(".hidden", hidden);
        }
        // Entries: 0 ".hidden", stored as ".hid"; 1 deleted; 2 "named.txt"; 3 deleted. So "" finds
        // 1.
        const Bytes bytes = builder.Deleted(gone).Plain("named.txt", Text("n")).Deleted(alsoGone).Build();
        const Bytes hiddenStored = comp ? Compress(hidden) : hidden;
        struct Case {
            const char* name;
            bool componentWay;  // OpenFile and FileName take the empty name for "no member"
            const Bytes& expanded;
            const Bytes& stored;
        } cases[] = {
            {".hid", true, hidden, hiddenStored}, {".HID", true, hidden, hiddenStored}, {"", false, gone, gone}};
        for (TCrcMode mode : {cmNon, cmPackAll, cmEachFile})
            for (const Case& c : cases)
                for (const Way& way : ways) {
                    const bool component = std::string(way.what) == "OpenFile" || std::string(way.what) == "FileName";
                    if (component && !c.componentWay) continue;
                    SCOPED_TRACE(std::to_string(version) + " mode " + std::to_string(mode) + " \"" + c.name + "\" " +
                                 way.what);
                    TStreamPack p(bytes, mode);
                    ASSERT_TRUE(p.Loaded);
                    ASSERT_EQ(p.Pack.CheckFileName(c.name), c.name[0] ? 0 : 1);
                    Bytes got;
                    EXPECT_TRUE(way.read(p.Pack, c.name, got));
                    // Only the raw way returns the stored bytes; for version 1 these equal the
                    // contents.
                    EXPECT_EQ(got, std::string(way.what) == "VofopenComp raw" ? c.stored : c.expanded);
                }
        // By index, ".hid" opens too; a deleted entry does not.
        TStreamPack p(bytes, cmEachFile);
        ASSERT_TRUE(p.Loaded);
        VoFILE* h = p.Pack.VofopenCompAt(0, true);
        ASSERT_NE(h, nullptr);
        EXPECT_EQ(ReadAll(p.Pack, h), hidden);
        p.Pack.Vofclose(h);
        // Opened by index, a deleted entry is refused with prNotFound, although the empty name
        // opens it by name.
        EXPECT_EQ(p.Pack.VofopenCompAt(1, false), nullptr);
        EXPECT_EQ(p.Pack.LastResult(), TPackResult::prNotFound);
    }
}

TEST(VoPackMembersTest, MakeStreamOfEmptyPlainAndCompressedMembers) {
    const Bytes c = Repetitive(20000);
    TStreamPack p(TPackBuilder().Plain("empty", {}).Plain("after", Text("x")).Compressed("c", c).Build());
    ASSERT_TRUE(p.Loaded);
    VoFILE* h = p.Pack.Vofopen("empty");
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(p.Pack.Vofsize(h), 0);
    unsigned char buf[4];
    EXPECT_EQ(p.Pack.Vofread(buf, 1, 4, h), 0u);
    p.Pack.Vofclose(h);
    // Each stream starts at position 0 and holds the member's full contents; the caller owns and
    // deletes it.
    for (auto [name, want] : {std::pair<const char*, Bytes>{"empty", {}}, {"c", c}, {"after", Text("x")}}) {
        SCOPED_TRACE(name);
        TMemoryStream* s = p.Pack.VoMakeStream(name);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->Position(), 0);
        ASSERT_EQ(s->Size(), static_cast<int>(want.size()));
        if (!want.empty()) {
            EXPECT_EQ(std::memcmp(s->Memory(), want.data(), want.size()), 0);
        }
        delete s;
    }
    EXPECT_EQ(p.Pack.VoMakeStream("none"), nullptr);
}

TEST(VoPackMembersTest, ExpansionProgressRisesToAHundred) {
    const Bytes contents = Random(400000, 7);  // stored in about 25 blocks
    TStreamPack p(TPackBuilder().Compressed("r", contents).Build(), cmNon);
    ASSERT_TRUE(p.Loaded);
    std::vector<int> reports;
    p.Pack.SetOnProgress([&](TObject*) { reports.push_back(p.Pack.ProgPercent()); });
    VoFILE* h = p.Pack.Vofopen("r");
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(ReadAll(p.Pack, h), contents);
    p.Pack.Vofclose(h);
    // More than 20 reports, starting at 0, ending at 100 and never falling.
    ASSERT_GT(reports.size(), 20u);
    EXPECT_EQ(reports.front(), 0);
    EXPECT_EQ(reports.back(), 100);
    EXPECT_TRUE(std::is_sorted(reports.begin(), reports.end()));
}

// ---- Hostile packs ---------------------------------------------------------------

TEST(VoPackHostileTest, LoadRefusals) {
    const Bytes good = TPackBuilder().Plain("a", Counting(40)).Build();  // 16 + 48 + 48 + 2
    // Each case patches one header field (the version at 6 as 16 bits, DataSize at 8, FileNum at
    // 12) or truncates the 114-byte pack. 0x02AAAAAA entries need 44,739,242 × 48 = 2,147,483,616
    // bytes, which fits 32 bits but lies far beyond the stream. A box appears only where cmPackAll
    // meets a pack cut short.
    struct Case {
        const char* what;
        std::size_t patchAt;
        std::uint32_t value;
        std::size_t truncateTo;
        TCrcMode mode;
        bool box;
    } cases[] = {
        {"short header", 0, 0, 15, cmNon, false},
        {"unknown version", 6, 0x0400, 0, cmPackAll, false},
        {"negative DataSize", 8, 0xFFFFFFF0u, 0, cmNon, false},
        {"negative FileNum", 12, 0xFFFFFFFFu, 0, cmNon, false},
        {"FileNum beyond the stream", 12, 0x02AAAAAA, 0, cmNon, false},
        {"catalogue past 2 GiB", 8, 0x7FFFFFF0u, 0, cmEachFile, false},
        {"catalogue cut short", 0, 0, 16 + 48 + 47, cmNon, false},
        {"catalogue cut short, checked", 0, 0, 16 + 48 + 47, cmPackAll, true},
        {"CRC bytes missing", 0, 0, 16 + 48 + 48 + 1, cmPackAll, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes bytes = good;
        // The version is the only 16-bit field; patchAt 0 means no patch, as truncateTo 0 means no
        // cut.
        if (c.patchAt == 6)
            Put16(bytes, 6, static_cast<std::uint16_t>(c.value));
        else if (c.patchAt)
            Put32(bytes, c.patchAt, c.value);
        if (c.truncateTo) bytes.resize(c.truncateTo);
        TDamageBoxCapture boxes;
        TStreamPack p(bytes, c.mode);
        EXPECT_FALSE(p.Loaded);
        EXPECT_FALSE(p.Pack.PackOpen());
        EXPECT_EQ(p.Pack.GetFileNum(), 0);
        EXPECT_EQ(boxes.OneDamageBox(), c.box);
        if (!c.box) {
            EXPECT_TRUE(boxes.Boxes().empty());
        }
    }
    // Without the CRC check a pack whose CRC bytes are gone still loads.
    Bytes noCrc = good;
    noCrc.resize(noCrc.size() - 2);
    EXPECT_TRUE(TStreamPack(noCrc, cmNon).Loaded);
}

TEST(VoPackHostileTest, StreamFailingDuringLoad) {
    // Header 16, member 48, catalogue 48, CRC 2: the stream fails in the
    // header, in the catalogue, in the CRC pass.
    const Bytes good = TPackBuilder().Plain("a", Counting(40)).Build();
    // The budget is how many bytes the stream delivers before failing; with raise it throws
    // instead of returning short. A failure within the 16-byte header shows no box. A later one
    // shows the damage box only under cmPackAll, whether the stream throws or not.
    struct Case {
        int budget;
        TCrcMode mode;
        bool box;
    } cases[] = {{10, cmPackAll, false}, {16 + 20, cmNon, false}, {16 + 20, cmPackAll, true}, {100, cmPackAll, true}};
    for (bool raise : {false, true})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(c.budget) + " mode " + std::to_string(c.mode) + (raise ? " raising" : ""));
            TDamageBoxCapture boxes;
            TFailingStream stream(good, c.budget, raise);
            TVoPack pack(nullptr);
            pack.SetCrcMode(c.mode);
            EXPECT_FALSE(pack.LoadPackStream(&stream));
            EXPECT_EQ(pack.GetFileNum(), 0);
            EXPECT_EQ(boxes.OneDamageBox(), c.box);
        }
}

TEST(VoPackHostileTest, MemberRefusals) {
    TPackBuilder builder;
    builder.Plain("good", Counting(40));
    // Builds an entry from stored bytes given as they are and a declared Size.
    auto member = [](const char* name, std::int32_t size, Bytes stored, bool comp) {
        TMemberSpec m{name, std::move(stored), size};
        m.Comp = comp;
        return m;
    };
    // A literal and then 31 matches of 8,192 bytes at distance 1: 98 stored
    // bytes for 253,953, inside the bound of 256,901.
    Bytes longest = {0xFF, 0xFF, 0xFF, 0x7F, 'x'};
    for (int i = 0; i < 31; ++i) longest.insert(longest.end(), {0xF0, 0x00, 0x20});
    builder.Add(member("longest", 1 + 31 * 8192, longest, true));
    // One byte past the bound of 98 × 262,144 / 100 = 256,901, with the same stored bytes that
    // expand correctly above.
    builder.Add(member("toolarge", 98 * 262144 / 100 + 1, longest, true));
    builder.Add(member("firstmatch", 3, {0x00, 0x00, 0x00, 0x80, 0x00}, true));  // distance beyond the start
    builder.Add(member("short", 10, {0x00, 0x00, 0x00, 0x00, 'a', 'b'}, true));  // stream ends early
    builder.Add(member("trailing", 1, {0x00, 0x00, 0x00, 0x00, 'a', 'b'}, true));  // bytes after the last token
    builder.Add(member("negative", -1, Text("abc"), false));
    builder.Add(member("plainlong", 5000, Text("abc"), false));  // plain Size beyond the stream
    const Bytes bytes = builder.Build();
    TDamageBoxCapture boxes;
    TStreamPack p(bytes, cmNon);
    ASSERT_TRUE(p.Loaded);
    VoFILE* h = p.Pack.Vofopen("longest");
    ASSERT_NE(h, nullptr);
    Bytes all = ReadAll(p.Pack, h);
    EXPECT_EQ(all, Bytes(1 + 31 * 8192, 'x'));
    p.Pack.Vofclose(h);
    // Each is refused both as a handle and as a stream, with no box under cmNon.
    for (const char* name : {"toolarge", "firstmatch", "short", "trailing", "negative", "plainlong"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(p.Pack.Vofopen(name), nullptr);
        EXPECT_EQ(p.Pack.VoMakeStream(name), nullptr);
    }
    // Stored bytes past the stream's end: Offset moved beyond it.
    Bytes moved = TPackBuilder().Plain("a", Counting(40)).Build();
    // Offset is byte 24 of the first catalogue entry, which starts at 16 + 48; 0x1000 puts the
    // stored bytes past the stream's end.
    Put32(moved, 16 + 48 + 24, 0x1000);
    TStreamPack q(moved, cmNon);
    ASSERT_TRUE(q.Loaded);
    EXPECT_EQ(q.Pack.Vofopen("a"), nullptr);
    EXPECT_EQ(q.Pack.VofopenComp("a", false), nullptr);
    EXPECT_TRUE(boxes.Boxes().empty());
    // None of the refusals closes the pack.
    EXPECT_TRUE(p.Pack.PackOpen());
}

// A plain member's stored bytes are its contents: one whose StoredSize and
// Size disagree is damaged, whichever is larger and however it is opened.
TEST(VoPackHostileTest, PlainMemberWhoseSizesDisagreeIsRefused) {
    for (std::uint16_t version : {std::uint16_t{0x0200}, std::uint16_t{0x0300}})
        for (std::int32_t size : {10, 30}) {
            SCOPED_TRACE(std::to_string(version) + " Size " + std::to_string(size));
            // 20 stored bytes declared as Size 10 or 30. The member is refused by name, raw, by
            // index and as a stream, each time with prBadMember.
            TMemberSpec odd{"odd", Counting(20), size};
            const Bytes bytes = TPackBuilder(version).Add(odd).Plain("next", Counting(40)).Build();
            TStreamPack p(bytes, cmNon);
            ASSERT_TRUE(p.Loaded);
            EXPECT_EQ(p.Pack.Vofopen("odd"), nullptr);
            EXPECT_EQ(p.Pack.LastResult(), TPackResult::prBadMember);
            EXPECT_EQ(p.Pack.VofopenComp("odd", false), nullptr);
            EXPECT_EQ(p.Pack.VofopenCompAt(0, false), nullptr);
            EXPECT_EQ(p.Pack.LastResult(), TPackResult::prBadMember);
            EXPECT_EQ(p.Pack.VoMakeStream("odd"), nullptr);
        }
}

TEST(VoPackHostileTest, ShortReadReportsWhatArrived) {
    const Bytes contents = Counting(100);
    const Bytes bytes = TPackBuilder().Plain("m", contents).Build();
    for (bool raise : {false, true}) {
        SCOPED_TRACE(raise);
        TFailingStream stream(bytes, MaxClassStreamSize, raise);
        TVoPack pack(nullptr);
        pack.SetCrcMode(cmNon);
        ASSERT_TRUE(pack.LoadPackStream(&stream));
        VoFILE* h = pack.Vofopen("m");
        ASSERT_NE(h, nullptr);
        stream.SetBudget(9);
        unsigned char buf[100] = {};
        // 9 bytes arrive (or none, when the stream raises): 2 whole items.
        EXPECT_EQ(pack.Vofread(buf, 4, 10, h), raise ? 0u : 2u);
        // The position follows the 9 bytes that arrived, although only 2 items, 8 bytes, were
        // returned; the next read continues from 9. A raising stream moves nothing.
        EXPECT_EQ(h->Pos, raise ? 0 : 9);
        stream.SetBudget(MaxClassStreamSize);
        EXPECT_EQ(pack.Vofread(buf, 1, 10, h), 10u);
        const int from = raise ? 0 : 9;
        EXPECT_EQ(Bytes(buf, buf + 10), Bytes(contents.begin() + from, contents.begin() + from + 10));
        pack.Vofclose(h);
    }
    // A compressed member whose stream cannot be read whole does not open.
    const Bytes comp = TPackBuilder().Compressed("c", Random(5000, 3)).Build();
    TFailingStream stream(comp);
    TVoPack pack(nullptr);
    ASSERT_TRUE(pack.LoadPackStream(&stream));
    // With 20 bytes left, the compressed member cannot be read whole, so Vofopen returns null.
    stream.SetBudget(20);
    EXPECT_EQ(pack.Vofopen("c"), nullptr);
}

TEST(VoPackHostileTest, HandlesAreRefusedByOtherPacks) {
    const Bytes bytes = TPackBuilder().Plain("m", Counting(100)).Build();
    TStreamPack a(bytes), b(bytes);
    ASSERT_TRUE(a.Loaded && b.Loaded);
    VoFILE* h = a.Pack.Vofopen("m");
    ASSERT_NE(h, nullptr);
    // A handle is refused by every call of a pack other than the one that opened it. Its own pack
    // refuses it once closed, even after the same stream is loaded again.
    auto refusedBy = [&](TVoPack& pack) {
        unsigned char buf[10];
        int pos = 0;
        plat::FILETIME t{};
        return pack.Vofread(buf, 1, 10, h) == 0 && pack.Vofsize(h) == 0 && pack.Vodsize(h) == 0 &&
               !pack.Vofseek(h, 5, 0) && !pack.Vofgetpos(h, &pos) && !pack.Vofsetpos(h, &pos) && !pack.VoIsCrc(h) &&
               pack.VoGetCrc(h) == 0 && !pack.VoGetFileTime(h, &t);
    };
    EXPECT_TRUE(refusedBy(b.Pack));
    // Against a, the first call, the read, succeeds, so the && stops there; only those 10 bytes
    // were read and no later call ran.
    EXPECT_FALSE(refusedBy(a.Pack));
    a.Pack.EndPack();
    EXPECT_TRUE(refusedBy(a.Pack));
    ASSERT_TRUE(a.Pack.LoadPackStream(&a.Stream));  // the same pack, opened again
    EXPECT_TRUE(refusedBy(a.Pack));
    // None of the refused calls moved the position from where a's own read left it, and Vofclose
    // still accepts the handle.
    EXPECT_EQ(h->Pos, 10);  // where the accepted read left it
    EXPECT_TRUE(a.Pack.Vofclose(h));
}

}  // namespace
