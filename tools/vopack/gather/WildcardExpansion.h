// FILE arguments with wildcards, expanded by the tool itself where no shell
// has done it (Windows: cmd.exe passes "*.txt" as it is typed).
#pragma once

#include <string>
#include <vector>

namespace vopacktool {

// Whether the argument's last component holds "*", "?" or "[".
bool HasWildcards(const std::string& argument);

// The names in the argument's folder that its last component matches ("*",
// "?" and "[...]" as in member patterns, a to z case-blind), files and
// folders alike, "." and ".." never; each as the folder part typed followed
// by the name, in name order (case-blind, then byte order). False, reported,
// when nothing matches ("no file matches: *.txt") or the folder cannot be
// listed; paths is then empty.
bool ExpandWildcards(const std::string& argument, std::vector<std::string>& paths);

}  // namespace vopacktool
