// A pack opened for a command: read-only through the tool's own file access
// (so paths of any script open on every system), its catalogue as a list of
// members, and each member streamed through the decoder in fixed-size pieces
// with its CRC computed on the way. Boxes the pack would show are caught and
// turned into the tool's messages.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ToolProgress.h"
#include "classlib/Forms.h"
#include "files/ToolFiles.h"
#include "vopack/VoPackAdvanced.h"
#include "vopack/Vopack.h"

namespace vopacktool {

// One catalogue entry as the commands see it, made from the pack's own
// catalogue when asked for (the tool keeps no copy of it).
struct TMemberInfo {
    int Index = 0;
    std::string Name;  // cp932, as read back; empty for a deleted entry
    bool Deleted = false;  // reads back as the empty name
    bool Shadowed = false;  // an earlier entry of the same name takes its lookups by name
    std::int64_t Size = 0;
    std::int64_t StoredSize = 0;
    bool IsComp = false;
    bool HasCrc = false;
    std::uint16_t Crc = 0;
    bool HasTime = false;
    std::uint64_t Time = 0;  // 100 ns units since 1601, UTC
    vopack::TLayoutFault Layout = vopack::TLayoutFault::lfNone;
};

enum class TMemberResult {
    mrOk,
    mrDamagedEntry,  // the pack refuses to open it
    mrCannotRead,  // its stored bytes are not all there
    mrDamagedStream,  // the compressed data breaks the format or decodes to another size
    mrCrcMismatch,
    mrSinkFailed,  // the receiver refused bytes (and said why)
    mrNoMemory,
    mrSharedBytes,  // its stored bytes are another member's too
    mrPlainSizes,  // stored plain, but its stored size is not its size
};

const char* MemberResultText(TMemberResult result);
// Reports a member that did not read soundly as "what: pack: name", a CRC
// mismatch with the way on (for commands that take --crc-mode).
void ReportMemberResult(TMemberResult result, const std::string& pack, const std::string& cp932Name);
// Why a pack was not opened, from the result the pack left: not a pack at
// all, damaged, or only its CRC wrong.
const char* PackRefusalText(TVoPackResult result);
// Reports why a pack was not opened; a CRC failure with the way on.
void ReportPackRefusal(TVoPackResult result, const std::string& path);

class TPackReader {
public:
    explicit TPackReader(TProgress& progress);
    ~TPackReader();
    TPackReader(const TPackReader&) = delete;
    TPackReader& operator=(const TPackReader&) = delete;

    // Opens and loads the pack; under cmPackAll a version-3 pack's CRC is
    // checked first (cmEachFile checks each member as it is streamed instead).
    // False, reported: cannot open, not a pack, damaged, CRC mismatch (with
    // the way on unless wayOn is false: test goes on by itself).
    bool Open(const std::string& path, TCrcMode mode, bool wayOn = true);
    // Whether Open failed only on the pack CRC (the pack loads without it).
    bool CrcFailed() const { return FCrcFailed; }
    // Opens without any check (after a CRC failure, for test).
    bool OpenUnchecked();

    const std::string& Path() const { return FPath; }
    // The open pack, for copying members out of it (copy).
    TVoPack& Pack() { return *FPack; }
    // The catalogue's entries, deleted ones included, in catalogue order.
    int MemberCount() const { return FCount; }
    TMemberInfo Member(int index) const;
    // What the deleted entries hold: their count, and their stored bytes
    // with padding and their catalogue entries, which compact reclaims.
    struct TDeletedSpace {
        int Entries = 0;
        std::int64_t Bytes = 0;
    };
    TDeletedSpace DeletedSpace() const;

    // Streams the member's contents to sink in pieces of at most 64 KiB,
    // feeding the progress display; checkCrc compares the stored bytes' CRC
    // with the entry's (when it has one). The sink returns false to stop.
    // A member whose stored bytes another member shares, or a plain one
    // whose sizes disagree, is refused before any byte reaches the sink.
    using TSink = std::function<bool(const unsigned char* data, int count)>;
    TMemberResult Stream(const TMemberInfo& member, bool checkCrc, const TSink& sink);
    // The member's stored bytes read whole into stored (for expanding on
    // another thread: MemberExpanding.h), and whether they are compressed.
    // False, with nothing reported, when they cannot be had so (a layout
    // fault, an entry the pack refuses, bytes missing, no memory): Stream
    // then meets the fault and says what it is.
    bool ReadStored(const TMemberInfo& member, std::vector<unsigned char>& stored, bool& isComp);

private:
    bool Load(TCrcMode mode);
    void ReadCatalogue();
    TProgress& FProgress;
    std::string FPath;
    // Boxes are collected, not shown: the tool says what went wrong itself.
    // Declared before the pack, so that it outlives it.
    TMessageBoxCapture FBoxes;
    TInputFile FFile;
    std::unique_ptr<TStream> FStream;
    std::unique_ptr<TVoPack> FPack;
    bool FCrcFailed = false;
    int FCount = 0;
    std::vector<vopack::TLayoutFault> FLayout;  // one per entry
};

// 100 ns units since 1601 as "YYYY-MM-DDTHH:MM:SSZ".
std::string IsoTime(std::uint64_t fileTime);

}  // namespace vopacktool
