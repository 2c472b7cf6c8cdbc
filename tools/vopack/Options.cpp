/*
 * Builds a CLI11 command line from a verb's option bits and parses it. The same definitions also
 * produce the help rows, the manual's option list and the answer to whether a word before the
 * command takes a value. DefineOptions writes flags straight into TOptions, but keeps jobs, CRC
 * mode, names mode and level as typed text in TTypedValues. ParseOptions checks those after CLI11
 * has finished, then checks argument counts and options that exclude each other. It returns -1 to
 * run the command, or an exit code.
 */
#include "Options.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdio>

#include "HelpText.h"
#include "Suggestion.h"
#include "Verbs.h"
#include "VopackToolTexts.h"
#include "console/ToolReport.h"

namespace vopacktool {

namespace {

// The upper bound checked by ParseJobs; three digits are enough to write it.
constexpr int MaxJobs = 256;

// The options' values as typed, checked after the parse so that every
// complaint is worded by us.
struct TTypedValues {
    // Empty means -j was not given, and options.Jobs keeps its default.
    std::string Jobs;
    // The default "pack" parses to cmPackAll, so commands that never define --crc-mode still pass
    // the check in ParseOptions.
    std::string CrcMode = "pack";
    std::string NamesMode = "strict";
    bool Fast = false;
    bool Best = false;
};

// The command line of a command taking the options of `set`; the parse
// writes into `options`, `typed` and `positional`.
void DefineOptions(CLI::App& app, unsigned set, TOptions& options, TTypedValues& typed,
                   std::vector<std::string>& positional) {
    // Words such as "/x" stay arguments and are never read as options, which matters for paths.
    app.allow_windows_style_options(false);
    // Asking for help makes parse throw CallForHelp, which ParseOptions catches to print the
    // command's page.
    app.set_help_flag("-h,--help", "show this help");
    // A flag takes no value: "--force=no" is refused, not read as "false".
    const auto flag = [&app](const std::string& names, bool& into, const char* what) {
        app.add_flag(names, into, what)->disable_flag_override();
    };
    flag("-q,--quiet", options.Quiet, "no progress bar, no summary");
    flag("-v,--verbose", options.Verbose, "name each member as it is handled");
    // A value given twice: the last one counts, as with every getopt tool.
    const auto value = [&app](const std::string& names, std::string& into, const char* text, const char* what) {
        // Each call replaces the previous value. "-j 2 -j 4" leaves "4".
        app.add_option(names, into, what)->option_text(text)->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    };
    if (set & osForce) flag("-f,--force", options.Force, "replace existing files");
    if (set & osSkip) flag("--skip", options.Skip, "keep existing files and go on");
    if (set & osAll) flag("-a,--all", options.All, "show deleted entries too");
    if (set & osJson) flag("--json", options.Json, "one JSON object per line");
    if (set & osDirectory) value("-C,--directory", options.Directory, "DIR", "extract into DIR");
    if (set & osStore) flag("--store", options.Store, "store members without compression");
    if (set & osName) value("--name", options.Name, "NAME", "member name for a single FILE");
    if (set & osJobs) value("-j,--jobs", typed.Jobs, "N", "use N threads (default: all cores)");
    if (set & osLevel) {
        flag("--fast", typed.Fast, "a quicker parse, a somewhat larger result");
        flag("--best", typed.Best, "the smallest result the format allows, slower");
    }
    if (set & osCrcMode)
        value("--crc-mode", typed.CrcMode, "MODE", "CRC checked on reading: none, pack (default) or each");
    if (set & osGather) {
        // One pattern per -x. The option is a vector without TakeLast, so repeated -x options
        // collect all their patterns.
        app.add_option("-x,--exclude", options.Excludes, "leave out files whose base name matches PATTERN")
            ->option_text("PATTERN")
            ->allow_extra_args(false);
        value("-T,--files-from", options.FileList, "LIST", "the files listed in LIST (- is standard input)");
    }
    if (set & osNames)
        value("--names", typed.NamesMode, "MODE", "names that do not fit: strict (refuse), skip or short");
    if (set & osCompact) flag("--compact", options.Compact, "then reclaim the bytes of deleted members");
    if (set & osUpdate) {
        flag("--newer", options.Newer, "replace a member only with a later file");
        flag("--existing", options.Existing, "only replace members, never add");
    }
    if (set & osManual) {
        flag("--markdown", options.Markdown, "the synopsis and options as the manual's Markdown");
        flag("--roff", options.Roff, "the synopsis and options as the manual page's roff");
    }
    // Every word that is not an option lands here; the counts are checked against the verb after
    // the parse.
    app.add_option("ARGUMENTS", positional);
}

// Options that exclude each other, each before its partner in the help.
constexpr const char* ExclusivePairs[][2] = {{"--force", "--skip"}, {"--fast", "--best"}, {"--markdown", "--roff"}};

// The options of every command, for questions asked before the command is
// known.
struct TAllOptions {
    CLI::App App;
    TOptions Options;
    TTypedValues Typed;
    std::vector<std::string> Positional;
    // ~0u turns on every option bit, so each option any command knows is defined.
    TAllOptions() { DefineOptions(App, ~0u, Options, Typed, Positional); }
};

// A null option (name not found) counts as taking no value.
bool ExpectsValue(const CLI::Option* option) { return option && option->get_items_expected_min() > 0; }

int Usage(const TVerb& verb, const std::string& problem) {
    ReportError(verb.Name, problem);
    // The complaint goes with the verb's name, and the synopsis line goes to stderr, then
    // ExitUsage.
    std::fprintf(stderr, "%s%s %s\n", texts::UsagePrefix, verb.Name, verb.Synopsis);
    return ExitUsage;
}

bool ParseCrcMode(const std::string& text, TCrcMode& mode) {
    if (text == "none")
        mode = cmNon;
    else if (text == "pack")
        mode = cmPackAll;
    else if (text == "each")
        mode = cmEachFile;
    else
        return false;
    return true;
}

bool ParseNamesMode(const std::string& text, TNamesMode& mode) {
    if (text == "strict")
        mode = TNamesMode::nmStrict;
    else if (text == "skip")
        mode = TNamesMode::nmSkip;
    else if (text == "short")
        mode = TNamesMode::nmShort;
    else
        return false;
    return true;
}

bool ParseJobs(const std::string& text, int& jobs) {
    // At most three digits, so stoi cannot overflow. A sign or a space is refused, and the result
    // must lie in 1..256: "0" and "300" fail, "256" passes.
    if (text.empty() || text.size() > 3 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    jobs = std::stoi(text);
    return jobs >= 1 && jobs <= MaxJobs;
}

std::vector<std::string> LongNames(const CLI::App& app) {
    std::vector<std::string> names;
    for (const CLI::Option* option : app.get_options())
        for (const std::string& name : option->get_lnames()) names.push_back("--" + name);
    return names;
}

// "unknown option: --forse (did you mean --force?)"; a stray word where no
// more arguments fit is "unexpected argument: x".
std::string UnknownArgument(const CLI::App& app, const std::string& argument) {
    // A word without a leading "-" (or "-" alone) is a stray positional, reported as unexpected.
    // An unknown option gets a suggestion based only on its name before "=".
    if (argument.size() < 2 || argument[0] != '-') return std::string(texts::UnexpectedArgument) + ": " + argument;
    return std::string(texts::UnknownOption) + ": " + argument +
           DidYouMean(argument.substr(0, argument.find('=')), LongNames(app));
}

// The option a CLI11 message is about: the words before its first ": ", or
// after "convert: " up to " = " in a conversion failure, or the long name
// that starts a refused "--flag=value". Should the library's wording change,
// the message falls back to BadOptions, and the parser cases say so.
std::string OptionOfMessage(const std::string& message) {
    // Here the message starts with the long name without dashes, so "--" is added. For
    // "--force=no" this gives "--force".
    if (message.find(" was given a disallowed flag override") != std::string::npos)
        return "--" + message.substr(0, message.find(' '));
    const std::string convert = "convert: ";
    const std::size_t at = message.find(convert);
    if (at != std::string::npos) {
        const std::size_t start = at + convert.size();
        // With no " = " after it, find returns npos, and the substring runs to the end of the
        // message.
        return message.substr(start, message.find(" = ", start) - start);
    }
    return message.substr(0, message.find(": "));
}

std::string OptionProblem(const CLI::App& app, const CLI::ParseError& error) {
    const std::string name = OptionOfMessage(error.what());
    // Only a name that starts with "-" is looked up. Anything else, or a name CLI11 does not know,
    // gives the generic BadOptions text.
    const CLI::Option* option = name.empty() || name[0] != '-' ? nullptr : app.get_option_no_throw(name);
    if (option == nullptr) return texts::BadOptions;
    // For an option that wants a value, only an ArgumentMismatch becomes a specific message,
    // naming the placeholder: "-j: <missing argument> N".
    if (!ExpectsValue(option)) return name + " " + texts::TakesNoValue;
    if (dynamic_cast<const CLI::ArgumentMismatch*>(&error))
        return name + ": " + texts::MissingArgument + " " + option->get_option_text();
    return texts::BadOptions;
}

std::vector<THelpRow> OptionRows(const CLI::App& app) {
    std::vector<THelpRow> rows;
    const CLI::Option* help = app.get_help_ptr();
    for (const CLI::Option* option : app.get_options()) {
        if (option->get_positional() || option == help) continue;
        std::string names = option->get_name(false, true);
        // Searching from comma+2 skips the ", " just inserted. "-f,--force" becomes "-f, --force".
        for (std::size_t comma = names.find(','); comma != std::string::npos; comma = names.find(',', comma + 2))
            names.replace(comma, 1, ", ");
        if (!option->get_option_text().empty()) names += " " + option->get_option_text();
        rows.push_back({names, option->get_description()});
    }
    // The help flag is skipped inside the loop and added last, so it always closes the table.
    rows.push_back({"-h, --help", help->get_description()});
    return rows;
}

}  // namespace

std::string DidYouMean(const std::string& typed, const std::vector<std::string>& candidates) {
    const std::string suggestion = Suggestion(typed, candidates);
    // Empty when no candidate is suggested, so callers can append the result without a check.
    return suggestion.empty() ? std::string() : std::string(" (") + texts::DidYouMean + " " + suggestion + "?)";
}

bool OptionTakesValue(const std::string& argument) {
    if (argument.size() < 2 || argument[0] != '-') return false;
    // A full option set is built on each call, so a word before the command can be judged before
    // the command is known.
    const TAllOptions all;
    if (argument[1] == '-')
        return argument.find('=') == std::string::npos && ExpectsValue(all.App.get_option_no_throw(argument));
    // A cluster of short flags ("-qC") whose last letter wants the next word.
    for (std::size_t i = 1; i < argument.size(); ++i) {
        const CLI::Option* option = all.App.get_option_no_throw(std::string("-") + argument[i]);
        if (option == nullptr) return false;
        // In a cluster, the first letter that wants a value must be the last letter. "-qj" gives
        // true, but "-j4" gives false because the 4 is the value. An unknown letter ends the check
        // with false.
        if (ExpectsValue(option)) return i + 1 == argument.size();
    }
    return false;
}

void PrintCommandHelp(const TVerb& verb, std::FILE* out) {
    CLI::App app;
    TOptions options;
    TTypedValues typed;
    std::vector<std::string> positional;
    // The page is built from the verb's own option set, so it lists only what that command
    // accepts.
    DefineOptions(app, verb.Options, options, typed, positional);
    std::fputs(CommandHelp(verb, OptionRows(app)).c_str(), out);
}

std::vector<TOptionHelp> OptionHelp(unsigned set) {
    CLI::App app;
    TOptions options;
    TTypedValues typed;
    std::vector<std::string> positional;
    DefineOptions(app, set, options, typed, positional);
    std::vector<TOptionHelp> help;
    const CLI::Option* helpFlag = app.get_help_ptr();
    for (const CLI::Option* option : app.get_options()) {
        if (option->get_positional() || option == helpFlag) continue;
        std::string names = option->get_name(false, true);
        for (std::size_t comma = names.find(','); comma != std::string::npos; comma = names.find(',', comma + 2))
            names.replace(comma, 1, ", ");
        // An option counts as repeatable if it can take more than one value; among the options
        // defined here only -x can.
        help.push_back({names, option->get_option_text(), option->get_description(), option->get_expected_max() > 1});
    }
    // Added last without setting the flags, like the row in OptionRows.
    help.push_back({"-h, --help", "", helpFlag->get_description()});
    for (std::size_t i = 0; i + 1 < help.size(); ++i)
        for (const auto& pair : ExclusivePairs)
            if (help[i].Names.ends_with(pair[0]) && help[i + 1].Names.ends_with(pair[1])) help[i].ExcludesNext = true;
    return help;
}

int ParseOptions(const TVerb& verb, const std::vector<std::string>& arguments, TOptions& options) {
    CLI::App app;
    TTypedValues typed;
    std::vector<std::string> positional;
    DefineOptions(app, verb.Options, options, typed, positional);
    // CLI11 takes a vector in reverse order.
    std::vector<std::string> reversed(arguments.rbegin(), arguments.rend());
    try {
        app.parse(reversed);
    } catch (const CLI::CallForHelp&) {
        std::fputs(CommandHelp(verb, OptionRows(app)).c_str(), stdout);
        return ExitOk;
    } catch (const CLI::ExtrasError&) {
        // The first word left over is the one reported; with none left over, the message is
        // generic.
        const std::vector<std::string> extras = app.remaining();
        return Usage(verb, extras.empty() ? std::string(texts::BadOptions) : UnknownArgument(app, extras.front()));
    } catch (const CLI::ParseError& error) {
        return Usage(verb, OptionProblem(app, error));
    }
    if ((verb.Options & osJobs) && !typed.Jobs.empty() && !ParseJobs(typed.Jobs, options.Jobs))
        return Usage(verb, texts::BadJobs);
    // Checked for every verb. Without --crc-mode or --names, the defaults are used and always
    // pass.
    if (!ParseCrcMode(typed.CrcMode, options.CrcMode)) return Usage(verb, texts::BadCrcMode);
    if (!ParseNamesMode(typed.NamesMode, options.NamesMode)) return Usage(verb, texts::BadNamesMode);
    const auto count = static_cast<int>(positional.size());
    if (count < verb.MinArguments) {
        // `count` indexes the first missing argument's help slot. For "rename a.vop old", count is
        // 2, so "NEW" is named; past the slots, "ARGUMENTS" is used.
        const char* missing = count < MaxArgumentHelps ? verb.Arguments[count].Name : nullptr;
        return Usage(verb, std::string(texts::MissingArgument) + " " + (missing ? missing : "ARGUMENTS"));
    }
    if (verb.MaxArguments >= 0 && count > verb.MaxArguments)
        return Usage(verb, std::string(texts::UnexpectedArgument) + ": " + positional[verb.MaxArguments]);
    // Pairs that exclude each other are checked only after the counts, so a missing argument is
    // reported first.
    if (options.Quiet && options.Verbose) return Usage(verb, texts::QuietAndVerbose);
    if (options.Force && options.Skip) return Usage(verb, texts::ForceAndSkip);
    if (typed.Fast && typed.Best) return Usage(verb, texts::FastAndBest);
    if (options.Markdown && options.Roff) return Usage(verb, texts::MarkdownAndRoff);
    // --fast gives olFast, --best gives olBest, and neither gives olExact; both together were
    // refused above.
    options.Level = typed.Fast ? olFast : typed.Best ? olBest : olExact;
    options.Arguments = std::move(positional);
    // -1 tells Run to call the command with the filled options.
    return -1;
}

}  // namespace vopacktool
