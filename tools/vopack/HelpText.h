// The layout of the tool's help: the usage with its table of commands and
// each command's page, every line within 80 columns.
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

}  // namespace vopacktool
