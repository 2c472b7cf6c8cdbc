/*
 * Holds the one process-wide mutex that every TLibraryCall locks, and joins the captured message
 * boxes into a single UTF-8 text.
 */
#include "LibraryCall.h"

#include "classlib/Cp932Utf8.h"

namespace vopackpy {

namespace {

std::mutex& UnitLock() {
    static std::mutex lock;
    return lock;
}

}  // namespace

TLibraryCall::TLibraryCall() : FLock(UnitLock()) {}

TLibraryCall::~TLibraryCall() = default;

std::string TLibraryCall::BoxText() const {
    std::string text;
    for (const auto& box : FCapture.Boxes()) {
        if (!text.empty()) text += "; ";
        // Captions and texts are cp932 and are converted one at a time; a box with an empty
        // caption adds its text alone.
        const std::string caption = Cp932ToUtf8(box.Caption.c_str());
        if (!caption.empty()) text += caption + ": ";
        text += Cp932ToUtf8(box.Text.c_str());
    }
    return text;
}

}  // namespace vopackpy
