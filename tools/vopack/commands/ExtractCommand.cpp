// vopack extract PACK [MEMBER...] [-C DIR] [--force|--skip]: members as files
// in DIR, each with the member's time. A name that would leave DIR is
// refused while the others are still extracted; an existing file is kept
// unless --force (which replaces a symbolic link itself, never writing
// through it), and several are reported in one line unless -v. Each file
// appears only once complete (and, with --crc-mode each, only when its CRC
// matches). With -j N members are expanded and written on N threads, the
// messages and the result those of one thread.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "ToolNames.h"
#include "ToolSummary.h"
#include "Verbs.h"
#include "VopackToolTexts.h"
#include "console/ToolReport.h"
#include "pack/MemberExpanding.h"
#include "pack/MemberSelection.h"
#include "pack/OrderedWork.h"
#include "pack/ToolPack.h"

namespace vopacktool {

namespace {

// One member expanded whole and written on a worker.
struct TExtraction {
    TExtraction(const TMemberInfo& member, std::vector<unsigned char> stored, bool isComp)
        : Member(member), Whole(member, std::move(stored), isComp) {}
    TMemberInfo Member;
    TWholeMember Whole;
    bool Created = false;
    TMemberResult Result = TMemberResult::mrOk;
    bool Committed = false;

    void Run(const TOutputFolder& folder, const std::string& name, bool force, bool checkCrc) {
        TOutputFile output;
        Created = output.Create(folder, name, force ? TLinkRule::lrReplace : TLinkRule::lrRefuse);
        if (Created) {
            if (Member.HasTime) output.SetTime(Member.Time);
            Whole.Expand(checkCrc);
            Result = Whole.Result(!Whole.Expanded() || output.Write(Whole.Data(), Whole.Size()));
            Whole.Release();
            Committed = Result == TMemberResult::mrOk && output.Commit(force, false);
        }
        Whole.Release();
    }
};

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
    // DIR is opened once (made first when missing) and every file made in
    // what was opened; it outlives the workers.
    TOutputFolder folder;
    if (!folder.Open(options.Directory)) return ExitFailure;
    const bool checkCrc = options.CrcMode == cmEachFile;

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
    // Messages wait for the members before theirs: each is said in its turn.
    std::set<std::string> busy;  // folded targets being written
    const int threads = ExpandingThreads(options);
    TOrderedWork work(threads, ExpandingBudget(threads));
    const auto failInTurn = [&](const char* what, const std::string& detail) {
        ok = false;
        work.Add(0, {}, [&fail, what, detail](const std::string&) { fail(what, detail); });
    };
    for (int i = 0; i < reader.MemberCount(); ++i) {
        if (!chosen[static_cast<std::size_t>(i)]) continue;
        const TMemberInfo m = reader.Member(i);
        // Its file would be the earlier member's: report it, leave that file be.
        if (m.Shadowed) {
            failInTurn(texts::HiddenMember, path + ": " + DisplayName(m.Name));
            continue;
        }
        const std::string name = ExtractionName(m.Name, NativeWindowsRules);
        if (name.empty()) {
            failInTurn(texts::RefusedName, DisplayName(m.Name) + ": " + ExtractionRefusal(m.Name, NativeWindowsRules));
            continue;
        }
        const std::string target = folder.PathOf(name);
        // A file an earlier member is still writing is looked at once it is there.
        const std::string key = FoldedFileName(target);
        if (busy.count(key) != 0) work.Drain();
        const TPathKind kind = folder.Inspect(name);
        if (kind != TPathKind::pkAbsent && options.Skip) continue;
        // A link is found by Inspect too (it does not follow links): an
        // absent target needs no second look.
        const bool exists =
            kind != TPathKind::pkAbsent && (kind == TPathKind::pkRegular || folder.IsSymbolicLink(name));
        if (exists && !options.Force) {
            // Named one by one with -v; otherwise counted, as they may be many.
            if (options.Verbose)
                failInTurn(texts::Exists, target);
            else
                work.Add(0, {}, [&existing, target](const std::string&) { existing.push_back(target); });
            ok = false;
            continue;
        }
        std::vector<unsigned char> stored;
        bool isComp = false;
        if (FitsWhole(m) && reader.ReadStored(m, stored, isComp)) {
            auto job = std::make_shared<TExtraction>(m, std::move(stored), isComp);
            busy.insert(key);
            work.Add(
                WholeMemberBytes(m),
                [job, &folder, name, &options, checkCrc] { job->Run(folder, name, options.Force, checkCrc); },
                [&, job, key](const std::string& reports) {
                    busy.erase(key);
                    if (!reports.empty()) {
                        progress.Finish();
                        std::fputs(reports.c_str(), stderr);
                    }
                    if (!job->Created) {
                        ok = false;
                        return;
                    }
                    // A failed write or commit has said why already.
                    if (job->Result != TMemberResult::mrOk && job->Result != TMemberResult::mrSinkFailed) {
                        progress.Finish();
                        ReportMemberResult(job->Result, path, job->Member.Name);
                    }
                    if (!job->Committed) {
                        ok = false;
                        return;
                    }
                    progress.Add(job->Member.Size);
                    report.Member("extracting", DisplayName(job->Member.Name), job->Member.Size,
                                  job->Member.StoredSize);
                });
            continue;
        }
        // Too large to hold, or a fault the stream is to name: streamed here, in turn.
        work.Drain();
        TOutputFile output;
        if (!output.Create(folder, name, options.Force ? TLinkRule::lrReplace : TLinkRule::lrRefuse)) {
            ok = false;
            continue;
        }
        if (m.HasTime) output.SetTime(m.Time);
        const TMemberResult result =
            reader.Stream(m, checkCrc, [&](const unsigned char* data, int count) { return output.Write(data, count); });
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
    work.Drain();
    progress.Finish();
    if (existing.size() == 1) ReportError(texts::Exists, existing.front());
    if (existing.size() > 1) ReportError("extract", std::to_string(existing.size()) + " " + texts::ExistMany);
    report.Close();
    return ok ? ExitOk : ExitFailure;
}

}  // namespace vopacktool
