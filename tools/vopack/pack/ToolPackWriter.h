// A pack being changed by a command. The new pack is built in a temporary
// file beside the target (for add, delete and copy starting from a copy of
// the old pack's bytes) through the pack component, and renamed over the
// target only once EndPack has written it whole and it is flushed and
// closed. Any failure before that leaves the target as it was and removes
// the temporary file.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ToolProgress.h"
#include "ToolSummary.h"
#include "classlib/Forms.h"
#include "console/ToolReport.h"
#include "files/ToolFiles.h"
#include "files/ToolStreams.h"
#include "pack/NewMembers.h"
#include "vopack/Vopack.h"

namespace vopacktool {

// A member's bytes made ready elsewhere (another thread): the stored bytes,
// compressed exactly when that made them shorter, in memory or (for large
// files) in a scratch file beside the pack; or word that the file does not
// compress, so it is added plain.
struct TPreparedMember {
    int Size = 0;
    std::uint64_t Time = 0;
    bool Compressed = false;
    bool Plain = false;  // add the file itself, uncompressed
    // With Plain: the file as it was opened and read, read once more from its
    // start (a file that shrank meanwhile is refused, as a single thread
    // refuses it; one renamed over meanwhile is not the one stored).
    std::unique_ptr<TInputFile> Source;
    std::vector<unsigned char> Stored;
    std::unique_ptr<TOutputFile> Scratch;  // when set, the stored bytes
    int ScratchSize = 0;
};

// The least that new members add to a pack: each its catalogue entry, and a
// non-empty file at least one 16-byte block of stored bytes (an empty one
// none). Enough to refuse, before the old pack is copied, a change whose
// result cannot stay below 2 GiB.
struct TLeastGrowth {
    static constexpr int Block = 16;  // member blocks are padded to 16 bytes
    int Entries = 0;
    std::int64_t StoredBytes = 0;
    // Counts the file at path; one that cannot be opened (quietly) as empty.
    void Count(const std::string& path);
};

// What new files add at least, whatever lists them (TGatheredFile,
// TNewMember: a Path each); a file that cannot be opened counts as empty (it
// is reported when it is added).
template <typename TFile>
TLeastGrowth LeastGrowth(const std::vector<TFile>& files) {
    const TQuietReports quiet;
    TLeastGrowth growth;
    for (const TFile& file : files) growth.Count(file.Path);
    return growth;
}

class TPackWriter {
public:
    explicit TPackWriter(TProgress& progress);
    ~TPackWriter();
    TPackWriter(const TPackWriter&) = delete;
    TPackWriter& operator=(const TPackWriter&) = delete;

    // A new, empty pack that will replace path (an existing file, or a link
    // to one, only with force; then a file is locked as Edit locks it, and a
    // link is replaced itself, never written through). False, reported.
    bool Create(const std::string& path, bool force);
    // The pack at path, opened for changes (its CRC checked under cmPackAll):
    // locked against other runs changing it until this writer is done, and
    // refused when the user may not write it or when growth cannot fit.
    // False, reported.
    bool Edit(const std::string& path, TCrcMode mode, const TLeastGrowth& growth = {});
    // The pack at path as Edit opens it or, when there is none, a new one as
    // Create makes it (without force). Two runs that find it missing at once
    // make it one after the other: the second waits for the first, then
    // changes the pack the first made. False, reported.
    bool EditOrCreate(const std::string& path, TCrcMode mode, const TLeastGrowth& growth = {});
    // The pack at path rebuilt of its live members only, in catalogue order,
    // their stored bytes copied as they are: locked as Edit locks it, read
    // through the pack component (mode as for Edit; each: every member's CRC
    // checked as it is copied), written as NewPack and one AddPack per live
    // member write. Finish then replaces the old pack. False, reported.
    bool Compact(const std::string& path, TCrcMode mode);

    // Each member added, replaced, deleted, copied or renamed is told to
    // report from now on (its -v line and the totals).
    void SetReport(TRunReport& report) { FReport = &report; }

    // The changes, each as TVoPack makes it; false, reported, with the
    // target still untouched. forReplacement: the member is deleted to be
    // added again, told as "replacing" when it is.
    bool AddFile(const TNewMember& member, bool compress);
    bool AddPrepared(const TNewMember& member, const TPreparedMember& prepared);
    // As AddFile, from input as opened (its size and time), read from its start.
    bool AddOpened(const TNewMember& member, TInputFile& input, bool compress);
    bool Delete(const std::string& name, bool forReplacement = false);
    bool CopyFrom(TVoPack& source, const std::string& sourceName, const std::string& name);
    bool Rename(const std::string& oldName, const std::string& newName);
    // The pack as changed so far closed, and rebuilt of its live members
    // only as Compact rebuilds one, in a second temporary file, which Finish
    // then commits. Nothing to do for a pack Create made. False, reported.
    bool CompactChanges();

    // EndPack, then the rename over the target. False, reported.
    bool Finish();

    const std::string& Path() const { return FPath; }
    // The catalogue as it now stands, read from the pack's own (no copy):
    // its entry count, an entry's name (cp932; empty for a deleted entry),
    // the name of the member that takes name (a to z case-blind; empty when
    // none does), and the last entry.
    int MemberCount();
    std::string NameAt(int index);
    std::string TakenBy(const std::string& name);
    // The name of a later entry that the member taking name hides (its name
    // is the same, a to z case-blind: the pack's lookups never reach it);
    // empty when there is none. Renaming or replacing that member would make
    // the hidden one the member of that name.
    std::string HiddenBy(const std::string& name);
    bool LastEntry(TVoFileTable3& entry);
    // The last-write time of the member that takes name (100 ns units since
    // 1601); false when none does.
    bool MemberTime(const std::string& name, std::uint64_t& time);

private:
    // Reports why the pack refused; name is the member asked for, so that a
    // name the pack cannot hold is not called taken.
    bool Failed(const std::string& detail, const std::string& name = {});
    bool Fits(const TLeastGrowth& growth);
    void Track(std::int64_t size);
    bool StartNew(TOutputFile& file);
    bool CopyLive();
    bool Closed();
    void Told(const char* action, const std::string& name, std::int64_t size, std::int64_t stored);
    void ToldAdded(const std::string& name, std::int64_t size, std::int64_t stored);
    void ToldLive();
    TProgress& FProgress;
    TRunReport* FReport = nullptr;
    std::vector<std::string> FReplacing;  // members deleted to be added again
    std::string FPath;
    // The unit's boxes are collected, not shown: the tool says what went
    // wrong itself. Declared before the pack, so that it outlives it.
    TMessageBoxCapture FBoxes;
    TInputFile FOld;  // the pack being replaced, open and locked until the rename is done
    TOutputFile FFile;
    std::unique_ptr<TOutputStream> FStream;
    // A compaction: the pack its live members come from (the old pack, or
    // the changed one in FFile) and, after changes, the second temporary
    // file it is built in. FTarget is the file Finish commits.
    std::unique_ptr<TStream> FSourceStream;
    std::unique_ptr<TVoPack> FSource;
    TOutputFile FCompactFile;
    std::unique_ptr<TOutputStream> FCompactStream;
    TOutputFile* FTarget = &FFile;
    std::unique_ptr<TVoPack> FPack;
    std::int64_t FDone = 0;
    // Whether the rename may replace a file: not for a new pack without
    // force, so that a pack another run made meanwhile is kept.
    bool FReplace = true;
    bool FCreated = false;  // by Create: no old pack
    bool FCreatedForChange = false;  // by EditOrCreate
    std::vector<int> FHidden;  // for HiddenBy: the entries a lookup of their name never reaches
    bool FHiddenKnown = false;
    // Held from the moment the pack is found missing until the new one has
    // its name.
    TCreationLock FCreating;
};

}  // namespace vopacktool
