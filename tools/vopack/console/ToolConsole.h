// The tool's console: the standard streams made ready, the arguments, the
// terminal, and standard output written with its failure told once. The
// system's side is in files/ToolFilesPosix.cpp and files/ToolFilesWin32.cpp,
// beside the tool's other system calls.
#pragma once

#include <string>
#include <vector>

namespace vopacktool {

// Standard streams made ready: on Windows console output in UTF-8 (the
// console's code page given back at exit and on Ctrl+C), and standard output
// and standard error in binary mode, "\n" ending lines on both. On POSIX a file
// size limit (ulimit -f) then fails a write with EFBIG instead of ending the
// process with SIGXFSZ, so the temporary file is still removed.
void PrepareStandardStreams();
// Whether standard input was closed when the run began. PrepareStandardStreams
// then holds its number with /dev/null (POSIX), so that no file the tool
// opens takes it and is read as standard input; reading "-" fails instead.
bool StandardInputClosed();
// The arguments as UTF-8 (on Windows from the UTF-16 command line).
#ifdef _WIN32
std::vector<std::string> Utf8Arguments(int argc, wchar_t** argv);
#else
std::vector<std::string> Utf8Arguments(int argc, char** argv);
#endif
bool StandardErrorIsTerminal();
// Width of the terminal on stderr; 80 when unknown.
int TerminalColumns();

// Standard output. Bytes lost on it (a full disk, a closed pipe) make these
// false, reported once with the system's reason however many writes and
// flushes meet the failure afterwards.
bool WriteStandardOutput(const unsigned char* data, int count);
bool FlushStandardOutput();

}  // namespace vopacktool
