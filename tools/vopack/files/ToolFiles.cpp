// The safe-output policy, once for every system: preparing an output beside
// its target (each temporary file told to the interrupt clean-up), and Commit (close, re-inspect the target, rename or
// refuse, report). The system calls under it are in SystemFiles.h.
#include "files/ToolFiles.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>
#include <vector>

#include "ToolNames.h"
#include "VopackToolTexts.h"
#include "console/ToolReport.h"
#include "files/InterruptCleanup.h"
#include "files/SystemFiles.h"
#include "files/TempName.h"
#include "files/ToolStreams.h"

namespace vopacktool {

namespace {
// Whether an output may be renamed over what its target is now: never over
// a directory, device or link that appeared since Create.
bool Replaceable(sys::TTargetKind now, TLinkRule links) {
    return now == sys::TTargetKind::tgAbsent || now == sys::TTargetKind::tgRegular ||
           (now == sys::TTargetKind::tgLink && links == TLinkRule::lrReplace);
}

}  // namespace

// ---- TInputFile ----------------------------------------------------------

namespace {
// File times count 100 ns units since 1601; time() seconds since 1970.
constexpr std::uint64_t TicksPerSecond = 10000000;
constexpr std::uint64_t UnixTimeBase = 11644473600ull * TicksPerSecond;
}  // namespace

bool TInputFile::Open(const std::string& path) {
    FMemory = nullptr;
    if (!IsStandardStream(path)) return OpenFile(path, true);
    Close();
    FPath = texts::StandardInput;
    FMemory = StandardInputContents();
    if (!FMemory) return false;
    FMemoryPosition = 0;
    FSize = static_cast<int>(FMemory->size());
    FTime = UnixTimeBase + static_cast<std::uint64_t>(std::time(nullptr)) * TicksPerSecond;
    FDevice = 0;  // no file on disk: never an output's target
    FFileId = 0;
    return true;
}

bool TInputFile::Read(unsigned char* buffer, int count) {
    if (FMemory) {
        if (!ReadAt(FMemoryPosition, buffer, count)) return false;
        FMemoryPosition += count;
        return true;
    }
    if (count > 0 && (FHandle == sys::NoHandle || !sys::ReadFully(FHandle, buffer, count, -1))) {
        ReportSystemError(texts::CannotRead, FPath);
        return false;
    }
    return true;
}

bool TInputFile::ReadAt(std::int64_t offset, unsigned char* buffer, int count) {
    if (FMemory && count > 0) {
        if (offset < 0 || offset + count > FSize) {
            ReportError(texts::CannotRead, FPath + ": " + texts::EndedEarly);
            return false;
        }
        std::memcpy(buffer, FMemory->data() + offset, static_cast<std::size_t>(count));
        return true;
    }
    if (count > 0 && (FHandle == sys::NoHandle || offset < 0 || !sys::ReadFully(FHandle, buffer, count, offset))) {
        ReportSystemError(texts::CannotRead, FPath);
        return false;
    }
    return true;
}

bool IsSymbolicLink(const std::string& path) {
    const TSystemPath system = sys::ToSystemPath(path);
    return !system.empty() && sys::InspectTarget(system, false).Kind == sys::TTargetKind::tgLink;
}

// ---- TOutputFolder ----------------------------------------------------------

TOutputFolder::~TOutputFolder() {
    if (FHandle != sys::NoHandle) sys::CloseFile(FHandle);
}

bool TOutputFolder::Open(const std::string& path) {
    FPath = path;
    if (path.empty()) return true;  // the current folder, which the process holds itself
    FSystemPath = sys::ToSystemPath(path);
    if (FSystemPath.empty()) {
        ReportError(texts::CannotCreate, path + ": " + texts::NotAFileName);
        return false;
    }
    bool notFolder = false;
    FHandle = sys::OpenFolder(FSystemPath, notFolder);
    if (FHandle != sys::NoHandle) return true;
    if (notFolder)
        ReportError(texts::CannotCreate, path + ": " + texts::NotAFolder);
    else
        ReportSystemError(texts::CannotCreate, path);
    return false;
}

std::string TOutputFolder::PathOf(const std::string& name) const {
    return FPath.empty() ? name : FPath + PathSeparator + name;
}

TSystemPath TOutputFolder::SystemPathOf(const std::string& name) const { return sys::PathInFolder(FPath, name); }

TPathKind TOutputFolder::Inspect(const std::string& name) const {
    const TSystemPath system = SystemPathOf(name);
    if (system.empty()) return TPathKind::pkUnknown;
    switch (sys::InspectTarget(system, false, FHandle).Kind) {
        case sys::TTargetKind::tgAbsent: return TPathKind::pkAbsent;
        case sys::TTargetKind::tgRegular: return TPathKind::pkRegular;
        case sys::TTargetKind::tgUnknown: return TPathKind::pkUnknown;
        case sys::TTargetKind::tgLink:
        case sys::TTargetKind::tgOther: break;
    }
    return TPathKind::pkOther;
}

bool TOutputFolder::IsSymbolicLink(const std::string& name) const {
    const TSystemPath system = SystemPathOf(name);
    return !system.empty() && sys::InspectTarget(system, false, FHandle).Kind == sys::TTargetKind::tgLink;
}

bool TOutputFolder::StillThere(const std::string& forWhat) const {
    if (FHandle == sys::NoHandle || sys::FolderIsAt(FHandle, FSystemPath)) return true;
    ReportError(texts::CannotCreate, forWhat + ": " + texts::FolderReplaced);
    return false;
}

// ---- TOutputFile ----------------------------------------------------------

TOutputFile::~TOutputFile() { Discard(); }

bool TOutputFile::Create(const std::string& path, TInputFile& input, TLinkRule links) {
    FLinks = links;
    return Prepare(path, &input);
}

bool TOutputFile::Create(const std::string& path, bool followLinks) {
    return Create(path, followLinks ? TLinkRule::lrFollow : TLinkRule::lrRefuse);
}

bool TOutputFile::Create(const std::string& path, TLinkRule links) {
    FLinks = links;
    return Prepare(path, nullptr);
}

bool TOutputFile::Create(const TOutputFolder& folder, const std::string& name, TLinkRule links) {
    FLinks = links == TLinkRule::lrFollow ? TLinkRule::lrRefuse : links;
    FFolder = &folder;
    FFolderHandle = folder.FHandle;
    FTargetPath = folder.SystemPathOf(name);
    return Prepare(folder.PathOf(name), nullptr);
}

bool TOutputFile::Prepare(const std::string& path, TInputFile* input) {
    FPath = path;
    if (!FFolder) FTargetPath = sys::ToSystemPath(path);
    if (FTargetPath.empty()) {
        ReportError(texts::CannotCreate, path + ": " + texts::NotAFileName);
        return false;
    }
    if (FFolder && !FFolder->StillThere(path)) return false;
    const sys::TTarget target = sys::InspectTarget(FTargetPath, FLinks == TLinkRule::lrFollow, FFolderHandle);
    // A link replaced goes like a file: the rename replaces the link itself.
    if (target.Kind == sys::TTargetKind::tgOther ||
        (target.Kind == sys::TTargetKind::tgLink && FLinks != TLinkRule::lrReplace)) {
        ReportError(texts::NotRegularFile, path);
        return false;
    }
    if (target.Kind == sys::TTargetKind::tgUnknown) {
        ReportSystemError(texts::CannotCreate, path);  // a link to nothing is not followed
        return false;
    }
    // A link is written through: the temporary file goes beside the file it
    // names, so the rename replaces that file and keeps the link.
    FTargetPath = target.Resolved;
    FMode = target.Mode;
    if (input && target.Kind == sys::TTargetKind::tgRegular && target.Device == input->Device() &&
        target.FileId == input->FileId())
        FReplacedInput = input;

    // Nothing to register nor to remove: an unnamed file goes with the process.
    if (const sys::THandle unnamed = sys::CreateUnnamed(FTargetPath, FFolderHandle); unnamed != sys::NoHandle) {
        FHandle = unnamed;
        FUnnamed = true;
        return true;
    }

    if (CreateNamed()) return true;
    ReportSystemError(texts::CannotCreate, path);
    return false;
}

// A temporary file of a unique name beside the target, registered for the
// clean-up; false, not reported, when none can be made.
bool TOutputFile::CreateNamed() {
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        const TSystemPath temp = sys::PathBeside(FTargetPath, TempFileName(sys::TempSeed(attempt)));
        const detail::TCleanupBlock block;
        bool nameTaken = false;
        const sys::THandle handle = sys::CreateExclusive(temp, nameTaken, FFolderHandle);
        if (handle == sys::NoHandle && nameTaken) continue;
        if (handle == sys::NoHandle) return false;
        if (!detail::WatchTemp(temp, FFolderHandle)) {
            sys::CloseFile(handle);
            sys::RemoveFile(temp, FFolderHandle);
            return false;
        }
        FHandle = handle;
        FTempPath = temp;
        return true;
    }
    return false;
}

bool TOutputFile::Write(const unsigned char* data, int count) {
    if (count > 0 && (FHandle == sys::NoHandle || !sys::WriteFully(FHandle, data, count, -1))) {
        ReportSystemError(texts::CannotWrite, FPath);
        return false;
    }
    FPosition += std::max(count, 0);
    FEnd = std::max(FEnd, FPosition);
    return true;
}

bool TOutputFile::WriteAt(std::int64_t offset, const unsigned char* data, int count) {
    if (count > 0 && (FHandle == sys::NoHandle || offset < 0 || !sys::WriteFully(FHandle, data, count, offset))) {
        ReportSystemError(texts::CannotWrite, FPath);
        return false;
    }
    FEnd = std::max(FEnd, offset + std::max(count, 0));
    return true;
}

bool TOutputFile::ReadAt(std::int64_t offset, unsigned char* buffer, int count) {
    if (count > 0 && (FHandle == sys::NoHandle || offset < 0 || !sys::ReadFully(FHandle, buffer, count, offset))) {
        ReportSystemError(texts::CannotRead, FPath);
        return false;
    }
    return true;
}

bool TOutputFile::SetLength(std::int64_t length) {
    if (FHandle == sys::NoHandle || length < 0 || !sys::SetLength(FHandle, length)) {
        ReportSystemError(texts::CannotWrite, FPath);
        return false;
    }
    FEnd = length;
    return true;
}

bool CopyInSystem(const TInputFile& input, std::int64_t from, TOutputFile& output, std::int64_t to, int count) {
    return !input.FMemory && input.FHandle != sys::NoHandle && output.FHandle != sys::NoHandle && from >= 0 &&
           to >= 0 && count >= 0 && from + count <= input.FSize &&
           sys::CopyRange(input.FHandle, from, output.FHandle, to, count);
}

bool CopyInSystem(const TOutputFile& input, std::int64_t from, TOutputFile& output, std::int64_t to, int count) {
    return &input != &output && input.FHandle != sys::NoHandle && output.FHandle != sys::NoHandle && from >= 0 &&
           to >= 0 && count >= 0 && sys::CopyRange(input.FHandle, from, output.FHandle, to, count);
}

bool TOutputFile::Commit(bool replace, bool durable) {
    if (FHandle == sys::NoHandle) return false;
    bool written = sys::SetMode(FHandle, FMode);
    // A time that cannot be set is said, not fatal: the file itself is whole.
    if (FHasTime && !sys::SetTime(FHandle, FTime)) ReportSystemError(texts::CannotSetTime, FPath);
    written = written && (!durable || sys::FlushToDisk(FHandle));
    if (written && FUnnamed) return replace ? CommitUnnamedOver(durable) : CommitUnnamed(durable);
    return CommitNamed(replace, durable, written);
}

bool TOutputFile::CommitNamed(bool replace, bool durable, bool written) {
    const sys::THandle handle = FHandle;
    FHandle = sys::NoHandle;
    if (!sys::CloseFile(handle) || !written) {
        ReportSystemError(texts::CannotWrite, FPath);
        Discard();
        return false;
    }
    if (FFolder && !FFolder->StillThere(FPath)) {
        Discard();
        return false;
    }
    if (sys::RenameNeedsTargetClosed && FReplacedInput && FReplacedInput->FHandle != sys::NoHandle) {
        sys::CloseFile(FReplacedInput->FHandle);
        FReplacedInput->FHandle = sys::NoHandle;
    }
    // What the target is may have changed since Create. A replaced input
    // stays open where the system allows (and a pack locked) until the
    // rename is done. Without replace the rename itself refuses whatever
    // holds the name.
    if (replace && !Replaceable(sys::InspectTarget(FTargetPath, false, FFolderHandle).Kind, FLinks)) {
        ReportError(texts::NotRegularFile, FPath);
        Discard();
        return false;
    }
    sys::TMoveResult moved = sys::TMoveResult::mvFailed;
    {
        const detail::TCleanupBlock block;
        // Without replace an existing target is kept, whatever appeared since Create.
        moved = sys::RenameFile(FTempPath, FTargetPath, replace, durable, FFolderHandle);
        if (moved == sys::TMoveResult::mvMoved) {
            detail::ForgetTemp(FTempPath, FFolderHandle);
            FTempPath.clear();
        }
    }
    if (moved == sys::TMoveResult::mvMoved) {
        if (FReplacedInput) FReplacedInput->Close();
        FReplacedInput = nullptr;
        return true;
    }
    if (moved == sys::TMoveResult::mvExists)
        ReportError(FExistsText ? FExistsText : texts::Exists, FPath);
    else
        ReportSystemError(texts::CannotReplace, FPath);
    Discard();
    return false;
}

// The unnamed file takes the target's name, which nothing may hold by now,
// and is closed only then: the name is given through the open file.
bool TOutputFile::CommitUnnamed(bool durable) {
    const sys::TMoveResult named = sys::NameUnnamed(FHandle, FTargetPath, FFolderHandle);
    if (named == sys::TMoveResult::mvUnsupported) {
        if (NameByCopy(durable)) return Commit(false, false);
        ReportSystemError(texts::CannotCreate, FPath);
        Discard();
        return false;
    }
    if (named != sys::TMoveResult::mvMoved) {
        if (named == sys::TMoveResult::mvExists)
            ReportError(FExistsText ? FExistsText : texts::Exists, FPath);
        else
            ReportSystemError(texts::CannotReplace, FPath);
        Discard();
        return false;
    }
    return CloseNamed();
}

// The unnamed file replaces the target. Only a named file can be renamed
// over it, so it is linked to a unique temporary name, and renamed at once,
// in one clean-up block: the temporary name lives for the two system calls,
// and only a SIGKILL between them (or a crash) leaves it behind.
bool TOutputFile::CommitUnnamedOver(bool durable) {
    if (!Replaceable(sys::InspectTarget(FTargetPath, false, FFolderHandle).Kind, FLinks)) {
        ReportError(texts::NotRegularFile, FPath);
        Discard();
        return false;
    }
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        const TSystemPath temp = sys::PathBeside(FTargetPath, TempFileName(sys::TempSeed(attempt)));
        sys::TMoveResult named = sys::TMoveResult::mvFailed;
        sys::TMoveResult moved = sys::TMoveResult::mvFailed;
        std::string reason;
        {
            const detail::TCleanupBlock block;
            named = sys::NameUnnamed(FHandle, temp, FFolderHandle);
            if (named == sys::TMoveResult::mvMoved) {
                moved = sys::RenameFile(temp, FTargetPath, true, durable, FFolderHandle);
                if (moved != sys::TMoveResult::mvMoved) {
                    reason = sys::LastErrorText();
                    sys::RemoveFile(temp, FFolderHandle);
                }
            }
        }
        if (named == sys::TMoveResult::mvExists) continue;
        // No hard links here: through a named copy, as where unnamed files are missing.
        if (named == sys::TMoveResult::mvUnsupported) {
            if (NameByCopy(durable)) return CommitNamed(true, durable, true);
            break;
        }
        if (named != sys::TMoveResult::mvMoved) break;
        if (moved != sys::TMoveResult::mvMoved) {
            ReportError(texts::CannotReplace,
                        FPath + ": " + (reason.empty() ? std::string(texts::EndedEarly) : reason));
            Discard();
            return false;
        }
        return CloseNamed();
    }
    ReportSystemError(texts::CannotCreate, FPath);
    Discard();
    return false;
}

// Closes a file that has the target's name already.
bool TOutputFile::CloseNamed() {
    const bool closed = sys::CloseFile(FHandle);
    FHandle = sys::NoHandle;
    FUnnamed = false;
    if (!closed) {
        // The bytes may not all have reached the file: it must not stay.
        ReportSystemError(texts::CannotWrite, FPath);
        sys::RemoveFile(FTargetPath, FFolderHandle);
        return false;
    }
    if (FReplacedInput) FReplacedInput->Close();
    FReplacedInput = nullptr;
    return true;
}

// A file system without hard links cannot give an unnamed file a name: its
// bytes go into a named temporary file, which takes its place (mode, time
// and flush again), and later outputs start named.
bool TOutputFile::NameByCopy(bool durable) {
    const sys::THandle unnamed = FHandle;
    FHandle = sys::NoHandle;
    FUnnamed = false;
    sys::StopUnnamed();
    bool copied = CreateNamed() && (sys::CopyRange(unnamed, 0, FHandle, 0, FEnd) || CopyThroughMemory(unnamed));
    sys::CloseFile(unnamed);
    copied = copied && sys::SetMode(FHandle, FMode) && (!durable || sys::FlushToDisk(FHandle));
    if (copied && FHasTime) sys::SetTime(FHandle, FTime);  // a failure was reported the first time
    return copied;
}

bool TOutputFile::CopyThroughMemory(std::intptr_t from) {
    constexpr std::int64_t Piece = 1 << 20;
    std::vector<unsigned char> piece(static_cast<std::size_t>(std::min(FEnd, Piece)));
    for (std::int64_t done = 0; done < FEnd;) {
        const int n = static_cast<int>(std::min(FEnd - done, Piece));
        if (!sys::ReadFully(from, piece.data(), n, done) || !sys::WriteFully(FHandle, piece.data(), n, done))
            return false;
        done += n;
    }
    return true;
}

void TOutputFile::Discard() {
    if (FHandle != sys::NoHandle) sys::CloseFile(FHandle);
    FHandle = sys::NoHandle;
    FUnnamed = false;
    if (FTempPath.empty()) return;
    const detail::TCleanupBlock block;
    sys::RemoveFile(FTempPath, FFolderHandle);
    detail::ForgetTemp(FTempPath, FFolderHandle);
    FTempPath.clear();
}

}  // namespace vopacktool
