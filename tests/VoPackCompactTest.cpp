// RenameFile and CopyLiveMembers: the catalogue changes that let a caller
// rename a member in place and shed the bytes of deleted entries.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "classlib/Forms.h"
#include "classlib/MessageBoxes.h"
#include "tests/support/PackBuilder.h"
#include "vopack/VoPackComponent.h"

namespace {

using namespace packtest;

// Returns a heap stream the caller owns, holding the bytes and rewound so a pack reads it from the
// start; empty input writes nothing.
TMemoryStream* NewStream(const Bytes& bytes) {
    auto* s = new TMemoryStream;
    if (!bytes.empty()) s->Write(bytes.data(), static_cast<int>(bytes.size()));
    s->Seek(0, soFromBeginning);
    return s;
}

// Copies the stream's whole buffer, whatever its current position.
Bytes BytesOf(TMemoryStream& stream) {
    const auto* p = static_cast<const unsigned char*>(stream.Memory());
    return Bytes(p, p + stream.Size());
}

// A pack held in memory, opened for changes (or read-only).
struct TPackInMemory {
    // Stream is declared before Pack, so Pack is destroyed first and never outlives the stream it
    // uses.
    std::unique_ptr<TMemoryStream> Stream;
    TVoPack Pack{nullptr};
    // SetReadOnly is called before opening. A writable pack opens with EditPackStream, a read-only
    // one with LoadPackStream; a failed open fails the test but construction still finishes.
    explicit TPackInMemory(const Bytes& bytes, bool writable = true) : Stream(NewStream(bytes)) {
        Pack.SetReadOnly(!writable);
        const bool opened = writable ? Pack.EditPackStream(Stream.get()) : Pack.LoadPackStream(Stream.get());
        EXPECT_TRUE(opened);
    }
    // A new, empty pack.
    TPackInMemory() : Stream(new TMemoryStream) {
        Pack.SetReadOnly(false);
        EXPECT_TRUE(Pack.NewPackStream(Stream.get()));
    }
    // Ends the pack and returns the stream's bytes, so a test can compare the whole result with a
    // builder's output.
    Bytes Closed() {
        EXPECT_TRUE(Pack.EndPack());
        return BytesOf(*Stream);
    }
};

const Bytes Text = Repetitive(5000);
const Bytes Noise = Random(700, 3);

// a.txt plain, b.txt compressed, a deleted entry, then c.bin.
TPackBuilder ThreeMembers(const std::string& first = "a.txt") {
    // Entry indices are a.txt 0, b.txt 1, the deleted entry 2 and c.bin 3, which the CheckFileName
    // expectations rely on.
    TPackBuilder b;
    b.Plain(first, Noise).Compressed("b.txt", Text).Deleted(Random(40, 4)).Plain("c.bin", Random(17, 5));
    return b;
}

TEST(VoPackCompactTest, RenameFileChangesTheEntrysNameAndNothingElse) {
    TPackInMemory p(ThreeMembers().Build());
    // The lookup ignores case: "A.TXT" finds a.txt.
    EXPECT_TRUE(p.Pack.RenameFile("A.TXT", "renamed.dat"));
    EXPECT_EQ(p.Pack.LastResult(), TVoPackResult::prOk);
    EXPECT_EQ(p.Pack.CheckFileName("a.txt"), -1);
    EXPECT_EQ(p.Pack.CheckFileName("RENAMED.DAT"), 0);
    // The closed pack must equal one built with the new name, so no other byte changed.
    EXPECT_EQ(p.Closed(), ThreeMembers("renamed.dat").Build());
}

TEST(VoPackCompactTest, RenameToTheSameNameInAnotherCaseIsAllowed) {
    TPackInMemory p(ThreeMembers().Build());
    // A member renamed to its own name in another case is not refused as taken, and the stored
    // name takes the new case.
    EXPECT_TRUE(p.Pack.RenameFile("a.txt", "A.Txt"));
    EXPECT_EQ(p.Pack.CheckFileName("a.txt"), 0);
    EXPECT_EQ(p.Closed(), ThreeMembers("A.Txt").Build());
}

// The old name is free at once, the new one taken, the index kept current.
TEST(VoPackCompactTest, RenamedNamesAreFoundAndTheOldOneIsFree) {
    TPackInMemory p(ThreeMembers().Build());
    ASSERT_TRUE(p.Pack.RenameFile("b.txt", "z.txt"));
    std::unique_ptr<TMemoryStream> source(NewStream(Noise));
    // The freed name b.txt can be reused at once; the new member lands at index 4, after the four
    // existing entries.
    ASSERT_TRUE(p.Pack.AddFileStream("b.txt", source.get(), static_cast<int>(Noise.size()), {}, false));
    EXPECT_EQ(p.Pack.CheckFileName("z.txt"), 1);
    EXPECT_EQ(p.Pack.CheckFileName("b.txt"), 4);
    // The empty name still finds the deleted entry, never the renamed one.
    EXPECT_EQ(p.Pack.CheckFileName(""), 2);
    // Z.TXT clashes with z.txt whatever the case, so the rename is refused.
    EXPECT_FALSE(p.Pack.RenameFile("a.txt", "Z.TXT"));
    std::unique_ptr<TMemoryStream> text(p.Pack.VoMakeStream("z.txt"));
    ASSERT_TRUE(text);
    // The renamed member still holds the contents b.txt had.
    EXPECT_EQ(BytesOf(*text), Text);
}

TEST(VoPackCompactTest, RenameRefusalsChangeNothing) {
    const Bytes before = ThreeMembers().Build();
    const struct Case {
        const char* what;
        const char* from;
        const char* to;
        TVoPackResult reason;
    } cases[] = {
        {"no such member", "missing.txt", "new.txt", TVoPackResult::prNotFound},
        {"the empty old name (a deleted entry)", "", "new.txt", TVoPackResult::prNotFound},
        {"taken by another member", "a.txt", "B.TXT", TVoPackResult::prNameRefused},
        {"taken once stored (b.txt)", "a.txt", "b.txtx", TVoPackResult::prNameRefused},
        {"26 bytes", "a.txt", "abcdefghijklmnopqrstuvwxyz", TVoPackResult::prNameRefused},
        {"empty", "a.txt", "", TVoPackResult::prNameRefused},
        {"nothing but a dot", "a.txt", ".", TVoPackResult::prNameRefused},
        {"null", "a.txt", nullptr, TVoPackResult::prNameRefused},
    };
    TPackInMemory p(before);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(p.Pack.RenameFile(c.from, c.to));
        EXPECT_EQ(p.Pack.LastResult(), c.reason);
    }
    // After every refusal the closed pack must equal the original bytes.
    EXPECT_EQ(p.Closed(), before);

    // A rename to a valid, free name on a read-only pack is refused with prReadOnly.
    TPackInMemory readOnly(before, false);
    EXPECT_FALSE(readOnly.Pack.RenameFile("a.txt", "new.txt"));
    EXPECT_EQ(readOnly.Pack.LastResult(), TVoPackResult::prReadOnly);
}

// The live members in catalogue order, stored bytes unchanged: the pack a
// builder makes of them alone, and what NewPack and AddPack per member write.
TEST(VoPackCompactTest, CopyLiveMembersIsOneAddPackPerLiveMember) {
    TPackBuilder source;
    // The source mixes deleted entries, an empty member and a name starting with a dot; live is
    // the same list with the deleted entries left out.
    source.Compressed("text.txt", Text).Deleted(Random(100, 6)).Plain("empty.dat", {}).Deleted(Text);
    source.Plain(".hid", Random(33, 7)).Plain("noise.bin", Noise);
    TPackBuilder live;
    live.Compressed("text.txt", Text).Plain("empty.dat", {}).Plain(".hid", Random(33, 7)).Plain("noise.bin", Noise);
    TPackInMemory from(source.Build(), false);

    TPackInMemory copied;
    EXPECT_TRUE(copied.Pack.CopyLiveMembers(&from.Pack));
    EXPECT_EQ(copied.Pack.LastResult(), TVoPackResult::prOk);
    const Bytes result = copied.Closed();
    EXPECT_EQ(result, live.Build());

    // Adding each live member by name through AddPack must give the same bytes as CopyLiveMembers.
    TPackInMemory byHand;
    for (const char* name : {"text.txt", "empty.dat", ".hid", "noise.bin"})
        ASSERT_TRUE(byHand.Pack.AddPack(name, &from.Pack, name)) << name;
    EXPECT_EQ(byHand.Closed(), result);
}

TEST(VoPackCompactTest, CopyLiveMembersRefusesBeforeWritingAnything) {
    TPackBuilder twins;
    twins.Plain("a.txt", Noise).Deleted(Noise).Plain("A.TXT", Text);
    TPackInMemory twinPack(twins.Build(), false);
    TPackInMemory other(ThreeMembers().Build(), false);
    // Never opened, so it is a source with no pack.
    TVoPack closed(nullptr);
    TPackInMemory dest;
    std::unique_ptr<TMemoryStream> source(NewStream(Noise));
    // dest starts with the single member c.bin, which every refusal below must leave as it is.
    ASSERT_TRUE(dest.Pack.AddFileStream("c.bin", source.get(), 10, {}, false));
    const struct Case {
        const char* what;
        TVoPack* from;
        TVoPackResult reason;
    } cases[] = {
        {"two live members of one name", &twinPack.Pack, TVoPackResult::prNameRefused},
        {"a name the pack has (c.bin)", &other.Pack, TVoPackResult::prNameRefused},
        {"a closed source", &closed, TVoPackResult::prNoPack},
        {"no source", nullptr, TVoPackResult::prNoPack},
        {"itself", &dest.Pack, TVoPackResult::prSamePack},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(dest.Pack.CopyLiveMembers(c.from));
        EXPECT_EQ(dest.Pack.LastResult(), c.reason);
        // Nothing is written before a refusal: the member count and DataSize stay those of c.bin
        // alone.
        EXPECT_EQ(dest.Pack.GetFileNum(), 1);
        EXPECT_EQ(dest.Pack.Header().DataSize, 16);
    }
    TPackInMemory readOnly(ThreeMembers().Build(), false);
    EXPECT_FALSE(readOnly.Pack.CopyLiveMembers(&other.Pack));
    EXPECT_EQ(readOnly.Pack.LastResult(), TVoPackResult::prReadOnly);
}

TEST(VoPackCompactTest, CopyLiveMembersRefusesANameAddPackWouldChange) {
    // A pack made elsewhere may hold Name "x.z" and Ext "txt": it reads back
    // as "x.z.txt", which AddPack would store as Name "x", Ext "z.t".
    Bytes bytes = TPackBuilder().Plain("xyz.txt", Text).Build();
    // The catalogue entry is taken as the 48 bytes just before the pack's closing 2-byte CRC.
    // Writing '.' at offset 1 makes "xyz" read "x.z", and the CRC is recomputed so the pack still
    // opens.
    const std::size_t entry = bytes.size() - 2 - 48;
    bytes[entry + 1] = '.';
    Put16(bytes, bytes.size() - 2, Crc16(bytes.data(), bytes.size() - 2));
    TPackInMemory source(bytes, false);
    ASSERT_EQ(source.Pack.CheckFileName("x.z.txt"), 0);
    TPackInMemory dest;
    EXPECT_FALSE(dest.Pack.CopyLiveMembers(&source.Pack));
    EXPECT_EQ(dest.Pack.LastResult(), TVoPackResult::prNameRefused);
    // The refusal comes before the only member is copied.
    EXPECT_EQ(dest.Pack.GetFileNum(), 0);
}

// The source's CrcMode decides: under cmEachFile a damaged member stops the
// copy, under cmNon it is copied as it is.
TEST(VoPackCompactTest, CopyLiveMembersChecksMemberCrcsUnderTheSourcesMode) {
    TMemberSpec bad{"bad.bin", Noise, static_cast<std::int32_t>(Noise.size())};
    TPackBuilder builder;
    builder.Plain("good.bin", Text).Add(bad);
    Bytes bytes = builder.Build();
    // Flips the first stored byte of member 1, bad.bin.
    bytes[builder.MemberOffset(1)] ^= 0xFF;  // the stored bytes no longer match their CRC
    TMessageBoxCapture boxes;
    for (const TCrcMode mode : {cmEachFile, cmNon}) {
        SCOPED_TRACE(static_cast<int>(mode));
        std::unique_ptr<TMemoryStream> stream(NewStream(bytes));
        TVoPack from(nullptr);
        from.SetCrcMode(mode);
        ASSERT_TRUE(from.LoadPackStream(stream.get()));
        TPackInMemory dest;
        const bool copied = dest.Pack.CopyLiveMembers(&from);
        EXPECT_EQ(copied, mode == cmNon);
        EXPECT_EQ(dest.Pack.LastResult(), mode == cmNon ? TVoPackResult::prOk : TVoPackResult::prCrcMismatch);
        // Under cmEachFile, good.bin is copied before bad.bin stops the copy, which leaves one
        // member.
        EXPECT_EQ(dest.Pack.GetFileNum(), mode == cmNon ? 2 : 1);
    }
}

}  // namespace
