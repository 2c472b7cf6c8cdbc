// Standard output written through the C library's buffer, its first failure
// told once. The rest of the console is the system's (ToolFilesPosix.cpp,
// ToolFilesWin32.cpp).
#include "console/ToolConsole.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "VopackToolTexts.h"
#include "console/ToolReport.h"

namespace vopacktool {

namespace {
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

}  // namespace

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

}  // namespace vopacktool
