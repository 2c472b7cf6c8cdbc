#include "ModuleError.h"

#include <cstring>

namespace vopackpy {

const char* ResultText(TVoPackResult result) {
    switch (result) {
        case TVoPackResult::prOk: return "no error";
        case TVoPackResult::prNoPack: return "no pack open";
        case TVoPackResult::prCannotOpen: return "cannot open the file";
        case TVoPackResult::prNoMemory: return "out of memory";
        case TVoPackResult::prShortHeader: return "not a pack: shorter than its header";
        case TVoPackResult::prBadVersion: return "not a pack: unknown version";
        case TVoPackResult::prNegativeSize: return "damaged pack: negative size in its header";
        case TVoPackResult::prTooLarge: return "the pack would reach 2 GiB";
        case TVoPackResult::prCatalogueOutside: return "damaged pack: its catalogue runs past its end";
        case TVoPackResult::prShortRead: return "cannot read all of it";
        case TVoPackResult::prCrcMissing: return "damaged pack: its CRC is missing";
        case TVoPackResult::prCrcMismatch: return "CRC mismatch";
        case TVoPackResult::prNotFound: return "no such member";
        case TVoPackResult::prMemberNegative: return "damaged member: negative offset or size";
        case TVoPackResult::prMemberOutside: return "damaged member: its bytes run past the pack's end";
        case TVoPackResult::prImpossibleSize: return "damaged member: its size cannot come from its stored bytes";
        case TVoPackResult::prDamagedStream: return "damaged: the compressed data is broken";
        case TVoPackResult::prReadOnly: return "the pack is open for reading only";
        case TVoPackResult::prNameRefused: return "member name refused";
        case TVoPackResult::prSourceOpen: return "cannot open the source file";
        case TVoPackResult::prNoTempName: return "no temporary name free";
        case TVoPackResult::prTempFile: return "cannot make a temporary file";
        case TVoPackResult::prShortWrite: return "cannot write all of it";
        case TVoPackResult::prSamePack: return "a pack cannot be its own source";
        case TVoPackResult::prBadMember: return "damaged member: impossible sizes";
        case TVoPackResult::prMembersOutsideData:
            return "the pack has members outside its data area; it cannot be changed";
    }
    return "unknown failure";
}

void Fail(const char* result, const std::string& subject, const std::string& what, int errnum) {
    // As OSError prints "[Errno 2] ...": the result first.
    std::string message = std::string("[") + result + "] " + (subject.empty() ? what : subject + ": " + what);
    if (errnum != 0) message += std::string(": ") + std::strerror(errnum);
    throw TModuleError(result, message, errnum);
}

void Fail(TVoPackResult result, const std::string& subject, const std::string& what, int errnum) {
    Fail(VoPackResultName(result), subject, what, errnum);
}

}  // namespace vopackpy
