// The members a create or add will make: each FILE's member name (its base
// name, or --name for a single file), checked before anything is written.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Options.h"
#include "gather/FileGathering.h"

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

// How naming the gathered files went: every file named; some left out
// (--names skip: the rest are planned, the command ends with status 1); or
// refused (--names strict), and nothing may be written.
enum class TNaming { naAllNamed, naSomeLeftOut, naRefused };

// Member names for the gathered files, as --names says for a name the pack
// cannot hold or that another takes (a member of the pack, by takenBy, which
// may be empty; or an earlier file of the list). Names that fit and are
// free are kept first, so the short names given (--names short, printed
// "PATH -> NAME" on standard output) never take one of them.
TNaming NameMembers(const std::vector<TGatheredFile>& files, TNamesMode mode, const TTakenBy& takenBy,
                    std::vector<TNewMember>& members);

// The files' sizes together, for the progress display (unreadable ones count
// 0); 0 without looking when options show no progress (each file opened
// costs the run's start on many small files).
std::int64_t TotalSize(const std::vector<TNewMember>& members, const TOptions& options);

}  // namespace vopacktool
