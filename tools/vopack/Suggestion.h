// "Did you mean": the known word a mistyped one was most likely meant to be.
#pragma once

#include <string>
#include <vector>

namespace vopacktool {

// The number of single-byte insertions, deletions, substitutions and swaps
// of two neighbours that turn one word into the other.
int EditDistance(const std::string& from, const std::string& to);

// The candidate `typed` most likely stands for: the only one it begins, or
// else the only one nearest to it, no more than 2 edits away and fewer edits
// than `typed` is long (so "x" suggests nothing). Leading dashes count as
// part of the words. Empty when there is none, or when two are equally near.
std::string Suggestion(const std::string& typed, const std::vector<std::string>& candidates);

}  // namespace vopacktool
