// The archiver's commands, run in-process on fuzzed packs. The input's first
// byte chooses the CRC mode, a member and a delete pattern; the rest is
// written as a pack into a fresh folder beside two source files, and list,
// test, extract (plain and --force), cat, add (-j 1, -j 2, a name already
// taken), delete and copy (into a new pack and into the same one) run on it.
// After each command:
// - nothing appeared outside the folder and no temporary file was left;
// - a command that failed left its packs byte for byte as they were, and the
//   reading commands never change the pack;
// - what a command made agrees with PackImage.h's own reading of the bytes:
//   extracted files and cat's output hold the member's contents, a pack that
//   passes test is sound, a changed pack is a whole version-3 pack whose new
//   members read back as their sources and whose old entries are unchanged
//   (and, when it was sound, their stored bytes too), a copied member keeps
//   its stored bytes and any fault of its CRC.
// A violation is named on stderr and aborts, so libFuzzer keeps the input.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "PackImage.h"
#include "ToolNames.h"
#include "Verbs.h"
#include "classlib/Cp932Utf8.h"
#include "console/ToolConsole.h"
#include "console/ToolReport.h"
#include "pack/MemberPattern.h"
#include "platform/posix/FileTime.h"

using namespace vopacktool;
using packimage::Bytes;
using packimage::TEntry;
using packimage::TPackImage;
using packimage::TReadable;
namespace fs = std::filesystem;

// The tool flushes every pack it writes to the disk before the rename; here
// nothing can tell whether the bytes reached it, and on a disk the flushes
// cost several times the rest of a run. Taking the place of the C library's,
// this one keeps the fuzzer near a hundred inputs a second whatever TMPDIR
// lies on.
extern "C" int fsync(int /*fd*/) { return 0; }

// A stack object used after its function returned is a fault too; the
// environment's ASAN_OPTIONS still decide.
extern "C" const char* __asan_default_options() { return "detect_stack_use_after_return=1"; }

namespace {

// Room for a member stream longer than one 16 KiB decoder chunk; longer
// inputs add nothing the shorter ones cannot reach.
constexpr std::size_t MaxInput = 20000;

bool ReadFile(const std::string& path, Bytes& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    bytes.clear();
    unsigned char piece[65536];
    for (std::size_t n; (n = std::fread(piece, 1, sizeof piece, f)) > 0;) bytes.insert(bytes.end(), piece, piece + n);
    std::fclose(f);
    return true;
}

void WriteFile(const std::string& path, const Bytes& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || std::fclose(f) != 0) {
        std::perror(path.c_str());
        std::abort();
    }
}

// Names in a folder that look like the tool's temporary files.
std::set<std::string> TempNames(const fs::path& folder) {
    std::set<std::string> names;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(".vp", 0) == 0) names.insert(name);
    }
    return names;
}

// The folders: Root holds only Work, so anything written beside Work shows.
struct TArea {
    std::string Root, Work, Pack, Second, Source1, Source2, CatOut, Extracted;
    int DevNull = -1, Stdout = -1;
    std::set<std::string> CwdTemps;  // in the current folder before we began

    TArea() {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/fuzz_tool_verbs.XXXXXX";
        if (!mkdtemp(pattern.data())) {
            std::perror("mkdtemp");
            std::abort();
        }
        Root = pattern;
        Work = Root + "/w";
        Pack = Work + "/p.vpk";
        Second = Work + "/q.vpk";
        Source1 = Work + "/s1.txt";
        Source2 = Work + "/s2.bin";
        CatOut = Work + "/cat.out";
        Extracted = Work + "/x";
        DevNull = open("/dev/null", O_WRONLY | O_CLOEXEC);
        Stdout = dup(STDOUT_FILENO);
        CwdTemps = TempNames(".");
        PrepareStandardStreams();
    }
    ~TArea() {
        std::error_code error;
        fs::remove_all(Root, error);
    }
};

TArea& Area() {
    static TArea area;
    return area;
}

// The input that libFuzzer keeps shows the fault again; the folder goes.
[[noreturn]] void Fail(const std::string& command, const std::string& what) {
    std::fprintf(stderr, "fuzz_tool_verbs: %s: %s\n", command.c_str(), what.c_str());
    std::error_code error;
    fs::remove_all(Area().Root, error);
    std::abort();
}

// Runs a command as the tool's main would, quietly, with standard output
// going to out.
int Run(int (*command)(const TOptions&), TOptions options, int out) {
    TArea& area = Area();
    options.Quiet = true;
    const TQuietReports quiet;
    std::fflush(stdout);
    dup2(out, STDOUT_FILENO);
    int result = command(options);
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) result = ExitFailure;
    std::clearerr(stdout);
    dup2(area.Stdout, STDOUT_FILENO);
    return result;
}

TOptions With(std::vector<std::string> arguments, TCrcMode mode) {
    TOptions options;
    options.Arguments = std::move(arguments);
    options.CrcMode = mode;
    options.Jobs = 1;
    return options;
}

// Everything in the work folder is the pack, a source, the second pack, cat's
// output or an extracted member (named in extractable); nothing else exists
// under Root, and the current folder got no temporary file.
void CheckArea(const std::string& command, const std::set<std::string>& extractable) {
    TArea& area = Area();
    const auto judge = [&](const fs::directory_entry& entry, bool allowed) {
        if (allowed) return;  // a member may well be named .vp...
        const bool temporary = entry.path().filename().string().rfind(".vp", 0) == 0;
        Fail(command, (temporary ? "temporary file left: " : "unexpected file: ") + entry.path().string());
    };
    for (const auto& entry : fs::directory_iterator(area.Root))
        if (entry.path().string() != area.Work) judge(entry, false);
    static const std::set<std::string> fixed = {"p.vpk", "q.vpk", "s1.txt", "s2.bin", "cat.out", "x"};
    for (const auto& entry : fs::directory_iterator(area.Work)) {
        const std::string name = entry.path().filename().string();
        judge(entry, fixed.count(name) > 0 && (name == "x") == entry.is_directory());
    }
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(area.Extracted, error))
        judge(entry, entry.is_regular_file() && extractable.count(entry.path().filename().string()) > 0);
    if (TempNames(".") != area.CwdTemps) Fail(command, "temporary file left in the current folder");
}

void CheckUnchanged(const std::string& command, const std::string& path, const Bytes& before, const char* why) {
    Bytes now;
    if (!ReadFile(path, now) || now != before) Fail(command, std::string(why) + ": " + path);
}

std::uint64_t FileTimeOf(const std::string& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) std::abort();
    return plat::posix::FileTimeTicks(plat::posix::FileTimeFromTimespec(info.st_mtim));
}

// The member a lookup by name finds: the first named entry of that name.
const TEntry* Lookup(const TPackImage& image, const std::string& typed) {
    std::string wanted;
    if (MemberNameFromUtf8(typed, wanted) != TNameProblem::npNone) return nullptr;
    for (const TEntry& e : image.Entries)
        if (!e.Deleted && SameMemberName(e.Name, wanted)) return &e;
    return nullptr;
}

bool PatternHits(const std::string& pattern, const TEntry& e) {
    std::string cp932;
    const std::string shown = DisplayName(e.Name);
    return (Utf8ToCp932(pattern, cp932) && vopacktool::MatchesPattern(cp932, e.Name)) ||
           (shown != Cp932ToUtf8(e.Name) && vopacktool::MatchesPattern(pattern, shown));
}

// Whether a pattern chooses the entry: what it matches, or, when it matches
// nothing in the pack, the entry of exactly its name.
bool MatchesPattern(const std::string& pattern, const TPackImage& image, const TEntry& e) {
    const bool any = std::any_of(image.Entries.begin(), image.Entries.end(),
                                 [&](const TEntry& x) { return !x.Deleted && PatternHits(pattern, x); });
    std::string cp932;
    return any ? PatternHits(pattern, e) : Utf8ToCp932(pattern, cp932) && SameMemberName(cp932, e.Name);
}

// The entries a pattern gives to cat and copy: of the entries it chooses,
// the first of each name, in catalogue order.
std::vector<std::size_t> Chosen(const std::string& pattern, const TPackImage& image) {
    std::vector<std::size_t> chosen;
    for (std::size_t i = 0; i < image.Entries.size(); ++i) {
        const TEntry& e = image.Entries[i];
        if (e.Deleted || !MatchesPattern(pattern, image, e)) continue;
        const auto first = std::find_if(image.Entries.begin(), image.Entries.end(),
                                        [&](const TEntry& x) { return !x.Deleted && SameMemberName(x.Name, e.Name); });
        if (&*first == &e) chosen.push_back(i);
    }
    return chosen;
}

// A file or output made from a member must hold the contents of the first
// entry of that name that reads soundly (a doubtful one before it may have
// been taken instead); a member whose stored bytes another shares must not
// be read out at all.
void CheckOutput(const std::string& command, const TPackImage& image, const std::vector<std::size_t>& candidates,
                 bool checkCrc, const Bytes& output, const std::string& what) {
    for (const std::size_t i : candidates) {
        Bytes contents;
        const TReadable readable = packimage::ReadMember(image, image.Entries[i], checkCrc, contents);
        if (readable == TReadable::rdNo) continue;
        if (contents == output) {
            if (packimage::SharesBytes(image, i)) Fail(command, what + " holds stored bytes another member shares");
            return;
        }
        if (readable == TReadable::rdYes) break;
    }
    Fail(command, what + " does not hold the member's contents (" + std::to_string(output.size()) + " bytes)");
}

void CheckExtracted(const std::string& command, const TPackImage& image, TCrcMode mode, bool all, int result) {
    TArea& area = Area();
    std::error_code error;
    for (const auto& file : fs::directory_iterator(area.Extracted, error)) {
        const std::string name = file.path().filename().string();
        std::vector<std::size_t> candidates;
        for (std::size_t i = 0; i < image.Entries.size(); ++i)
            if (!image.Entries[i].Deleted && ExtractionName(image.Entries[i].Name, NativeWindowsRules) == name)
                candidates.push_back(i);
        Bytes output;
        if (!ReadFile(file.path().string(), output)) Fail(command, "cannot read " + name);
        CheckOutput(command, image, candidates, mode == cmEachFile, output, "extracted file " + name);
    }
    if (result != ExitOk || !all) return;
    for (const TEntry& e : image.Entries) {
        const std::string name = e.Deleted ? std::string() : ExtractionName(e.Name, NativeWindowsRules);
        if (!name.empty() && !fs::exists(area.Extracted + "/" + name))
            Fail(command, "succeeded without extracting " + name);
    }
}

// A member a change added: its name and, for a file, the file's contents
// and time; for a copy, the source entry.
struct TAddition {
    std::string Name;  // cp932
    Bytes Contents;
    std::uint64_t Time = 0;
    const TEntry* CopyOf = nullptr;
    const TPackImage* From = nullptr;
};

void CheckAddition(const std::string& command, const TPackImage& after, const TEntry& e, const TAddition& a,
                   std::int32_t oldDataSize) {
    if (e.Name != a.Name) Fail(command, "new member named " + DisplayName(e.Name) + ", not " + DisplayName(a.Name));
    if (e.Offset < oldDataSize || !packimage::InDataArea(after, e)) Fail(command, "new member's bytes misplaced");
    Bytes stored;
    if (!packimage::StoredBytes(after, e, stored)) Fail(command, "new member's stored bytes missing");
    const bool crcRight = e.IsCrc && packimage::Crc16(stored.data(), stored.size()) == e.Crc;
    if (!a.CopyOf) {
        Bytes contents;
        if (packimage::ReadMember(after, e, true, contents) != TReadable::rdYes || contents != a.Contents)
            Fail(command, "new member does not read back as its file");
        if (!crcRight || e.Time != a.Time) Fail(command, "new member's CRC or time wrong");
        return;
    }
    const TEntry& source = *a.CopyOf;
    Bytes sourceStored;
    if (!packimage::StoredBytes(*a.From, source, sourceStored) || sourceStored != stored)
        Fail(command, "copied member's stored bytes differ from the source's");
    if (e.Size != source.Size || e.IsComp != source.IsComp || e.Time != source.Time)
        Fail(command, "copied member's size, method or time differ from the source's");
    if (source.IsCrc && packimage::Crc16(sourceStored.data(), sourceStored.size()) != source.Crc && crcRight)
        Fail(command, "copy gave damaged stored bytes a fresh CRC");
}

// After add, delete or copy on the pack whose bytes were before: a failure
// changed nothing; a success left a whole version-3 pack with the old
// entries as they were (those matching deleted blanked), their stored bytes
// and the data area untouched when the pack was sound, and the additions.
void CheckChange(const std::string& command, int result, const TPackImage& before, bool sound,
                 const std::vector<TAddition>& additions, const std::string* deleted) {
    TArea& area = Area();
    if (result != ExitOk) {
        CheckUnchanged(command, area.Pack, before.File, "failed but changed the pack");
        return;
    }
    Bytes bytes;
    if (!ReadFile(area.Pack, bytes)) Fail(command, "pack gone");
    const TPackImage after = packimage::ParsePack(std::move(bytes));
    if (!before.Valid) Fail(command, "succeeded on a pack whose catalogue is not all there");
    if (!after.Valid || after.Version != VoPackVersion3 || !after.CrcRight)
        Fail(command, "left no whole version-3 pack with its CRC");
    if (after.Entries.size() != before.Entries.size() + additions.size()) Fail(command, "wrong number of entries");
    for (std::size_t i = 0; i < before.Entries.size(); ++i) {
        const TEntry& old = before.Entries[i];
        const TEntry& now = after.Entries[i];
        if (std::memcmp(old.Raw, now.Raw, sizeof old.Raw) == 0) continue;
        const bool blanked = deleted && !old.Name.empty() && MatchesPattern(*deleted, before, old) && now.Deleted &&
                             std::memcmp(old.Raw + 24, now.Raw + 24, 24) == 0 &&
                             std::all_of(now.Raw, now.Raw + 24, [](unsigned char b) { return b == 0; });
        if (!blanked) Fail(command, "entry " + std::to_string(i) + " changed");
    }
    if (sound) {
        Bytes oldData, newData;
        if (!packimage::BytesAt(before, 0, before.DataSize, oldData) ||
            !packimage::BytesAt(after, 0, before.DataSize, newData) || oldData != newData)
            Fail(command, "data area changed");
        for (const TEntry& old : before.Entries) {
            Bytes was, is;
            if (!old.Deleted &&
                (!packimage::StoredBytes(before, old, was) || !packimage::StoredBytes(after, old, is) || was != is))
                Fail(command, "stored bytes of " + DisplayName(old.Name) + " changed");
        }
    }
    for (std::size_t k = 0; k < additions.size(); ++k)
        CheckAddition(command, after, after.Entries[before.Entries.size() + k], additions[k], before.DataSize);
    if (sound)
        if (const char* fault = packimage::Unsound(after))
            Fail(command, std::string("made a sound pack unsound: ") + fault);
}

const TCrcMode Modes[] = {cmNon, cmPackAll, cmEachFile, cmPackAll};
const char* const ModeNames[] = {"none", "pack", "each", "pack"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1 || size > MaxInput) return 0;
    TArea& area = Area();
    const unsigned control = data[0];
    const TCrcMode mode = Modes[control & 3];
    const std::string tag = std::string(" --crc-mode ") + ModeNames[control & 3];
    const TPackImage before = packimage::ParsePack(Bytes(data + 1, data + size));

    fs::create_directory(area.Work);
    Bytes text, noise;
    for (int i = 0; i < 300; ++i) text.push_back(static_cast<unsigned char>("source text for add "[i % 20]));
    for (int i = 0; i < 40; ++i) noise.push_back(static_cast<unsigned char>(i * 167 + 13));
    WriteFile(area.Source1, text);
    WriteFile(area.Source2, noise);
    WriteFile(area.Pack, before.File);

    // The member the single-member commands name, and the delete pattern.
    std::set<std::string> extractable;
    std::vector<std::size_t> named;
    for (std::size_t i = 0; i < before.Entries.size(); ++i) {
        if (before.Entries[i].Deleted) continue;
        named.push_back(i);
        const std::string name = ExtractionName(before.Entries[i].Name, NativeWindowsRules);
        if (!name.empty()) extractable.insert(name);
    }
    // Typed as the user sees it: UTF-8, \xNN for bytes cp932 lacks.
    const std::string member =
        named.empty() ? "none.txt" : DisplayName(before.Entries[named[(control >> 2 & 7) % named.size()]].Name);
    const unsigned patternKind = control >> 5 & 3;
    const std::string pattern = patternKind == 1 ? "*" : patternKind == 2 ? member.substr(0, 1) + "*" : member;
    const bool oneMember = (control & 0x80) != 0;

    // Reading commands: the pack never changes.
    for (const bool all : {true, false}) {
        TOptions options = With({area.Pack}, mode);
        options.All = options.Json = all;
        const std::string command = std::string(all ? "list --all --json" : "list") + tag;
        Run(RunList, options, area.DevNull);
        CheckArea(command, extractable);
        CheckUnchanged(command, area.Pack, before.File, "changed the pack");
    }
    const bool sound = Run(RunTest, With({area.Pack}, cmPackAll), area.DevNull) == ExitOk;
    CheckArea("test", extractable);
    CheckUnchanged("test", area.Pack, before.File, "changed the pack");
    if (sound)
        if (const char* fault = packimage::Unsound(before)) Fail("test", std::string("passed a pack with ") + fault);

    for (const bool force : {false, true}) {
        TOptions options = With({area.Pack}, mode);
        if (oneMember) options.Arguments.push_back(member);
        options.Directory = area.Extracted;
        options.Force = force;
        const std::string command = std::string("extract") + (force ? " --force" : "") + tag;
        const int result = Run(RunExtract, options, area.DevNull);
        CheckArea(command, extractable);
        CheckUnchanged(command, area.Pack, before.File, "changed the pack");
        CheckExtracted(command, before, mode, !oneMember, result);
    }
    fs::remove_all(area.Extracted);

    {
        const std::string command = "cat" + tag;
        const int out = open(area.CatOut.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (out < 0) std::abort();
        const int result = Run(RunCat, With({area.Pack, member}, mode), out);
        close(out);
        CheckArea(command, extractable);
        CheckUnchanged(command, area.Pack, before.File, "changed the pack");
        if (result == ExitOk) {
            // The member is a pattern: cat writes each entry it chooses, the
            // first of each name, in catalogue order.
            const std::vector<std::size_t> chosen = Chosen(member, before);
            std::int64_t total = 0;
            for (const std::size_t i : chosen) total += before.Entries[i].Size;
            if (chosen.empty()) Fail(command, "succeeded for a member the pack does not have");
            Bytes output;
            ReadFile(area.CatOut, output);
            if (chosen.size() == 1)
                CheckOutput(command, before, chosen, mode == cmEachFile, output, "output");
            else if (static_cast<std::int64_t>(output.size()) != total)
                Fail(command, "output is not the chosen members one after another");
        }
        fs::remove(area.CatOut);
    }

    // Changing commands, each on the pack as the input gave it.
    std::string s1Name, s2Name;
    MemberNameFromUtf8("s1.txt", s1Name);
    MemberNameFromUtf8("s2.bin", s2Name);
    const TAddition add1{s1Name, text, FileTimeOf(area.Source1)};
    const TAddition add2{s2Name, noise, FileTimeOf(area.Source2)};
    const auto change = [&](const std::string& command, int (*run)(const TOptions&), const TOptions& options,
                            const std::vector<TAddition>& additions, const std::string* deleted) {
        WriteFile(area.Pack, before.File);
        const int result = Run(run, options, area.DevNull);
        CheckArea(command, extractable);
        CheckChange(command, result, before, sound, additions, deleted);
        return result;
    };
    change("add -j 1" + tag, RunAdd, With({area.Pack, area.Source1}, mode), {add1}, nullptr);
    {
        TOptions options = With({area.Pack, area.Source1, area.Source2}, mode);
        options.Jobs = 2;
        change("add -j 2" + tag, RunAdd, options, {add1, add2}, nullptr);
    }
    {
        TOptions options = With({area.Pack, area.Source1}, mode);
        options.Name = member;
        TAddition named1 = add1;
        MemberNameFromUtf8(member, named1.Name);
        const std::string command = "add --name MEMBER" + tag;
        const int result = change(command, RunAdd, options, {named1}, nullptr);
        if (result == ExitOk && Lookup(before, member)) Fail(command, "added a name the pack already has");
        std::string portable;
        if (result == ExitOk && PortableMemberName(member, portable) != TNameProblem::npNone)
            Fail(command, "added a name some extraction cannot write back");
    }
    change("delete" + tag, RunDelete, With({area.Pack, pattern}, mode), {}, &pattern);

    const TEntry* source = Lookup(before, member);
    {
        const std::string command = "copy PACK MEMBER NEW_PACK" + tag;
        WriteFile(area.Pack, before.File);
        const int result = Run(RunCopy, With({area.Pack, member, area.Second}, mode), area.DevNull);
        CheckArea(command, extractable);
        CheckUnchanged(command, area.Pack, before.File, "changed the source pack");
        if (result != ExitOk && fs::exists(area.Second)) Fail(command, "failed but left a new pack");
        if (result == ExitOk) {
            // Without a new name the member is a pattern: every entry it gives
            // is copied, in order.
            const std::vector<std::size_t> chosen = Chosen(member, before);
            if (chosen.empty()) Fail(command, "succeeded for a member the pack does not have");
            Bytes bytes;
            ReadFile(area.Second, bytes);
            const TPackImage made = packimage::ParsePack(std::move(bytes));
            if (!made.Valid || made.Version != VoPackVersion3 || !made.CrcRight || made.Entries.size() != chosen.size())
                Fail(command, "new pack is not a whole pack of the chosen members");
            for (std::size_t k = 0; k < chosen.size(); ++k) {
                const TEntry* from = &before.Entries[chosen[k]];
                CheckAddition(command, made, made.Entries[k], {from->Name, {}, 0, from, &before}, 0);
            }
        }
        fs::remove(area.Second);
    }
    if (source) {
        std::string copyName;
        MemberNameFromUtf8("cp.dat", copyName);
        change("copy PACK MEMBER PACK NEW" + tag, RunCopy, With({area.Pack, member, area.Pack, "cp.dat"}, mode),
               {{copyName, {}, 0, source, &before}}, nullptr);
    }

    fs::remove_all(area.Work);
    return 0;
}
