/*
 * Implements the two message box back ends that need no window system: a scripted one for tests
 * and a console one, both answering with DefaultAnswer, which takes the button a box would give on
 * Enter from its flags. ConsoleMessageBoxes hands out one shared console back end on stderr.
 */
#include "classlib/MessageBoxes.h"

#include <iostream>
#include <ostream>

#include "classlib/Cp932Utf8.h"
#include "platform/Platform.h"

namespace {

using plat::IDABORT, plat::IDCANCEL, plat::IDCONTINUE, plat::IDIGNORE, plat::IDNO, plat::IDOK, plat::IDRETRY,
    plat::IDTRYAGAIN, plat::IDYES;

// Only the first Count entries of Buttons are used; the slots after them stay zero.
struct TButtonGroup {
    int Count;
    int Buttons[3];
};

// Indexed by flags & 0xF: MB_OK, MB_OKCANCEL, MB_ABORTRETRYIGNORE,
// MB_YESNOCANCEL, MB_YESNO, MB_RETRYCANCEL, MB_CANCELTRYCONTINUE.
constexpr TButtonGroup ButtonGroups[] = {
    {1, {IDOK}},        {2, {IDOK, IDCANCEL}},    {3, {IDABORT, IDRETRY, IDIGNORE}},       {3, {IDYES, IDNO, IDCANCEL}},
    {2, {IDYES, IDNO}}, {2, {IDRETRY, IDCANCEL}}, {3, {IDCANCEL, IDTRYAGAIN, IDCONTINUE}},
};

}  // namespace

int DefaultAnswer(int flags) {
    const unsigned group = unsigned(flags) & 0xF;
    // The groups 7 to 15 have no row in the table and count as MB_OK.
    const TButtonGroup& buttons = group < std::size(ButtonGroups) ? ButtonGroups[group] : ButtonGroups[0];
    // The default-button nibble is 0 to 15. For example, flags 0x0103 give group 3 (Yes, No,
    // Cancel) and index 1, so IDNO. Flags 0x0304 give group 4 (two buttons) and index 3, which is
    // beyond the group, so the answer is the first button, IDYES.
    const int index = int((unsigned(flags) & 0xF00) >> 8);
    return buttons.Buttons[index < buttons.Count ? index : 0];
}

int TScriptedMessageBoxes::Show(void*, const AnsiString& text, const AnsiString& caption, int flags) {
    // Every box is recorded before it is answered, scripted or not; FNext moves on only while
    // script answers remain.
    FBoxes.push_back({text, caption, flags});
    if (FNext < FAnswers.size()) return FAnswers[FNext++];
    return DefaultAnswer(flags);
}

int TConsoleMessageBoxes::Show(void*, const AnsiString& text, const AnsiString& caption, int flags) {
    // A box without a caption (ShowException of an untitled application) is its text alone.
    if (!caption.IsEmpty()) FOut << Cp932ToUtf8(caption.view()) << ": ";
    FOut << Cp932ToUtf8(text.view()) << '\n' << std::flush;
    return DefaultAnswer(flags);
}

TMessageBoxBackend& ConsoleMessageBoxes() {
    // A function-local static, built on the first call and shared by every caller afterwards.
    static TConsoleMessageBoxes console(std::cerr);
    return console;
}
