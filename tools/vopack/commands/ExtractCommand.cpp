// vopack extract PACK [MEMBER...] [-C DIR] [--force|--skip]: members as files
// in DIR, each with the member's time. A name that would leave DIR is
// refused while the others are still extracted; an existing file is kept
// unless --force (which replaces a symbolic link itself, never writing
// through it), and several are reported in one line unless -v. Each file
// appears only once complete (and, with --crc-mode each, only when its CRC
// matches).
#include <cstdint>
#include <string>
#include <vector>

#include "MemberSelection.h"
#include "ToolNames.h"
#include "ToolPack.h"
#include "ToolSummary.h"
#include "Verbs.h"
#include "VopackToolTexts.h"

namespace vopacktool {

namespace {

// DIR as the user named it: a link to a folder is followed, as tar -C and
// unzip -d follow it (members are still never written through links in it).
bool PrepareFolder(const std::string& folder) {
    if (folder.empty()) return true;
    switch (InspectPath(folder, true)) {
        case TPathKind::pkFolder: return true;
        case TPathKind::pkAbsent: return MakeFolder(folder);
        case TPathKind::pkUnknown: ReportSystemError(texts::CannotCreate, folder); return false;
        default: break;
    }
    ReportError(texts::CannotCreate, folder + ": " + texts::NotAFolder);
    return false;
}

}  // namespace

int RunExtract(const TOptions& options) {
    TProgress progress(options.ShowsProgress());
    TRunReport report(options, "extracted");
    TPackReader reader(progress);
    const std::string& path = options.Arguments[0];
    if (!reader.Open(path, options.CrcMode)) return ExitFailure;
    std::vector<bool> chosen;
    bool ok = SelectMembers(
        reader.MemberCount(), [&](int i) { return reader.Member(i).Name; },
        {options.Arguments.begin() + 1, options.Arguments.end()}, chosen);
    if (!PrepareFolder(options.Directory)) return ExitFailure;
    const std::string prefix = options.Directory.empty() ? std::string() : options.Directory + PathSeparator;

    std::int64_t total = 0;
    for (int i = 0; i < reader.MemberCount(); ++i)
        if (chosen[static_cast<std::size_t>(i)]) total += reader.Member(i).Size;
    progress.Start("extracting", total);
    std::vector<std::string> existing;
    const auto fail = [&](const char* what, const std::string& detail) {
        progress.Finish();
        ReportError(what, detail);
        ok = false;
    };
    for (int i = 0; i < reader.MemberCount(); ++i) {
        if (!chosen[static_cast<std::size_t>(i)]) continue;
        const TMemberInfo m = reader.Member(i);
        // Its file would be the earlier member's: report it, leave that file be.
        if (m.Shadowed) {
            fail(texts::HiddenMember, path + ": " + DisplayName(m.Name));
            continue;
        }
        const std::string name = ExtractionName(m.Name, NativeWindowsRules);
        if (name.empty()) {
            fail(texts::RefusedName, DisplayName(m.Name) + ": " + ExtractionRefusal(m.Name, NativeWindowsRules));
            continue;
        }
        const std::string target = prefix + name;
        const TPathKind kind = InspectPath(target);
        if (kind != TPathKind::pkAbsent && options.Skip) continue;
        if ((kind == TPathKind::pkRegular || IsSymbolicLink(target)) && !options.Force) {
            // Named one by one with -v; otherwise counted, as they may be many.
            if (options.Verbose)
                fail(texts::Exists, target);
            else
                existing.push_back(target);
            ok = false;
            continue;
        }
        TOutputFile output;
        if (!output.Create(target, options.Force ? TLinkRule::lrReplace : TLinkRule::lrRefuse)) {
            ok = false;
            continue;
        }
        if (m.HasTime) output.SetTime(m.Time);
        const TMemberResult result =
            reader.Stream(m, options.CrcMode == cmEachFile,
                          [&](const unsigned char* data, int count) { return output.Write(data, count); });
        // A failed write or commit has said why already.
        if (result != TMemberResult::mrOk && result != TMemberResult::mrSinkFailed) {
            progress.Finish();
            ReportMemberResult(result, path, m.Name);
            ok = false;
        }
        if (result != TMemberResult::mrOk || !output.Commit(options.Force, false))
            ok = false;
        else
            report.Member("extracting", DisplayName(m.Name), m.Size, m.StoredSize);
    }
    progress.Finish();
    if (existing.size() == 1) ReportError(texts::Exists, existing.front());
    if (existing.size() > 1) ReportError("extract", std::to_string(existing.size()) + " " + texts::ExistMany);
    report.Close();
    return ok ? ExitOk : ExitFailure;
}

}  // namespace vopacktool
