#include "pack/ParallelCompress.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>

#include <algorithm>
#include "console/ToolReport.h"
#include "files/ToolFiles.h"
#include "pack/OrderedWork.h"
#include "vopack/OstrelParallel.h"
#include "vopack/OstrelPump.h"

namespace vopacktool {

namespace {

// The stream of contents at level, into stored; false when it would be no
// shorter than contents (the member is then stored plain) or, with
// noMemory set, when no encoder could be had.
bool EncodedShorter(const std::vector<unsigned char>& contents, TOstrelLevel level, std::vector<unsigned char>& stored,
                    bool& noMemory) {
    const int size = static_cast<int>(contents.size());
    // Given up as soon as the stream is no shorter than the contents.
    const auto sink = [&](const unsigned char* data, int count) {
        if (stored.size() + static_cast<std::size_t>(count) >= contents.size()) return false;
        stored.insert(stored.end(), data, data + count);
        return true;
    };
    if (level != olExact) {
        const TOstrelParallelResult result =
            OstrelEncodeParallel(size, 1, level, ostrel::MemorySource(contents.data()), sink);
        noMemory = result == oprNoMemory;
        return result == oprDone;
    }
    // The exact stream as the pack's own addition writes it.
    std::unique_ptr<TOstrelEncode> encoder(new (std::nothrow) TOstrelEncode);
    const unsigned char* area = encoder ? encoder->Open(size) : nullptr;
    noMemory = area == nullptr;
    if (noMemory) return false;
    const ostrel::TPumpResult result =
        ostrel::PumpEncode(*encoder, area, size, ostrel::MemorySource(contents.data()), sink);
    encoder->Close();
    return result == ostrel::TPumpResult::puDone;
}

// A large file compressed straight into a scratch file; Plain when the stream
// would be no shorter than the file.
bool PrepareInScratch(std::unique_ptr<TInputFile>& opened, const std::string& scratchBeside, int threads,
                      TOstrelLevel level, TPreparedMember& prepared) {
    TInputFile& input = *opened;
    auto scratch = std::make_unique<TOutputFile>();
    std::unique_ptr<unsigned char[]> chunk(new (std::nothrow) unsigned char[ostrel::ChunkSize]);
    if (!chunk || !scratch->Create(scratchBeside, true)) return false;
    const auto source = [&](int, int count) { return input.Read(chunk.get(), count) ? chunk.get() : nullptr; };
    int written = 0;
    bool noGain = false;
    const auto sink = [&](const unsigned char* data, int count) {
        if (written + static_cast<long long>(count) >= input.Size()) {
            noGain = true;
            return false;
        }
        written += count;
        return scratch->Write(data, count);
    };
    const TOstrelParallelResult result = OstrelEncodeParallel(input.Size(), threads, level, source, sink);
    if (noGain) {
        prepared.Plain = true;
        prepared.Source = std::move(opened);  // stored from the file as it was read
        return true;
    }
    if (result != oprDone) return false;  // the main thread tries again and reports
    prepared.Compressed = true;
    prepared.Scratch = std::move(scratch);
    prepared.ScratchSize = written;
    return true;
}

}  // namespace

bool PrepareMember(const std::string& path, int limit, const std::string& scratchBeside, int threads,
                   TOstrelLevel level, TPreparedMember& prepared) {
    const TQuietReports quiet;  // the main thread reports, in order, when it tries again
    auto opened = std::make_unique<TInputFile>();
    TInputFile& input = *opened;
    if (!input.Open(path)) return false;
    prepared.Size = input.Size();
    prepared.Time = input.Time();
    if (input.Size() > limit) return PrepareInScratch(opened, scratchBeside, threads, level, prepared);
    std::vector<unsigned char> contents;
    try {
        contents.resize(static_cast<std::size_t>(input.Size()));
        prepared.Stored.reserve(contents.size());
    } catch (const std::bad_alloc&) {
        return false;
    }
    if (!input.Read(contents.data(), input.Size())) return false;
    bool noMemory = false;
    prepared.Compressed = input.Size() > 0 && EncodedShorter(contents, level, prepared.Stored, noMemory);
    if (noMemory) return false;
    if (!prepared.Compressed) prepared.Stored = std::move(contents);
    return true;
}

bool AddCompressed(TPackWriter& writer, const std::vector<TNewMember>& members, int jobs, TOstrelLevel level,
                   const std::function<bool(const TNewMember&)>& addHere) {
    struct TSlot {
        bool Done = false;  // prepared by a worker
        TPreparedMember Member;
    };
    // A single large member is compressed on every core; many share them.
    const int memberThreads = std::max<int>(
        1, jobs / static_cast<int>(std::clamp<std::size_t>(members.size(), 1, static_cast<std::size_t>(jobs))));
    const std::string& scratchBeside = writer.Path();
    bool failed = false;
    TOrderedWork work(jobs, 2 * static_cast<std::int64_t>(jobs) * PrepareMemoryLimit);
    for (const TNewMember& member : members) {
        if (failed) break;
        auto slot = std::make_shared<TSlot>();
        work.AddHolding(
            PrepareMemoryLimit,
            [slot, path = &member.Path, &scratchBeside, memberThreads, level]() -> std::int64_t {
                TPreparedMember& prepared = slot->Member;
                slot->Done = PrepareMember(*path, PrepareMemoryLimit, scratchBeside, memberThreads, level, prepared);
                if (!slot->Done) {
                    prepared = {};
                    return 0;
                }
                // A scratch file or an open file to store plain counts as
                // much as the largest member in memory: it keeps open files
                // bounded too.
                if (prepared.Scratch || prepared.Source) return PrepareMemoryLimit;
                return static_cast<std::int64_t>(prepared.Stored.capacity());
            },
            [&writer, &addHere, &failed, slot, adding = &member](const std::string&) {
                if (failed) return;
                failed = !(slot->Done ? writer.AddPrepared(*adding, slot->Member) : addHere(*adding));
                slot->Member = {};
            });
    }
    // After a failure the work not yet begun is dropped with the workers.
    if (!failed) work.Drain();
    return !failed;
}

}  // namespace vopacktool
