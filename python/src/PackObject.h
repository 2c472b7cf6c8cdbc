// A pack as the Python module holds it: opened from a file or from bytes,
// read-only, or being changed in a temporary file beside the pack that
// replaces it whole at Close, made and committed as the archiver makes its
// changed packs (files/ToolFiles.h). Every method raises
// TModuleError on failure and runs the unit inside a TLibraryCall; names
// are cp932 bytes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ChangeLock.h"
#include "FdStream.h"
#include "LibraryCall.h"
#include "classlib/Streams.h"
#include "files/ToolFiles.h"
#include "files/ToolStreams.h"
#include "vopack/VoPackAdvanced.h"
#include "vopack/Vopack.h"

namespace vopackpy {

// One catalogue entry.
struct TEntry {
    int Index = 0;
    std::string Name;  // cp932 as it reads back; empty for a deleted entry
    std::int64_t Size = 0;
    std::int64_t StoredSize = 0;
    bool Compressed = false;
    bool HasCrc = false;
    std::uint16_t Crc = 0;
    std::uint64_t FileTime = 0;  // 100 ns units since 1601, UTC
};

// A member test found unsound, and the result that says why.
struct TProblem {
    std::string Name;  // cp932; empty for the pack itself
    std::string Result;
    std::string Message;
};

enum class TOpenMode { omRead, omWrite, omAppend, omExclusive };

class TPackObject {
public:
    // mode: r (read), w (a new pack replaces the file), a (the pack is
    // changed; a missing one is made), x (a new pack; the file must not
    // exist). check: the pack CRC is checked on opening (cmPackAll), each
    // member's as it is read (cmEachFile), or none.
    // A change locks the pack as the archiver does (ChangeLock.h) from
    // opening until Close, waiting up to timeout seconds for another change
    // (negative: as long as it takes), and is refused for a pack the user may
    // not write. A new pack (x, or a on a missing file) never replaces a file
    // that appeared meanwhile: Close fails prExists.
    TPackObject(const std::string& path, TOpenMode mode, TCrcMode check, double timeout);
    // A read-only pack of the given bytes, read from memory.
    TPackObject(std::string bytes, TCrcMode check);
    // Changes not committed by Close are discarded.
    ~TPackObject();
    TPackObject(const TPackObject&) = delete;
    TPackObject& operator=(const TPackObject&) = delete;

    bool Writable() const { return FOutput != nullptr; }
    bool Closed() const { return !FPack; }
    const std::string& Path() const { return FPath; }

    // Every entry, deleted ones included, in catalogue order; one of them.
    std::vector<TEntry> Entries();
    TEntry Entry(int index);
    // The index of the first entry name takes (a to z case-blind); -1 when
    // none does (the empty name included, which names no member).
    int Find(const std::string& name);
    // The contents of the entry at index (its CRC checked under cmEachFile).
    std::string Read(int index);
    // Every live member read and its CRC checked, and (read-only packs) the
    // pack CRC; what was found unsound, in catalogue order.
    std::vector<TProblem> Test();

    // Additions: name must survive the pack unchanged, suit every system's
    // extraction and be free. time: 100 ns units since 1601.
    void AddFile(const std::string& name, const std::string& path, bool compress);
    void AddBytes(const std::string& name, std::string_view data, std::uint64_t time, bool compress);
    void Delete(const std::string& name);
    void Rename(const std::string& oldName, const std::string& newName);

    // commit: a changed pack is written whole and replaces the file;
    // otherwise its changes are dropped. Then closed; again, nothing.
    void Close(bool commit);

    // What extraction refused: the member (or pattern) as text, the result
    // and why, in the archiver's words.
    struct TRefusal {
        std::string Name;
        std::string Result;
        std::string Reason;
    };
    // The chosen entries' files written into folder as the archiver's extract
    // writes them (vopack extract -C folder, overwrite as --force): the folder
    // and every missing one above it made; names that would leave it, hidden
    // members and names a case-blind system would merge refused; an existing
    // file kept unless overwrite, and a link in the way replaced itself, never
    // written through; each file appearing only once complete, with the
    // member's time. Chosen: every member when all, else the entries at
    // indices and those the archiver's patterns name. Written gets the paths
    // written; refused what was not, the others still written. Raises only
    // when the folder cannot be had.
    void Extract(const std::string& folder, bool all, const std::vector<int>& indices,
                 const std::vector<std::string>& patterns, bool overwrite, std::vector<std::string>& written,
                 std::vector<TRefusal>& refused);

private:
    void OpenToRead();
    void OpenToChange(TOpenMode mode, double timeout);
    void NeedOpen() const;
    void NeedWritable() const;
    void CheckNewName(const std::string& name, int except);
    [[noreturn]] void FailLast(const std::string& subject, const TLibraryCall& call);
    TStream* PackStream();
    TEntry EntryAt(int index);
    // Where each entry's stored bytes lie, found once per state of the catalogue.
    const std::vector<vopack::TLayoutFault>& Faults();
    std::string FPath;
    std::string FBytes;
    int FFd = -1;  // a pack opened to read
    std::unique_ptr<TFdStream> FFileStream;
    std::unique_ptr<vopacktool::TOutputFile> FOutput;  // a changed pack's temporary file
    std::unique_ptr<vopacktool::TOutputStream> FOutputStream;
    std::unique_ptr<TStream> FMemoryStream;  // a pack given as bytes (FBytes)
    std::unique_ptr<TVoPack> FPack;
    TCrcMode FCheck;
    TChangeLock FLock;  // a change's, from opening until the rename over the pack is done
    bool FReplace = true;  // Close may replace a file in the way
    std::vector<vopack::TLayoutFault> FFaults;
    bool FFaultsKnown = false;
};

}  // namespace vopackpy
