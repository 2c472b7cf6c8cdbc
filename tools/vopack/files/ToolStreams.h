// The tool's files as the pack component's streams: an input file, read
// only, and the temporary file a new pack is built in (read back for its
// CRC). Failures are reported by the files and show as short counts. And the
// standard streams as the commands' "-".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "classlib/Streams.h"
#include "files/ToolFiles.h"

namespace vopacktool {

// "-" as a FILE, INPUT or OUTPUT: standard input or output.
inline bool IsStandardStream(const std::string& path) { return path == "-"; }

// All of standard input, read once and kept for the run (a member is read
// twice: once to compress it, once more when it does not compress; the
// whole input in memory, below 2 GiB). Null, reported, when it cannot be
// read or reaches 2 GiB.
const std::vector<unsigned char>* StandardInputContents();

// True, reported, when a pack to be written is named "-": a pack's header is
// complete only at the end, so it is never written to standard output.
bool RefusePackOnStandardStream(const std::string& path);

// The OUTPUT of compress and decompress: a file replaced safely (TOutputFile),
// or for "-" standard output, written as it comes (what a failure has
// already written stays written there, as with any pipe).
class TCommandOutput {
public:
    // False, reported, when the file is refused: one that exists unless
    // force (which replaces a symbolic link itself, never writing through it).
    bool Create(const std::string& path, TInputFile& input, bool force);
    bool Write(const unsigned char* data, int count);
    bool Commit();

private:
    TOutputFile FFile;
    bool FStandard = false;
    bool FForce = false;
};

class TOutputStream;
// A TVoPack stream copier (SetStreamCopier) for the tool's streams: stored
// bytes moved from one pack's file to another's inside the system.
bool CopyPackStreams(TStream* source, int from, TStream* dest, int to, int count);

class TInputStream : public TStream {
public:
    explicit TInputStream(TInputFile& file) : FFile(file) {}
    int Read(void* buffer, int count) override;
    int Write(const void* buffer, int count) override;
    int Seek(int offset, int origin) override;
    int Size() override { return FFile.Size(); }

private:
    friend bool CopyPackStreams(TStream*, int, TStream*, int, int);
    TInputFile& FFile;
    int FPosition = 0;
};

class TOutputStream : public TStream {
public:
    // size: bytes the file already holds.
    TOutputStream(TOutputFile& file, int size) : FFile(file), FSize(size) {}
    int Read(void* buffer, int count) override;
    int Write(const void* buffer, int count) override;
    int Seek(int offset, int origin) override;
    int Size() override { return FSize; }

private:
    friend bool CopyPackStreams(TStream*, int, TStream*, int, int);
    TOutputFile& FFile;
    int FSize;
    int FPosition = 0;
};

}  // namespace vopacktool
