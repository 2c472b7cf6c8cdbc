// The files a create, add or update takes: its FILE arguments, each a file
// or a folder (every regular file beneath it, by path in byte order; on
// Windows an argument with wildcards that names no file stands for the files
// and folders it matches, WildcardExpansion.h), and
// the lines of a -T list; less those -x leaves out, the pack being written
// and the tool's temporary files. Each is named by its base name, --name or
// the list's TAB name; NewMembers turns those into member names.
#pragma once

#include <string>
#include <vector>

#include "Options.h"

namespace vopacktool {

struct TGatheredFile {
    std::string Path;  // UTF-8: as given, or the folder given and the path beneath it ("-": standard input)
    std::string Name;  // UTF-8: the member name asked for
};

// False, reported, when the command line names no file: neither a FILE
// after PACK nor -T (bad usage).
bool NamesFiles(const char* verb, const TOptions& options);

// False, every problem reported, when something is refused (a folder or an
// entry of one that cannot be read, a list that cannot or that has a line
// holding a NUL byte, standard input named in a list read from it, --name or
// a TAB name for a folder or for more than one file), and when nothing is
// left to pack ("nothing to pack"); nothing may be written then. Files left
// out are reported as they are met (a non-regular file beneath a folder, the
// pack itself, a temporary file), except those -x names. A wildcard that
// matches nothing is refused: on Windows "no file matches", elsewhere "cannot
// open" with a word on the shell, which expands them there. A missing or
// unreadable FILE argument is kept: adding it reports why it cannot be read.
bool GatherFiles(const std::vector<std::string>& arguments, const TOptions& options, const std::string& packPath,
                 std::vector<TGatheredFile>& files);

}  // namespace vopacktool
