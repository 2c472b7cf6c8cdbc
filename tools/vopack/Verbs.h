// The tool's commands and the table that names them (Main.cpp). Each command
// takes its parsed options (Options.h) and returns the exit status: 0
// success, 1 failure (reported on stderr), 2 bad usage.
#pragma once

#include "Options.h"

namespace vopacktool {

inline constexpr int ExitOk = 0;
inline constexpr int ExitFailure = 1;
inline constexpr int ExitUsage = 2;

int RunCompress(const TOptions& options);
int RunDecompress(const TOptions& options);
int RunCrc(const TOptions& options);
int RunList(const TOptions& options);
int RunTest(const TOptions& options);
int RunExtract(const TOptions& options);
int RunCat(const TOptions& options);
int RunCreate(const TOptions& options);
int RunAdd(const TOptions& options);
int RunDelete(const TOptions& options);
int RunCopy(const TOptions& options);
int RunUpdate(const TOptions& options);
int RunCompact(const TOptions& options);
int RunRename(const TOptions& options);

// An argument of a command as its help explains it.
struct TArgumentHelp {
    const char* Name;  // as the synopsis writes it, without "[", "]" or "..."
    const char* Description;
};

inline constexpr int MaxArgumentHelps = 4;

// An entry of the table of commands: name, synopsis, what it does, its
// options and argument counts, the function that runs it and its arguments
// explained, in the order the synopsis gives them.
struct TVerb {
    const char* Name;
    const char* Synopsis;  // the arguments after the name
    const char* Summary;
    unsigned Options;  // TOptionSet
    int MinArguments;
    int MaxArguments;  // -1: no limit
    int (*Run)(const TOptions& options);
    TArgumentHelp Arguments[MaxArgumentHelps] = {};  // unused ones null
};

}  // namespace vopacktool
