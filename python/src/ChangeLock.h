// The archiver's lock on a pack being changed, taken the archiver's own way
// (vopacktool::TInputFile::OpenToChange): the old pack opened without
// waiting on what is not a regular file, refused when the user may not write
// it, and locked against every other change of it (the archiver's runs, and
// other Packs of this process) until Release, which comes after the rename
// over it. A change that waited starts from the pack the one before left.
#pragma once

#include <string>

#include "files/ToolFiles.h"

namespace vopackpy {

class TChangeLock {
public:
    // Takes the lock on the pack at path (whole: its bytes will be read, so
    // it must be below 2 GiB). While another change holds it, waits up to
    // timeout seconds (negative: as long as it takes) with Python's lock let
    // go and the module's never held, seeing Python's signals (Ctrl+C ends
    // the wait with KeyboardInterrupt); then raises prBusy. A pack that
    // cannot be opened, is no regular file or may not be written raises
    // prCannotOpen (prTooLarge: 2 GiB or more), in the archiver's words.
    // Needs Python's lock.
    void Take(const std::string& path, bool whole, double timeout);
    // The pack as it was opened and locked.
    vopacktool::TInputFile& File() { return FFile; }
    bool Held() const { return FHeld; }
    void Release();

private:
    vopacktool::TInputFile FFile;
    bool FHeld = false;
};

}  // namespace vopackpy
