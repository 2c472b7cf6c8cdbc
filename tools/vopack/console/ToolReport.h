// The tool's error messages: "vopack: what: detail" on stderr, or kept for
// the thread that reports them in order, or silenced.
#pragma once

#include <string>

namespace vopacktool {

// Prints "vopack: what: detail" on stderr, every control byte of detail
// written \xNN (DisplayPath): callers pass paths and names as they are.
void ReportError(const char* what, const std::string& detail);
// The same with the system's reason for the last failed call appended
// ("vopack: cannot write: x.pak: No space left on device").
void ReportSystemError(const char* what, const std::string& detail);

// While one lives, ReportError and ReportSystemError print nothing on this
// thread (a worker whose failure the main thread meets and reports again).
class TQuietReports {
public:
    TQuietReports();
    ~TQuietReports();
    TQuietReports(const TQuietReports&) = delete;
    TQuietReports& operator=(const TQuietReports&) = delete;

private:
    bool FWas;
};

// While one lives, ReportError and ReportSystemError on this thread append
// their lines to Text() instead of printing them (a worker whose messages the
// main thread prints in order); TQuietReports still silences them.
class TCollectedReports {
public:
    TCollectedReports();
    ~TCollectedReports();
    TCollectedReports(const TCollectedReports&) = delete;
    TCollectedReports& operator=(const TCollectedReports&) = delete;
    const std::string& Text() const { return FText; }
    // The system's error number behind the first ReportSystemError collected
    // (errno; 0 when none was), for callers that hand it on as a number.
    int SystemError() const { return FSystemError; }

private:
    std::string FText;
    int FSystemError = 0;
    std::string* FWas;
    int* FWasError;
};

}  // namespace vopacktool
