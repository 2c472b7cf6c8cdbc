// vopack compress INPUT OUTPUT [--force]: OUTPUT is the Ostrel stream of
// INPUT, made with fixed memory. An empty INPUT gives an empty OUTPUT. "-" is
// standard input (held in memory: the encoder needs its size first) or
// output. An existing OUTPUT is replaced only with --force. On a terminal or
// with -v it ends with the sizes, and the SIZE decompress will need.
#include <cstdio>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "ToolSummary.h"
#include "Verbs.h"
#include "VopackToolTexts.h"
#include "console/ToolReport.h"
#include "files/ToolFiles.h"
#include "files/ToolStreams.h"
#include "vopack/StreamFormat.h"
#include "vopack/Vopack.h"

namespace vopacktool {

int RunCompress(const TOptions& options) {
    const std::vector<std::string>& argv = options.Arguments;
    TInputFile input;
    TCommandOutput output;
    if (!input.Open(argv[0]) || !output.Create(argv[1], input, options.Force)) return ExitFailure;

    std::int64_t written = 0;
    if (input.Size() > 0) {
        std::unique_ptr<unsigned char[]> chunk(new (std::nothrow) unsigned char[ostrel::ChunkSize]);
        if (!chunk) {
            ReportError(texts::NoMemory, "");
            return ExitFailure;
        }
        // Read and write failures are reported by the files themselves.
        const auto read = [&](int, int count) { return input.Read(chunk.get(), count) ? chunk.get() : nullptr; };
        const auto write = [&](const unsigned char* data, int count) {
            written += count;
            return output.Write(data, count);
        };
        // On -j threads, all cores by default; the stream is the same.
        const TOstrelParallelResult result =
            OstrelEncodeParallel(input.Size(), options.Jobs, options.Level, read, write);
        if (result == oprNoMemory) ReportError(texts::NoMemory, "");
        if (result == oprTooLarge) ReportError(texts::TooLarge, argv[1]);  // the stream would be 2 GiB or more
        if (result != oprDone) return ExitFailure;
    }
    if (!output.Commit()) return ExitFailure;
    // The stream does not hold its decoded size: the user must keep it.
    const TRunReport report(options, "compressed");
    if (report.Summarising()) {
        const std::string ratio = RatioText(input.Size(), written);
        std::fprintf(stderr, "%s: %d bytes -> %lld%s%s%s; decompress needs SIZE %d\n",
                     IsStandardStream(argv[0]) ? texts::StandardInput : argv[0].c_str(), input.Size(),
                     static_cast<long long>(written), ratio.empty() ? "" : " (", ratio.c_str(),
                     ratio.empty() ? "" : ")", input.Size());
    }
    return ExitOk;
}

}  // namespace vopacktool
