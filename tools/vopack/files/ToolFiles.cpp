// The safe-output policy, once for every system: the registry of temporary
// files that an interrupted run removes, preparing an output beside its
// target, and Commit (close, re-inspect the target, rename or refuse,
// report). The system calls under it are in SystemFiles.h.
#include "ToolFiles.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>

#include "SystemFiles.h"
#include "TempName.h"
#include "ToolStreams.h"
#include "VopackToolTexts.h"

namespace vopacktool {

namespace {
thread_local bool Quiet = false;
// Once standard output has failed, later writes and the final flush fail
// again; the user hears of it once.
bool StandardOutputLost = false;

bool StandardOutputFailed(int error) {
    if (!StandardOutputLost) {
        StandardOutputLost = true;
        ReportError(texts::CannotWrite,
                    std::string(texts::StandardOutput) + (error != 0 ? std::string(": ") + std::strerror(error) : ""));
    }
    return false;
}

// ---- Temporary files removed when the run is interrupted ------------------

// The pack being written and the compressing threads' scratch files.
constexpr int TempSlots = 64;

// Read by the clean-up handler, which may run in a signal handler: a path is
// complete before its slot is marked in use, and both change only with the
// clean-up blocked. Threads take slots under SlotLock; the handler only reads.
TSystemPath TempPaths[TempSlots];
volatile std::sig_atomic_t TempInUse[TempSlots];
std::mutex SlotLock;
bool CleanupInstalled = false;

void RemoveWatchedTemps() {
    for (int i = 0; i < TempSlots; ++i)
        if (TempInUse[i]) sys::RemoveFile(TempPaths[i]);
}

// Keeps the clean-up out while a temporary file is created, renamed or
// removed, so it never sees a path half-written, nor one that another file
// took over after a rename.
class TCleanupBlock {
public:
    TCleanupBlock() { sys::BlockCleanup(); }
    ~TCleanupBlock() { sys::UnblockCleanup(); }
    TCleanupBlock(const TCleanupBlock&) = delete;
    TCleanupBlock& operator=(const TCleanupBlock&) = delete;
};

// With the clean-up blocked: false when no slot is free.
bool WatchTemp(const TSystemPath& path) {
    const std::lock_guard<std::mutex> hold(SlotLock);
    if (!CleanupInstalled) sys::InstallCleanup(RemoveWatchedTemps);
    CleanupInstalled = true;
    for (int i = 0; i < TempSlots; ++i) {
        if (TempInUse[i]) continue;
        TempPaths[i] = path;
        TempInUse[i] = 1;
        return true;
    }
    return false;
}

void ForgetTemp(const TSystemPath& path) {
    const std::lock_guard<std::mutex> hold(SlotLock);
    for (int i = 0; i < TempSlots; ++i)
        if (TempInUse[i] && TempPaths[i] == path) TempInUse[i] = 0;
}

}  // namespace

TQuietReports::TQuietReports() : FWas(Quiet) { Quiet = true; }
TQuietReports::~TQuietReports() { Quiet = FWas; }

void ReportError(const char* what, const std::string& detail) {
    if (Quiet) return;
    std::fprintf(stderr, "%s%s%s%s\n", texts::ErrorPrefix, what, detail.empty() ? "" : ": ", detail.c_str());
}

void ReportSystemError(const char* what, const std::string& detail) {
    const std::string reason = sys::LastErrorText();
    ReportError(what, detail + ": " + (reason.empty() ? std::string(texts::EndedEarly) : reason));
}

bool WriteStandardOutput(const unsigned char* data, int count) {
    if (StandardOutputLost) return false;
    errno = 0;
    if (count <= 0 || std::fwrite(data, 1, static_cast<std::size_t>(count), stdout) == static_cast<std::size_t>(count))
        return true;
    return StandardOutputFailed(errno);
}

bool FlushStandardOutput() {
    // A write that failed in an earlier printf left the error flag, and
    // errno as its reason: glibc meets the failure again in the flush, the
    // Windows C runtime has dropped the bytes and meets nothing.
    const int earlier = std::ferror(stdout) ? errno : 0;
    errno = 0;
    if (std::fflush(stdout) == 0 && !std::ferror(stdout) && !StandardOutputLost) return true;
    return StandardOutputFailed(errno != 0 ? errno : earlier);
}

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
    return !system.empty() && sys::InspectTarget(system, false).Kind == sys::TTargetKind::tkLink;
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

bool TOutputFile::Prepare(const std::string& path, TInputFile* input) {
    FPath = path;
    FTargetPath = sys::ToSystemPath(path);
    if (FTargetPath.empty()) {
        ReportError(texts::CannotCreate, path + ": " + texts::NotAFileName);
        return false;
    }
    const sys::TTarget target = sys::InspectTarget(FTargetPath, FLinks == TLinkRule::lrFollow);
    // A link replaced goes like a file: the rename replaces the link itself.
    if (target.Kind == sys::TTargetKind::tkOther ||
        (target.Kind == sys::TTargetKind::tkLink && FLinks != TLinkRule::lrReplace)) {
        ReportError(texts::NotRegularFile, path);
        return false;
    }
    if (target.Kind == sys::TTargetKind::tkUnknown) {
        ReportSystemError(texts::CannotCreate, path);  // a link to nothing is not followed
        return false;
    }
    // A link is written through: the temporary file goes beside the file it
    // names, so the rename replaces that file and keeps the link.
    FTargetPath = target.Resolved;
    FMode = target.Mode;
    if (input && target.Kind == sys::TTargetKind::tkRegular && target.Device == input->Device() &&
        target.FileId == input->FileId())
        FReplacedInput = input;

    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        const TSystemPath temp = sys::PathBeside(FTargetPath, TempFileName(sys::TempSeed(attempt)));
        const TCleanupBlock block;
        bool nameTaken = false;
        const sys::THandle handle = sys::CreateExclusive(temp, nameTaken);
        if (handle == sys::NoHandle && nameTaken) continue;
        if (handle == sys::NoHandle) break;
        if (!WatchTemp(temp)) {
            sys::CloseFile(handle);
            sys::RemoveFile(temp);
            break;
        }
        FHandle = handle;
        FTempPath = temp;
        return true;
    }
    ReportSystemError(texts::CannotCreate, path);
    return false;
}

bool TOutputFile::Write(const unsigned char* data, int count) {
    if (count > 0 && (FHandle == sys::NoHandle || !sys::WriteFully(FHandle, data, count, -1))) {
        ReportSystemError(texts::CannotWrite, FPath);
        return false;
    }
    return true;
}

bool TOutputFile::WriteAt(std::int64_t offset, const unsigned char* data, int count) {
    if (count > 0 && (FHandle == sys::NoHandle || offset < 0 || !sys::WriteFully(FHandle, data, count, offset))) {
        ReportSystemError(texts::CannotWrite, FPath);
        return false;
    }
    return true;
}

bool TOutputFile::ReadAt(std::int64_t offset, unsigned char* buffer, int count) {
    if (count > 0 && (FHandle == sys::NoHandle || offset < 0 || !sys::ReadFully(FHandle, buffer, count, offset))) {
        ReportSystemError(texts::CannotRead, FPath);
        return false;
    }
    return true;
}

bool TOutputFile::Commit(bool replace, bool durable) {
    if (FHandle == sys::NoHandle) return false;
    const sys::THandle handle = FHandle;
    FHandle = sys::NoHandle;
    bool written = sys::SetMode(handle, FMode);
    // A time that cannot be set is said, not fatal: the file itself is whole.
    if (FHasTime && !sys::SetTime(handle, FTime)) ReportSystemError(texts::CannotSetTime, FPath);
    written = written && (!durable || sys::FlushToDisk(handle));
    if (!sys::CloseFile(handle) || !written) {
        ReportSystemError(texts::CannotWrite, FPath);
        Discard();
        return false;
    }
    if (sys::RenameNeedsTargetClosed && FReplacedInput && FReplacedInput->FHandle != sys::NoHandle) {
        sys::CloseFile(FReplacedInput->FHandle);
        FReplacedInput->FHandle = sys::NoHandle;
    }
    // What the target is may have changed since Create: never rename over a
    // directory, device or link that appeared meanwhile. A replaced input
    // stays open where the system allows (and a pack locked) until the
    // rename is done.
    const sys::TTargetKind now = sys::InspectTarget(FTargetPath, false).Kind;
    if (now != sys::TTargetKind::tkAbsent && now != sys::TTargetKind::tkRegular &&
        (now != sys::TTargetKind::tkLink || FLinks != TLinkRule::lrReplace)) {
        ReportError(texts::NotRegularFile, FPath);
        Discard();
        return false;
    }
    sys::TMoveResult moved = sys::TMoveResult::mrFailed;
    {
        const TCleanupBlock block;
        // Without replace an existing target is kept, whatever appeared since Create.
        moved = sys::RenameFile(FTempPath, FTargetPath, replace, durable);
        if (moved == sys::TMoveResult::mrMoved) {
            ForgetTemp(FTempPath);
            FTempPath.clear();
        }
    }
    if (moved == sys::TMoveResult::mrMoved) {
        if (FReplacedInput) FReplacedInput->Close();
        FReplacedInput = nullptr;
        return true;
    }
    if (moved == sys::TMoveResult::mrExists)
        ReportError(texts::Exists, FPath);
    else
        ReportSystemError(texts::CannotReplace, FPath);
    Discard();
    return false;
}

void TOutputFile::Discard() {
    if (FHandle != sys::NoHandle) sys::CloseFile(FHandle);
    FHandle = sys::NoHandle;
    if (FTempPath.empty()) return;
    const TCleanupBlock block;
    sys::RemoveFile(FTempPath);
    ForgetTemp(FTempPath);
    FTempPath.clear();
}

}  // namespace vopacktool
