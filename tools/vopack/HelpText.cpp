/*
 * Lays out the tool's help and manual text. HelpColumns aligns a two-column table and uses Wrapped
 * to break the right column. CommandHelp and UsageText build their tables from a TVerb and hand
 * them to HelpColumns. The second block turns a TManualHelp into a Markdown or roff synopsis and
 * options table. SynopsisGroups splits each command's synopsis into groups that are never broken
 * across lines, and TakenBy, CommonNames and FirstName name the options the same way in both
 * formats.
 */
#include "HelpText.h"

#include <algorithm>

#include "VopackToolTexts.h"

namespace vopacktool {

namespace {

// Spaces before the left column of every row.
constexpr std::size_t Indent = 2;
// Spaces between the widest fitting left text and the right column.
constexpr std::size_t Gap = 2;
// A left text longer than this does not widen the column; its row breaks after it instead.
constexpr std::size_t MaxLeftWidth = 24;

// `text` broken at spaces into lines of at most `width` bytes (a longer word
// keeps its own line), each after `margin` spaces but the first.
std::string Wrapped(const std::string& text, std::size_t margin, std::size_t width) {
    // Worked example: "aa bb cc" with margin 2 and width 5 gives "aa bb" (2+1+2 = 5 fits), then
    // "cc" would make 8, so it starts a new line as "\n  cc". Empty text gives an empty string.
    std::string out;
    std::size_t lineLength = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(' ', start);
        if (end == std::string::npos) end = text.size();
        const std::size_t wordLength = end - start;
        // The first word on a line is placed however long it is, so a word wider than `width`
        // overflows rather than looping forever.
        if (lineLength > 0 && lineLength + 1 + wordLength > width) {
            out.append(1, '\n').append(margin, ' ');
            lineLength = 0;
        } else if (lineLength > 0) {
            out += ' ';
            ++lineLength;
        }
        out.append(text, start, wordLength);
        lineLength += wordLength;
        // Moves past the space; after the last word start exceeds the size and the loop ends, so a
        // trailing space adds nothing.
        start = end + 1;
    }
    return out;
}

}  // namespace

std::string HelpColumns(const std::vector<THelpRow>& rows) {
    std::size_t leftWidth = 0;
    for (const THelpRow& row : rows)
        if (row.Left.size() <= MaxLeftWidth) leftWidth = std::max(leftWidth, row.Left.size());
    const std::size_t margin = Indent + leftWidth + Gap;
    std::string out;
    for (const THelpRow& row : rows) {
        out += std::string(Indent, ' ') + row.Left;
        // A left longer than leftWidth (only one over MaxLeftWidth can be) ends its line, and its
        // right text starts on the next line at the margin.
        if (row.Left.size() <= leftWidth)
            out += std::string(margin - Indent - row.Left.size(), ' ');
        else
            out.append(1, '\n').append(margin, ' ');
        // Continuation lines get `margin` spaces from Wrapped, so they line up under the right
        // column. With a margin of 15, the right text wraps at 65 bytes.
        out += Wrapped(row.Right, margin, HelpWidth - margin) + "\n";
    }
    return out;
}

std::string CommandHelp(const TVerb& verb, const std::vector<THelpRow>& options) {
    std::string out = std::string(texts::UsagePrefix) + verb.Name + " " + verb.Synopsis + "\n";
    out += Wrapped(verb.Summary, 0, HelpWidth) + "\n";
    std::vector<THelpRow> arguments;
    for (const TArgumentHelp& argument : verb.Arguments)
        if (argument.Name) arguments.push_back({argument.Name, argument.Description});
    // A heading is added only when it has rows, so a command without arguments shows no empty
    // section.
    if (!arguments.empty()) out += std::string("\n") + texts::ArgumentsHeading + HelpColumns(arguments);
    if (!options.empty()) out += std::string("\n") + texts::OptionsHeading + HelpColumns(options);
    return out;
}

std::string UsageText(const char* head, const TVerb* verbs, std::size_t count, const char* tail) {
    std::vector<THelpRow> rows;
    rows.reserve(count);
    // One row per verb, in table order, so the usage lists commands in the order of the table
    // passed in.
    for (std::size_t i = 0; i < count; ++i) rows.push_back({verbs[i].Name, verbs[i].Summary});
    return head + HelpColumns(rows) + tail;
}

}  // namespace vopacktool

namespace vopacktool {

namespace {

// The command name printed at the head of every synopsis line in both manual formats.
constexpr const char* Tool = "vopack";

// Text before the first ", ": "-f, --force" gives "-f", and "--skip" (no comma) stays whole.
std::string FirstName(const TOptionHelp& option) { return option.Names.substr(0, option.Names.find(", ")); }

bool Takes(const std::vector<TOptionHelp>& options, const TOptionHelp& option) {
    // Options match by their whole Names text, which is how the common set is told apart from a
    // verb's own.
    return std::any_of(options.begin(), options.end(),
                       [&option](const TOptionHelp& taken) { return taken.Names == option.Names; });
}

// "-j N", "-f".
std::string OptionWord(const TOptionHelp& option) {
    return option.Value.empty() ? FirstName(option) : FirstName(option) + " " + option.Value;
}

// A command's synopsis in groups that stay on one line: its arguments
// ("PACK", "[MEMBER...]", "[-C DIR]") and each option it takes beyond the
// common ones ("[-j N]", "[-x PATTERN]...", "[-f | --skip]").
std::vector<std::string> SynopsisGroups(const TVerbOptions& verb, const std::vector<TOptionHelp>& common) {
    std::vector<std::string> groups;
    const std::string synopsis = verb.Verb->Synopsis;
    int depth = 0;
    std::string group;
    // Spaces inside brackets are kept in the group because depth counts open '[': "PACK
    // [MEMBER...] [-C DIR]" gives "PACK", "[MEMBER...]" and "[-C DIR]".
    for (const char c : synopsis) {
        if (c == ' ' && depth == 0) {
            if (!group.empty()) groups.push_back(group);
            group.clear();
            continue;
        }
        depth += c == '[' ? 1 : c == ']' ? -1 : 0;
        group += c;
    }
    if (!group.empty()) groups.push_back(group);
    const std::vector<TOptionHelp>& options = verb.Options;
    for (std::size_t i = 0; i < options.size(); ++i) {
        const TOptionHelp& option = options[i];
        // Common options are left out, as are options the synopsis already spells out. For
        // extract, "-C DIR" is found in its synopsis, so it is not repeated.
        if (Takes(common, option) || synopsis.find(OptionWord(option)) != std::string::npos) continue;
        std::string text(1, '[');
        text += OptionWord(option);
        // An option marked ExcludesNext takes its partner into the same group and skips it, giving
        // "[-f | --skip]"; as the last option it stands alone.
        if (option.ExcludesNext && i + 1 < options.size()) text += " | " + OptionWord(options[++i]);
        text += option.Repeatable ? "]..." : "]";
        groups.push_back(text);
    }
    return groups;
}

// The commands that take `option`: "every command", or their names.
std::string TakenBy(const TManualHelp& help, const TOptionHelp& option) {
    // A common option never lists command names; otherwise the names come in the order of
    // help.Verbs, comma-separated.
    if (Takes(help.Common, option)) return "every command";
    std::string names;
    for (const TVerbOptions& verb : help.Verbs)
        if (Takes(verb.Options, option)) {
            if (!names.empty()) names += ", ";
            names += verb.Verb->Name;
        }
    return names;
}

// "-q, -v and -h".
std::string CommonNames(const std::vector<TOptionHelp>& common, const char* open, const char* close) {
    std::string out;
    for (std::size_t i = 0; i < common.size(); ++i) {
        // The last pair is joined by " and ", the others by ", ". Three names give "-q, -v and
        // -h"; a single name has no joiner, and an empty list gives "".
        if (i > 0) out += i + 1 == common.size() ? " and " : ", ";
        out += open + FirstName(common[i]) + close;
    }
    return out;
}

// Hyphens as the minus signs a reader can copy, backslashes as themselves.
std::string RoffEscaped(const std::string& text) {
    std::string out;
    for (const char c : text) {
        // In roff a plain "-" can print as a hyphen, and a backslash starts an escape, so both are
        // written as roff escapes.
        if (c == '-')
            out += "\\-";
        else if (c == '\\')
            out += "\\e";
        else
            out += c;
    }
    return out;
}

// A synopsis group in roff: options bold, placeholders (capitals) italic,
// its spaces unbreakable.
std::string RoffGroup(const std::string& group) {
    std::string out;
    for (std::size_t i = 0; i < group.size();) {
        const char c = group[i];
        // A hyphen opens an option only at the start of the group or after a space or "[";
        // elsewhere it is copied as it is.
        const bool wordStart = i == 0 || group[i - 1] == ' ' || group[i - 1] == '[';
        if (c == '-' && wordStart) {
            const std::size_t end = std::min(group.find_first_of(" ]", i), group.size());
            out += "\\fB" + RoffEscaped(group.substr(i, end - i)) + "\\fR";
            i = end;
        } else if (c >= 'A' && c <= 'Z') {
            std::size_t end = i;
            while (end < group.size() && ((group[end] >= 'A' && group[end] <= 'Z') || group[end] == '_')) ++end;
            out += "\\fI" + group.substr(i, end - i) + "\\fR";
            i = end;
        } else {
            out += c == ' ' ? std::string("\\ ") : std::string(1, c);
            ++i;
        }
    }
    return out;
}

}  // namespace

std::string ManualMarkdown(const TManualHelp& help) {
    // The synopsis lines are indented four spaces, which Markdown shows as a code block.
    std::string out = "## Synopsis\n\n";
    for (const TVerbOptions& verb : help.Verbs) {
        const std::string head = std::string("    ") + Tool + " " + verb.Verb->Name;
        std::string line = head;
        for (const std::string& group : SynopsisGroups(verb, help.Common)) {
            // A group is moved to a new line only if the line already holds at least one group, so
            // a single overlong group still shares the line with the command name.
            if (line.size() + 1 + group.size() > HelpWidth && line.size() > head.size()) {
                out += line + "\n";
                // Continuation lines are indented to the width of the head, so the groups line up
                // after the command's name.
                line = std::string(head.size(), ' ');
            }
            line += " " + group;
        }
        out += line + "\n";
    }
    out += std::string("    ") + Tool + " --help | --version\n\n";
    out += "Every command takes " + CommonNames(help.Common, "`", "`") + " as well.\n\n";
    out += "## Options\n\n| option | commands | what it does |\n|---|---|---|\n";
    for (const TOptionHelp& option : help.All) {
        const std::string value = option.Value.empty() ? "" : " " + option.Value;
        out += "| `" + option.Names + value + "` | " + TakenBy(help, option) + " | " + option.Description + " |\n";
    }
    // --version belongs to no command's option set, so its row is added by hand.
    out += "| `--version` | (no command) | print the version |\n";
    return out;
}

std::string ManualRoff(const TManualHelp& help) {
    std::string out = ".SH SYNOPSIS\n";
    for (const TVerbOptions& verb : help.Verbs) {
        out += std::string(".SY \"") + Tool + " " + verb.Verb->Name + "\"\n";
        std::string words;
        for (const std::string& group : SynopsisGroups(verb, help.Common)) {
            if (!words.empty()) words += ' ';
            words += RoffGroup(group);
        }
        // The SY macro line carries the command name; its groups follow as one filled line, and a
        // command without groups adds no line.
        if (!words.empty()) out += words + "\\&\n";
        out += ".YS\n";
    }
    out += std::string(".SY ") + Tool + "\n\\fB\\-\\-help\\fR | \\fB\\-\\-version\\fR\n.YS\n";
    out += ".PP\nEvery command takes " + CommonNames(help.Common, "\\fB", "\\fR") + " as well.\n";
    out += ".SH OPTIONS\n";
    for (const TOptionHelp& option : help.All) {
        std::string names;
        std::size_t start = 0;
        // The loop runs at least once, even for empty Names. For "-f, --force": "-f", then start
        // becomes 4 and gives "--force", then start becomes 13, which is past the size of 11, and
        // the loop ends.
        while (start <= option.Names.size()) {
            std::size_t end = option.Names.find(", ", start);
            if (end == std::string::npos) end = option.Names.size();
            if (!names.empty()) names += ", ";
            names += "\\fB";
            names += RoffEscaped(option.Names.substr(start, end - start));
            names += "\\fR";
            start = end + 2;
        }
        if (!option.Value.empty()) names += " \\fI" + option.Value + "\\fR";
        // Each option is a tagged paragraph: the bold names with an italic value, then the
        // description with a period added, then a line listing its commands.
        out += ".TP\n" + names + "\n" + RoffEscaped(option.Description) + ".\n.br\nCommands: " + TakenBy(help, option) +
               ".\n";
    }
    out += ".TP\n\\fB\\-\\-version\\fR\nprint the version.\n.br\nCommands: none (vopack \\-\\-version).\n";
    return out;
}

}  // namespace vopacktool
