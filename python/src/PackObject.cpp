/*
 * Implements the Python pack object over the pack unit. A pack opened to read is a descriptor read
 * through TFdStream. A pack opened to change is a temporary output file beside the path, locked
 * through TChangeLock and, for append, seeded with the old pack's bytes. A pack made from bytes
 * reads a TViewStream over its own copy. Every public method takes a TLibraryCall and then checks
 * that the pack is open. Layout faults are found once and cached until a change clears
 * FFaultsKnown. Close either drops everything, or ends the pack, trims and commits it, and only
 * then releases the lock.
 */
#include "PackObject.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <unordered_map>
#include <vector>

#include <pybind11/pybind11.h>

#include "LibraryCall.h"
#include "ModuleError.h"
#include "ToolNames.h"
#include "ViewStream.h"
#include "VopackToolTexts.h"
#include "console/ToolReport.h"
#include "files/ToolFiles.h"
#include "pack/MemberSelection.h"
#include "vopack/VoPackAdvanced.h"

namespace vopackpy {

namespace {

using vopack::TLayoutFault;

// The number of 100 ns FILETIME ticks in one second.
constexpr std::uint64_t FileTimeSecond = 10'000'000;
constexpr std::int64_t UnixEpochSeconds = 11'644'473'600;  // from 1601 to 1970

plat::FILETIME ToFileTime(std::uint64_t value) {
    // Splits the 64-bit tick count into the low and high 32-bit halves that a FILETIME holds.
    return {static_cast<plat::DWORD>(value & 0xFFFFFFFFu), static_cast<plat::DWORD>(value >> 32)};
}

std::uint64_t FromFileTime(const plat::FILETIME& time) {
    return (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

std::uint64_t FileTimeOf(const struct stat& info) {
    // Example: an mtime of 0 seconds becomes 11644473600 seconds, which times 10,000,000 gives the
    // tick count. Nanoseconds are cut to whole ticks, so 999 ns adds 9. A time before 1601 gives
    // 0.
    const std::int64_t seconds = static_cast<std::int64_t>(info.st_mtim.tv_sec) + UnixEpochSeconds;
    if (seconds < 0) return 0;
    return static_cast<std::uint64_t>(seconds) * FileTimeSecond +
           static_cast<std::uint64_t>(info.st_mtim.tv_nsec) / 100;
}

// Overlap uses the module's own name prSharedBytes; lfNone has no result and gives "".
const char* LayoutResult(TLayoutFault fault) {
    switch (fault) {
        case TLayoutFault::lfPlainSizes: return VoPackResultName(TVoPackResult::prBadMember);
        case TLayoutFault::lfOverlap: return "prSharedBytes";
        case TLayoutFault::lfOutsideData: return VoPackResultName(TVoPackResult::prMembersOutsideData);
        case TLayoutFault::lfNone: break;
    }
    return "";
}

const char* LayoutText(TLayoutFault fault) {
    switch (fault) {
        case TLayoutFault::lfPlainSizes: return "damaged member: stored plain, but its stored size is not its size";
        case TLayoutFault::lfOverlap: return "damaged member: its stored bytes are another member's too";
        case TLayoutFault::lfOutsideData: return "its stored bytes lie outside the data area";
        case TLayoutFault::lfNone: break;
    }
    return "";
}

// What the tool's layer reported while collected: its lines without the
// tool's prefix, joined.
std::string CollectedReason(const std::string& text, const char* otherwise) {
    // Example: two lines starting with ErrorPrefix, followed by a blank line, give "first; second"
    // with the prefix stripped from each. Text with no lines gives otherwise.
    std::string reason;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(at, end - at);
        const std::string prefix = vopacktool::texts::ErrorPrefix;
        // The prefix is stripped only where a line starts with it; other lines are kept whole.
        if (line.compare(0, prefix.size(), prefix) == 0) line.erase(0, prefix.size());
        if (!line.empty()) reason += reason.empty() ? line : "; " + line;
        at = end + 1;
    }
    return reason.empty() ? otherwise : reason;
}

// Bytes of a member for one that reads fine but whose place in the pack
// makes it unfit to hand out (a stream shared by several entries).
bool UnfitToRead(TLayoutFault fault) { return fault == TLayoutFault::lfPlainSizes || fault == TLayoutFault::lfOverlap; }

}  // namespace

TPackObject::TPackObject(const std::string& path, TOpenMode mode, TCrcMode check, double timeout)
    : FPath(path), FCheck(check) {
    // Any failure from here on, from opening the files through loading the pack, first undoes
    // everything made so far, the lock included, and is then passed on.
    try {
        // The files first, outside the module's lock: a wait for another
        // change holds up no other thread's calls.
        if (mode == TOpenMode::omRead)
            OpenToRead();
        else
            OpenToChange(mode, timeout);
        TLibraryCall call;
        FPack = std::make_unique<TVoPack>(nullptr);
        FPack->SetCrcMode(check);
        bool loaded = false;
        if (mode == TOpenMode::omRead) {
            FFileStream = std::make_unique<TFdStream>(FFd);
            loaded = FPack->LoadPackStream(FFileStream.get());
        } else {
            // The pack is made writable and given the archiver's stream copier before it starts on
            // the output stream.
            FPack->SetReadOnly(false);
            FPack->SetStreamCopier(vopacktool::CopyPackStreams);
            // Append edits the copied old pack only when one existed and was locked. Append over
            // nothing, write and exclusive all start an empty pack in the output stream.
            if (mode == TOpenMode::omAppend && FLock.Held())
                loaded = FPack->EditPackStream(FOutputStream.get());
            else
                loaded = FPack->NewPackStream(FOutputStream.get());
        }
        // FailLast reads its result from FPack, which is still set at this point.
        if (!loaded) FailLast(path, call);
    } catch (...) {
        FPack.reset();
        FFileStream.reset();
        FOutputStream.reset();
        FOutput.reset();  // its temporary file goes with it
        if (FFd >= 0) close(FFd);
        FFd = -1;
        FLock.Release();
        throw;
    }
}

void TPackObject::OpenToRead() {
    // Python's lock is let go for open and fstat. Fail raises while the lock is released, and the
    // release scope takes the lock back as the exception leaves.
    const pybind11::gil_scoped_release release;
    // O_NONBLOCK: a FIFO without a writer must not hold us in open(); it is
    // refused below like every other kind of file but a regular one.
    FFd = open(FPath.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (FFd < 0) Fail(TVoPackResult::prCannotOpen, FPath, "cannot open", errno);
    struct stat info {};
    if (fstat(FFd, &info) != 0) Fail(TVoPackResult::prCannotOpen, FPath, "cannot open", errno);
    // A folder is reported with EISDIR, as Python's open reports it. Other kinds, such as FIFOs
    // and devices, give no errno.
    if (S_ISDIR(info.st_mode)) Fail(TVoPackResult::prCannotOpen, FPath, "cannot open", EISDIR);
    if (!S_ISREG(info.st_mode)) Fail(TVoPackResult::prCannotOpen, FPath, "not a regular file");
    // O_NONBLOCK is cleared once the file is known to be regular, so later reads wait as usual.
    const int flags = fcntl(FFd, F_GETFL);
    if (flags < 0 || fcntl(FFd, F_SETFL, flags & ~O_NONBLOCK) != 0)
        Fail(TVoPackResult::prCannotOpen, FPath, "cannot open", errno);
}

void TPackObject::OpenToChange(TOpenMode mode, double timeout) {
    // An existing pack (or one a link names) is locked as the archiver
    // locks it, before the temporary file is made beside it; what is in the
    // way and is not a regular file is refused by the temporary file's Create.
    struct stat info {};
    // Only an existing regular file is locked, and 'x' never locks. A missing path, or a path of
    // another kind, goes on unlocked, to be created or refused below. Append asks for the whole
    // file because its bytes are copied next.
    if (mode != TOpenMode::omExclusive && stat(FPath.c_str(), &info) == 0 && S_ISREG(info.st_mode))
        FLock.Take(FPath, mode == TOpenMode::omAppend, timeout);
    // Take runs with Python's lock held, as it requires; that lock is let go only after Take
    // returns.
    const pybind11::gil_scoped_release release;
    using vopacktool::TPathKind;
    // Collects the file layer's messages for the rest of this method, so that they become the
    // reason of a failure.
    const vopacktool::TCollectedReports reports;
    // Anything at the path, a link to nothing included, is in a new pack's way.
    if (mode == TOpenMode::omExclusive && vopacktool::InspectPath(FPath) != TPathKind::pkAbsent)
        Fail("prExists", FPath, "exists");
    FOutput = std::make_unique<vopacktool::TOutputFile>();
    // The locked pack is the input the new one replaces; a link is written through.
    const bool created = FLock.Held() ? FOutput->Create(FPath, FLock.File(), vopacktool::TLinkRule::lrFollow)
                                      : FOutput->Create(FPath, vopacktool::TLinkRule::lrFollow);
    if (!created) {
        // A folder or another non-regular thing at the path gives prExists; every other failure
        // gives prTempFile, with the file layer's words.
        const TPathKind kind = vopacktool::InspectPath(FPath, true);
        const bool inTheWay = kind == TPathKind::pkFolder || kind == TPathKind::pkOther;
        Fail(inTheWay ? "prExists" : VoPackResultName(TVoPackResult::prTempFile), "",
             CollectedReason(reports.Text(), "cannot make a temporary file beside it"));
    }
    // A new pack replaces only the file it was opened over: one that
    // appeared meanwhile (another change made it) is kept, and Close fails.
    FReplace = mode == TOpenMode::omWrite || FLock.Held();
    int size = 0;
    // Append over a locked pack copies the old bytes into the output in pieces of at most 1 MiB,
    // so the new pack starts as the old one. Example: a 2.5 MiB pack is copied as 1 MiB, 1 MiB and
    // 0.5 MiB, leaving size at its full length.
    if (mode == TOpenMode::omAppend && FLock.Held()) {
        vopacktool::TInputFile& old = FLock.File();
        // A pack of 0 bytes gives an empty block, and the loop then never runs.
        std::vector<unsigned char> block(static_cast<std::size_t>(std::min(old.Size(), 1 << 20)));
        for (; size < old.Size();) {
            const int count = std::min(static_cast<int>(block.size()), old.Size() - size);
            if (!old.ReadAt(size, block.data(), count))
                Fail(TVoPackResult::prShortRead, "", CollectedReason(reports.Text(), "cannot read"));
            if (!FOutput->Write(block.data(), count))
                Fail(TVoPackResult::prShortWrite, "", CollectedReason(reports.Text(), "cannot write"));
            size += count;
        }
    }
    FOutputStream = std::make_unique<vopacktool::TOutputStream>(*FOutput, size);
}

// FBytes owns the copy that the view stream reads, so it must outlive FMemoryStream and FPack. The
// path is empty, so subjects name the member alone.
TPackObject::TPackObject(std::string bytes, TCrcMode check) : FBytes(std::move(bytes)), FCheck(check) {
    TLibraryCall call;
    FPack = std::make_unique<TVoPack>(nullptr);
    FPack->SetCrcMode(check);
    FMemoryStream = std::make_unique<TViewStream>(FBytes);
    if (!FPack->LoadPackStream(FMemoryStream.get())) {
        const std::string boxes = call.BoxText();
        const TVoPackResult result = FPack->LastResult();
        // The result and the boxes are taken before FPack goes, because Fail throws at once.
        FPack.reset();
        Fail(result, "<bytes>", VoPackResultText(result), 0, boxes);
    }
}

TPackObject::~TPackObject() {
    try {
        // Closing without commit drops any change, and the temporary file goes with FOutput.
        Close(false);
    } catch (...) {  // NOLINT(bugprone-empty-catch): dropping changes raises nothing worth a crash
    }
}

void TPackObject::FailLast(const std::string& subject, const TLibraryCall& call) {
    // When FPack is null, the result is prNoPack.
    const TVoPackResult result = FPack ? FPack->LastResult() : TVoPackResult::prNoPack;
    int errnum = 0;
    // The stream's errno is kept only for short reads or writes of a pack opened to read;
    // FFileStream is null for changed packs and byte packs.
    if ((result == TVoPackResult::prShortRead || result == TVoPackResult::prShortWrite) && FFileStream)
        errnum = FFileStream->LastErrno();
    // The temporary file's failure in the archiver's words ("cannot write: p.pak: No space left on device").
    if (!call.Reports().empty())
        Fail(result, "", CollectedReason(call.Reports(), ""), call.ReportedErrno(), call.BoxText());
    // Otherwise the unit's own text for the result is used, under the given subject.
    Fail(result, subject, VoPackResultText(result), errnum, call.BoxText());
}

void TPackObject::NeedOpen() const {
    // FPack is null once Close has run, so every call after it raises prNoPack.
    if (!FPack) Fail(TVoPackResult::prNoPack, FPath, "the pack is closed");
}

void TPackObject::NeedWritable() const {
    NeedOpen();
    if (!Writable()) Fail(TVoPackResult::prReadOnly, FPath, VoPackResultText(TVoPackResult::prReadOnly));
}

TEntry TPackObject::EntryAt(int index) {
    const TVoFileTable3& e = FPack->Catalogue()[index];
    // The zeroed buffer is one byte longer than VoMaxNameLength, so a name of that length still
    // ends in a zero.
    char name[VoMaxNameLength + 1] = {};
    FPack->GetFileName(index, name);
    // IsComp counts as compressed when it is nonzero, but HasCrc is true only when IsCrc is
    // exactly 1. The two FileTime halves are joined into one 64-bit count.
    return {index, name, e.Size, e.StoredSize, e.IsComp != 0, e.IsCrc == 1, e.Crc, FromFileTime(e.FileTime)};
}

std::vector<TEntry> TPackObject::Entries() {
    TLibraryCall call;
    NeedOpen();
    std::vector<TEntry> entries;
    const int count = FPack->GetFileNum();
    entries.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) entries.push_back(EntryAt(i));
    return entries;
}

TEntry TPackObject::Entry(int index) {
    TLibraryCall call;
    NeedOpen();
    // An index out of range raises prNotFound and never reaches the catalogue.
    if (index < 0 || index >= FPack->GetFileNum()) Fail(TVoPackResult::prNotFound, FPath, "no such entry");
    return EntryAt(index);
}

const std::vector<TLayoutFault>& TPackObject::Faults() {
    if (!FFaultsKnown) {
        // The faults are read by entry index. They are computed on first use and kept until
        // AddFile, AddBytes, Delete or Rename clears FFaultsKnown.
        FFaults = vopack::FindLayoutFaults(FPack->Header(), FPack->Catalogue(), FPack->GetFileNum());
        FFaultsKnown = true;
    }
    return FFaults;
}

int TPackObject::Find(const std::string& name) {
    TLibraryCall call;
    NeedOpen();
    // An empty name, or one with a zero byte, gives -1 without asking the unit; the empty name
    // would otherwise match a deleted entry.
    if (name.empty() || name.find('\0') != std::string::npos) return -1;
    return FPack->CheckFileName(name.c_str());
}

namespace {

// The whole contents of the entry at index; the pack's own checks apply.
std::string ReadEntry(TVoPack& pack, int index, TFdStream* packStream, const std::string& subject,
                      const TLibraryCall& call) {
    // Opens the member under the pack's checks. On failure, a short read that the file layer
    // reported uses that layer's text and errno. Any other failure uses the unit's text, with the
    // stream's errno for short reads.
    VoFILE* handle = pack.VofopenCompAt(index, true);
    if (!handle) {
        const TVoPackResult result = pack.LastResult();
        const std::string boxes = call.BoxText();
        const int errnum = result == TVoPackResult::prShortRead && packStream ? packStream->LastErrno() : 0;
        if (result == TVoPackResult::prShortRead && !call.Reports().empty())
            Fail(result, "", CollectedReason(call.Reports(), ""), call.ReportedErrno(), boxes);
        Fail(result, subject, VoPackResultText(result), errnum, boxes);
    }
    // The string is sized from Vofsize, and an empty member skips Vofread.
    std::string contents(static_cast<std::size_t>(pack.Vofsize(handle)), '\0');
    const std::uint32_t got = contents.empty() ? 0 : pack.Vofread(contents.data(), 1, contents.size(), handle);
    // The handle is closed before any failure is raised, so it is never left open.
    pack.Vofclose(handle);
    if (got != contents.size() && !call.Reports().empty())
        Fail(TVoPackResult::prShortRead, "", CollectedReason(call.Reports(), ""), call.ReportedErrno());
    if (got != contents.size())
        Fail(TVoPackResult::prShortRead, subject, VoPackResultText(TVoPackResult::prShortRead),
             packStream ? packStream->LastErrno() : 0);
    return contents;
}

}  // namespace

std::string TPackObject::Read(int index) {
    TLibraryCall call;
    NeedOpen();
    if (index < 0 || index >= FPack->GetFileNum()) Fail(TVoPackResult::prNotFound, FPath, "no such entry");
    char name[VoMaxNameLength + 1] = {};
    FPack->GetFileName(index, name);
    // Example: FPath "a.pak" and a member shown as "x" give the subject "a.pak: x". A pack from
    // bytes has no path and uses the name alone.
    const std::string subject =
        FPath.empty() ? vopacktool::DisplayName(name) : FPath + ": " + vopacktool::DisplayName(name);
    const TLayoutFault fault = Faults()[static_cast<std::size_t>(index)];
    // Plain-size and overlap faults are refused before reading. A member outside the data area is
    // left to the read's own checks.
    if (UnfitToRead(fault)) Fail(LayoutResult(fault), subject, LayoutText(fault));
    return ReadEntry(*FPack, index, FFileStream.get(), subject, call);
}

std::vector<TProblem> TPackObject::Test() {
    TLibraryCall call;
    NeedOpen();
    std::vector<TProblem> problems;
    // Only a pack that is not writable gets the pack-wide check, which is made by a second reader
    // over the same descriptor or bytes.
    if (!Writable()) {
        // A second reader over the same bytes, which checks the pack CRC
        // whatever this one was opened with.
        TVoPack checker(nullptr);
        checker.SetCrcMode(cmPackAll);
        std::unique_ptr<TStream> stream;
        if (FFileStream)
            stream = std::make_unique<TFdStream>(FFd);
        else
            stream = std::make_unique<TViewStream>(FBytes);
        if (!checker.LoadPackStream(stream.get())) {
            problems.push_back({"", VoPackResultName(checker.LastResult()), VoPackResultText(checker.LastResult())});
        }
        // Boxes that the checker showed are dropped, so each member's error below carries only its
        // own.
        call.ClearBoxes();
    }
    // Each member is read with its own CRC checked; the earlier mode is restored afterwards.
    const TCrcMode was = FPack->CrcMode();
    FPack->SetCrcMode(cmEachFile);
    const int count = FPack->GetFileNum();
    const auto& faults = Faults();
    for (int i = 0; i < count; ++i) {
        char name[VoMaxNameLength + 1] = {};
        FPack->GetFileName(i, name);
        // Deleted entries have empty names and are skipped.
        if (name[0] == '\0') continue;
        const TLayoutFault fault = faults[static_cast<std::size_t>(i)];
        // A layout fault is listed as a problem of its own. A member outside the data area is
        // still read, so it can give two problems.
        if (fault != TLayoutFault::lfNone) problems.push_back({name, LayoutResult(fault), LayoutText(fault)});
        if (UnfitToRead(fault)) continue;
        try {
            ReadEntry(*FPack, i, FFileStream.get(), "", call);
        } catch (const TModuleError& e) {
            // The message keeps its "[result] reason" form, because the subject here is empty.
            problems.push_back({name, e.Result(), e.what()});
        }
        call.ClearBoxes();
    }
    FPack->SetCrcMode(was);
    return problems;
}

void TPackObject::CheckNewName(const std::string& name, int except) {
    using vopacktool::TNameProblem;
    // Stored-name rules come first, then the zero byte, then portability; only the first problem
    // found is reported.
    TNameProblem problem = vopacktool::StoredNameProblem(name);
    if (problem == TNameProblem::npNone && name.find('\0') != std::string::npos) problem = TNameProblem::npControl;
    if (problem == TNameProblem::npNone) problem = vopacktool::PortableNameProblem(name);
    if (problem != TNameProblem::npNone)
        Fail(TVoPackResult::prNameRefused, vopacktool::DisplayName(name), vopacktool::NameProblemText(problem, name));
    const int taken = FPack->CheckFileName(name.c_str());
    // A name that finds the entry at except is allowed, which lets a rename keep its own entry.
    // Additions pass -1, so any match refuses.
    if (taken >= 0 && taken != except) {
        char other[VoMaxNameLength + 1] = {};
        FPack->GetFileName(taken, other);
        Fail(TVoPackResult::prNameRefused, vopacktool::DisplayName(name),
             "the pack has a member of that name: " + vopacktool::DisplayName(other));
    }
}

void TPackObject::AddFile(const std::string& name, const std::string& path, bool compress) {
    TLibraryCall call;
    NeedWritable();
    // Faults are marked stale first, so even a failed addition recomputes them on their next use.
    FFaultsKnown = false;
    CheckNewName(name, -1);
    // Without waiting on a FIFO, as a pack is opened.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    // A source that cannot be opened raises prSourceOpen, with the path and the errno.
    if (fd < 0) Fail(TVoPackResult::prSourceOpen, path, "cannot open", errno);
    struct stat info {};
    int statErrno = 0;
    if (fstat(fd, &info) != 0) {
        statErrno = errno;
    } else if (const int flags = fcntl(fd, F_GETFL); flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        statErrno = errno;
    }
    // After fstat and clearing O_NONBLOCK, a failure, a non-regular file or a file over INT_MAX
    // bytes closes the descriptor and then raises, checked in that order. Example: a 3 GiB regular
    // file gives prTooLarge.
    if (statErrno != 0 || !S_ISREG(info.st_mode) || info.st_size > INT_MAX) {
        close(fd);
        if (statErrno != 0) Fail(TVoPackResult::prSourceOpen, path, "cannot open", statErrno);
        if (S_ISDIR(info.st_mode)) Fail(TVoPackResult::prSourceOpen, path, "cannot open", EISDIR);
        if (!S_ISREG(info.st_mode)) Fail(TVoPackResult::prSourceOpen, path, "not a regular file");
        Fail(TVoPackResult::prTooLarge, path, "2 GiB or larger");
    }
    TFdStream source(fd);
    // The size comes from fstat at this moment, and the time is the file's modification time as a
    // FILETIME.
    const bool added = FPack->AddFileStream(name.c_str(), &source, static_cast<int>(info.st_size),
                                            ToFileTime(FileTimeOf(info)), compress);
    // The descriptor is closed before the result is looked at, on success and failure alike.
    close(fd);
    if (added) return;
    const TVoPackResult result = FPack->LastResult();
    // A short read of the source names the source path and its errno, not the pack.
    if (result == TVoPackResult::prShortRead) Fail(result, path, "cannot read all of it", source.LastErrno());
    FailLast(FPath, call);
}

void TPackObject::AddBytes(const std::string& name, std::string_view data, std::uint64_t time, bool compress) {
    TLibraryCall call;
    NeedWritable();
    FFaultsKnown = false;
    CheckNewName(name, -1);
    // Example: 2^31 bytes is one more than INT_MAX and is refused before any stream is made over
    // it.
    if (data.size() > static_cast<std::size_t>(INT_MAX))
        Fail(TVoPackResult::prTooLarge, vopacktool::DisplayName(name), "2 GiB or larger");
    // The view stream reads data in place; the caller's bytes object keeps it alive for the whole
    // call.
    TViewStream source(data);
    if (!FPack->AddFileStream(name.c_str(), &source, static_cast<int>(data.size()), ToFileTime(time), compress))
        FailLast(FPath, call);
}

void TPackObject::Delete(const std::string& name) {
    TLibraryCall call;
    NeedWritable();
    FFaultsKnown = false;
    // The empty name finds a deleted entry; no member is named so.
    if (name.empty() || name.find('\0') != std::string::npos)
        Fail(TVoPackResult::prNotFound, FPath, VoPackResultText(TVoPackResult::prNotFound));
    // A failure of the unit names both the pack and the member as its subject.
    if (!FPack->DelFile(name.c_str())) FailLast(FPath + ": " + vopacktool::DisplayName(name), call);
}

void TPackObject::Rename(const std::string& oldName, const std::string& newName) {
    TLibraryCall call;
    NeedWritable();
    FFaultsKnown = false;
    // The old name must find a live entry; an empty name, or one with a zero byte, counts as not
    // found.
    const int index =
        oldName.empty() || oldName.find('\0') != std::string::npos ? -1 : FPack->CheckFileName(oldName.c_str());
    if (index < 0)
        Fail(TVoPackResult::prNotFound, FPath + ": " + vopacktool::DisplayName(oldName),
             VoPackResultText(TVoPackResult::prNotFound));
    // The new name is checked with the found index excepted, so the duplicate check passes when
    // the new name finds the entry being renamed.
    CheckNewName(newName, index);
    if (!FPack->RenameFile(oldName.c_str(), newName.c_str())) FailLast(FPath, call);
}

void TPackObject::Close(bool commit) {
    // A second Close, or the destructor after a Close, does nothing.
    if (!FPack) return;
    TLibraryCall call;
    // A pack that is not writable, or a change dropped, lets everything go: the temporary file
    // goes with FOutput, the old pack is left as it was, and the lock is released.
    if (!Writable() || !commit) {
        FPack.reset();
        FFileStream.reset();
        FMemoryStream.reset();
        FOutputStream.reset();
        FOutput.reset();  // its temporary file goes with it
        if (FFd >= 0) close(FFd);
        FFd = -1;
        FLock.Release();
        return;
    }
    // A failed addition may have left bytes past where the catalogue ends.
    const std::int64_t length = VoPackHeaderSize + static_cast<std::int64_t>(FPack->Header().DataSize) +
                                static_cast<std::int64_t>(sizeof(TVoFileTable3)) * FPack->Header().FileNum + 2;
    // length is taken from the header before EndPack: the header size, plus DataSize, plus one
    // catalogue record per file, plus 2. Example: DataSize 1000 with 3 files gives
    // VoPackHeaderSize + 1000 + 3 × sizeof(TVoFileTable3) + 2.
    const bool written = FPack->EndPack();
    const TVoPackResult result = FPack->LastResult();
    FPack.reset();
    FOutputStream.reset();
    // The output is moved out so that it goes when this method returns, whatever the result;
    // FOutput is null from here on.
    std::unique_ptr<vopacktool::TOutputFile> output = std::move(FOutput);
    // The lock is let go only once the new pack has replaced the old one (or failed to).
    try {
        if (!written && !call.Reports().empty())
            Fail(result, "", CollectedReason(call.Reports(), ""), call.ReportedErrno(), call.BoxText());
        if (!written) Fail(result, FPath, VoPackResultText(result), 0, call.BoxText());
        // Cutting the output to length before Commit drops the bytes that a failed addition left
        // past the catalogue.
        if (!output->SetLength(length))
            Fail(TVoPackResult::prShortWrite, "", CollectedReason(call.Reports(), "cannot write"),
                 call.ReportedErrno());
        // A new pack over what appeared meanwhile: the rename refuses it.
        if (!output->Commit(FReplace, true)) {
            // When FReplace is false and something now stands at the path, another change made it
            // in the meantime, so the result is prExists. Anything else is a write failure.
            if (!FReplace && vopacktool::InspectPath(FPath) != vopacktool::TPathKind::pkAbsent)
                Fail("prExists", FPath, "exists");
            Fail(TVoPackResult::prShortWrite, "", CollectedReason(call.Reports(), "cannot write"),
                 call.ReportedErrno());
        }
    } catch (...) {
        // The lock is released on every way out, and only after the rename has been made or has
        // failed.
        FLock.Release();
        throw;
    }
    FLock.Release();
}

// Chooses members by all, by index and by pattern together, then writes each chosen member into
// the folder in catalogue order. A member that cannot be written becomes a refusal, and the run
// goes on.
void TPackObject::Extract(const std::string& folder, bool all, const std::vector<int>& indices,
                          const std::vector<std::string>& patterns, bool overwrite, std::vector<std::string>& written,
                          std::vector<TRefusal>& refused) {
    using namespace vopacktool;
    TLibraryCall call;
    NeedOpen();
    const int count = FPack->GetFileNum();
    std::vector<std::string> names(static_cast<std::size_t>(count));
    // Which entry a name's file belongs to: the first of that name, as lookups by name find it.
    std::unordered_map<std::string, int> first;
    for (int i = 0; i < count; ++i) {
        char name[VoMaxNameLength + 1] = {};
        FPack->GetFileName(i, name);
        names[static_cast<std::size_t>(i)] = name;
        // emplace keeps the index already stored for a key, so a later member of the same name
        // does not replace the first.
        if (name[0] != '\0') first.emplace(MemberLookupKey(name), i);
    }
    std::vector<bool> chosen(static_cast<std::size_t>(count), false);
    for (int i = 0; i < count; ++i)
        chosen[static_cast<std::size_t>(i)] = all && !names[static_cast<std::size_t>(i)].empty();
    for (const int index : indices) {
        // Example: indices [2, 9] in a 5-entry pack choose entry 2 and refuse "9". A deleted
        // entry's index is refused too.
        if (index < 0 || index >= count || names[static_cast<std::size_t>(index)].empty())
            refused.push_back({std::to_string(index), VoPackResultName(TVoPackResult::prNotFound), "no such entry"});
        else
            chosen[static_cast<std::size_t>(index)] = true;
    }
    for (const std::string& pattern : patterns) {
        std::vector<bool> one;
        // The file layer's reports are quieted here. A pattern that matches nothing is one
        // refusal, and the other patterns still apply.
        const TQuietReports quiet;
        if (!SelectMembers(
                count, [&](int i) { return names[static_cast<std::size_t>(i)]; }, {pattern}, one)) {
            refused.push_back({pattern, VoPackResultName(TVoPackResult::prNotFound), texts::NoSuchMember});
            continue;
        }
        for (std::size_t i = 0; i < one.size(); ++i)
            if (one[i]) chosen[i] = true;
    }
    // The folder is opened once, and a failure there raises for the whole run, with what the file
    // layer reported.
    TOutputFolder out;
    {
        TCollectedReports reports;
        if (!out.Open(folder)) Fail(TVoPackResult::prCannotOpen, "", CollectedReason(reports.Text(), "cannot open"));
    }
    const auto& faults = Faults();
    // With overwrite, a link in the way is replaced; without it, the link is refused.
    const TLinkRule links = overwrite ? TLinkRule::lrReplace : TLinkRule::lrRefuse;
    for (int index = 0; index < count; ++index) {
        if (!chosen[static_cast<std::size_t>(index)]) continue;
        const std::string& name = names[static_cast<std::size_t>(index)];
        const std::string shown = DisplayName(name);
        const auto refuse = [&](std::string result, std::string reason) {
            refused.push_back({shown, std::move(result), std::move(reason)});
        };
        // Its file would be the earlier member's: that file is left be.
        if (first.at(MemberLookupKey(name)) != index) {
            refuse(VoPackResultName(TVoPackResult::prNameRefused), texts::HiddenMember);
            continue;
        }
        const TLayoutFault fault = faults[static_cast<std::size_t>(index)];
        if (UnfitToRead(fault)) {
            refuse(LayoutResult(fault), LayoutText(fault));
            continue;
        }
        // The member name becomes a file name under NativeWindowsRules. An empty result means the
        // name is refused, with the reason that ExtractionRefusal gives.
        const std::string fileName = ExtractionName(name, NativeWindowsRules);
        if (fileName.empty()) {
            refuse(VoPackResultName(TVoPackResult::prNameRefused),
                   std::string(texts::RefusedName) + ": " + ExtractionRefusal(name, NativeWindowsRules));
            continue;
        }
        const TPathKind kind = out.Inspect(fileName);
        // Without overwrite, a regular file or a symbolic link at the name is refused before the
        // member is read; anything else in the way is left to Create.
        if (!overwrite && (kind == TPathKind::pkRegular || out.IsSymbolicLink(fileName))) {
            refuse("prExists", "exists (overwrite=True replaces it)");
            continue;
        }
        try {
            const std::string subject = FPath.empty() ? shown : FPath + ": " + shown;
            // A read failure raises TModuleError, which the catch below turns into this member's
            // refusal.
            const std::string contents = ReadEntry(*FPack, index, FFileStream.get(), subject, call);
            TCollectedReports reports;
            TOutputFile output;
            if (!output.Create(out, fileName, links)) {
                // If Create fails where something already stands, the result is prExists;
                // otherwise it is prCannotOpen.
                refuse(kind != TPathKind::pkAbsent ? "prExists" : VoPackResultName(TVoPackResult::prCannotOpen),
                       CollectedReason(reports.Text(), "cannot create"));
                continue;
            }
            // The written file takes the member's time from the catalogue.
            output.SetTime(FromFileTime(FPack->Catalogue()[index].FileTime));
            output.SetExistsText("exists (overwrite=True replaces it)");
            const auto* data = reinterpret_cast<const unsigned char*>(contents.data());
            // A failure to write or to commit is one prShortWrite refusal, with the file layer's
            // text.
            if (!output.Write(data, static_cast<int>(contents.size())) || !output.Commit(overwrite, false)) {
                refuse(VoPackResultName(TVoPackResult::prShortWrite), CollectedReason(reports.Text(), "cannot write"));
                continue;
            }
            written.push_back(out.PathOf(fileName));
        } catch (const TModuleError& e) {
            // The reason alone: the result and the member are said beside it.
            std::string reason = e.what();
            // Example: "[prX] a.pak: x: reason" becomes "reason". Each lead is stripped in turn,
            // and only where the text starts with it.
            for (const std::string& lead : {"[" + e.Result() + "] ", FPath + ": ", shown + ": "})
                if (reason.compare(0, lead.size(), lead) == 0) reason.erase(0, lead.size());
            refuse(e.Result(), reason);
        }
        // Boxes are cleared after each member, so the next member's error does not carry them.
        call.ClearBoxes();
    }
}

}  // namespace vopackpy
