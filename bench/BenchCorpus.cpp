/*
 * Builds the benchmark corpora once per program and gives whole-buffer Ostrel encode and decode
 * helpers that the benchmarks share. Load reads three corpora from the machine's files, and
 * Corpora keeps them in a function-local static. Benchmarks capture references into that vector,
 * and they stay valid for the rest of the run. The encode and decode helpers drive the stream
 * classes through the pump, and their sinks append each chunk to a vector. An empty result means
 * the codec could not open or did not finish.
 */
#include "bench/BenchCorpus.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "tests/support/AdversarialInputs.h"
#include "vopack/OstrelDecode.h"
#include "vopack/OstrelEncode.h"
#include "vopack/OstrelParallel.h"
#include "vopack/OstrelPump.h"
#include "vopack/StreamFormat.h"

namespace bench {
namespace {

namespace fs = std::filesystem;

// Returns an empty buffer when the size query fails. The final resize to gcount keeps only the
// bytes actually read, so an unopenable or shrunk file gives fewer bytes or none.
Bytes ReadFile(const fs::path& path, std::size_t limit) {
    std::error_code ec;
    const auto size = fs::file_size(path, ec);
    if (ec) return {};
    // For example, with LargestProgram's 4 MiB limit, a 10 MiB program gives a 4,194,304-byte
    // buffer.
    Bytes data(static_cast<std::size_t>(std::min<std::uintmax_t>(size, limit)));
    std::ifstream in(path, std::ios::binary);
    in.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(data.size()));
    data.resize(static_cast<std::size_t>(in.gcount()));
    return data;
}

// Regular files of dir (not recursing, and not the symbolic links that name
// another file of it twice), sorted by name so runs compare.
Bytes Concatenate(const fs::path& dir) {
    std::vector<fs::path> files;
    std::error_code ec;
    // The error_code overload turns a missing directory into an empty listing instead of an
    // exception, so that corpus ends up empty and Load drops it.
    for (const auto& entry : fs::directory_iterator(dir, ec))
        if (entry.is_regular_file() && !entry.is_symlink()) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    Bytes all;
    for (const auto& f : files) {
        // SIZE_MAX stands for no limit, so each file is read whole.
        const Bytes one = ReadFile(f, SIZE_MAX);
        all.insert(all.end(), one.begin(), one.end());
    }
    return all;
}

Bytes LargestProgram() {
    const char* const candidates[] = {"/usr/bin/cmake", "/usr/bin/gdb", "/usr/bin/git", "/usr/bin/perl",
                                      "/usr/bin/bash"};
    fs::path best;
    // bestSize starts at 0, so an empty file is never chosen. The strict > keeps the earlier
    // candidate when two sizes are equal.
    std::uintmax_t bestSize = 0;
    for (const char* c : candidates) {
        std::error_code ec;
        const auto size = fs::file_size(c, ec);
        if (!ec && size > bestSize) {
            bestSize = size;
            best = c;
        }
    }
    // With no candidate present the corpus is empty and Load leaves it out.
    return best.empty() ? Bytes{} : ReadFile(best, std::size_t{4} << 20);
}

std::vector<TCorpus> Load() {
    std::vector<TCorpus> all = {
        {"text", Concatenate("/usr/share/common-licenses")},
        {"cpp", Concatenate("/usr/include/c++/12/bits")},
        {"exe", LargestProgram()},
    };
    std::vector<TCorpus> found;
    for (auto& c : all) {
        if (c.Data.empty())
            std::fprintf(stderr, "corpus %s: no files found, left out\n", c.Name.c_str());
        else
            found.push_back(std::move(c));
    }
    return found;
}

}  // namespace

const std::vector<TCorpus>& Corpora() {
    // This is initialized on the first call only. Later calls return the same vector, which is why
    // callers may keep references to its corpora.
    static const std::vector<TCorpus> corpora = Load();
    return corpora;
}

const std::vector<TCorpus>& AdversarialCorpora() {
    static const std::vector<TCorpus> corpora = [] {
        std::vector<TCorpus> all;
        // Each generated input is 1 << 20 = 1,048,576 bytes; its name and data are moved into the
        // corpus.
        for (testsupport::TAdversarialInput& a : testsupport::AdversarialInputs(std::size_t{1} << 20))
            all.push_back({std::move(a.Name), std::move(a.Data)});
        return all;
    }();
    return corpora;
}

Bytes OstrelEncode(const Bytes& input, bool exhaustive) {
    TOstrelEncode enc;
    // This must be set before Open, which prepares the encoder.
    enc.UseReferenceSearch = exhaustive;
    const int size = static_cast<int>(input.size());
    const unsigned char* area = enc.Open(size);
    Bytes stream;
    // A null area means Open refused this size, and the caller gets an empty stream.
    if (area == nullptr) return stream;
    // Reserving the worst-case stream size up front means the sink's appends do not reallocate.
    stream.reserve(static_cast<std::size_t>(ostrel::MaxStreamSize(size)));
    ostrel::PumpEncode(enc, area, size, ostrel::MemorySource(input.data()), [&](const unsigned char* data, int n) {
        stream.insert(stream.end(), data, data + n);
        return true;
    });
    return stream;
}

Bytes OstrelEncodeThreads(const Bytes& input, int threads, TOstrelLevel level) {
    const int size = static_cast<int>(input.size());
    Bytes stream;
    stream.reserve(static_cast<std::size_t>(ostrel::MaxStreamSize(size)));
    // The source ignores the requested length and returns a pointer at the offset into the whole
    // input.
    const auto source = [&input](int offset, int) { return input.data() + offset; };
    const auto sink = [&stream](const unsigned char* data, int n) {
        stream.insert(stream.end(), data, data + n);
        return true;
    };
    // Any result other than oprDone empties the stream, so callers see failure as an empty buffer.
    if (OstrelEncodeParallel(size, threads, level, source, sink) != oprDone) stream.clear();
    return stream;
}

Bytes OstrelDecode(const Bytes& stream, int decodedSize) {
    TOstrelDecode dec;
    const unsigned char* area = dec.Open(decodedSize, static_cast<int>(stream.size()));
    Bytes out;
    if (area == nullptr) return out;
    out.reserve(static_cast<std::size_t>(decodedSize));
    // The sink returns true after each chunk, so the pump continues to the end of the stream.
    ostrel::PumpDecode(dec, area, static_cast<int>(stream.size()), decodedSize, ostrel::MemorySource(stream.data()),
                       [&](const unsigned char* data, int n) {
                           out.insert(out.end(), data, data + n);
                           return true;
                       });
    return out;
}

}  // namespace bench
