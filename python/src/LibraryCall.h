// The scope of every call into the pack unit. Python's lock is let go, so
// other threads run during long work (encoding, decoding, reading,
// extracting); the module's own lock is taken instead, because the unit's
// message boxes go to one back end for the whole process and one capture
// must not swallow another thread's boxes; and the boxes are captured, so
// that they become the text of the exception rather than lines on stderr;
// so are the messages of the archiver's file layer.
#pragma once

#include <mutex>
#include <string>

#include <pybind11/pybind11.h>

#include "classlib/Forms.h"
#include "console/ToolReport.h"

namespace vopackpy {

class TLibraryCall {
public:
    TLibraryCall();
    ~TLibraryCall();
    TLibraryCall(const TLibraryCall&) = delete;
    TLibraryCall& operator=(const TLibraryCall&) = delete;

    // The boxes shown so far, UTF-8, "caption: text" each (a box without a
    // caption, its text alone), joined by "; "; empty when none was shown.
    std::string BoxText() const;
    void ClearBoxes() { FCapture.Clear(); }
    // What the archiver's file layer reported meanwhile (a changed pack's
    // temporary file), its lines as it would print them; empty when nothing.
    const std::string& Reports() const { return FReports.Text(); }
    // The system's error number behind the first of them (0: none).
    int ReportedErrno() const { return FReports.SystemError(); }

private:
    pybind11::gil_scoped_release FRelease;  // first: the module's lock is never awaited holding Python's
    std::unique_lock<std::mutex> FLock;
    TMessageBoxCapture FCapture;
    vopacktool::TCollectedReports FReports;  // never printed: they become the exception's text
};

}  // namespace vopackpy
