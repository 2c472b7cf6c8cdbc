// Why the last operation of a TVoPack that reports one (TVoPack::LastResult)
// ended as it did. The operations themselves answer bool or null; this says
// what went wrong, so that a caller can print a precise message.
//
// An addition of this project beside the unit's own interface: its names may
// change between versions of this project.
//
// What each operation can leave (besides prOk after a success):
//   NewPack          prReadOnly, prCannotOpen, prShortWrite
//   NewPackStream    prReadOnly, prNoPack (null stream), prShortWrite
//   LoadPack         prCannotOpen, and LoadMain's
//   LoadPackStream   prReadOnly, prNoPack (null stream), and LoadMain's
//   EditPackStream   prReadOnly, prNoPack (null stream), and LoadMain's
//   LoadMain         prNoPack, prShortHeader, prBadVersion, prNegativeSize,
//                    prTooLarge, prCatalogueOutside, prShortRead, prCrcMissing,
//                    prCrcMismatch, prNoMemory
//   EndPack          prShortWrite, prShortRead, prNoMemory
//   VofopenComp, Vofopen, VofopenCompAt
//                    prNoPack, prNotFound, prMemberNegative, prBadMember,
//                    prMemberOutside, prImpossibleSize, prShortRead,
//                    prCrcMismatch, prDamagedStream, prNoMemory
//   FileCopy         prNoPack (null stream), prShortRead, prShortWrite, prNoMemory
//   PackCopy         FileCopy's, prSamePack
//   FileEncode       FileCopy's, prTooLarge
// Every change first: prReadOnly, prNoPack, prMembersOutsideData; then
//   AddFile          prNameRefused, prSourceOpen, prNoTempName, prTempFile,
//                    prTooLarge, prShortRead, prShortWrite, prNoMemory
//   AddFileStream    prNameRefused, prBadMember, prTooLarge, prShortRead,
//   AddStored        prShortWrite, prNoMemory
//   AddPack          prNameRefused, prSamePack, prNoPack (source), the source
//                    member's open failures (above), prTooLarge, prShortRead,
//                    prShortWrite, prNoMemory
//   DelFile          prNotFound
//   RenameFile       prNotFound, prNameRefused
//   CopyLiveMembers  prSamePack, prNoPack (source), prNameRefused, and AddPack's
// TVoPack::LastSystemError() keeps the system's error code beside
// prCannotOpen, prSourceOpen and prTempFile (0 beside every other result).
#pragma once

#include "vopack/VopackExport.h"

enum class TVoPackResult {
    prOk,
    prNoPack,  // no pack open, or no stream given
    prNoMemory,  // a work block, the encoder, the catalogue or a handle could not be had
    prShortHeader,  // fewer than 16 header bytes
    prBadVersion,  // version word other than 0x0100, 0x0200, 0x0300
    prNegativeSize,  // DataSize or FileNum below 0
    prTooLarge,  // a size, the data area or the pack would pass 2^31 - 1 bytes
    prCatalogueOutside,  // the catalogue runs past the end of the stream
    prShortRead,  // a stream delivered fewer bytes than asked (a source that shrank, a short pack)
    prCrcMissing,  // the pack CRC bytes are missing (version 3, cmPackAll)
    prCrcMismatch,  // pack or member CRC differs
    prNotFound,  // no entry of that name
    prMemberNegative,  // an entry's Offset, Size or StoredSize below 0
    prMemberOutside,  // an entry's bytes run past the end of the stream
    prImpossibleSize,  // no stream of StoredSize bytes decodes to Size bytes
    prDamagedStream,  // the decoder flagged the member's stream
    prReadOnly,  // a change asked of a read-only component or pack
    prNameRefused,  // the new member name is taken (ASCII case ignored) or longer than 25 bytes
    prSourceOpen,  // the source file cannot be opened
    prNoTempName,  // all temporary names VoTmp000.Ostrel to VoTmp999.Ostrel are taken
    prTempFile,  // the temporary file cannot be created or opened again
    prShortWrite,  // a stream took fewer bytes than given, or could not be positioned for writing
    prSamePack,  // AddPack with the pack object as its own source
    prBadMember,  // sizes no member can have: AddStored's, or a plain entry whose StoredSize is not its Size
    // A change refused: an entry's stored bytes lie outside the data area, where changes write.
    prMembersOutsideData,
    // The pack file cannot be opened (LoadPack) or created (NewPack): missing, a
    // folder, no access, held by another program, beyond 2^31 - 1 bytes.
    // TVoPack::LastSystemError() keeps the system's code.
    prCannotOpen,
};

// The enumerator's own name ("prOk", "prCrcMismatch", ...), for logs and
// messages that name a result; "?" for a value outside the enumeration.
VOPACK_API const char* VoPackResultName(TVoPackResult result);

// What the result means, in a few English words of the vopack archiver's
// wording ("damaged compressed data", "not a pack file: unknown version"),
// ASCII, without a line end: for messages to a user, where the message boxes
// speak Japanese in cp932. "unknown result" for a value outside the
// enumeration. The texts may be reworded between versions; match on the
// result, never on its text.
VOPACK_API const char* VoPackResultText(TVoPackResult result);
