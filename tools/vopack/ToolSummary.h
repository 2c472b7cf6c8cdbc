// What a command tells of its work besides its failures: with -v one line per
// member as it is handled ("adding: NAME"), and a closing line of totals on
// stderr ("3 members added: 12345 bytes, stored 6789 (55.0 %), 0.21 s"),
// written on a terminal or with -v, never with -q.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "Options.h"

namespace vopacktool {

class TRunReport {
public:
    // done: the closing line's verb ("added"). dataOnStandardOutput: standard
    // output carries the command's data, so member lines go to stderr (as
    // tar -v does when the archive is on standard output).
    TRunReport(const TOptions& options, const char* done, bool dataOnStandardOutput = false);

    // One member handled: "action: name" with -v (name in UTF-8), and counted.
    // size and stored: its bytes and stored bytes; -1 when the action moves
    // no bytes (a rename).
    void Member(const char* action, const std::string& name, std::int64_t size, std::int64_t stored);
    // The closing line, when one is wanted.
    void Close();
    // Whether a closing line is wanted: not -q, and -v or stderr a terminal.
    bool Summarising() const { return FSummary; }
    bool Verbose() const { return FVerbose; }

    // The closing line: count members done, their bytes
    // (shown when hasBytes) and stored bytes, in seconds.
    static std::string Line(int count, const char* done, bool hasBytes, std::int64_t size, std::int64_t stored,
                            double seconds);

private:
    const char* FDone;
    bool FVerbose;
    bool FSummary;
    bool FToStandardError;
    int FCount = 0;
    bool FHasBytes = false;
    std::int64_t FSize = 0;
    std::int64_t FStored = 0;
    std::chrono::steady_clock::time_point FStart;
};

// "55.0 %": stored as a share of size, one decimal; empty for no size (an
// empty pack or file has no ratio).
std::string RatioText(std::int64_t size, std::int64_t stored);

}  // namespace vopacktool
