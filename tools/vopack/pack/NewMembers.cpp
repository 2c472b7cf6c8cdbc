/*
 * Turns the files of a create or add into planned members, each a path paired with a cp932 member
 * name. A name is refused when it does not convert unchanged, when a member of the pack already
 * takes it, or when it matches an earlier file's name a to z case-blind. PlanMembers reports every
 * refusal and returns false. NameMembers acts on refusals by the names mode: strict refuses the
 * lot, skip leaves those files out, and short gives them generated names in a second pass, after
 * every name that fits has been kept. TotalSize sums the sizes for the progress display.
 */
#include "pack/NewMembers.h"

#include <cstdio>
#include <map>
#include <utility>

#include "ToolNames.h"
#include "VopackToolTexts.h"
#include "console/ToolReport.h"
#include "files/ToolFiles.h"
#include "files/ToolStreams.h"
#include "pack/ShortNames.h"

namespace vopacktool {

bool PlanMembers(const std::vector<std::string>& files, const std::string& nameOption, const TTakenBy& takenBy,
                 std::vector<TNewMember>& members) {
    members.clear();
    // --name fits exactly one file, so an empty list is refused too when it is set.
    if (!nameOption.empty() && files.size() != 1) {
        ReportError(texts::NameNeedsOneFile, nameOption);
        return false;
    }
    // Keys come from MemberLookupKey, so "A.txt" and "a.TXT" meet on one entry; the first file to
    // take a key keeps it.
    std::map<std::string, std::string> taken;  // key -> the file that took it, for the message
    bool ok = true;
    for (const std::string& path : files) {
        // A standard stream has no base name to use, so it needs --name; with --name and that
        // single file it passes.
        if (IsStandardStream(path) && nameOption.empty()) {
            ReportError(texts::StandardInputNeedsName, "");
            ok = false;
            // Each problem continues to the next file instead of returning, so one run reports
            // every bad file and ok stays false.
            continue;
        }
        const std::string utf8 = nameOption.empty() ? BaseName(path) : nameOption;
        TNewMember member{path, {}};
        const TNameProblem problem = PortableMemberName(utf8, member.Name);
        if (problem != TNameProblem::npNone) {
            ReportError(texts::BadMemberName, DisplayPath(utf8) + ": " + NameProblemText(problem, member.Name));
            ok = false;
            continue;
        }
        // takenBy may be empty; then only the list itself is checked for clashes.
        const std::string inPack = takenBy ? takenBy(member.Name) : std::string();
        if (!inPack.empty()) {
            ReportError(texts::NameInPack, DisplayPath(utf8) + " (as " + DisplayName(inPack) + ")");
            ok = false;
            continue;
        }
        // emplace keeps the earlier file, and at points to it for the clash message.
        const auto [at, fresh] = taken.emplace(MemberLookupKey(member.Name), path);
        if (!fresh) {
            ReportError(texts::NameClash, DisplayPath(path) + " (as " + DisplayName(member.Name) + ", like " +
                                              DisplayPath(at->second) + ")");
            ok = false;
            continue;
        }
        members.push_back(std::move(member));
    }
    return ok;
}

namespace {

// The file in messages: its path, and the name asked for when that is not
// the path's own base name.
std::string Shown(const TGatheredFile& file) {
    return DisplayPath(file.Name == BaseName(file.Path) ? file.Path : file.Name + " (for " + file.Path + ")");
}

}  // namespace

TNaming NameMembers(const std::vector<TGatheredFile>& files, TNamesMode mode, const TTakenBy& takenBy,
                    std::vector<TNewMember>& members) {
    members.clear();
    std::vector<std::string> names(files.size());  // cp932; empty: not yet named
    std::map<std::string, std::size_t> given;  // lookup key -> the file that has it
    bool refused = false;
    for (std::size_t i = 0; i < files.size(); ++i) {
        std::string cp932;
        const TNameProblem problem = PortableMemberName(files[i].Name, cp932);
        // Strict: "what: file: reason" (or "what: file (as ...)"); skip:
        // "left out: file: reason" with what as the reason.
        const char* what = texts::BadMemberName;
        std::string reason;
        // The pack is asked only about a name that converted, since a failed conversion leaves
        // cp932 unusable.
        const std::string inPack = problem == TNameProblem::npNone && takenBy ? takenBy(cp932) : std::string();
        if (problem != TNameProblem::npNone) {
            reason = ": " + NameProblemText(problem, cp932);
        } else if (!inPack.empty()) {
            what = texts::NameInPack;
            reason = " (as " + DisplayName(inPack) + ")";
        } else {
            // Example: "Read.me" then "READ.ME" share one key, so the second is refused as "(as
            // READ.ME, like <first path>)".
            const auto [at, fresh] = given.emplace(MemberLookupKey(cp932), i);
            if (fresh) {
                names[i] = std::move(cp932);
                continue;
            }
            // Both files named: the one refused and the one that has the name.
            what = texts::NameClash;
            reason = " (as " + DisplayName(cp932) + ", like " + DisplayPath(files[at->second].Path) + ")";
        }
        // Short mode reports nothing here: its refused files still have empty names and get short
        // ones below.
        if (mode == TNamesMode::nmStrict)
            ReportError(what, Shown(files[i]) + reason);
        else if (mode == TNamesMode::nmSkip)
            ReportError(texts::NotPacked,
                        Shown(files[i]) + (what == texts::BadMemberName ? reason : ": " + std::string(what) + reason));
        refused = true;
    }
    // Strict mode returns before any name is generated, leaving members empty.
    if (refused && mode == TNamesMode::nmStrict) return TNaming::naRefused;
    // Counts names kept in the first pass, names the namer gives (recorded at once below) and pack
    // members, so a name once taken stays taken, as TShortNamer needs.
    const auto taken = [&](const std::string& cp932) {
        return given.contains(MemberLookupKey(cp932)) || (takenBy && !takenBy(cp932).empty());
    };
    TShortNamer namer;
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (names[i].empty() && mode == TNamesMode::nmShort) {
            names[i] = namer.Name(files[i].Name, taken);
            // Recorded so later short names and later taken checks avoid it.
            given.emplace(MemberLookupKey(names[i]), i);
            std::printf("%s -> %s\n", DisplayPath(files[i].Path).c_str(), DisplayName(names[i]).c_str());
        }
        // In skip mode a refused file still has an empty name and is left out; members keep the
        // files' order.
        if (!names[i].empty()) members.push_back({files[i].Path, names[i]});
    }
    // In short mode every refused file has been given a name, so the result is naAllNamed.
    return refused && mode == TNamesMode::nmSkip ? TNaming::naSomeLeftOut : TNaming::naAllNamed;
}

std::int64_t TotalSize(const std::vector<TNewMember>& members, const TOptions& options) {
    if (!options.ShowsProgress()) return 0;
    // quiet is held across the loop; a file that fails to open only adds nothing to the sum.
    const TQuietReports quiet;
    std::int64_t total = 0;
    for (const TNewMember& member : members) {
        TInputFile file;
        if (file.Open(member.Path)) total += file.Size();
    }
    return total;
}

}  // namespace vopacktool
