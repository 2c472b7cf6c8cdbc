/*
 * Presents the tool's files and standard streams as the pack component's streams.
 * ReadStandardInput reads all of standard input in 1 MiB pieces, and StandardInputContents keeps
 * the result for the run behind a mutex, so threads share one read. TCommandOutput chooses in
 * Create between standard output and a TOutputFile, and Write and Commit follow that choice.
 * TInputStream and TOutputStream each keep a position checked by SeekTarget. CopyPackStreams
 * copies bytes between their files and moves the destination's position and size as a write would.
 */
#include "files/ToolStreams.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <new>
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include "VopackToolTexts.h"
#include "console/ToolConsole.h"
#include "console/ToolReport.h"

namespace vopacktool {

namespace {

// Reads all of standard input; false, with what went wrong, on failure.
bool ReadStandardInput(std::vector<unsigned char>& contents, const char*& what, std::string& detail) {
#ifdef _WIN32
    // In text mode Windows would turn CR LF into LF and stop at a Ctrl-Z byte, changing the bytes
    // read.
    _setmode(_fileno(stdin), _O_BINARY);
#endif
    constexpr std::size_t Piece = 1 << 20;
    detail = texts::StandardInput;
    if (StandardInputClosed()) {
        what = texts::CannotRead;
        detail += std::string(": ") + std::strerror(EBADF);
        return false;
    }
    try {
        for (;;) {
            const std::size_t size = contents.size();
            // Cleared so that a failed read shows its own reason at the ferror check, not one left
            // from earlier.
            errno = 0;
            // Grows by a whole piece, reads into the tail, then shrinks to what came: 1.5 MiB of
            // input gives n = Piece, then n = 0.5 MiB, ending at 1.5 MiB.
            contents.resize(size + Piece);
            const std::size_t n = std::fread(contents.data() + size, 1, Piece, stdin);
            contents.resize(size + n);
            // Checked each round, so growth stops as soon as the size passes what an int can hold.
            if (contents.size() > static_cast<std::size_t>(INT_MAX)) {
                what = texts::TooLarge;
                return false;
            }
            // A short read is end of input or an error; ferror below tells which.
            if (n < Piece) break;
        }
    } catch (const std::bad_alloc&) {
        what = texts::NoMemory;
        return false;
    }
    if (std::ferror(stdin)) {
        what = texts::CannotRead;
        if (errno != 0) detail += std::string(": ") + std::strerror(errno);
        return false;
    }
    return true;
}

// The target of a seek, or -1 when it falls outside 0..MaxClassStreamSize.
int SeekTarget(int position, int size, int offset, int origin) {
    // Summed in long long so that offset plus position or size cannot overflow; position 100 and
    // offset -150 from the current position give -50, so -1.
    long long target = offset;
    if (origin == soFromCurrent)
        target += position;
    else if (origin == soFromEnd)
        target += size;
    else if (origin != soFromBeginning)
        return -1;
    return target < 0 || target > MaxClassStreamSize ? -1 : static_cast<int>(target);
}

}  // namespace

const std::vector<unsigned char>* StandardInputContents() {
    // Asked for by the compressing threads too; the first reads it.
    static std::mutex lock;
    static std::vector<unsigned char> contents;
    static bool read = false;
    static const char* what = nullptr;
    static std::string detail;
    // Held through the read, so a later thread waits and then sees the first thread's result.
    const std::lock_guard<std::mutex> hold(lock);
    if (!read) {
        read = true;
        // Swapping with an empty vector frees the memory a partial read took.
        if (!ReadStandardInput(contents, what, detail)) std::vector<unsigned char>().swap(contents);
    }
    // Every caller hears of a failure: the first may be a thread told to keep quiet.
    if (what) ReportError(what, detail);
    return what ? nullptr : &contents;
}

bool RefusePackOnStandardStream(const std::string& path) {
    if (!IsStandardStream(path)) return false;
    ReportError(texts::PackNotOnStandardStream, "");
    return true;
}

bool TCommandOutput::Create(const std::string& path, TInputFile& input, bool force) {
    FStandard = IsStandardStream(path);
    FForce = force;
    // Standard output needs no file; Commit only flushes it.
    if (FStandard) return true;
    // As gzip and zstd: an existing OUTPUT (a link, even to nothing) is kept
    // unless forced; a folder or device is no file to replace at all.
    if (!force && (InspectPath(path) == TPathKind::pkRegular || IsSymbolicLink(path))) {
        ReportError(texts::PackExists, path);
        return false;
    }
    // Forced, a symbolic link is replaced itself; otherwise the link is followed.
    return FFile.Create(path, input, force ? TLinkRule::lrReplace : TLinkRule::lrFollow);
}

bool TCommandOutput::Write(const unsigned char* data, int count) {
    return FStandard ? WriteStandardOutput(data, count) : FFile.Write(data, count);
}

bool TCommandOutput::Commit() { return FStandard ? FlushStandardOutput() : FFile.Commit(FForce); }

bool CopyPackStreams(TStream* source, int from, TStream* dest, int to, int count) {
    auto* out = dynamic_cast<TOutputStream*>(dest);
    // Comparing count with MaxClassStreamSize - to keeps to + count from overflowing.
    if (!out || count < 0 || from < 0 || to < 0 || count > MaxClassStreamSize - to) return false;
    bool copied = false;
    if (const auto* in = dynamic_cast<TInputStream*>(source))
        copied = CopyInSystem(in->FFile, from, out->FFile, to, count);
    else if (const auto* written = dynamic_cast<TOutputStream*>(source))
        copied = from <= written->FSize - count && CopyInSystem(written->FFile, from, out->FFile, to, count);
    if (!copied) return false;
    out->FPosition = to + count;
    out->FSize = std::max(out->FSize, out->FPosition);
    return true;
}

int TInputStream::Read(void* buffer, int count) {
    // A seek may leave the position past the end, so n can be zero or negative; nothing is read
    // then.
    const int n = std::min(count, FFile.Size() - FPosition);
    if (buffer == nullptr || n <= 0) return 0;
    if (!FFile.ReadAt(FPosition, static_cast<unsigned char*>(buffer), n)) return 0;
    FPosition += n;
    return n;
}

// Input streams are read only: every write reports zero bytes.
int TInputStream::Write(const void* /*buffer*/, int /*count*/) { return 0; }

int TInputStream::Seek(int offset, int origin) {
    const int target = SeekTarget(FPosition, FFile.Size(), offset, origin);
    if (target >= 0) FPosition = target;
    return target;
}

int TOutputStream::Read(void* buffer, int count) {
    const int n = std::min(count, FSize - FPosition);
    if (buffer == nullptr || n <= 0) return 0;
    if (!FFile.ReadAt(FPosition, static_cast<unsigned char*>(buffer), n)) return 0;
    FPosition += n;
    return n;
}

int TOutputStream::Write(const void* buffer, int count) {
    // The limit on count keeps FPosition + count within MaxClassStreamSize.
    if (buffer == nullptr || count <= 0 || count > MaxClassStreamSize - FPosition) return 0;
    if (!FFile.WriteAt(FPosition, static_cast<const unsigned char*>(buffer), count)) return 0;
    FPosition += count;
    // FSize only grows; writing inside what is held leaves it as it was.
    FSize = std::max(FSize, FPosition);
    return count;
}

int TOutputStream::Seek(int offset, int origin) {
    const int target = SeekTarget(FPosition, FSize, offset, origin);
    if (target >= 0) FPosition = target;
    return target;
}

}  // namespace vopacktool
