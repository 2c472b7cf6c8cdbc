// Temporary files removed when the user interrupts the run. Every output's
// temporary file (TOutputFile) is told to a registry; only a program asks for
// the signal handlers that remove them (SIGINT, SIGTERM and SIGHUP; Ctrl+C,
// Ctrl+Break and closing the console on Windows). A library (the Python
// module) uses the outputs without them: the signals are its host's, and
// its temporary files go as any other failure takes them, or with the
// process when they have no name (O_TMPFILE).
#pragma once

#include <cstdint>

#include "files/ToolFiles.h"

namespace vopacktool {

// From the first temporary file on, an interrupting signal removes every
// temporary file that exists, then ends the process as the signal would
// have. A signal ignored by whoever started the program stays ignored.
// Called once, by the program, before its command runs.
void RemoveTempsOnInterrupt();

namespace detail {

// Keeps the clean-up out while a temporary file is created, renamed or
// removed, so it never sees a path half-written, nor one that another file
// took over after a rename.
class TCleanupBlock {
public:
    TCleanupBlock();
    ~TCleanupBlock();
    TCleanupBlock(const TCleanupBlock&) = delete;
    TCleanupBlock& operator=(const TCleanupBlock&) = delete;
};

// With the clean-up blocked: path (relative to folder, a handle, unless it
// is -1) is removed on an interrupt until ForgetTemp. False when the
// registry is full.
bool WatchTemp(const TSystemPath& path, std::intptr_t folder);
void ForgetTemp(const TSystemPath& path, std::intptr_t folder);

}  // namespace detail

}  // namespace vopacktool
