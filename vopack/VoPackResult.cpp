#include "vopack/VoPackResult.h"

const char* VoPackResultName(TVoPackResult result) {
    switch (result) {
        case TVoPackResult::prOk: return "prOk";
        case TVoPackResult::prNoPack: return "prNoPack";
        case TVoPackResult::prNoMemory: return "prNoMemory";
        case TVoPackResult::prShortHeader: return "prShortHeader";
        case TVoPackResult::prBadVersion: return "prBadVersion";
        case TVoPackResult::prNegativeSize: return "prNegativeSize";
        case TVoPackResult::prTooLarge: return "prTooLarge";
        case TVoPackResult::prCatalogueOutside: return "prCatalogueOutside";
        case TVoPackResult::prShortRead: return "prShortRead";
        case TVoPackResult::prCrcMissing: return "prCrcMissing";
        case TVoPackResult::prCrcMismatch: return "prCrcMismatch";
        case TVoPackResult::prNotFound: return "prNotFound";
        case TVoPackResult::prMemberNegative: return "prMemberNegative";
        case TVoPackResult::prMemberOutside: return "prMemberOutside";
        case TVoPackResult::prImpossibleSize: return "prImpossibleSize";
        case TVoPackResult::prDamagedStream: return "prDamagedStream";
        case TVoPackResult::prReadOnly: return "prReadOnly";
        case TVoPackResult::prNameRefused: return "prNameRefused";
        case TVoPackResult::prSourceOpen: return "prSourceOpen";
        case TVoPackResult::prNoTempName: return "prNoTempName";
        case TVoPackResult::prTempFile: return "prTempFile";
        case TVoPackResult::prShortWrite: return "prShortWrite";
        case TVoPackResult::prSamePack: return "prSamePack";
        case TVoPackResult::prBadMember: return "prBadMember";
        case TVoPackResult::prMembersOutsideData: return "prMembersOutsideData";
        case TVoPackResult::prCannotOpen: return "prCannotOpen";
    }
    return "?";
}
