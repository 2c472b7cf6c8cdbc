/*
 * Opens a path through a replaceable shell-execute function, in the directory WorkingDirectoryOf
 * derives from it, and shows ShellErrorText in a stop-icon box when the shell answers 32 or less.
 * SetShellExecute swaps that function and returns the old one so a caller can put it back.
 */
#include "quorvan/internal/ShellExec.h"
#include "QuorvanTexts.h"
#include "classlib/Forms.h"
#include "platform/Platform.h"
#include "quorvan/Quorvan.h"

namespace quorvan::internal {
namespace {
TShellExecute gShellExecute = &plat::ShellExecuteA;
}

TShellExecute SetShellExecute(TShellExecute shellExecute) {
    const TShellExecute previous = gShellExecute;
    // A null argument restores the platform function, so the pointer is never left empty.
    gShellExecute = shellExecute ? shellExecute : &plat::ShellExecuteA;
    return previous;
}

}  // namespace quorvan::internal

void VoFileExec(AnsiString path) {  // NOLINT(performance-unnecessary-value-param): exported signature
    using namespace quorvan::internal;
    if (path.IsEmpty()) return;
    const AnsiString directory = WorkingDirectoryOf(path);
    const plat::HINSTANCE result =
        gShellExecute(Application->Handle(), nullptr, path.c_str(), "", directory.c_str(), plat::SW_SHOWNORMAL);
    // The shell reports success as a value above 32, taken as signed.
    const auto code = reinterpret_cast<std::intptr_t>(result);
    if (code > 32) return;
    Application->MessageBox(ShellErrorText(code), quorvan::texts::ShellErrorCaption,
                            static_cast<int>(plat::MB_OK | plat::MB_ICONSTOP));
}
