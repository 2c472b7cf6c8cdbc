// The tool's messages: one line each on stderr, or collected for the thread
// that prints them in order.
#include "console/ToolReport.h"

#include <cerrno>
#include <cstdio>

#include "ToolNames.h"
#include "VopackToolTexts.h"
#include "files/SystemFiles.h"

namespace vopacktool {

namespace {
thread_local bool Quiet = false;
thread_local std::string* Collected = nullptr;  // TCollectedReports
thread_local int* CollectedError = nullptr;  // its SystemError
}  // namespace

TQuietReports::TQuietReports() : FWas(Quiet) { Quiet = true; }
TQuietReports::~TQuietReports() { Quiet = FWas; }

TCollectedReports::TCollectedReports() : FWas(Collected), FWasError(CollectedError) {
    Collected = &FText;
    CollectedError = &FSystemError;
}
TCollectedReports::~TCollectedReports() {
    Collected = FWas;
    CollectedError = FWasError;
}

void ReportError(const char* what, const std::string& detail) {
    if (Quiet) return;
    // Every path, member name and argument a message quotes passes here: a
    // control byte in a name someone else chose never reaches the terminal
    // raw (a title set, the screen cleared). Names shown escaped already hold
    // none, so they come through unchanged.
    const std::string shown = DisplayPath(detail);
    if (Collected) {
        Collected->append(texts::ErrorPrefix).append(what);
        if (!shown.empty()) Collected->append(": ").append(shown);
        Collected->push_back('\n');
        return;
    }
    std::fprintf(stderr, "%s%s%s%s\n", texts::ErrorPrefix, what, shown.empty() ? "" : ": ", shown.c_str());
}

void ReportSystemError(const char* what, const std::string& detail) {
    const int code = errno;
    if (!Quiet && Collected && CollectedError && *CollectedError == 0) *CollectedError = code;
    const std::string reason = sys::LastErrorText();
    ReportError(what, detail + ": " + (reason.empty() ? std::string(texts::EndedEarly) : reason));
}

}  // namespace vopacktool
