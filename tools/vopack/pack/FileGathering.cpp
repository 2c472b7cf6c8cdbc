#include "FileGathering.h"

#include <algorithm>
#include <cstdio>

#include "FolderListing.h"
#include "MemberPattern.h"
#include "ToolFiles.h"
#include "ToolNames.h"
#include "VopackToolTexts.h"
#include "WildcardExpansion.h"
#include "classlib/Cp932Utf8.h"

namespace vopacktool {

namespace {

std::string Joined(const std::string& folder, const std::string& name) {
    const bool separated = !folder.empty() && (folder.back() == '/' || (NativeWindowsRules && folder.back() == '\\'));
    return separated ? folder + name : folder + "/" + name;
}

bool Exists(const std::string& path) {
    const TPathKind kind = InspectPath(path);
    return kind != TPathKind::pkAbsent && kind != TPathKind::pkUnknown;
}

// A regular file, or a symbolic link to one.
bool IsRegularFile(const std::string& path, TPathKind kind) {
    return kind == TPathKind::pkRegular ||
           (kind == TPathKind::pkOther && InspectPath(path, true) == TPathKind::pkRegular);
}

// Every regular file beneath folder, by path in byte order. False, reported,
// when a folder cannot be read.
bool WalkFolder(const std::string& folder, std::vector<std::string>& found) {
    std::vector<std::string> names;
    if (!ListFolder(folder, names)) return false;
    std::sort(names.begin(), names.end());  // what is reported, in a stable order
    bool ok = true;
    for (const std::string& name : names) {
        const std::string path = Joined(folder, name);
        const TPathKind kind = InspectPath(path);
        if (kind == TPathKind::pkFolder)
            ok = WalkFolder(path, found) && ok;
        else if (IsRegularFile(path, kind))
            found.push_back(path);
        else
            ReportError(texts::NotPacked, path + ": " + texts::NotRegularFile);
    }
    return ok;
}

// The lines of a -T list ("-": standard input), without their line ends.
bool ReadList(const std::string& list, std::vector<std::string>& lines) {
    std::string text;
    if (list == "-") {
        char buffer[65536];
        std::size_t got = 0;
        while ((got = std::fread(buffer, 1, sizeof buffer, stdin)) > 0) text.append(buffer, got);
        if (std::ferror(stdin)) {
            ReportSystemError(texts::CannotRead, "standard input");
            return false;
        }
    } else {
        TInputFile file;
        if (!file.Open(list)) return false;
        text.resize(static_cast<std::size_t>(file.Size()));
        if (!file.Read(reinterpret_cast<unsigned char*>(text.data()), file.Size())) return false;
    }
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) lines.push_back(std::move(line));
        start = end + 1;
    }
    return true;
}

class TGatherer {
public:
    explicit TGatherer(std::vector<TGatheredFile>& files) : FFiles(files) {}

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
        const bool ok = WalkFolder(path, found);
        std::sort(found.begin(), found.end());
        for (const std::string& file : found) FFiles.push_back({file, BaseName(file)});
        return ok;
    }

private:
    std::vector<TGatheredFile>& FFiles;
};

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
    TGatherer gatherer(gathered);
    bool ok = true;
    if (!options.Name.empty() && (arguments.size() != 1 || !options.FileList.empty())) {
        ReportError(texts::NameNeedsOneFile, options.Name);
        return false;
    }
    for (const std::string& argument : arguments) {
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
    return ok;
}

}  // namespace vopacktool
