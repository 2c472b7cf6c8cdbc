// The layout of the tool's help: the usage with its table of commands and
// each command's page, every line within 80 columns; and the synopsis and
// options the manual (Markdown) and the manual page (roff) show, made from
// the same table so that they cannot drift from what the tool takes.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "Verbs.h"

namespace vopacktool {

inline constexpr std::size_t HelpWidth = 80;

// One line of a two-column table: "-f, --force" and what it does.
struct THelpRow {
    std::string Left;
    std::string Right;
};

// The rows indented by 2, the right column wrapped at word boundaries within
// HelpWidth; a left text too wide for the column puts its right text on the
// lines below.
std::string HelpColumns(const std::vector<THelpRow>& rows);

// "usage: vopack NAME SYNOPSIS" and the summary, the arguments and `options`.
std::string CommandHelp(const TVerb& verb, const std::vector<THelpRow>& options);

// `head`, a row of name and summary per command, `tail`.
std::string UsageText(const char* head, const TVerb* verbs, std::size_t count, const char* tail);

// A command and the options it takes (OptionHelp(verb.Options)).
struct TVerbOptions {
    const TVerb* Verb;
    std::vector<TOptionHelp> Options;
};

// What the manuals' synopsis and options are made of: the commands, every
// option any of them takes (in the help's order) and those every command
// takes (OptionHelp(0)).
struct TManualHelp {
    std::vector<TVerbOptions> Verbs;
    std::vector<TOptionHelp> All;
    std::vector<TOptionHelp> Common;
};

// The manual's "## Synopsis" and "## Options" sections: a line per command
// with its arguments and options (the common ones aside), wrapped within
// HelpWidth, then a table of every option with the commands that take it.
std::string ManualMarkdown(const TManualHelp& help);

// The same as the manual page's SYNOPSIS and OPTIONS sections, in man(7)
// macros (the synopsis in groff's SY and YS).
std::string ManualRoff(const TManualHelp& help);

}  // namespace vopacktool
