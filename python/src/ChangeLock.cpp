#include "ChangeLock.h"

#include <pybind11/pybind11.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <string_view>
#include <thread>

#include "ModuleError.h"
#include "VopackToolTexts.h"
#include "console/ToolReport.h"

namespace vopackpy {

namespace {

// The archiver's report as the module's message: "cannot write: p.pak:
// Permission denied" without its "vopack: " and its line end.
std::string ReportText(const std::string& collected) {
    std::string_view text = collected;
    const std::string_view prefix = vopacktool::texts::ErrorPrefix;
    if (text.substr(0, prefix.size()) == prefix) text.remove_prefix(prefix.size());
    const auto end = text.find('\n');
    return std::string(text.substr(0, end));
}

}  // namespace

void TChangeLock::Take(const std::string& path, bool whole, double timeout) {
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    // flock has no time limit: the lock is tried, and tried again after a
    // pause that grows to a tenth of a second, so a wait ends soon after
    // the other change does.
    auto pause = std::chrono::milliseconds(2);
    for (;;) {
        bool opened = false;
        int errnum = 0;
        std::string reports;
        {
            const pybind11::gil_scoped_release release;
            const vopacktool::TCollectedReports collected;
            errno = 0;
            opened = FFile.OpenToChange(path, whole, false);
            errnum = errno;
            reports = collected.Text();
        }
        if (opened) {
            FHeld = true;
            return;
        }
        if (!FFile.Busy()) {
            const std::string text = ReportText(reports);
            const bool large = text.rfind(vopacktool::texts::TooLarge, 0) == 0;
            const char* result = VoPackResultName(large ? TVoPackResult::prTooLarge : TVoPackResult::prCannotOpen);
            throw TModuleError(result, std::string("[") + result + "] " + text, large ? 0 : errnum);
        }
        const std::chrono::duration<double> waited = Clock::now() - start;
        if (timeout >= 0 && waited.count() >= timeout) Fail("prBusy", path, "another change of the pack is under way");
        auto sleep = std::chrono::duration<double>(pause);
        if (timeout >= 0) sleep = std::min(sleep, std::chrono::duration<double>(timeout) - waited);
        {
            const pybind11::gil_scoped_release release;
            std::this_thread::sleep_for(sleep);
        }
        if (PyErr_CheckSignals() != 0) throw pybind11::error_already_set();
        pause = std::min(pause * 2, std::chrono::milliseconds(100));
    }
}

void TChangeLock::Release() {
    FFile.Close();
    FHeld = false;
}

}  // namespace vopackpy
