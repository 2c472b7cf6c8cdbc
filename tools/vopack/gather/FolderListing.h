// The names in one folder, as the system gives them (UTF-8), without "." and
// "..": the walk's one step that asks the system, through the listing
// primitives of files/SystemFiles.h.
#pragma once

#include <string>
#include <vector>

#include "files/ToolFiles.h"

namespace vopacktool {

// False, reported with the system's reason, when the folder cannot be read.
bool ListFolder(const std::string& folder, std::vector<std::string>& names);

// A name in a folder and what it is: a symbolic link to a regular file is
// pkRegular, any other link pkOther; pkUnknown when the system would not
// say (reported with its reason).
struct TFolderEntry {
    std::string Name;
    TPathKind Kind = TPathKind::pkUnknown;
};

// The folder's entries, in the system's order. On POSIX each is looked at
// relative to the open folder, and a folder of any depth is opened
// (sys::OpenListing), so a walk has no depth limit. False, reported
// with the system's reason, when the folder cannot be read.
bool ListFolderEntries(const std::string& folder, std::vector<TFolderEntry>& entries);

// The path of name inside folder.
std::string PathInFolder(const std::string& folder, const std::string& name);

}  // namespace vopacktool
