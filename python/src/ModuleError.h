// What the module raises: vopack.Error in Python, carrying the name of the
// result that ended the operation ("prCrcMismatch": the names of
// TVoPackResult, and three of the module's own: prExists, a file in the way,
// prSharedBytes, a member whose stored bytes another one claims too, and
// prBusy, a pack another change holds)
// and the system's error number where there is one.
#pragma once

#include <exception>
#include <string>

#include "vopack/VoPackResult.h"

namespace vopackpy {

class TModuleError : public std::exception {
public:
    TModuleError(std::string result, std::string message, int errnum = 0)
        : FResult(std::move(result)), FMessage(std::move(message)), FErrno(errnum) {}
    const char* what() const noexcept override { return FMessage.c_str(); }
    const std::string& Result() const { return FResult; }
    int Errno() const { return FErrno; }

private:
    std::string FResult;
    std::string FMessage;  // UTF-8
    int FErrno;
};

// What a result means, in a few words, for messages that have no box to quote.
const char* ResultText(TVoPackResult result);

// "[result] subject: what went wrong", with the system's reason appended for errnum.
[[noreturn]] void Fail(const char* result, const std::string& subject, const std::string& what, int errnum = 0);
[[noreturn]] void Fail(TVoPackResult result, const std::string& subject, const std::string& what, int errnum = 0);

}  // namespace vopackpy
