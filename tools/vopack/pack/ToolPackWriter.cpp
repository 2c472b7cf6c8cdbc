/*
 * Builds or changes a pack in a temporary output file through a TVoPack and hands that file to
 * Commit only at Finish. Create, Edit, EditOrCreate and Compact each set up FFile and FPack: Edit
 * copies the old pack's bytes first and then opens them for editing, while Create and Compact
 * start an empty pack through StartNew. The add, delete, copy and rename calls then change FPack
 * and tell the run report, and CompactChanges may rebuild the result into a second file that
 * FTarget then names. Refusals go through Failed, which turns the pack's last result into a
 * message.
 */
#include "pack/ToolPackWriter.h"

#include <algorithm>
#include <new>

#include "ToolNames.h"
#include "VopackToolTexts.h"
#include "classlib/Forms.h"
#include "console/ToolReport.h"
#include "pack/ToolPack.h"
#include "vopack/VoPackAdvanced.h"

namespace vopacktool {

namespace {

// Edit's copy buffer is 1 MiB; it is allocated with nothrow, so a failed allocation is reported as
// NoMemory instead of throwing.
constexpr int CopyPiece = 1 << 20;

// Splits the 64-bit count into low and high 32-bit halves; 0x100000002 gives low 2 and high 1.
// MemberTime joins them back.
plat::FILETIME FileTimeOf(std::uint64_t time) {
    return {static_cast<plat::DWORD>(time), static_cast<plat::DWORD>(time >> 32)};
}

// Read-only bytes in memory as a stream, for AddStored.
class TBytesStream : public TStream {
public:
    // Only a reference is held, so the vector must outlive the stream; AddPrepared keeps both in
    // one scope.
    explicit TBytesStream(const std::vector<unsigned char>& bytes) : FBytes(bytes) {}
    int Read(void* buffer, int count) override {
        // n is the bytes left, clipped to count; with size 10, position 8 and count 5, n is 2. At
        // or past the end n is at most 0, and 0 is returned.
        const int n = std::min(count, static_cast<int>(FBytes.size()) - FPosition);
        if (buffer == nullptr || n <= 0) return 0;
        std::copy_n(FBytes.data() + FPosition, n, static_cast<unsigned char*>(buffer));
        FPosition += n;
        return n;
    }
    int Write(const void* /*buffer*/, int /*count*/) override { return 0; }
    // target is computed in long long so that offset plus position cannot overflow int before it
    // is range-checked; an unknown origin gives -1.
    int Seek(int offset, int origin) override {
        long long target = offset;
        if (origin == soFromCurrent)
            target += FPosition;
        else if (origin == soFromEnd)
            target += static_cast<long long>(FBytes.size());
        else if (origin != soFromBeginning)
            return -1;
        // The position may be set past the end, up to MaxClassStreamSize, and Read then returns 0.
        if (target < 0 || target > MaxClassStreamSize) return -1;
        FPosition = static_cast<int>(target);
        return FPosition;
    }

private:
    const std::vector<unsigned char>& FBytes;
    int FPosition = 0;
};

// A pack component that may change its pack.
std::unique_ptr<TVoPack> WritablePack() {
    auto pack = std::make_unique<TVoPack>(nullptr);
    pack->SetReadOnly(false);
    pack->SetStreamCopier(CopyPackStreams);  // copy and compact move stored bytes inside the system
    return pack;
}

}  // namespace

// Every path adds one entry, but only a file that opens with a nonzero size adds a Block; three
// files, one empty and one missing, give Entries 3 and StoredBytes 16.
void TLeastGrowth::Count(const std::string& path) {
    ++Entries;
    TInputFile input;
    if (input.Open(path) && input.Size() > 0) StoredBytes += Block;
}

TPackWriter::TPackWriter(TProgress& progress) : FProgress(progress) {}

TPackWriter::~TPackWriter() {
    // Not finished: the pack is closed and its temporary file goes with FFile.
    if (FPack) FPack->EndPack();
    // FPack is released before FSource, from which a compaction copies.
    FPack.reset();
    FSource.reset();
}

bool TPackWriter::Create(const std::string& path, bool force) {
    if (RefusePackOnStandardStream(path)) return false;
    FPath = path;
    FCreated = true;
    // Finish commits with FReplace, so without force it does not replace a file that appeared
    // meanwhile.
    FReplace = force;
    // Another run making the same pack is waited for; its pack is then in the way.
    if (!FCreating.Held() && InspectPath(path) == TPathKind::pkAbsent) FCreating.Take(path);
    // A pack or a link (to a pack or to nothing) in the way is replaced only
    // with force, and then a link goes itself, never written through.
    if (!force && (InspectPath(path, true) == TPathKind::pkRegular || IsSymbolicLink(path))) {
        ReportError(texts::PackExists, path);
        return false;
    }
    // With force, an existing regular file is opened as Edit opens it, and the temporary file is
    // created against it.
    if (force && InspectPath(path) == TPathKind::pkRegular) {
        if (!FOld.OpenToChange(path, false) || !FFile.Create(path, FOld, TLinkRule::lrReplace)) return false;
    } else if (!FFile.Create(path, force ? TLinkRule::lrReplace : TLinkRule::lrFollow)) {
        return false;
    }
    // Only a program that takes no lock can have made the pack by the end.
    FFile.SetExistsText(FCreatedForChange ? texts::PackMadeMeanwhile : texts::PackExists);
    // StartNew writes an empty pack into FFile; nothing of an old pack is copied.
    return StartNew(FFile);
}

bool TPackWriter::EditOrCreate(const std::string& path, TCrcMode mode, const TLeastGrowth& growth) {
    if (InspectPath(path, true) == TPathKind::pkAbsent) {
        // The lock is taken and the path checked a second time, so a run that was waiting sees the
        // pack the other run made.
        FCreating.Take(path);
        // Still missing: this run makes it. Made meanwhile by the run waited
        // for: changed like any pack that was there.
        if (InspectPath(path, true) == TPathKind::pkAbsent) {
            FCreatedForChange = true;
            return Create(path, false);
        }
        // The pack was made meanwhile, so the lock is dropped and the pack is edited like any
        // existing one.
        FCreating.Release();
    }
    return Edit(path, mode, growth);
}

bool TPackWriter::Edit(const std::string& path, TCrcMode mode, const TLeastGrowth& growth) {
    if (RefusePackOnStandardStream(path)) return false;
    FPath = path;
    // The order matters: Fits needs FOld open, and it refuses before the temporary file is created
    // and the old bytes are copied.
    if (!FOld.OpenToChange(path, true) || !Fits(growth) || !FFile.Create(path, FOld)) return false;
    std::unique_ptr<unsigned char[]> piece(new (std::nothrow) unsigned char[CopyPiece]);
    if (!piece) {
        ReportError(texts::NoMemory, "");
        return false;
    }
    // Copies in CopyPiece steps; a 2.5 MiB pack goes as 1 MiB, 1 MiB and 0.5 MiB. A failed read or
    // write returns false with no report here.
    for (int done = 0; done < FOld.Size();) {
        const int n = std::min(CopyPiece, FOld.Size() - done);
        if (!FOld.ReadAt(done, piece.get(), n) || !FFile.Write(piece.get(), n)) return false;
        done += n;
    }
    // Passes FOld.Size(), the count of bytes just copied, where StartNew passes 0.
    FStream = std::make_unique<TOutputStream>(FFile, FOld.Size());
    FPack = WritablePack();
    // Any mode but cmPackAll becomes cmNon for the edit.
    FPack->SetCrcMode(mode == cmPackAll ? cmPackAll : cmNon);
    if (FPack->EditPackStream(FStream.get())) return true;
    // The result is taken before the pack is reset, because it is read from the pack.
    const TVoPackResult result = FPack->LastResult();
    FPack.reset();
    ReportPackRefusal(result, path);
    return false;
}

bool TPackWriter::Compact(const std::string& path, TCrcMode mode) {
    FPath = path;
    if (!FOld.OpenToChange(path, true) || !FFile.Create(path, FOld)) return false;
    // The source pack loads from the locked old file with the caller's mode, and its live members
    // are copied into a new pack in FFile.
    FSourceStream = std::make_unique<TInputStream>(FOld);
    FSource = std::make_unique<TVoPack>(nullptr);
    FSource->SetCrcMode(mode);
    if (!FSource->LoadPackStream(FSourceStream.get())) {
        ReportPackRefusal(FSource->LastResult(), path);
        return false;
    }
    if (!StartNew(FFile) || !CopyLive()) return false;
    ToldLive();
    return true;
}

bool TPackWriter::CompactChanges() {
    if (FCreated) return true;  // a new pack has no deleted entries
    // Closed ends the changed pack in FFile; the compacted pack goes into FCompactFile, created
    // against FOld.
    if (!Closed() || !FCompactFile.Create(FPath, FOld)) return false;
    // The changed pack, just written whole, is the source.
    FSource = std::make_unique<TVoPack>(nullptr);
    // The changed pack is not CRC-checked again.
    FSource->SetCrcMode(cmNon);
    // Loads from FStream, the stream through which the changed pack was just written.
    if (!FSource->LoadPackStream(FStream.get())) {
        ReportPackRefusal(FSource->LastResult(), FPath);
        return false;
    }
    // From here Finish commits the compacted file instead of FFile.
    FTarget = &FCompactFile;
    return StartNew(FCompactFile) && CopyLive();
}

// A new, empty pack in file, as Create starts one.
bool TPackWriter::StartNew(TOutputFile& file) {
    // Chooses the stream member that belongs to file, so FFile and FCompactFile each keep their
    // own stream.
    auto& stream = &file == &FFile ? FStream : FCompactStream;
    stream = std::make_unique<TOutputStream>(file, 0);
    FHidden.clear();  // found again in the new pack, should it be asked
    FHiddenKnown = false;
    FPack = WritablePack();
    // A false from NewPackStream goes to Failed, which reports and returns false.
    return FPack->NewPackStream(stream.get()) || Failed(FPath);
}

bool TPackWriter::CopyLive() {
    if (FPack->CopyLiveMembers(FSource.get())) return true;
    // A refused name gets its own message, since it means two live members clash; every other
    // result goes through Failed.
    if (FPack->LastResult() != TVoPackResult::prNameRefused) return Failed(FPath);
    FProgress.Finish();
    ReportError(texts::CompactNameClash, FPath);
    return false;
}

// EndPack of the pack as it stands; false, reported, when it could not be
// written whole.
bool TPackWriter::Closed() {
    // The handler is cleared first because Track's lambda reads FPack, which is reset below.
    FPack->SetOnProgress(TNotifyEvent());
    const bool written = FPack->EndPack();
    const TVoPackResult result = FPack->LastResult();
    FPack.reset();
    // A write says why itself.
    if (!written && result != TVoPackResult::prShortWrite)
        ReportError(texts::PackRefused, FPath + " (" + VoPackResultName(result) + ")");
    return written;
}

// From the old pack's header alone; a header that is no pack's is left for
// the pack to refuse once loaded.
bool TPackWriter::Fits(const TLeastGrowth& growth) {
    using vopack::EntrySize;
    using vopack::PackCrcSize;
    using vopack::ReadHeader;
    unsigned char bytes[VoPackHeaderSize];
    {
        const TQuietReports quiet;  // a failing read is reported by the copy that follows
        // When there is nothing to add or the header cannot be read, the check passes and later
        // steps decide.
        if (growth.Entries == 0 || FOld.Size() < VoPackHeaderSize || !FOld.ReadAt(0, bytes, VoPackHeaderSize))
            return true;
    }
    TVoPackHeader header{};
    ReadHeader(bytes, header);
    // An unknown version or negative counts leave the refusal to the pack's load.
    if (EntrySize(header.Version) == 0 || header.DataSize < 0 || header.FileNum < 0) return true;
    // As the pack counts when it adds: every entry in version-3 form.
    const std::int64_t least = VoPackHeaderSize + std::int64_t{header.DataSize} + growth.StoredBytes +
                               (std::int64_t{header.FileNum} + growth.Entries) * EntrySize(VoPackVersion3) +
                               PackCrcSize;
    // least is the header, plus the old data and the new stored bytes, plus the old and new entry
    // counts at the version-3 entry size, plus the CRC size; above INT32_MAX the change is
    // refused.
    if (least <= INT32_MAX) return true;
    ReportError(texts::PackTooLarge, FPath);
    return false;
}

// Progress is FDone at the start plus the pack's percent of size; with FDone 1000, size 400 and
// 50%, 1200 is shown.
void TPackWriter::Track(std::int64_t size) {
    const std::int64_t base = FDone;
    FPack->SetOnProgress(
        TNotifyEvent([this, base, size](TObject*) { FProgress.Set(base + size * FPack->ProgPercent() / 100); }));
}

bool TPackWriter::AddFile(const TNewMember& member, bool compress) {
    TInputFile input;
    return input.Open(member.Path) && AddOpened(member, input, compress);
}

bool TPackWriter::AddOpened(const TNewMember& member, TInputFile& input, bool compress) {
    TInputStream source(input);
    Track(input.Size());
    const bool added =
        FPack->AddFileStream(member.Name.c_str(), &source, input.Size(), FileTimeOf(input.Time()), compress);
    // FDone moves on by the whole size whether or not the add succeeded.
    FDone += input.Size();
    FProgress.Set(FDone);
    if (!added) return Failed(member.Path, member.Name);
    TVoFileTable3 entry{};
    // The stored size comes from the new last entry; when that cannot be read, the file's size is
    // used.
    ToldAdded(member.Name, input.Size(), LastEntry(entry) ? entry.StoredSize : input.Size());
    return true;
}

bool TPackWriter::AddPrepared(const TNewMember& member, const TPreparedMember& prepared) {
    // A plain member reads the already-opened Source when there is one, otherwise it opens the
    // path again.
    if (prepared.Plain) return prepared.Source ? AddOpened(member, *prepared.Source, false) : AddFile(member, false);
    TVoFileTable3 info{};
    info.Size = prepared.Size;
    info.StoredSize = prepared.Scratch ? prepared.ScratchSize : static_cast<std::int32_t>(prepared.Stored.size());
    info.IsComp = prepared.Compressed ? 1 : 0;
    info.FileTime = FileTimeOf(prepared.Time);
    TBytesStream inMemory(prepared.Stored);
    std::unique_ptr<TOutputStream> inScratch;
    // The scratch file is read back through an output stream of its written size; without one, the
    // in-memory bytes are the source.
    if (prepared.Scratch) inScratch = std::make_unique<TOutputStream>(*prepared.Scratch, prepared.ScratchSize);
    TStream* stored = inScratch ? static_cast<TStream*>(inScratch.get()) : &inMemory;
    Track(prepared.Size);
    const bool added = FPack->AddStored(member.Name.c_str(), info, stored);
    FDone += prepared.Size;
    FProgress.Set(FDone);
    if (!added) return Failed(member.Path, member.Name);
    ToldAdded(member.Name, info.Size, info.StoredSize);
    return true;
}

bool TPackWriter::Delete(const std::string& name, bool forReplacement) {
    // The entry is looked up before DelFile so that its sizes can still be told afterwards.
    TVoFileTable3 entry{};
    const int index = FPack->CheckFileName(name.c_str());
    const bool known = index >= 0 && FPack->GetFileEntry(index, &entry);
    if (!FPack->DelFile(name.c_str())) return Failed(FPath);
    // A deletion for replacement is queued and told later by ToldAdded as "replacing".
    if (forReplacement)
        FReplacing.push_back(name);
    else
        Told("deleting", name, known ? entry.Size : 0, known ? entry.StoredSize : 0);
    return true;
}

bool TPackWriter::CopyFrom(TVoPack& source, const std::string& sourceName, const std::string& name) {
    if (!FPack->AddPack(name.c_str(), &source, sourceName.c_str())) return Failed(FPath, name);
    TVoFileTable3 entry{};
    const bool known = LastEntry(entry);
    Told("copying", name, known ? entry.Size : 0, known ? entry.StoredSize : 0);
    return true;
}

bool TPackWriter::Rename(const std::string& oldName, const std::string& newName) {
    if (!FPack->RenameFile(oldName.c_str(), newName.c_str())) return Failed(FPath, newName);
    // Sizes of -1 are passed because a rename moves no bytes.
    if (FReport) FReport->Member("renaming", DisplayName(oldName) + " -> " + DisplayName(newName), -1, -1);
    return true;
}

void TPackWriter::Told(const char* action, const std::string& name, std::int64_t size, std::int64_t stored) {
    if (FReport) FReport->Member(action, DisplayName(name), size, stored);
}

void TPackWriter::ToldAdded(const std::string& name, std::int64_t size, std::int64_t stored) {
    // Only the first match is taken and erased, so each queued deletion pairs with at most one
    // add.
    const auto replaced = std::find_if(FReplacing.begin(), FReplacing.end(),
                                       [&](const std::string& old) { return SameMemberName(old, name); });
    const bool replacing = replaced != FReplacing.end();
    if (replacing) FReplacing.erase(replaced);
    Told(replacing ? "replacing" : "adding", name, size, stored);
}

// The members a compaction kept, each told as copied.
void TPackWriter::ToldLive() {
    if (!FReport) return;
    // Walks every entry of the new pack; an entry that cannot be read is skipped.
    for (int i = 0; i < FPack->GetFileNum(); ++i) {
        TVoFileTable3 entry{};
        if (FPack->GetFileEntry(i, &entry)) Told("copying", NameAt(i), entry.Size, entry.StoredSize);
    }
}

bool TPackWriter::Finish() {
    if (!Closed()) return false;
    FSource.reset();
    // The source pack is released before the commit; the lock is released only after it, so a
    // waiting run finds the pack under its name.
    const bool committed = FTarget->Commit(FReplace);
    FCreating.Release();  // the pack has its name: a run waiting for it changes it
    return committed;
}

int TPackWriter::MemberCount() { return FPack->GetFileNum(); }

std::string TPackWriter::NameAt(int index) {
    // The zeroed buffer reads as an empty string when GetFileName leaves it untouched.
    char name[VoMaxNameLength + 1] = {};
    FPack->GetFileName(index, name);
    return name;
}

std::string TPackWriter::TakenBy(const std::string& name) {
    // An empty name is never looked up and gives -1.
    const int index = name.empty() ? -1 : FPack->CheckFileName(name.c_str());
    return index >= 0 ? NameAt(index) : std::string();
}

// Entry i is hidden when a lookup of its own name finds another index. With entries 0 "A.txt" and
// 3 "a.txt", the lookup of "a.txt" gives 0, so 3 goes in FHidden, and HiddenBy("A.TXT") returns
// "a.txt".
std::string TPackWriter::HiddenBy(const std::string& name) {
    const int index = name.empty() ? -1 : FPack->CheckFileName(name.c_str());
    if (index < 0) return {};
    // The hidden entries, found once: a change through the pack never hides
    // one (every name it gives must be free), and entries keep their places.
    if (!FHiddenKnown) {
        for (int i = 0; i < FPack->GetFileNum(); ++i) {
            const std::string entry = NameAt(i);
            if (!entry.empty() && FPack->CheckFileName(entry.c_str()) != i) FHidden.push_back(i);
        }
        FHiddenKnown = true;
    }
    for (const int i : FHidden) {
        std::string entry = NameAt(i);
        if (!entry.empty() && FPack->CheckFileName(entry.c_str()) == index) return entry;
    }
    return {};
}

bool TPackWriter::MemberTime(const std::string& name, std::uint64_t& time) {
    plat::FILETIME stored{};
    const int index = name.empty() ? -1 : FPack->CheckFileName(name.c_str());
    if (index < 0 || !FPack->GetFileTime(index, &stored)) return false;
    // Joins the halves that FileTimeOf split.
    time = (std::uint64_t{stored.dwHighDateTime} << 32) | stored.dwLowDateTime;
    return true;
}

// Reads the entry at GetFileNum() - 1, which is -1 for an empty pack.
bool TPackWriter::LastEntry(TVoFileTable3& entry) { return FPack->GetFileEntry(FPack->GetFileNum() - 1, &entry); }

bool TPackWriter::Failed(const std::string& detail, const std::string& name) {
    // The progress display is finished before any message is written; with no pack the result is
    // prNoPack, which falls to the default case.
    FProgress.Finish();
    const TVoPackResult result = FPack ? FPack->LastResult() : TVoPackResult::prNoPack;
    switch (result) {
        case TVoPackResult::prShortWrite: break;  // the pack's file said why
        case TVoPackResult::prShortRead: ReportError(texts::SourceShrank, detail); break;
        case TVoPackResult::prTooLarge: ReportError(texts::PackTooLarge, detail); break;
        case TVoPackResult::prNoMemory: ReportError(texts::NoMemory, detail); break;
        case TVoPackResult::prNameRefused: {
            // Only when a name was given and it breaks a naming rule is it called bad; otherwise
            // the refusal means the name is taken.
            const TNameProblem problem = name.empty() ? TNameProblem::npNone : StoredNameProblem(name);
            if (problem == TNameProblem::npNone)
                ReportError(texts::NameTaken, detail);
            else
                ReportError(texts::BadMemberName,
                            detail + " (as " + DisplayName(name) + "): " + NameProblemText(problem, name));
            break;
        }
        case TVoPackResult::prNotFound: ReportError(texts::NoSuchMember, detail); break;
        case TVoPackResult::prCrcMismatch: ReportError(texts::MemberCrcMismatch, detail + " " + texts::CrcWayOn); break;
        case TVoPackResult::prMembersOutsideData: ReportError(texts::PackMembersOutside, FPath); break;
        default: ReportError(texts::PackRefused, detail + " (" + VoPackResultName(result) + ")"); break;
    }
    return false;
}

}  // namespace vopacktool
