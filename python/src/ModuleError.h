// What the module raises: vopack.Error in Python, carrying the name of the
// result that ended the operation ("prCrcMismatch": the names of
// TVoPackResult, and three of the module's own: prExists, a file in the way,
// prSharedBytes, a member whose stored bytes another one claims too, and
// prBusy, a pack another change holds), the system's error number where
// there is one, and the text of the unit's message boxes shown meanwhile.
#pragma once

#include <exception>
#include <string>

#include "vopack/VoPackResult.h"

namespace vopackpy {

class TModuleError : public std::exception {
public:
    TModuleError(std::string result, std::string message, int errnum = 0, std::string box = {})
        : FResult(std::move(result)), FMessage(std::move(message)), FErrno(errnum), FBox(std::move(box)) {}
    const char* what() const noexcept override { return FMessage.c_str(); }
    const std::string& Result() const { return FResult; }
    int Errno() const { return FErrno; }
    // The boxes' text (TLibraryCall::BoxText), empty when none was shown.
    const std::string& Box() const { return FBox; }

private:
    std::string FResult;
    std::string FMessage;  // UTF-8, English
    int FErrno;
    std::string FBox;  // UTF-8, the unit's Japanese
};

// "[result] subject: what went wrong", with the system's reason appended for
// errnum; box, the boxes the unit showed, is kept beside the message, never in it.
[[noreturn]] void Fail(const char* result, const std::string& subject, const std::string& what, int errnum = 0,
                       const std::string& box = {});
[[noreturn]] void Fail(TVoPackResult result, const std::string& subject, const std::string& what, int errnum = 0,
                       const std::string& box = {});

}  // namespace vopackpy
