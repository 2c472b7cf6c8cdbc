// vopack COMMAND [OPTIONS] ARGUMENTS...: the verb table, the usage and help
// made from it, --version; each command lives in its own source file.
#include <cstddef>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "HelpText.h"
#include "Verbs.h"
#include "VopackToolTexts.h"
#include "console/ToolConsole.h"
#include "console/ToolReport.h"
#include "files/InterruptCleanup.h"

namespace vopacktool {

namespace {

// Commands that read an existing pack OR this into their set, which gives them --crc-mode.
constexpr unsigned Reading = osCrcMode;

// Declared ahead because VerbTable names RunHelp, while RunHelp needs VerbTable, which is defined
// below.
int RunHelp(const TOptions& options);

// Argument help shared by the commands whose only pack argument is simply "the pack file".
constexpr TArgumentHelp Pack = {"PACK", "the pack file"};
constexpr TArgumentHelp NewFiles = {"FILE", "a file or folder to add; - is standard input (with --name)"};

// Each entry holds: name, synopsis, summary, option bits, the least and most positional arguments
// (-1 for no limit), the function that runs it, and help for each argument. The table's order is
// the order of the usage list and of both manuals.
const TVerb VerbTable[] = {
    {"list",
     "PACK [MEMBER...]",
     "list the members: size, stored size, method, time (UTC), name",
     Reading | osAll | osJson,
     1,
     -1,
     RunList,
     {Pack, {"MEMBER", "a member name or pattern (* ? [...]) to list; none: every member"}}},
    {"test",
     "PACK...",
     "check the pack CRC, every member CRC and every compressed member",
     osJson | osJobs,
     1,
     -1,
     RunTest,
     {{"PACK", "a pack file to check"}}},
    {"extract",
     "PACK [MEMBER...] [-C DIR]",
     "extract members (* ? [...] match, case-blind) as files",
     Reading | osDirectory | osForce | osSkip | osJobs,
     1,
     -1,
     RunExtract,
     {Pack, {"MEMBER", "a member name or pattern (* ? [...]) to extract; none: every member"}}},
    {"cat",
     "PACK MEMBER...",
     "write members' bytes to standard output, one after another",
     Reading | osJobs,
     2,
     -1,
     RunCat,
     {Pack, {"MEMBER", "a member name or pattern (* ? [...]) to write"}}},
    {"create",
     "PACK FILE...",
     "make a new pack of the files",
     osForce | osStore | osName | osJobs | osLevel | osGather | osNames,
     1,
     -1,
     RunCreate,
     {{"PACK", "the pack file to make"}, NewFiles}},
    {"add",
     "PACK FILE...",
     "add files to a pack",
     Reading | osStore | osName | osJobs | osLevel | osGather | osNames,
     1,
     -1,
     RunAdd,
     {{"PACK", "the pack file, made if missing"}, NewFiles}},
    {"delete",
     "PACK MEMBER...",
     "delete members from a pack",
     Reading | osCompact,
     2,
     -1,
     RunDelete,
     {Pack, {"MEMBER", "a member name or pattern (* ? [...]) to delete"}}},
    {"copy",
     "FROM_PACK MEMBER TO_PACK [NEW_NAME]",
     "copy members (a pattern without NEW_NAME) into another pack",
     Reading,
     3,
     4,
     RunCopy,
     {{"FROM_PACK", "the pack to copy from"},
      {"MEMBER", "the member's name; without NEW_NAME, a pattern (* ? [...])"},
      {"TO_PACK", "the pack to copy into, made if missing"},
      {"NEW_NAME", "the copy's name in TO_PACK"}}},
    {"update",
     "PACK FILE...",
     "replace members by the files of their names, add the others",
     Reading | osStore | osName | osJobs | osLevel | osGather | osNames | osCompact | osUpdate,
     1,
     -1,
     RunUpdate,
     {{"PACK", "the pack file, made if missing"}, {"FILE", "a file or folder; it replaces its member or is added"}}},
    {"compact", "PACK", "rewrite a pack without the bytes of deleted members", Reading, 1, 1, RunCompact, {Pack}},
    {"rename",
     "PACK OLD NEW",
     "rename a member",
     Reading,
     3,
     3,
     RunRename,
     {Pack, {"OLD", "the member's name"}, {"NEW", "its new name"}}},
    {"compress",
     "INPUT OUTPUT",
     "compress a file into an Ostrel stream",
     osJobs | osLevel | osForce,
     2,
     2,
     RunCompress,
     {{"INPUT", "the file to compress; - is standard input"},
      {"OUTPUT", "the stream file to write; - is standard output"}}},
    {"decompress",
     "INPUT OUTPUT SIZE",
     "expand an Ostrel stream, given its decoded size",
     osForce,
     3,
     3,
     RunDecompress,
     {{"INPUT", "the stream file; - is standard input"},
      {"OUTPUT", "the file to write; - is standard output"},
      {"SIZE", "the size of the decoded bytes"}}},
    {"crc",
     "FILE...",
     "CRC-16 of each file (start 0xFFFF)",
     0,
     1,
     -1,
     RunCrc,
     {{"FILE", "a file to read; - is standard input"}}},
    {"help",
     "[COMMAND]",
     "show this list, or a command's arguments and options",
     osManual,
     0,
     1,
     RunHelp,
     {{"COMMAND", "the command to explain"}}},
};

void PrintUsage(std::FILE* out) {
    // Used for help, for a bare "vopack" (to stderr), and by RunHelp without arguments.
    std::fputs(UsageText(texts::UsageHead, VerbTable, std::size(VerbTable), texts::UsageTail).c_str(), out);
}

const TVerb* FindVerb(const std::string& name) {
    // An exact, case-sensitive match against the table, first hit wins; anything else gives
    // nullptr.
    for (const TVerb& verb : VerbTable)
        if (name == verb.Name) return &verb;
    return nullptr;
}

std::string UnknownVerb(const std::string& name) {
    std::vector<std::string> names;
    for (const TVerb& verb : VerbTable) names.emplace_back(verb.Name);
    // The name as typed, followed by a " (did you mean ...?)" hint built from every verb name, or
    // by nothing when no suggestion is found.
    return name + DidYouMean(name, names);
}

// The synopsis and options of `verbs` as the manual (--markdown) or the
// manual page (--roff) shows them.
void PrintManualHelp(const TOptions& options, const TVerb* verbs, std::size_t count) {
    // `all` becomes the union of the verbs' option bits. For a single verb (help list --roff), All
    // holds only that verb's options, and Common is the set every command gets.
    TManualHelp help;
    unsigned all = 0;
    for (std::size_t i = 0; i < count; ++i) {
        help.Verbs.push_back({&verbs[i], OptionHelp(verbs[i].Options)});
        all |= verbs[i].Options;
    }
    help.All = OptionHelp(all);
    help.Common = OptionHelp(0);
    // --markdown takes the Markdown branch; in every other case, which RunHelp limits to --roff,
    // roff is printed.
    std::fputs((options.Markdown ? ManualMarkdown(help) : ManualRoff(help)).c_str(), stdout);
}

int RunHelp(const TOptions& options) {
    // With no command name, the manual flags print every verb; without them the plain usage is
    // printed.
    if (options.Arguments.empty() && (options.Markdown || options.Roff)) {
        PrintManualHelp(options, VerbTable, std::size(VerbTable));
        return ExitOk;
    }
    if (options.Arguments.empty()) {
        PrintUsage(stdout);
        return ExitOk;
    }
    const TVerb* verb = FindVerb(options.Arguments.front());
    // An unknown name is a usage error: message, hint and ExitUsage, with nothing printed to
    // stdout.
    if (verb == nullptr) {
        ReportError("help", std::string(texts::UnknownCommand) + ": " + UnknownVerb(options.Arguments.front()));
        std::fprintf(stderr, "%s\n", texts::SeeHelp);
        return ExitUsage;
    }
    if (options.Markdown || options.Roff)
        PrintManualHelp(options, verb, 1);
    else
        PrintCommandHelp(*verb, stdout);
    return ExitOk;
}

// A lone "-" is not an option, because it names standard input; it is taken as the command word or
// an argument.
bool IsOption(const std::string& argument) { return argument.size() > 1 && argument[0] == '-'; }

// A command line without a command: the usage, the version, or bad usage.
int RunWithoutVerb(const std::vector<std::string>& options) {
    // Used only for the "did you mean" hint on an unknown option; the short forms are accepted by
    // the checks below.
    const std::vector<std::string> known = {"--help", "--quiet", "--verbose", "--version"};
    bool help = false;
    bool version = false;
    for (const std::string& option : options) {
        if (option == "-h" || option == "--help")
            help = true;
        else if (option == "--version")
            version = true;
        else if (option != "-q" && option != "--quiet" && option != "-v" && option != "--verbose") {
            ReportError(texts::UnknownOption, option + DidYouMean(option, known));
            std::fprintf(stderr, "%s\n", texts::SeeHelp);
            return ExitUsage;
        }
    }
    // --help wins over --version when both are given. The loop has already refused any unknown
    // option, so neither flag prints when one is present.
    if (help) {
        PrintUsage(stdout);
        return ExitOk;
    }
    if (version) {
        std::printf("vopack %s\n", KAVRENTA_VERSION);
        return ExitOk;
    }
    // A bare "vopack" prints the usage to stderr and fails. Only -q or -v without a command is
    // reported as a missing command.
    if (options.empty()) {
        PrintUsage(stderr);
        return ExitUsage;
    }
    ReportError(texts::MissingCommand, "");
    std::fprintf(stderr, "%s\n", texts::SeeHelp);
    return ExitUsage;
}

int Run(const std::vector<std::string>& arguments) {
    // Streams and the temp-file cleanup are set up before any command runs, so an interrupt at any
    // point can remove temporary files.
    PrepareStandardStreams();
    RemoveTempsOnInterrupt();
    // -q, -v or any option of the command may come before the command's name,
    // with its value; they are read as if they followed it.
    std::vector<std::string> before;
    // Index 0 is the program's own name.
    std::size_t at = 1;
    for (; at < arguments.size() && IsOption(arguments[at]); ++at) {
        // "--" ends the leading options; the next word is taken as the command even if it starts
        // with "-".
        if (arguments[at] == "--") {
            ++at;
            break;
        }
        before.push_back(arguments[at]);
        // An option that takes a value carries the next word with it. For "vopack -j 4 test
        // a.vop", before is {"-j","4"} and the command is found at index 3.
        if (OptionTakesValue(arguments[at]) && at + 1 < arguments.size()) before.push_back(arguments[++at]);
    }
    // Running out of words means no command was given; the leading options alone decide the
    // outcome.
    if (at == arguments.size()) {
        const int result = RunWithoutVerb(before);
        // Lost standard output turns success into ExitFailure, but ExitUsage is kept as it is.
        return FlushStandardOutput() || result == ExitUsage ? result : ExitFailure;
    }
    const TVerb* verb = FindVerb(arguments[at]);
    if (verb == nullptr) {
        ReportError(texts::UnknownCommand, UnknownVerb(arguments[at]));
        std::fprintf(stderr, "%s\n", texts::SeeHelp);
        return ExitUsage;
    }
    // The leading options are placed before the words after the command, so ParseOptions sees
    // {"-j","4","a.vop"} as if typed after "test".
    before.insert(before.end(), arguments.begin() + static_cast<std::ptrdiff_t>(at) + 1, arguments.end());
    TOptions options;
    const int parsed = ParseOptions(*verb, before, options);
    // ParseOptions returns -1 when the command should run, or an exit code when it has already
    // printed help or reported bad usage.
    const int result = parsed >= 0 ? parsed : verb->Run(options);
    // A command whose output was lost has failed, whatever it thought.
    return FlushStandardOutput() || result == ExitUsage ? result : ExitFailure;
}

}  // namespace

}  // namespace vopacktool

#ifdef _WIN32
// UTF-16 arguments, so names of any script arrive whatever the code page.
int wmain(int argc, wchar_t** argv) { return vopacktool::Run(vopacktool::Utf8Arguments(argc, argv)); }
#else
// Arguments are converted to UTF-8 strings first, the same step the Windows entry point takes.
int main(int argc, char** argv) { return vopacktool::Run(vopacktool::Utf8Arguments(argc, argv)); }
#endif
