// The vopack tool's command line: suggestions for mistyped words, the help
// layout, and which options before the command take the next word.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "HelpText.h"
#include "Options.h"
#include "Suggestion.h"
#include "Verbs.h"

using namespace vopacktool;

TEST(SuggestionTest, EditDistance) {
    struct Case {
        const char* from;
        const char* to;
        int edits;
    };
    const Case cases[] = {
        {"list", "list", 0},
        {"lst", "list", 1},
        {"lsit", "list", 1},  // two neighbours swapped
        {"", "crc", 3},
        {"crc", "", 3},
        {"kitten", "sitting", 3},
        {"ca", "ac", 1},
        {"--forse", "--force", 1},
        {"abcd", "badc", 2},
        {"extarct", "extract", 1},
    };
    for (const Case& c : cases) EXPECT_EQ(EditDistance(c.from, c.to), c.edits) << c.from << " -> " << c.to;
}

// A suggestion comes only from a clear winner: either the one candidate the typed word begins, or
// one candidate strictly nearest by edit distance. A one-letter word that begins several
// candidates, or begins none, gives nothing.
TEST(SuggestionTest, OnlyAClearFavourite) {
    const std::vector<std::string> verbs = {"list", "test",   "extract", "cat",    "create",   "add",        "delete",
                                            "copy", "update", "compact", "rename", "compress", "decompress", "crc"};
    // "cap" is one edit from both "cat" and "car". The tie must give no suggestion rather than the
    // first in the list.
    const std::vector<std::string> pair = {"cat", "car"};
    const std::vector<std::string> options = {"--quiet", "--verbose", "--force", "--skip",
                                              "--store", "--name",    "--names"};
    struct Case {
        const std::vector<std::string>* candidates;
        const char* typed;
        const char* suggested;  // "" none
    };
    const Case cases[] = {
        {&verbs, "lst", "list"},
        {&verbs, "lsit", "list"},
        {&verbs, "extarct", "extract"},
        {&verbs, "delet", "delete"},  // the only one it begins
        {&verbs, "l", "list"},
        {&verbs, "comp", ""},  // begins compact and compress
        {&verbs, "c", ""},
        {&verbs, "x", ""},  // one letter is no evidence
        {&verbs, "at", "cat"},
        {&verbs, "frobnicate", ""},
        {&pair, "cap", ""},  // as near to one as to the other
        {&verbs, "", ""},
        {&options, "--forse", "--force"},
        {&options, "--f", "--force"},
        {&options, "--nam", ""},  // begins --name and --names
        {&options, "--nmae", "--name"},
        {&options, "--", ""},
        {&options, "-Z", ""},
        {&options, "--bogus", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(Suggestion(c.typed, *c.candidates), c.suggested) << c.typed;
    // DidYouMean wraps a suggestion in " (did you mean ...?)" to follow an error message. With no
    // suggestion it gives an empty string, so callers can append it unconditionally.
    EXPECT_EQ(DidYouMean("lst", verbs), " (did you mean list?)");
    EXPECT_EQ(DidYouMean("zzz", verbs), "");
}

namespace {

// std::getline drops each "\n" and makes no empty entry after a final newline, so the count
// matches the visible lines.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Splitting on any whitespace hides where HelpColumns broke lines and how it padded columns. Only
// the words and their order are left to compare.
std::vector<std::string> Words(const std::string& text) {
    std::vector<std::string> words;
    std::istringstream in(text);
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

}  // namespace

TEST(HelpTextTest, ColumnsWrapWithinTheWidth) {
    const std::string longText =
        "a description long enough to need three lines of the right-hand column, as some options' explanations "
        "might once, with a word-that-is-rather-long-indeed at the end of it";
    const std::vector<THelpRow> rows = {
        {"-a, --all", "short"},
        {"-x, --exclude PATTERN", longText},
        {"--a-very-long-option-name VALUE", "goes below its name"},
    };
    const std::string text = HelpColumns(rows);
    const std::vector<std::string> lines = Lines(text);
    for (const std::string& line : lines) EXPECT_LE(line.size(), HelpWidth) << line;
    ASSERT_GE(lines.size(), 6u);
    // The right column starts after the widest left text that fits.
    EXPECT_EQ(lines[0], "  -a, --all              short");
    EXPECT_EQ(lines[1].substr(0, 25), "  -x, --exclude PATTERN  ");
    // The 31-character option name is wider than the column, so it stands alone. Its text drops to
    // the next line at column 25.
    EXPECT_EQ(lines[lines.size() - 2], "  --a-very-long-option-name VALUE");
    EXPECT_EQ(lines.back(), std::string(25, ' ') + "goes below its name");
    // Nothing lost or split on the way.
    std::string all;
    for (const THelpRow& row : rows) all += row.Left + " " + row.Right + " ";
    EXPECT_EQ(Words(text), Words(all));
}

namespace {
// A run function that does nothing, enough to fill a TVerb whose help text alone is tested.
int RunNothing(const TOptions&) { return 0; }
}  // namespace

// Each section's left column is sized on its own widest entry. "FROM_PACK" (9) puts the arguments'
// text at 13, while "-q, --quiet" (11) puts the options' text at 15.
TEST(HelpTextTest, CommandHelpNamesItsArgumentsAndOptions) {
    const TVerb verb{"copy",
                     "FROM_PACK MEMBER TO_PACK [NEW_NAME]",
                     "copy members (a pattern without NEW_NAME) into another pack",
                     osCrcMode,
                     3,
                     4,
                     RunNothing,
                     {{"FROM_PACK", "the pack to copy from"},
                      {"MEMBER", "the member's name"},
                      {"TO_PACK", "the pack to copy into"},
                      {"NEW_NAME", "the copy's name"}}};
    const std::string help = CommandHelp(verb, {{"-q, --quiet", "no progress bar"}, {"-h, --help", "show this help"}});
    EXPECT_EQ(help,
              "usage: vopack copy FROM_PACK MEMBER TO_PACK [NEW_NAME]\n"
              "copy members (a pattern without NEW_NAME) into another pack\n"
              "\n"
              "arguments:\n"
              "  FROM_PACK  the pack to copy from\n"
              "  MEMBER     the member's name\n"
              "  TO_PACK    the pack to copy into\n"
              "  NEW_NAME   the copy's name\n"
              "\n"
              "options:\n"
              "  -q, --quiet  no progress bar\n"
              "  -h, --help   show this help\n");
}

// The manuals' synopsis: common options left to one line, an option the
// synopsis already writes not repeated, exclusive pairs and repeatable
// options marked, continuation lines under the arguments, nothing past 80.
TEST(HelpTextTest, ManualSynopsisFromTheTable) {
    const TVerb verb{"extract", "PACK [MEMBER...] [-C DIR]", "extract", 0, 1, -1, RunNothing};
    const std::vector<TOptionHelp> common = {{"-q, --quiet", "", "quiet"}, {"-h, --help", "", "help"}};
    std::vector<TOptionHelp> options = common;
    options.push_back({"-C, --directory", "DIR", "extract into DIR"});
    // Going by the expected synopsis, this trailing flag on -f joins it with the option after it
    // as "[-f | --skip]". The flag given to -x below marks it repeatable, shown as "[-x
    // PATTERN]...".
    options.push_back({"-f, --force", "", "replace", false, true});
    options.push_back({"--skip", "", "keep"});
    options.push_back({"-x, --exclude", "PATTERN", "leave out", true});
    // Four padding options make the synopsis too long for one line of 80, which forces the
    // continuation checked below.
    for (const char* name : {"--aaaaaaaaaa", "--bbbbbbbbbb", "--cccccccccc", "--dddddddddd"})
        options.push_back({name, "VALUE", "padding"});
    const TManualHelp help{{{&verb, options}}, options, common};
    const std::string markdown = ManualMarkdown(help);
    const std::vector<std::string> lines = Lines(markdown);
    for (const std::string& line : lines) EXPECT_LE(line.size(), HelpWidth) << line;
    ASSERT_GE(lines.size(), 4u);
    // -q and -h are left out as common options. -C is left out because the verb's usage already
    // writes it.
    EXPECT_EQ(lines[2], "    vopack extract PACK [MEMBER...] [-C DIR] [-f | --skip] [-x PATTERN]...");
    // Continuation lines are indented by the width of "    vopack extract ", 4 + 7 + 8 = 19, so
    // they line up under the arguments.
    EXPECT_EQ(lines[3].substr(0, 20), std::string(19, ' ') + "[");
    EXPECT_NE(markdown.find("Every command takes `-q` and `-h` as well."), std::string::npos);
    EXPECT_NE(markdown.find("| `-q, --quiet` | every command | quiet |"), std::string::npos);
    EXPECT_NE(markdown.find("| `-x, --exclude PATTERN` | extract | leave out |"), std::string::npos);
    const std::string roff = ManualRoff(help);
    // Roff escapes each "-" as "\-", sets option names in bold and values in italics, and joins an
    // exclusive pair with escaped spaces so it is not broken across lines.
    EXPECT_NE(roff.find(".SY \"vopack extract\"\n\\fIPACK\\fR [\\fIMEMBER\\fR...] [\\fB\\-C\\fR\\ \\fIDIR\\fR] "
                        "[\\fB\\-f\\fR\\ |\\ \\fB\\-\\-skip\\fR]"),
              std::string::npos)
        << roff;
}

TEST(OptionsTest, OptionsBeforeTheCommandThatTakeTheNextWord) {
    struct Case {
        const char* argument;
        bool takesValue;
    };
    // A short-option cluster takes the next word only when its last letter does; letters after a
    // value-taking letter are that option's value. "-j4" and "--name=x" already carry their value,
    // and unknown or empty words take none.
    const Case cases[] =
        {
            {"-C", true},       {"--directory", true}, {"--name", true}, {"-j", true},
            {"--jobs", true},   {"-x", true},          {"-T", true},     {"--crc-mode", true},
            {"--names", true},  {"-qC", true},  // the last of a cluster of short options
            {"-Cq", false},  // "q" is -C's value
            {"-j4", false},     {"--name=x", false},   {"-q", false},    {"--force", false},
            {"--bogus", false}, {"-Z", false},         {"-", false},     {"", false},
        };
    for (const Case& c : cases) EXPECT_EQ(OptionTakesValue(c.argument), c.takesValue) << c.argument;
}
