/*
 * Formats the module's error messages and throws TModuleError. Both overloads end in the throw;
 * the enum overload first turns the result into its name.
 */
#include "ModuleError.h"

#include <cstring>

namespace vopackpy {

void Fail(const char* result, const std::string& subject, const std::string& what, int errnum, const std::string& box) {
    // As OSError prints "[Errno 2] ...": the result first.
    std::string message = std::string("[") + result + "] " + (subject.empty() ? what : subject + ": " + what);
    // The system's text for errnum is appended after the reason, as OSError shows it.
    if (errnum != 0) message += std::string(": ") + std::strerror(errnum);
    throw TModuleError(result, message, errnum, box);
}

void Fail(TVoPackResult result, const std::string& subject, const std::string& what, int errnum,
          const std::string& box) {
    Fail(VoPackResultName(result), subject, what, errnum, box);
}

}  // namespace vopackpy
