/*
 * Turns a TVoPackResult into text: VoPackResultName gives the enumerator's own spelling for logs,
 * and VoPackResultText gives a short English explanation for users. Both are plain switches over
 * every enumerator and keep no state, so they can be called at any time in any order. A value
 * outside the enumeration, such as one cast from a stray integer, leaves the switch and reaches a
 * fallback string.
 */
#include "vopack/VoPackResult.h"

// Each case returns a string literal with static storage, so the pointer stays valid for the whole
// run and must not be freed.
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
    // Reached only by values that no case names; an enumerator added without a case here would
    // also print "?".
    return "?";
}

// The archiver's words, where it has them: "not a pack file", "damaged pack",
// "damaged catalogue entry" head the texts of the results it reports so.
const char* VoPackResultText(TVoPackResult result) {
    // Cases follow the enumeration's declaration order, as VoPackResultName does, so the two
    // switches can be checked side by side when an enumerator is added.
    switch (result) {
        case TVoPackResult::prOk: return "no error";
        case TVoPackResult::prNoPack: return "no pack open";
        case TVoPackResult::prNoMemory: return "not enough memory";
        case TVoPackResult::prShortHeader: return "not a pack file: shorter than its 16-byte header";
        case TVoPackResult::prBadVersion: return "not a pack file: unknown version";
        case TVoPackResult::prNegativeSize: return "damaged pack: a negative size in its header";
        case TVoPackResult::prTooLarge: return "the pack would reach 2 GiB";
        case TVoPackResult::prCatalogueOutside: return "damaged pack: its catalogue runs past its end";
        case TVoPackResult::prShortRead: return "cannot read: the file ended early or changed while it was read";
        case TVoPackResult::prCrcMissing: return "damaged pack: its CRC is missing";
        case TVoPackResult::prCrcMismatch: return "CRC does not match";
        case TVoPackResult::prNotFound: return "no member of that name";
        case TVoPackResult::prMemberNegative: return "damaged catalogue entry: a negative offset or size";
        case TVoPackResult::prMemberOutside: return "damaged catalogue entry: its stored bytes run past the pack's end";
        case TVoPackResult::prImpossibleSize:
            return "damaged catalogue entry: its size cannot come from its stored bytes";
        case TVoPackResult::prDamagedStream: return "damaged compressed data";
        case TVoPackResult::prReadOnly: return "the pack is open for reading only";
        // prNameRefused has two causes, a taken name and one over 25 bytes, so the text names both
        // rather than picking one.
        case TVoPackResult::prNameRefused: return "member name refused: taken, or longer than 25 bytes";
        case TVoPackResult::prSourceOpen: return "cannot open the file to add";
        // The temporary names carry three digits, giving 1000 candidates before this result.
        case TVoPackResult::prNoTempName: return "no temporary name free (VoTmp000.Ostrel to VoTmp999.Ostrel taken)";
        case TVoPackResult::prTempFile: return "cannot create the temporary file";
        case TVoPackResult::prShortWrite: return "cannot write";
        case TVoPackResult::prSamePack: return "a pack cannot be its own source";
        case TVoPackResult::prBadMember:
            return "sizes no member can have (stored plain, but its stored size differs from its size)";
        case TVoPackResult::prMembersOutsideData:
            return "not changed: a member's stored bytes lie outside the data area, where the change would write";
        case TVoPackResult::prCannotOpen: return "cannot open";
    }
    // Differs from VoPackResultName's "?" so that a message to a user still reads as words.
    return "unknown result";
}
