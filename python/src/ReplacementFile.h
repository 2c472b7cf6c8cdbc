// A file that replaces its target whole or not at all: written as a new
// temporary file (".vp" and six characters, made exclusively) in the
// target's folder, then renamed over the target. Anything short of Commit
// removes it; the target stays as it was.
#pragma once

#include <sys/types.h>

#include <string>

#include "files/ToolFiles.h"

namespace vopackpy {

class TReplacementFile {
public:
    TReplacementFile() = default;
    ~TReplacementFile();
    TReplacementFile(const TReplacementFile&) = delete;
    TReplacementFile& operator=(const TReplacementFile&) = delete;

    // Makes the temporary file beside target. A target that is a symbolic
    // link is replaced where the link points (the link stays); anything but
    // a regular file or nothing there is refused. Raises TModuleError.
    void Create(const std::string& target);
    // The bytes of source (the target, opened and locked to be changed)
    // copied into the temporary file. Raises TModuleError.
    void CopyFrom(vopacktool::TInputFile& source);
    int Fd() const { return FFd; }
    bool TargetExists() const { return FTargetExists; }
    // Gives the file the target's permission bits (a new one's: 0666 less
    // the umask) and renames it over the target; with replace false a target
    // that exists by now is kept and Commit fails (prExists). durable: the
    // bytes reach the disk before the rename. Raises TModuleError, with the
    // temporary file removed.
    void Commit(bool replace, bool durable);
    void Discard();

private:
    std::string FTarget;  // the file replaced (a link's target)
    std::string FTemp;
    int FFd = -1;
    bool FTargetExists = false;
    mode_t FMode = 0;
};

// The umask, read once while the module loads (reading it means setting it).
void RecordUmask();

}  // namespace vopackpy
