// vopack crc FILE...: one line per file, "XXXX  name", the CRC-16/MCRF4XX of
// its bytes (the pack's CRC: default variant, start 0xFFFF).
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "ToolNames.h"
#include "Verbs.h"
#include "VopackToolTexts.h"
#include "console/ToolReport.h"
#include "files/ToolFiles.h"
#include "vopack/Vopack.h"

namespace vopacktool {

namespace {

// Files are read in 64 KiB pieces into one buffer that RunCrc allocates once and reuses for every
// file.
constexpr int PieceSize = 1 << 16;

// Folds each piece into the running value. A file of 150000 bytes is read as 65536, 65536 and
// 18928 bytes. An empty file reads nothing and keeps the start value, so "FFFF" is printed.
// Returns false if the open or any read fails.
bool FileCrc(const TCrcCheck& crc, const std::string& path, unsigned char* buffer, std::uint16_t& value) {
    TInputFile input;
    if (!input.Open(path)) return false;
    value = 0xFFFF;
    for (int done = 0; done < input.Size();) {
        const int n = std::min(PieceSize, input.Size() - done);
        if (!input.Read(buffer, n)) return false;
        value = crc.UpDateCrc(value, buffer, n);
        done += n;
    }
    return true;
}

}  // namespace

int RunCrc(const TOptions& options) {
    const std::vector<std::string>& files = options.Arguments;
    TCrcCheck crc;
    std::unique_ptr<unsigned char[]> buffer(new (std::nothrow) unsigned char[PieceSize]);
    if (!buffer) {
        ReportError(texts::NoMemory, "");
        return ExitFailure;
    }
    // A failing file gets no line and sets exit status 1, but the loop goes on, so the remaining
    // files are still printed.
    int result = ExitOk;
    for (const std::string& file : files) {
        std::uint16_t value = 0;
        if (FileCrc(crc, file, buffer.get(), value))
            std::printf("%04X  %s\n", static_cast<unsigned>(value), DisplayPath(file).c_str());
        else
            result = ExitFailure;
    }
    return result;
}

}  // namespace vopacktool
