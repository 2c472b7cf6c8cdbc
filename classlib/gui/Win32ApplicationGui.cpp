/*
 * The Win32 back end of TApplication: an application window of zero size that carries the taskbar
 * entry, plus the message loop, message boxes and quitting. WindowOf creates that window once and
 * stores it as the application's handle, and TitleChanged and OwnerFor read it back from there.
 * Run shows the main form and pumps messages until Terminated is set or WM_QUIT arrives. Messages
 * for form windows pass through IsDialogMessageW. UseWin32Gui registers the GUI classes and
 * installs the one instance, which is never freed.
 */
#include "classlib/gui/Win32ApplicationGui.h"

#include "classlib/Forms.h"
#include "classlib/WideText.h"
#include "classlib/gui/CustomForm.h"
#include "classlib/gui/GuiClasses.h"
#include "classlib/gui/Win32.h"

namespace {

constexpr wchar_t ApplicationClassName[] = L"KavrentaApplication";

TCustomForm* MainFormOf(const TApplication& application) { return dynamic_cast<TCustomForm*>(application.MainForm()); }

// The close command of the taskbar entry closes the main form.
LRESULT CALLBACK ApplicationWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CLOSE) {
        // WM_CLOSE is handled here instead of by DefWindowProcW, so the window is not destroyed;
        // without a main form the close does nothing.
        if (TCustomForm* form = MainFormOf(TheApplication())) form->Close();
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

ATOM ApplicationClass() {
    // Registration runs only once, and every later call returns the same atom.
    static const ATOM atom = [] {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = ApplicationWindowProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.hIcon = LoadIconW(nullptr, reinterpret_cast<LPCWSTR>(IDI_APPLICATION));
        wc.lpszClassName = ApplicationClassName;
        return RegisterClassExW(&wc);
    }();
    return atom;
}

class TWin32ApplicationGui final : public TApplicationGui {
public:
    void Initialize(TApplication& application) override { WindowOf(application); }

    void TitleChanged(TApplication& application) override {
        if (application.Handle())
            SetWindowTextW(static_cast<HWND>(application.Handle()), WideFromCp932(application.Title()).c_str());
    }

    void Run(TApplication& application) override {
        HWND applicationWindow = WindowOf(application);
        TCustomForm* mainForm = MainFormOf(application);
        // Without a main form nothing is shown and the loop never starts.
        if (!mainForm) return;
        // Zero-sized at the screen's centre: only its taskbar entry shows.
        ShowWindow(applicationWindow, SW_SHOWNOACTIVATE);
        mainForm->Show();
        MSG message;
        while (!application.Terminated()) {
            const BOOL got = GetMessageW(&message, nullptr, 0, 0);
            // 0 means WM_QUIT, as Terminate posts it; -1 is a GetMessageW error and also ends the
            // loop.
            if (got == 0 || got == -1) break;
            HWND root = GetAncestor(message.hwnd, GA_ROOT);
            // Dialog handling (Tab, Enter, Esc) applies only when the top-level ancestor is one of
            // the forms; a message it consumes must not be dispatched again.
            if (TCustomForm::FromHandle(root) && IsDialogMessageW(root, &message)) continue;
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }

    // Owned by the active form (or the application window), so the box stays
    // in front of it; the back end disables the program's other windows.
    int MessageBox(TApplication& application, const AnsiString& text, const AnsiString& caption, int flags) override {
        return Win32MessageBoxes().Show(OwnerFor(application), text, caption, flags);
    }

    // Posts WM_QUIT, which ends Run's loop at its next GetMessageW.
    void Terminate(TApplication&) override { PostQuitMessage(0); }

private:
    static HWND WindowOf(TApplication& application) {
        if (!application.Handle()) {
            // The class is given by its atom cast to a name pointer.
            HWND window = CreateWindowExW(0, reinterpret_cast<LPCWSTR>(static_cast<ULONG_PTR>(ApplicationClass())),
                                          WideFromCp932(application.Title()).c_str(),
                                          WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX,
                                          GetSystemMetrics(SM_CXSCREEN) / 2, GetSystemMetrics(SM_CYSCREEN) / 2, 0, 0,
                                          nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
            application.SetHandle(window);
        }
        return static_cast<HWND>(application.Handle());
    }

    static HWND OwnerFor(TApplication& application) {
        HWND active = GetActiveWindow();
        // Owner order: the active window if it is a form or the application window, then the main
        // form while it is visible, then the application window.
        if (active && (TCustomForm::FromHandle(active) || active == application.Handle())) return active;
        if (TCustomForm* form = MainFormOf(application);
            form && form->Handle() && IsWindowVisible(static_cast<HWND>(form->Handle())))
            return static_cast<HWND>(form->Handle());
        return static_cast<HWND>(application.Handle());
    }
};

}  // namespace

TApplicationGui& Win32ApplicationGui() {
    // Never destroyed: the application object may still ask for it while the
    // program's static objects go.
    static auto* gui = new TWin32ApplicationGui;
    return *gui;
}

void UseWin32Gui() {
    RegisterGuiClasses();
    SetApplicationGui(&Win32ApplicationGui());
}
