// Member patterns: "*" any run of characters, "?" one character (one or two
// bytes), "[...]" one character of a set ("[a-f]" a range, "[!x]" or "[^x]"
// any but these, "]" first in the set stands for itself); everything else
// stands for itself, a to z case-blind as the pack looks names up. A "["
// with no closing "]" is a plain "[".
#pragma once

#include <string_view>

namespace vopacktool {

bool MatchesPattern(std::string_view pattern, std::string_view name);

}  // namespace vopacktool
