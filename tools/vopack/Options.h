// The command line of one command, parsed into one options struct. Each
// command says which options it takes and how many arguments; anything else
// is bad usage.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "vopack/OstrelLevel.h"
#include "vopack/VoPackFormat.h"

namespace vopacktool {

// The options a command accepts (-q, -v and --help every command does).
enum TOptionSet : unsigned {
    osForce = 1u << 0,  // --force: replace an existing file
    osSkip = 1u << 1,  // --skip: keep an existing file and go on
    osAll = 1u << 2,  // --all: deleted entries too
    osJson = 1u << 3,  // --json
    osDirectory = 1u << 4,  // -C DIR
    osStore = 1u << 5,  // --store: no compression
    osName = 1u << 6,  // --name NAME
    osJobs = 1u << 7,  // -j N
    osCrcMode = 1u << 8,  // --crc-mode none|pack|each
    osLevel = 1u << 9,  // --fast, --best: the encoder's level
    osGather = 1u << 16,  // -x PATTERN (repeatable), -T LIST: which files FILE arguments give
    osNames = 1u << 17,  // --names strict|skip|short
    osCompact = 1u << 24,  // --compact: deleted entries' bytes reclaimed at the end
    osUpdate = 1u << 25,  // --newer, --existing
    osManual = 1u << 26,  // --markdown, --roff: help's synopsis and options for the manuals
};

// What --names does with a file whose name the pack cannot hold: refuse
// everything, leave the file out, or give it a short name that fits.
enum class TNamesMode { nmStrict, nmSkip, nmShort };

struct TOptions {
    std::vector<std::string> Arguments;  // UTF-8
    bool Quiet = false;
    bool Verbose = false;  // -v: each member named as it is handled
    bool Force = false;
    bool Skip = false;
    bool All = false;
    bool Json = false;
    bool Store = false;
    std::string Directory;  // -C; empty: the current folder
    std::string Name;  // --name; empty: the file's base name
    int Jobs = 0;  // -j; 0: as many as the machine has cores
    TOstrelLevel Level = olExact;  // --fast, --best
    TCrcMode CrcMode = cmPackAll;  // none = cmNon, pack = cmPackAll, each = cmEachFile
    std::vector<std::string> Excludes;  // -x: base-name patterns of files left out
    std::string FileList;  // -T; "-" is standard input; empty: none
    TNamesMode NamesMode = TNamesMode::nmStrict;  // --names
    bool Compact = false;  // --compact
    bool Newer = false;  // --newer: replace only members older than their file
    bool Existing = false;  // --existing: only replace, never add
    bool Markdown = false;  // --markdown (help)
    bool Roff = false;  // --roff (help)

    // The progress bar: not with -q, and not with -v, whose lines take its place.
    bool ShowsProgress() const { return !Quiet && !Verbose; }
};

struct TVerb;

// Parses the arguments after the command's name (and the options given
// before it). Returns -1 when the command should run; otherwise the exit
// status to end with: 0 after --help (the command's help printed on stdout),
// 2 for bad usage (reported on stderr, in our own words, with the command's
// synopsis).
int ParseOptions(const TVerb& verb, const std::vector<std::string>& arguments, TOptions& options);

// The command's help: usage line, summary, arguments and options.
void PrintCommandHelp(const TVerb& verb, std::FILE* out);

// An option as the help and the manuals show it.
struct TOptionHelp {
    std::string Names;  // "-C, --directory"
    std::string Value;  // "DIR"; empty: a flag
    std::string Description;
    bool Repeatable = false;  // -x: each one counts
    bool ExcludesNext = false;  // --force with --skip after it, --fast with --best
};

// The options of `set` and those every command takes, in the order the help
// lists them, -h last.
std::vector<TOptionHelp> OptionHelp(unsigned set);

// Whether `argument`, an option given before the command, takes the next
// argument as its value ("-C", "--name", "-qj"; not "--name=x" or "-j4") in
// any command.
bool OptionTakesValue(const std::string& argument);

// " (did you mean X?)" for the candidate `typed` most likely stands for, or
// "" when there is none.
std::string DidYouMean(const std::string& typed, const std::vector<std::string>& candidates);

}  // namespace vopacktool
