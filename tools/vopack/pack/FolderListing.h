// The names in one folder, as the system gives them (UTF-8), without "." and
// "..": the only system-specific step of walking a folder.
#pragma once

#include <string>
#include <vector>

namespace vopacktool {

// False, reported with the system's reason, when the folder cannot be read.
bool ListFolder(const std::string& folder, std::vector<std::string>& names);

}  // namespace vopacktool
