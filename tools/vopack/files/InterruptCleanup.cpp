#include "files/InterruptCleanup.h"

#include <csignal>
#include <mutex>

#include "files/SystemFiles.h"

namespace vopacktool {

namespace {

// The pack being written and the compressing threads' scratch files.
constexpr int TempSlots = 64;

// Read by the clean-up handler, which may run in a signal handler: a path is
// complete before its slot is marked in use, and both change only with the
// clean-up blocked. Threads take slots under SlotLock; the handler only reads.
TSystemPath TempPaths[TempSlots];
sys::THandle TempFolders[TempSlots];  // what each path is relative to
volatile std::sig_atomic_t TempInUse[TempSlots];
std::mutex SlotLock;
bool CleanupWanted = false;
bool CleanupInstalled = false;

void RemoveWatchedTemps() {
    for (int i = 0; i < TempSlots; ++i)
        if (TempInUse[i]) sys::RemoveFile(TempPaths[i], TempFolders[i]);
}

}  // namespace

void RemoveTempsOnInterrupt() {
    const std::lock_guard<std::mutex> hold(SlotLock);
    CleanupWanted = true;
}

namespace detail {

TCleanupBlock::TCleanupBlock() { sys::BlockCleanup(); }
TCleanupBlock::~TCleanupBlock() { sys::UnblockCleanup(); }

bool WatchTemp(const TSystemPath& path, std::intptr_t folder) {
    const std::lock_guard<std::mutex> hold(SlotLock);
    // Installed with the first temporary file: a run that writes none keeps
    // the signals' own actions.
    if (CleanupWanted && !CleanupInstalled) {
        sys::InstallCleanup(RemoveWatchedTemps);
        CleanupInstalled = true;
    }
    for (int i = 0; i < TempSlots; ++i) {
        if (TempInUse[i]) continue;
        TempPaths[i] = path;
        TempFolders[i] = folder;
        TempInUse[i] = 1;
        return true;
    }
    return false;
}

void ForgetTemp(const TSystemPath& path, std::intptr_t folder) {
    const std::lock_guard<std::mutex> hold(SlotLock);
    for (int i = 0; i < TempSlots; ++i)
        if (TempInUse[i] && TempPaths[i] == path && TempFolders[i] == folder) TempInUse[i] = 0;
}

}  // namespace detail

}  // namespace vopacktool
