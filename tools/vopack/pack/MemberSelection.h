// Which members a command's MEMBER arguments name: patterns (MemberPattern.h)
// matched as the pack matches names (a to z case-blind), tried as cp932 and,
// for names shown escaped, against the escaped form. A pattern that matches
// nothing names the member of exactly its name, if there is one, as a shell
// passes on a pattern that matches no file ("a[1].txt").
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace vopacktool {

// One flag for each of count catalogue entries, whose names nameOf gives
// (cp932 as read back; empty for a deleted entry, which is never chosen). No
// patterns choose every member. Patterns that choose nothing are reported
// (and make the result false); the members the others chose stay chosen.
bool SelectMembers(int count, const std::function<std::string(int)>& nameOf, const std::vector<std::string>& patterns,
                   std::vector<bool>& chosen);

}  // namespace vopacktool
