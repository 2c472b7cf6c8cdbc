// vopack COMMAND [OPTIONS] ARGUMENTS...: the verb table, usage and --help
// made from it, --version; each command lives in its own source file.
#include <cstdio>
#include <string>
#include <vector>

#include "ToolFiles.h"
#include "Verbs.h"
#include "VopackToolTexts.h"

namespace vopacktool {

namespace {

constexpr unsigned Reading = osCrcMode;

const TVerb VerbTable[] = {
    {"list", "PACK [MEMBER...]", "list the members: size, stored size, method, time (UTC), name",
     Reading | osAll | osJson, 1, -1, RunList},
    {"test", "PACK...", "check the pack CRC, every member CRC and every compressed member", osJson, 1, -1, RunTest},
    {"extract", "PACK [MEMBER...] [-C DIR]", "extract members (* ? [...] match, case-blind) as files",
     Reading | osDirectory | osForce | osSkip, 1, -1, RunExtract},
    {"cat", "PACK MEMBER...", "write members' bytes to standard output, one after another", Reading, 2, -1, RunCat},
    {"create", "PACK FILE...", "make a new pack of the files", osForce | osStore | osName | osJobs | osGather | osNames,
     1, -1, RunCreate},
    {"add", "PACK FILE...", "add files to a pack", Reading | osStore | osName | osJobs | osGather | osNames, 1, -1,
     RunAdd},
    {"delete", "PACK MEMBER...", "delete members from a pack", Reading | osCompact, 2, -1, RunDelete},
    {"copy", "FROM_PACK MEMBER TO_PACK [NEW_NAME]", "copy members (a pattern without NEW_NAME) into another pack",
     Reading, 3, 4, RunCopy},
    {"update", "PACK FILE...", "replace members by the files of their names, add the others",
     Reading | osStore | osName | osJobs | osGather | osNames | osCompact | osUpdate, 1, -1, RunUpdate},
    {"compact", "PACK", "rewrite a pack without the bytes of deleted members", Reading, 1, 1, RunCompact},
    {"rename", "PACK OLD NEW", "rename a member", Reading, 3, 3, RunRename},
    {"compress", "INPUT OUTPUT", "compress INPUT into an Ostrel stream", osJobs | osForce, 2, 2, RunCompress},
    {"decompress", "INPUT OUTPUT SIZE", "expand a stream of SIZE decoded bytes", osForce, 3, 3, RunDecompress},
    {"crc", "FILE...", "CRC-16 of each file (start 0xFFFF)", 0, 1, -1, RunCrc},
};

void PrintUsage(std::FILE* out) {
    std::fputs(texts::UsageHead, out);
    for (const TVerb& verb : VerbTable) {
        const std::string line = std::string(verb.Name) + " " + verb.Synopsis;
        std::fprintf(out, "  vopack %-42s %s\n", line.c_str(), verb.Summary);
    }
    std::fputs(texts::UsageTail, out);
}

int Run(const std::vector<std::string>& arguments) {
    PrepareStandardStreams();
    if (arguments.size() < 2) {
        PrintUsage(stderr);
        return ExitUsage;
    }
    const std::string& first = arguments[1];
    if (first == "--help" || first == "-h") {
        PrintUsage(stdout);
        return FlushStandardOutput() ? ExitOk : ExitFailure;
    }
    if (first == "--version") {
        std::printf("vopack %s\n", KAVRENTA_VERSION);
        return FlushStandardOutput() ? ExitOk : ExitFailure;
    }
    for (const TVerb& verb : VerbTable) {
        if (first != verb.Name) continue;
        TOptions options;
        const int parsed = ParseOptions(verb, {arguments.begin() + 2, arguments.end()}, options);
        const int result = parsed >= 0 ? parsed : verb.Run(options);
        // A command whose output was lost has failed, whatever it thought.
        return FlushStandardOutput() || result == ExitUsage ? result : ExitFailure;
    }
    ReportError(texts::UnknownCommand, first);
    std::fprintf(stderr, "%s\n", texts::SeeHelp);
    return ExitUsage;
}

}  // namespace

}  // namespace vopacktool

#ifdef _WIN32
// UTF-16 arguments, so names of any script arrive whatever the code page.
int wmain(int argc, wchar_t** argv) { return vopacktool::Run(vopacktool::Utf8Arguments(argc, argv)); }
#else
int main(int argc, char** argv) { return vopacktool::Run(vopacktool::Utf8Arguments(argc, argv)); }
#endif
