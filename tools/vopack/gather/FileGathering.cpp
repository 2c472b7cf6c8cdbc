#include "gather/FileGathering.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "ToolNames.h"
#include "VopackToolTexts.h"
#include "classlib/Cp932Utf8.h"
#include "console/ToolReport.h"
#include "files/ToolFiles.h"
#include "gather/FolderListing.h"
#include "gather/WildcardExpansion.h"
#include "pack/MemberPattern.h"

namespace vopacktool {

namespace {

// Whether a shell would take the argument as a pattern: "*", "?", or a "["
// closed by a "]" later on (an unclosed "[" is a plain character there).
bool IsShellPattern(const std::string& argument) {
    if (argument.find_first_of("*?") != std::string::npos) return true;
    const std::size_t open = argument.find('[');
    return open != std::string::npos && argument.find(']', open + 1) != std::string::npos;
}

bool Exists(const std::string& path) {
    const TPathKind kind = InspectPath(path);
    return kind != TPathKind::pkAbsent && kind != TPathKind::pkUnknown;
}

// Whether -x leaves the file out: a pattern matches its base name as
// member names are matched, in cp932 where both convert, else byte by byte.
bool Excluded(const std::string& path, const std::vector<std::string>& patterns) {
    const std::string base = BaseName(path);
    std::string name;
    const bool convertible = Utf8ToCp932(base, name);
    for (const std::string& pattern : patterns) {
        std::string cp932;
        if (convertible && Utf8ToCp932(pattern, cp932) ? MatchesPattern(cp932, name) : MatchesPattern(pattern, base))
            return true;
    }
    return false;
}

// Every regular file beneath folder, by path in byte order (what is
// reported, in the same order on every run). Walked with a list of what is
// still to see rather than by recursion, so that no depth of folders
// exhausts the stack. False, reported, when a folder or an entry cannot be
// read. What excludes leaves out is not reported.
bool WalkFolder(const std::string& folder, const std::vector<std::string>& excludes, std::vector<std::string>& found) {
    struct TPending {
        std::string Path;
        TPathKind Kind;
    };
    std::vector<TPending> pending;  // the next to see at the back
    const auto enter = [&pending](const std::string& path) {
        std::vector<TFolderEntry> entries;
        if (!ListFolderEntries(path, entries)) return false;
        std::sort(entries.begin(), entries.end(),
                  [](const TFolderEntry& a, const TFolderEntry& b) { return a.Name > b.Name; });
        for (const TFolderEntry& entry : entries) pending.push_back({PathInFolder(path, entry.Name), entry.Kind});
        return true;
    };
    bool ok = enter(folder);
    while (!pending.empty()) {
        const TPending next = std::move(pending.back());
        pending.pop_back();
        if (next.Kind == TPathKind::pkFolder)
            ok = enter(next.Path) && ok;
        else if (next.Kind == TPathKind::pkRegular)
            found.push_back(next.Path);
        else if (next.Kind == TPathKind::pkUnknown)
            ok = false;  // reported with the system's reason as it was listed
        else if (!Excluded(next.Path, excludes))
            ReportError(texts::NotPacked, next.Path + ": " + texts::NotRegularFile);
    }
    return ok;
}

// The lines of a -T list ("-": standard input), without their line ends.
// False, reported, when it cannot be read or a line holds a NUL byte (no
// file name can: the name would be cut there).
bool ReadList(const std::string& list, std::vector<std::string>& lines) {
    std::string text;
    if (list == "-") {
        char buffer[65536];
        std::size_t got = 0;
        while ((got = std::fread(buffer, 1, sizeof buffer, stdin)) > 0) text.append(buffer, got);
        if (std::ferror(stdin)) {
            ReportSystemError(texts::CannotRead, texts::StandardInput);
            return false;
        }
    } else if (!ReadWholeFile(list, text)) {
        return false;
    }
    std::size_t start = 0;
    for (int number = 1; start < text.size(); ++number) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (line.find('\0') != std::string::npos) {
            ReportError(texts::ListLineRefused, (list == "-" ? std::string(texts::StandardInput) : list) + ", line " +
                                                    std::to_string(number) + ": " + texts::HoldsNulByte);
            return false;
        }
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) lines.push_back(std::move(line));
        start = end + 1;
    }
    return true;
}

class TGatherer {
public:
    TGatherer(std::vector<TGatheredFile>& files, const std::vector<std::string>& excludes)
        : FFiles(files), FExcludes(excludes) {}

    // A FILE argument or list line; name empty: the base name.
    bool Add(const std::string& path, const std::string& name) {
        // "-" (standard input, which the command reads) is never walked,
        // and has no name of its own.
        if (path == "-" && name.empty()) {
            ReportError(texts::StandardInputNeedsName, "");
            return false;
        }
        if (path == "-" || InspectPath(path) != TPathKind::pkFolder) {
            FFiles.push_back({path, name.empty() ? BaseName(path) : name});
            return true;
        }
        if (!name.empty()) {
            ReportError(texts::NameForFolder, path + " (" + name + ")");
            return false;
        }
        std::vector<std::string> found;
        const bool ok = WalkFolder(path, FExcludes, found);
        std::sort(found.begin(), found.end());
        for (const std::string& file : found) FFiles.push_back({file, BaseName(file)});
        return ok;
    }

private:
    std::vector<TGatheredFile>& FFiles;
    const std::vector<std::string>& FExcludes;
};

// ".vp" and ten of the characters TempFileName draws from.
bool IsTemporaryName(const std::string& path) {
    const std::string base = BaseName(path);
    return base.size() == 13 && base.starts_with(".vp") && std::all_of(base.begin() + 3, base.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'v');
           });
}

// The pack's identity, when it exists, to know it among the files.
struct TPackIdentity {
    bool Exists = false;
    int Size = 0;
    std::uint64_t Device = 0;
    std::uint64_t FileId = 0;
};

TPackIdentity IdentifyPack(const std::string& packPath) {
    const TQuietReports quiet;
    TInputFile pack;
    if (!pack.Open(packPath)) return {};
    return {true, pack.Size(), pack.Device(), pack.FileId()};
}

bool IsThePack(const std::string& path, const TPackIdentity& pack) {
    if (!pack.Exists || path == "-") return false;
    const TQuietReports quiet;
    TInputFile file;
    return file.Open(path) && file.Size() == pack.Size && file.Device() == pack.Device && file.FileId() == pack.FileId;
}

}  // namespace

bool NamesFiles(const char* verb, const TOptions& options) {
    if (options.Arguments.size() > 1 || !options.FileList.empty()) return true;
    // As the options' own check words it, -T being the only way round.
    ReportError(verb, std::string(texts::MissingArgument) + " FILE");
    std::fprintf(stderr, "%s%s PACK FILE...\n", texts::UsagePrefix, verb);
    return false;
}

bool GatherFiles(const std::vector<std::string>& arguments, const TOptions& options, const std::string& packPath,
                 std::vector<TGatheredFile>& files) {
    files.clear();
    std::vector<TGatheredFile> gathered;
    TGatherer gatherer(gathered, options.Excludes);
    bool ok = true;
    if (!options.Name.empty() && (arguments.size() != 1 || !options.FileList.empty())) {
        ReportError(texts::NameNeedsOneFile, options.Name);
        return false;
    }
    for (const std::string& argument : arguments) {
        // Elsewhere the shell has expanded them: a wildcard that reaches us
        // and names no file was quoted, or matched nothing.
        if (!NativeWindowsRules && IsShellPattern(argument) && InspectPath(argument) == TPathKind::pkAbsent) {
            ReportError(texts::CannotOpen,
                        argument + ": " + std::strerror(ENOENT) + " " + std::string(texts::ShellWildcards));
            ok = false;
            continue;
        }
        // No shell on Windows expands wildcards; a file of that very name
        // ("[1].txt") is still taken as it is.
        if (!NativeWindowsRules || !HasWildcards(argument) || Exists(argument)) {
            ok = gatherer.Add(argument, options.Name) && ok;
            continue;
        }
        std::vector<std::string> matches;
        if (!ExpandWildcards(argument, matches)) {
            ok = false;
        } else if (!options.Name.empty() && matches.size() > 1) {
            ReportError(texts::NameNeedsOneFile, options.Name);
            return false;
        }
        for (const std::string& match : matches) ok = gatherer.Add(match, options.Name) && ok;
    }
    if (!options.FileList.empty()) {
        std::vector<std::string> lines;
        if (!ReadList(options.FileList, lines)) return false;
        for (const std::string& line : lines) {
            const std::size_t tab = line.find('\t');
            ok = gatherer.Add(line.substr(0, tab), tab == std::string::npos ? std::string() : line.substr(tab + 1)) &&
                 ok;
        }
    }
    // Standard input read as the list has nothing left to give as a file.
    if (options.FileList == "-" &&
        std::any_of(gathered.begin(), gathered.end(), [](const TGatheredFile& file) { return file.Path == "-"; })) {
        ReportError(texts::ListTwiceStandardInput, "");
        return false;
    }
    const TPackIdentity pack = IdentifyPack(packPath);
    for (TGatheredFile& file : gathered) {
        if (file.Path != "-" && Excluded(file.Path, options.Excludes)) continue;
        if (IsTemporaryName(file.Path)) {
            ReportError(texts::NotPacked, file.Path + ": " + texts::IsTempFile);
        } else if (IsThePack(file.Path, pack)) {
            ReportError(texts::NotPacked, file.Path + ": " + texts::IsThePack);
        } else {
            files.push_back(std::move(file));
        }
    }
    if (ok && files.empty()) {
        // As zip has it ("Nothing to do!"): no empty pack, and no pack left
        // unchanged, passes for a success.
        ReportError(texts::NothingToPack, packPath + " " + texts::PackLeftAsItWas);
        return false;
    }
    return ok;
}

}  // namespace vopacktool
