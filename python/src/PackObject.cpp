#include "PackObject.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <unordered_map>

#include <pybind11/pybind11.h>

#include "LibraryCall.h"
#include "ModuleError.h"
#include "ToolNames.h"
#include "ViewStream.h"
#include "vopack/VoPackAdvanced.h"

namespace vopackpy {

namespace {

using vopack::TLayoutFault;

constexpr std::uint64_t FileTimeSecond = 10'000'000;
constexpr std::int64_t UnixEpochSeconds = 11'644'473'600;  // from 1601 to 1970

plat::FILETIME ToFileTime(std::uint64_t value) {
    return {static_cast<plat::DWORD>(value & 0xFFFFFFFFu), static_cast<plat::DWORD>(value >> 32)};
}

std::uint64_t FromFileTime(const plat::FILETIME& time) {
    return (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

std::uint64_t FileTimeOf(const struct stat& info) {
    const std::int64_t seconds = static_cast<std::int64_t>(info.st_mtim.tv_sec) + UnixEpochSeconds;
    if (seconds < 0) return 0;
    return static_cast<std::uint64_t>(seconds) * FileTimeSecond +
           static_cast<std::uint64_t>(info.st_mtim.tv_nsec) / 100;
}

timespec TimespecOf(std::uint64_t fileTime) {
    timespec time{};
    time.tv_sec = static_cast<time_t>(static_cast<std::int64_t>(fileTime / FileTimeSecond) - UnixEpochSeconds);
    time.tv_nsec = static_cast<long>((fileTime % FileTimeSecond) * 100);
    return time;
}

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

// Bytes of a member for one that reads fine but whose place in the pack
// makes it unfit to hand out (a stream shared by several entries).
bool UnfitToRead(TLayoutFault fault) { return fault == TLayoutFault::lfPlainSizes || fault == TLayoutFault::lfOverlap; }

}  // namespace

TPackObject::TPackObject(const std::string& path, TOpenMode mode, TCrcMode check, double timeout)
    : FPath(path), FCheck(check) {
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
        FFileStream = std::make_unique<TFdStream>(FFd);
        bool loaded = false;
        if (mode == TOpenMode::omRead) {
            loaded = FPack->LoadPackStream(FFileStream.get());
        } else {
            FPack->SetReadOnly(false);
            if (mode == TOpenMode::omAppend && FLock.Held())
                loaded = FPack->EditPackStream(FFileStream.get());
            else
                loaded = FPack->NewPackStream(FFileStream.get());
        }
        if (!loaded) FailLast(path, call.BoxText());
    } catch (...) {
        FPack.reset();
        FFileStream.reset();
        if (!FReplacement && FFd >= 0) close(FFd);
        FFd = -1;
        FReplacement.reset();
        FLock.Release();
        throw;
    }
}

void TPackObject::OpenToRead() {
    const pybind11::gil_scoped_release release;
    // O_NONBLOCK: a FIFO without a writer must not hold us in open(); it is
    // refused below like every other kind of file but a regular one.
    FFd = open(FPath.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (FFd < 0) Fail(TVoPackResult::prCannotOpen, FPath, "cannot open", errno);
    struct stat info {};
    if (fstat(FFd, &info) != 0) Fail(TVoPackResult::prCannotOpen, FPath, "cannot open", errno);
    if (S_ISDIR(info.st_mode)) Fail(TVoPackResult::prCannotOpen, FPath, "cannot open", EISDIR);
    if (!S_ISREG(info.st_mode)) Fail(TVoPackResult::prCannotOpen, FPath, "not a regular file");
    const int flags = fcntl(FFd, F_GETFL);
    if (flags < 0 || fcntl(FFd, F_SETFL, flags & ~O_NONBLOCK) != 0)
        Fail(TVoPackResult::prCannotOpen, FPath, "cannot open", errno);
}

void TPackObject::OpenToChange(TOpenMode mode, double timeout) {
    // An existing pack (or one a link names) is locked as the archiver
    // locks it, before the temporary file is made beside it; what is in the
    // way and is not a regular file is refused by the temporary file's Create.
    struct stat info {};
    if (mode != TOpenMode::omExclusive && stat(FPath.c_str(), &info) == 0 && S_ISREG(info.st_mode))
        FLock.Take(FPath, mode == TOpenMode::omAppend, timeout);
    const pybind11::gil_scoped_release release;
    FReplacement = std::make_unique<TReplacementFile>();
    FReplacement->Create(FPath);
    if (mode == TOpenMode::omExclusive && FReplacement->TargetExists()) Fail("prExists", FPath, "exists");
    // A new pack replaces only the file it was opened over: one that
    // appeared meanwhile (another change made it) is kept, and Close fails.
    FReplace = mode == TOpenMode::omWrite || FLock.Held();
    FFd = FReplacement->Fd();
    if (mode == TOpenMode::omAppend && FLock.Held()) FReplacement->CopyFrom(FLock.File());
}

TPackObject::TPackObject(std::string bytes, TCrcMode check) : FBytes(std::move(bytes)), FCheck(check) {
    TLibraryCall call;
    FPack = std::make_unique<TVoPack>(nullptr);
    FPack->SetCrcMode(check);
    FMemoryStream = std::make_unique<TViewStream>(FBytes);
    if (!FPack->LoadPackStream(FMemoryStream.get())) {
        const std::string boxes = call.BoxText();
        const TVoPackResult result = FPack->LastResult();
        FPack.reset();
        Fail(result, "<bytes>", VoPackResultText(result), 0, boxes);
    }
}

TPackObject::~TPackObject() {
    try {
        Close(false);
    } catch (...) {  // NOLINT(bugprone-empty-catch): dropping changes raises nothing worth a crash
    }
}

void TPackObject::FailLast(const std::string& subject, const std::string& boxes) {
    const TVoPackResult result = FPack ? FPack->LastResult() : TVoPackResult::prNoPack;
    int errnum = 0;
    if ((result == TVoPackResult::prShortRead || result == TVoPackResult::prShortWrite) && FFileStream)
        errnum = FFileStream->LastErrno();
    Fail(result, subject, VoPackResultText(result), errnum, boxes);
}

void TPackObject::NeedOpen() const {
    if (!FPack) Fail(TVoPackResult::prNoPack, FPath, "the pack is closed");
}

void TPackObject::NeedWritable() const {
    NeedOpen();
    if (!Writable()) Fail(TVoPackResult::prReadOnly, FPath, VoPackResultText(TVoPackResult::prReadOnly));
}

TEntry TPackObject::EntryAt(int index) {
    const TVoFileTable3& e = FPack->Catalogue()[index];
    char name[VoMaxNameLength + 1] = {};
    FPack->GetFileName(index, name);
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
    if (index < 0 || index >= FPack->GetFileNum()) Fail(TVoPackResult::prNotFound, FPath, "no such entry");
    return EntryAt(index);
}

const std::vector<TLayoutFault>& TPackObject::Faults() {
    if (!FFaultsKnown) {
        FFaults = vopack::FindLayoutFaults(FPack->Header(), FPack->Catalogue(), FPack->GetFileNum());
        FFaultsKnown = true;
    }
    return FFaults;
}

int TPackObject::Find(const std::string& name) {
    TLibraryCall call;
    NeedOpen();
    if (name.empty() || name.find('\0') != std::string::npos) return -1;
    return FPack->CheckFileName(name.c_str());
}

namespace {

// The whole contents of the entry at index; the pack's own checks apply.
std::string ReadEntry(TVoPack& pack, int index, TFdStream* packStream, const std::string& subject,
                      const TLibraryCall& call) {
    VoFILE* handle = pack.VofopenCompAt(index, true);
    if (!handle) {
        const TVoPackResult result = pack.LastResult();
        const std::string boxes = call.BoxText();
        const int errnum = result == TVoPackResult::prShortRead && packStream ? packStream->LastErrno() : 0;
        Fail(result, subject, VoPackResultText(result), errnum, boxes);
    }
    std::string contents(static_cast<std::size_t>(pack.Vofsize(handle)), '\0');
    const std::uint32_t got = contents.empty() ? 0 : pack.Vofread(contents.data(), 1, contents.size(), handle);
    pack.Vofclose(handle);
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
    const std::string subject =
        FPath.empty() ? vopacktool::DisplayName(name) : FPath + ": " + vopacktool::DisplayName(name);
    const TLayoutFault fault = Faults()[static_cast<std::size_t>(index)];
    if (UnfitToRead(fault)) Fail(LayoutResult(fault), subject, LayoutText(fault));
    return ReadEntry(*FPack, index, FFileStream.get(), subject, call);
}

std::vector<TProblem> TPackObject::Test() {
    TLibraryCall call;
    NeedOpen();
    std::vector<TProblem> problems;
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
        call.ClearBoxes();
    }
    const TCrcMode was = FPack->CrcMode();
    FPack->SetCrcMode(cmEachFile);
    const int count = FPack->GetFileNum();
    const auto& faults = Faults();
    for (int i = 0; i < count; ++i) {
        char name[VoMaxNameLength + 1] = {};
        FPack->GetFileName(i, name);
        if (name[0] == '\0') continue;
        const TLayoutFault fault = faults[static_cast<std::size_t>(i)];
        if (fault != TLayoutFault::lfNone) problems.push_back({name, LayoutResult(fault), LayoutText(fault)});
        if (UnfitToRead(fault)) continue;
        try {
            ReadEntry(*FPack, i, FFileStream.get(), "", call);
        } catch (const TModuleError& e) {
            problems.push_back({name, e.Result(), e.what()});
        }
        call.ClearBoxes();
    }
    FPack->SetCrcMode(was);
    return problems;
}

void TPackObject::CheckNewName(const std::string& name, int except) {
    using vopacktool::TNameProblem;
    TNameProblem problem = vopacktool::StoredNameProblem(name);
    if (problem == TNameProblem::npNone && name.find('\0') != std::string::npos) problem = TNameProblem::npControl;
    if (problem == TNameProblem::npNone) problem = vopacktool::PortableNameProblem(name);
    if (problem != TNameProblem::npNone)
        Fail(TVoPackResult::prNameRefused, vopacktool::DisplayName(name), vopacktool::NameProblemText(problem, name));
    const int taken = FPack->CheckFileName(name.c_str());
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
    FFaultsKnown = false;
    CheckNewName(name, -1);
    // Without waiting on a FIFO, as a pack is opened.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) Fail(TVoPackResult::prSourceOpen, path, "cannot open", errno);
    struct stat info {};
    int statErrno = 0;
    if (fstat(fd, &info) != 0) {
        statErrno = errno;
    } else if (const int flags = fcntl(fd, F_GETFL); flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        statErrno = errno;
    }
    if (statErrno != 0 || !S_ISREG(info.st_mode) || info.st_size > INT_MAX) {
        close(fd);
        if (statErrno != 0) Fail(TVoPackResult::prSourceOpen, path, "cannot open", statErrno);
        if (S_ISDIR(info.st_mode)) Fail(TVoPackResult::prSourceOpen, path, "cannot open", EISDIR);
        if (!S_ISREG(info.st_mode)) Fail(TVoPackResult::prSourceOpen, path, "not a regular file");
        Fail(TVoPackResult::prTooLarge, path, "2 GiB or larger");
    }
    TFdStream source(fd);
    const bool added = FPack->AddFileStream(name.c_str(), &source, static_cast<int>(info.st_size),
                                            ToFileTime(FileTimeOf(info)), compress);
    close(fd);
    if (added) return;
    const TVoPackResult result = FPack->LastResult();
    if (result == TVoPackResult::prShortRead) Fail(result, path, "cannot read all of it", source.LastErrno());
    FailLast(FPath, call.BoxText());
}

void TPackObject::AddBytes(const std::string& name, std::string_view data, std::uint64_t time, bool compress) {
    TLibraryCall call;
    NeedWritable();
    FFaultsKnown = false;
    CheckNewName(name, -1);
    if (data.size() > static_cast<std::size_t>(INT_MAX))
        Fail(TVoPackResult::prTooLarge, vopacktool::DisplayName(name), "2 GiB or larger");
    TViewStream source(data);
    if (!FPack->AddFileStream(name.c_str(), &source, static_cast<int>(data.size()), ToFileTime(time), compress))
        FailLast(FPath, call.BoxText());
}

void TPackObject::Delete(const std::string& name) {
    TLibraryCall call;
    NeedWritable();
    FFaultsKnown = false;
    // The empty name finds a deleted entry; no member is named so.
    if (name.empty() || name.find('\0') != std::string::npos)
        Fail(TVoPackResult::prNotFound, FPath, VoPackResultText(TVoPackResult::prNotFound));
    if (!FPack->DelFile(name.c_str())) FailLast(FPath + ": " + vopacktool::DisplayName(name), call.BoxText());
}

void TPackObject::Rename(const std::string& oldName, const std::string& newName) {
    TLibraryCall call;
    NeedWritable();
    FFaultsKnown = false;
    const int index =
        oldName.empty() || oldName.find('\0') != std::string::npos ? -1 : FPack->CheckFileName(oldName.c_str());
    if (index < 0)
        Fail(TVoPackResult::prNotFound, FPath + ": " + vopacktool::DisplayName(oldName),
             VoPackResultText(TVoPackResult::prNotFound));
    CheckNewName(newName, index);
    if (!FPack->RenameFile(oldName.c_str(), newName.c_str())) FailLast(FPath, call.BoxText());
}

void TPackObject::Close(bool commit) {
    if (!FPack) return;
    TLibraryCall call;
    if (!Writable() || !commit) {
        FPack.reset();
        FFileStream.reset();
        FMemoryStream.reset();
        if (FReplacement)
            FReplacement->Discard();
        else if (FFd >= 0)
            close(FFd);
        FReplacement.reset();
        FFd = -1;
        FLock.Release();
        return;
    }
    // A failed addition may have left bytes past where the catalogue ends.
    const std::int64_t length = VoPackHeaderSize + static_cast<std::int64_t>(FPack->Header().DataSize) +
                                static_cast<std::int64_t>(sizeof(TVoFileTable3)) * FPack->Header().FileNum + 2;
    const bool written = FPack->EndPack();
    const TVoPackResult result = FPack->LastResult();
    const int errnum = FFileStream->LastErrno();
    FPack.reset();
    FFileStream.reset();
    FFd = -1;
    std::unique_ptr<TReplacementFile> replacement = std::move(FReplacement);
    // The lock is let go only once the new pack has replaced the old one (or failed to).
    try {
        if (!written) Fail(result, FPath, VoPackResultText(result), errnum);
        if (ftruncate(replacement->Fd(), length) != 0) Fail(TVoPackResult::prShortWrite, FPath, "cannot write", errno);
        replacement->Commit(FReplace, true);
    } catch (...) {
        FLock.Release();
        throw;
    }
    FLock.Release();
}

std::vector<std::string> TPackObject::Extract(const std::string& folder, const std::vector<int>& indices,
                                              bool overwrite) {
    TLibraryCall call;
    NeedOpen();
    struct stat info {};
    if (stat(folder.c_str(), &info) != 0) {
        if (errno != ENOENT || mkdir(folder.c_str(), 0777) != 0)
            Fail(TVoPackResult::prCannotOpen, folder, "cannot create", errno);
    } else if (!S_ISDIR(info.st_mode)) {
        Fail(TVoPackResult::prCannotOpen, folder, "not a folder");
    }
    const int count = FPack->GetFileNum();
    const auto& faults = Faults();
    // Which entry a name's file belongs to: the first of that name, as lookups by name find it.
    std::unordered_map<std::string, int> first;
    std::vector<std::string> names(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        char name[VoMaxNameLength + 1] = {};
        FPack->GetFileName(i, name);
        names[static_cast<std::size_t>(i)] = name;
        if (name[0] != '\0') first.emplace(vopacktool::MemberLookupKey(name), i);
    }
    std::vector<std::string> written;
    std::string failures;
    std::string firstResult;
    for (const int index : indices) {
        try {
            if (index < 0 || index >= count) Fail(TVoPackResult::prNotFound, FPath, "no such entry");
            const std::string& name = names[static_cast<std::size_t>(index)];
            const std::string subject =
                FPath.empty() ? vopacktool::DisplayName(name) : FPath + ": " + vopacktool::DisplayName(name);
            if (name.empty()) Fail(TVoPackResult::prNotFound, subject, "a deleted entry");
            if (first.at(vopacktool::MemberLookupKey(name)) != index)
                Fail(TVoPackResult::prNameRefused, subject, "an earlier member of the same name takes its file");
            const TLayoutFault fault = faults[static_cast<std::size_t>(index)];
            if (UnfitToRead(fault)) Fail(LayoutResult(fault), subject, LayoutText(fault));
            const std::string fileName = vopacktool::ExtractionName(name, false);
            if (fileName.empty())
                Fail(TVoPackResult::prNameRefused, subject, vopacktool::ExtractionRefusal(name, false));
            std::string target = folder;
            target += '/';
            target += fileName;
            if (lstat(target.c_str(), &info) == 0) {
                if (!S_ISREG(info.st_mode)) Fail("prExists", target, "exists and is not a regular file");
                if (!overwrite) Fail("prExists", target, "exists");
            }
            const std::string contents = ReadEntry(*FPack, index, FFileStream.get(), subject, call);
            TReplacementFile output;
            output.Create(target);
            for (std::size_t done = 0; done < contents.size();) {
                const ssize_t put = write(output.Fd(), contents.data() + done, contents.size() - done);
                if (put < 0 && errno == EINTR) continue;
                if (put <= 0) Fail(TVoPackResult::prShortWrite, target, "cannot write", put < 0 ? errno : ENOSPC);
                done += static_cast<std::size_t>(put);
            }
            const timespec time = TimespecOf(FromFileTime(FPack->Catalogue()[index].FileTime));
            const timespec times[2] = {time, time};
            futimens(output.Fd(), times);
            output.Commit(overwrite, false);
            written.push_back(target);
        } catch (const TModuleError& e) {
            if (firstResult.empty()) firstResult = e.Result();
            failures += failures.empty() ? e.what() : std::string("; ") + e.what();
        }
        call.ClearBoxes();
    }
    if (!failures.empty()) throw TModuleError(firstResult, failures);
    return written;
}

}  // namespace vopackpy
