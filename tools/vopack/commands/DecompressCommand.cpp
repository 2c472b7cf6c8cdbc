// vopack decompress INPUT OUTPUT SIZE: expands the Ostrel stream INPUT into
// SIZE bytes. A stream that breaks the format, or does not decode to exactly
// SIZE bytes, is an error and leaves no OUTPUT (on standard output, "-", what
// was decoded before the fault has gone out). "-" as INPUT is standard input,
// held in memory, as the decoder needs the stream's length first. An existing
// OUTPUT is replaced only with --force.
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "Verbs.h"
#include "VopackToolTexts.h"
#include "console/ToolReport.h"
#include "files/ToolFiles.h"
#include "files/ToolStreams.h"
#include "vopack/OstrelPump.h"
#include "vopack/Vopack.h"

namespace vopacktool {

namespace {

bool ParseSize(const std::string& digits, int& size) {
    const char* text = digits.c_str();
    if (*text < '0' || *text > '9') return false;
    char* end = nullptr;
    errno = 0;
    const long long value = std::strtoll(text, &end, 10);
    if (errno != 0 || *end != '\0' || value > INT_MAX) return false;
    size = static_cast<int>(value);
    return true;
}

}  // namespace

int RunDecompress(const TOptions& options) {
    const std::vector<std::string>& argv = options.Arguments;
    int size = 0;
    if (!ParseSize(argv[2], size)) {
        std::string problem = texts::BadSize;
        if (!argv[2].empty()) problem.append(": ").append(argv[2]);
        ReportError("decompress", problem);
        std::fprintf(stderr, "%sdecompress INPUT OUTPUT SIZE\n", texts::UsagePrefix);
        return ExitUsage;
    }
    TInputFile input;
    TCommandOutput output;
    if (!input.Open(argv[0]) || !output.Create(argv[1], input, options.Force)) return ExitFailure;

    if (size > 0 || input.Size() > 0) {
        std::unique_ptr<TOstrelDecode> decoder(new (std::nothrow) TOstrelDecode);
        std::unique_ptr<unsigned char[]> chunk(new (std::nothrow) unsigned char[ostrel::ChunkSize]);
        const unsigned char* area = decoder && chunk ? decoder->Open(size, input.Size()) : nullptr;
        if (!area) {
            ReportError(texts::NoMemory, "");
            return ExitFailure;
        }
        const auto read = [&](int, int count) { return input.Read(chunk.get(), count) ? chunk.get() : nullptr; };
        const auto write = [&](const unsigned char* data, int count) { return output.Write(data, count); };
        const ostrel::TPumpResult result = ostrel::PumpDecode(*decoder, area, input.Size(), size, read, write);
        if (result == ostrel::TPumpResult::puDamaged)
            ReportError(texts::Damaged, IsStandardStream(argv[0]) ? texts::StandardInput : argv[0]);
        if (result != ostrel::TPumpResult::puDone) return ExitFailure;  // read and write failures are reported
    }
    return output.Commit() ? ExitOk : ExitFailure;
}

}  // namespace vopacktool
