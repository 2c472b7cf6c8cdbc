// The members a create or add will make: each FILE's member name (its base
// name, or --name for a single file), checked before anything is written.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vopacktool {

struct TNewMember {
    std::string Path;  // as given (UTF-8)
    std::string Name;  // cp932
};

// The name of the member already in the pack that takes a cp932 name (a to z
// case-blind), or empty when none does.
using TTakenBy = std::function<std::string(const std::string& name)>;

// False, with every problem reported: a name that does not survive the pack
// unchanged (ToolNames), one that a member of the pack takes (takenBy) or
// that matches (a to z case-blind) another on the list, or --name with more
// than one file.
bool PlanMembers(const std::vector<std::string>& files, const std::string& nameOption, const TTakenBy& takenBy,
                 std::vector<TNewMember>& members);

// The files' sizes together, for the progress display (unreadable ones count 0).
std::int64_t TotalSize(const std::vector<TNewMember>& members);

}  // namespace vopacktool
