#include "ToolFiles.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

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
}  // namespace

TQuietReports::TQuietReports() : FWas(Quiet) { Quiet = true; }
TQuietReports::~TQuietReports() { Quiet = FWas; }

void ReportError(const char* what, const std::string& detail) {
    if (Quiet) return;
    std::fprintf(stderr, "%s%s%s%s\n", texts::ErrorPrefix, what, detail.empty() ? "" : ": ", detail.c_str());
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

}  // namespace vopacktool
