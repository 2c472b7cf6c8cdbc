/*
 * Implements the form: a top-level Win32 window of a once-registered class, whose procedure finds
 * the form object through GWLP_USERDATA and hands it each message. A form is read from an RCDATA
 * resource named after its upper-cased class name. Loaded then parents the owned controls and
 * rescales them from the design pixels per inch to the screen's. Show creates the window, and
 * creating it creates the controls' windows, labels first and then in tab order, numbered from
 * FirstControlId. WindowProc forwards control notifications, maps the dialog manager's Enter and
 * Esc to the default and cancel buttons, and saves and restores the focused control across
 * deactivation.
 */
#include "classlib/gui/CustomForm.h"

#include <algorithm>
#include <climits>
#include <exception>

#include "GuiTexts.h"
#include "classlib/Forms.h"
#include "classlib/WideText.h"
#include "classlib/gui/Buttons.h"
#include "classlib/gui/GuiClasses.h"
#include "classlib/gui/Win32.h"
#include "classlib/internal/TextFormat.h"

namespace {

constexpr wchar_t FormClassName[] = L"KavrentaForm";
// Control identifiers start above IDOK and IDCANCEL, so that the dialog
// manager's Enter and Esc without a control of those identifiers reach the
// form as such.
constexpr int FirstControlId = 100;

HWND Window(void* handle) { return static_cast<HWND>(handle); }

// One mapping serves window creation, FrameSize and SetBorderStyle, so the frame that is measured
// matches the window that is made. WS_EX_CONTROLPARENT lets Tab navigation enter the form's child
// controls.
void StyleOf(TFormBorderStyle border, DWORD& style, DWORD& exStyle) {
    style = WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    exStyle = WS_EX_CONTROLPARENT;
    switch (border) {
        case bsNone: break;
        case bsSingle: style |= WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX; break;
        case bsSizeable: style |= WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX; break;
        case bsDialog:
            style |= WS_CAPTION | WS_SYSMENU;
            exStyle |= WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE;
            break;
        case bsToolWindow:
            style |= WS_CAPTION | WS_SYSMENU;
            exStyle |= WS_EX_TOOLWINDOW;
            break;
        case bsSizeToolWin:
            style |= WS_CAPTION | WS_SYSMENU | WS_THICKFRAME;
            exStyle |= WS_EX_TOOLWINDOW;
            break;
    }
}

}  // namespace

// The window class of forms and its procedure, which hands each message to
// the form object. An exception of a handler is shown and the loop goes on:
// it must not unwind through the system's code.
struct TFormWindowClass {
    static ATOM Atom() {
        static const ATOM atom = [] {
            WNDCLASSEXW wc{};
            wc.cbSize = sizeof wc;
            wc.style = CS_DBLCLKS;
            wc.lpfnWndProc = Procedure;
            wc.hInstance = GetModuleHandleW(nullptr);
            wc.hIcon = LoadIconW(nullptr, reinterpret_cast<LPCWSTR>(IDI_APPLICATION));
            wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
            // A system colour index plus one is how a window class names a system-colour
            // background brush.
            wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
            wc.lpszClassName = FormClassName;
            return RegisterClassExW(&wc);
        }();
        return atom;
    }

    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        // WM_NCCREATE is the first message that carries lpCreateParams, the this passed to
        // CreateWindowExW. Storing it here lets messages during creation reach the form, and
        // FHandle is set before CreateWindowExW returns.
        if (message == WM_NCCREATE) {
            auto* form = static_cast<TCustomForm*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
            SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
            form->FHandle = window;
        }
        auto* form = reinterpret_cast<TCustomForm*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        // Messages before WM_NCCREATE, and messages after the destructor cleared the pointer, go
        // to the default procedure.
        if (!form) return DefWindowProcW(window, message, wParam, lParam);
        try {
            return form->WindowProc(message, wParam, lParam);
        } catch (const Exception& e) {
            Application->ShowException(e);
        } catch (const std::exception&) {
            Application->ShowException(Exception(gui::texts::UnknownError));
        }
        return 0;
    }
};

const TClassInfo& TCustomForm::StaticClassInfo() {
    static const TClassInfo info =
        TClassBuilder<TCustomForm>("TCustomForm", &TWinControl::StaticClassInfo())
            .Property("Caption", &TCustomForm::Caption, &TCustomForm::SetCaption)
            .Enum("BorderStyle", &TCustomForm::BorderStyle, &TCustomForm::SetBorderStyle,
                  {"bsNone", "bsSingle", "bsSizeable", "bsDialog", "bsToolWindow", "bsSizeToolWin"}, bsSizeable)
            .Property("ClientWidth", &TCustomForm::ClientWidth, &TCustomForm::SetClientWidth)
            .Property("ClientHeight", &TCustomForm::ClientHeight, &TCustomForm::SetClientHeight)
            .Enum("Font.Charset", &TCustomForm::FontCharset, &TCustomForm::SetFontCharset,
                  {"ANSI_CHARSET", "DEFAULT_CHARSET", "SYMBOL_CHARSET", "SHIFTJIS_CHARSET", "HANGEUL_CHARSET",
                   "GB2312_CHARSET", "CHINESEBIG5_CHARSET", "OEM_CHARSET"})
            .Enum("Font.Color", &TCustomForm::FontColor, &TCustomForm::SetFontColor,
                  {"clBlack",   "clMaroon",  "clGreen",    "clOlive",     "clNavy",         "clPurple",
                   "clTeal",    "clGray",    "clSilver",   "clRed",       "clLime",         "clYellow",
                   "clBlue",    "clFuchsia", "clAqua",     "clWhite",     "clWindowText",   "clWindow",
                   "clBtnFace", "clBtnText", "clGrayText", "clHighlight", "clHighlightText"})
            .Property("Font.Height", &TCustomForm::FontHeight, &TCustomForm::SetFontHeight)
            .Property("Font.Name", &TCustomForm::FontName, &TCustomForm::SetFontName)
            .Property("Scaled", &TCustomForm::Scaled, &TCustomForm::SetScaled, true)
            .Property("PixelsPerInch", &TCustomForm::PixelsPerInch, &TCustomForm::SetPixelsPerInch)
            .Property("TextHeight", &TCustomForm::TextHeight, &TCustomForm::SetTextHeight)
            .Property("OnClose", &TCustomForm::OnClose, &TCustomForm::OnClose)
            .Build();
    // The charset list has 8 names for fcLast 7, and the colour list has 23 for clLastColor 22.
    // Adding an enumerator stops the build until its name is added.
    static_assert(fcLast == 7 && clLastColor == 22, "the name lists above follow the enumerations");
    return info;
}

const TClassInfo& TForm::StaticClassInfo() {
    static const TClassInfo info = TClassBuilder<TForm>("TForm", &TCustomForm::StaticClassInfo()).Build();
    return info;
}

// Control identifiers count from FirstControlId for each form. ApplyClientSize derives the outer
// size from the initial client size before any window exists.
TCustomForm::TCustomForm(TComponent* owner) : TWinControl(owner), FNextControlId(FirstControlId) {
    FFont.OnChange = [this] { FontChanged(); };
    ApplyClientSize();
}

TCustomForm::~TCustomForm() {
    // The window forgets the object first: destroying the controls' windows
    // sends the form messages (focus changes) that must not reach it now.
    if (FHandle) SetWindowLongPtrW(Window(FHandle), GWLP_USERDATA, 0);
    // Controls are detached directly instead of through SetParent, whose RemoveControl would erase
    // from FControls during this loop. The controls themselves are not deleted here.
    for (TControl* c : FControls) {
        c->DestroyHandle();
        c->FParent = nullptr;
    }
    FControls.clear();
    DestroyHandle();
    FFont.OnChange = nullptr;
}

// For example, class TForm1 looks for RCDATA "TFORM1". EResNotFound is thrown if finding, loading
// or locking fails. The length comes from SizeofResource, so the text needs no terminator.
void TCustomForm::ReadFormResource() {
    RegisterGuiClasses();
    const AnsiString name = AnsiUpperCase(ClassName());
    HMODULE module = GetModuleHandleW(nullptr);
    HRSRC resource = FindResourceW(module, WideFromCp932(name).c_str(), reinterpret_cast<LPCWSTR>(RT_RCDATA));
    HGLOBAL loaded = resource ? LoadResource(module, resource) : nullptr;
    const void* bytes = loaded ? LockResource(loaded) : nullptr;
    if (!bytes) throw EResNotFound(FormatText(gui::texts::FormResourceNotFound, {name}));
    const DWORD size = SizeofResource(module, resource);
    TextToComponent(AnsiString(static_cast<const char*>(bytes), static_cast<int>(size)), this);
}

// Controls read from the form file without a parent get this form, in component order. After
// scaling FPixelsPerInch equals the screen's, so a repeated Loaded does not scale again.
void TCustomForm::Loaded() {
    TWinControl::Loaded();
    for (int i = 0; i < ComponentCount(); ++i)
        if (auto* control = dynamic_cast<TControl*>(Components(i)); control && !control->Parent())
            control->SetParent(this);
    if (FScaled) {
        const int screen = ScreenPixelsPerInch();
        if (screen > 0 && FPixelsPerInch > 0 && screen != FPixelsPerInch) {
            // Designed at 96 on a 144 screen: ScaleBy(144, 96) turns an 80-wide button at left 8
            // into 120 wide at left 12.
            ScaleBy(screen, FPixelsPerInch);
            FPixelsPerInch = screen;
        }
    }
}

void TCustomForm::ScaleBy(int multiplier, int divider) {
    // MulDiv uses a 64-bit intermediate and rounds, so a large value times the multiplier does not
    // overflow.
    auto scale = [&](int value) { return MulDiv(value, multiplier, divider); };
    for (TControl* c : FControls)
        c->SetBounds(scale(c->Left()), scale(c->Top()), scale(c->Width()), scale(c->Height()));
    FClientWidth = scale(FClientWidth);
    FClientHeight = scale(FClientHeight);
    ApplyClientSize();
    // The font's OnChange then sends the scaled font to every control window.
    FFont.SetHeight(scale(FFont.Height()));
}

// AdjustWindowRectEx grows a zero rectangle by the frame, so its width and height are the frame's
// own size (no menu).
void TCustomForm::FrameSize(int& width, int& height) const {
    DWORD style = 0;
    DWORD exStyle = 0;
    StyleOf(FBorderStyle, style, exStyle);
    RECT frame{0, 0, 0, 0};
    AdjustWindowRectEx(&frame, style, FALSE, exStyle);
    width = frame.right - frame.left;
    height = frame.bottom - frame.top;
}

// Outer size from the client size; with a window, the client area it really
// has decides, so the form's inside is exactly as designed.
void TCustomForm::ApplyClientSize() {
    int frameWidth = 0;
    int frameHeight = 0;
    FrameSize(frameWidth, frameHeight);
    // Without a window, the estimated frame is all there is.
    FWidth = FClientWidth + frameWidth;
    FHeight = FClientHeight + frameHeight;
    if (!FHandle) return;
    RECT outer{};
    RECT client{};
    GetWindowRect(Window(FHandle), &outer);
    GetClientRect(Window(FHandle), &client);
    // The real frame is the outer size minus the client size (client.left is 0). An outer width of
    // 316 over a client width of 300 is a 16 frame, so ClientWidth 400 gives 416.
    FWidth = FClientWidth + (outer.right - outer.left) - client.right;
    FHeight = FClientHeight + (outer.bottom - outer.top) - client.bottom;
    SetWindowPos(Window(FHandle), nullptr, 0, 0, FWidth, FHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TCustomForm::SetClientWidth(int width) {
    FClientWidth = width;
    ApplyClientSize();
}

void TCustomForm::SetClientHeight(int height) {
    FClientHeight = height;
    ApplyClientSize();
}

// The outer size is given and the client size follows from the estimated frame: Width 416 with a
// 16 frame gives ClientWidth 400.
void TCustomForm::SetBounds(int left, int top, int width, int height) {
    int frameWidth = 0;
    int frameHeight = 0;
    FrameSize(frameWidth, frameHeight);
    TWinControl::SetBounds(left, top, width, height);
    FClientWidth = width - frameWidth;
    FClientHeight = height - frameHeight;
}

void TCustomForm::SetBorderStyle(TFormBorderStyle style) {
    FBorderStyle = style;
    if (FHandle) {
        DWORD windowStyle = 0;
        DWORD exStyle = 0;
        StyleOf(style, windowStyle, exStyle);
        const bool visible = IsWindowVisible(Window(FHandle));
        // Setting GWL_STYLE replaces every bit, so WS_VISIBLE is carried over. SWP_FRAMECHANGED
        // makes the system recompute the frame, and ApplyClientSize then resizes to keep the
        // client area.
        SetWindowLongPtrW(Window(FHandle), GWL_STYLE, LONG_PTR(windowStyle | (visible ? WS_VISIBLE : 0)));
        SetWindowLongPtrW(Window(FHandle), GWL_EXSTYLE, LONG_PTR(exStyle));
        SetWindowPos(Window(FHandle), nullptr, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    }
    ApplyClientSize();
}

// The id is unused, and the owner window comes from the caller (Show passes the application's).
// The first ApplyClientSize sizes by the estimated frame; the one after creation measures the real
// window.
void TCustomForm::CreateHandle(void* ownerWindow, int) {
    DWORD style = 0;
    DWORD exStyle = 0;
    StyleOf(FBorderStyle, style, exStyle);
    ApplyClientSize();
    HWND window = CreateWindowExW(exStyle, reinterpret_cast<LPCWSTR>(static_cast<ULONG_PTR>(TFormWindowClass::Atom())),
                                  WideFromCp932(FCaption).c_str(), style, FLeft, FTop, FWidth, FHeight,
                                  Window(ownerWindow), nullptr, GetModuleHandleW(nullptr), this);
    if (!window) {
        // WM_NCCREATE may already have set FHandle before creation failed, so it is cleared again
        // here.
        FHandle = nullptr;
        throw Exception(FormatText(gui::texts::WindowNotCreated, {ClassName()}));
    }
    FHandle = window;
    ApplyClientSize();
    CreateControls();
}

// Labels first, then the controls that take the focus in tab order: the
// dialog manager's Tab follows the order of the windows.
void TCustomForm::CreateControls() {
    // Controls that already have a window are skipped, so calling this again creates only new
    // ones. Identifiers keep increasing across calls, so each new control gets an unused one. The
    // font is set without a redraw.
    auto create = [&](TControl* c) {
        if (c->HandleAllocated()) return;
        c->CreateHandle(FHandle, FNextControlId++);
        if (!c->HandleAllocated()) throw Exception(FormatText(gui::texts::WindowNotCreated, {c->ClassName()}));
        SendMessageW(Window(c->Handle()), WM_SETFONT, reinterpret_cast<WPARAM>(FFont.Handle()), FALSE);
        c->ParentFontChanged();
    };
    for (TControl* c : FControls)
        if (!dynamic_cast<TWinControl*>(c)) create(c);
    for (TWinControl* c : TabOrderList()) create(c);
}

std::vector<TWinControl*> TCustomForm::TabOrderList() const {
    std::vector<TWinControl*> list;
    for (TControl* c : FControls)
        if (auto* w = dynamic_cast<TWinControl*>(c)) list.push_back(w);
    // Controls without a tab order come last, in the order they were added.
    auto key = [](const TWinControl* w) { return w->TabOrder() < 0 ? INT_MAX : w->TabOrder(); };
    std::stable_sort(list.begin(), list.end(), [&](auto* a, auto* b) { return key(a) < key(b); });
    return list;
}

void TCustomForm::InsertControl(TControl* control) {
    // A control already in the list is ignored. With a live window, its own window is made at
    // once.
    if (std::find(FControls.begin(), FControls.end(), control) != FControls.end()) return;
    FControls.push_back(control);
    if (FHandle) CreateControls();
}

void TCustomForm::RemoveControl(TControl* control) {
    FControls.erase(std::remove(FControls.begin(), FControls.end(), control), FControls.end());
    // Forgetting the saved focus keeps RestoreFocus from focusing a window that no longer belongs
    // to this form.
    if (control->Handle() && control->Handle() == FSavedFocus) FSavedFocus = nullptr;
}

TControl* TCustomForm::ControlOf(void* window) const {
    // Without this check, a null window would match any control that has no handle yet.
    if (!window) return nullptr;
    for (TControl* c : FControls)
        if (c->Handle() == window) return c;
    return nullptr;
}

TWinControl* TCustomForm::ActiveControl() const { return dynamic_cast<TWinControl*>(ControlOf(GetFocus())); }

// A focused TBitBtn takes Enter itself. Otherwise the first enabled, visible Default button in
// FControls order is used, or null if there is none.
TBitBtn* TCustomForm::EnterButton() const {
    if (auto* focused = dynamic_cast<TBitBtn*>(ActiveControl())) return focused;
    for (TControl* c : FControls)
        if (auto* b = dynamic_cast<TBitBtn*>(c); b && b->Default() && b->Enabled() && b->Visible()) return b;
    return nullptr;
}

TBitBtn* TCustomForm::CancelButton() const {
    for (TControl* c : FControls)
        if (auto* b = dynamic_cast<TBitBtn*>(c); b && b->Cancel() && b->Enabled() && b->Visible()) return b;
    return nullptr;
}

TCustomForm* TCustomForm::FromHandle(void* window) {
    // The class atom is checked before GWLP_USERDATA is read, so a window of another class is
    // never read as a form.
    if (!window || GetClassLongPtrW(Window(window), GCW_ATOM) != TFormWindowClass::Atom()) return nullptr;
    return reinterpret_cast<TCustomForm*>(GetWindowLongPtrW(Window(window), GWLP_USERDATA));
}

bool TCustomForm::FocusFirst() {
    for (TWinControl* w : TabOrderList()) {
        if (w->TabStop() && w->CanFocus()) {
            w->SetFocus();
            return true;
        }
    }
    return false;
}

// Back from a message box or another window, the focus returns where it was.
bool TCustomForm::RestoreFocus() {
    // ControlOf confirms the saved window still belongs to a control of this form before it gets
    // the focus back.
    if (ControlOf(FSavedFocus) && IsWindowEnabled(Window(FSavedFocus)) && IsWindowVisible(Window(FSavedFocus))) {
        ::SetFocus(Window(FSavedFocus));
        return true;
    }
    return FocusFirst();
}

void TCustomForm::Show() {
    if (!FHandle) CreateHandle(TheApplication().Handle(), 0);
    FVisible = true;
    ShowWindow(Window(FHandle), SW_SHOW);
    UpdateWindow(Window(FHandle));
    SetForegroundWindow(Window(FHandle));
    // A control that already has the focus keeps it.
    if (!ActiveControl()) FocusFirst();
}

void TCustomForm::Hide() {
    FVisible = false;
    if (FHandle) ShowWindow(Window(FHandle), SW_HIDE);
}

void TCustomForm::Close() {
    OnClose(this);
    Hide();
    // Only closing the main form ends the application; other forms are hidden and keep their
    // windows. WM_CLOSE comes here instead of DefWindowProcW, so the window is not destroyed.
    if (TheApplication().MainForm() == this) TheApplication().Terminate();
}

void TCustomForm::ButtonsChanged() {
    for (TControl* c : FControls)
        if (dynamic_cast<TBitBtn*>(c) && c->Handle()) InvalidateRect(Window(c->Handle()), nullptr, TRUE);
}

void TCustomForm::FontChanged() {
    if (!FHandle) return;
    for (TControl* c : FControls) {
        if (!c->Handle()) continue;
        // TRUE redraws the control now, because it may already be on screen.
        SendMessageW(Window(c->Handle()), WM_SETFONT, reinterpret_cast<WPARAM>(FFont.Handle()), TRUE);
        c->ParentFontChanged();
    }
}

std::intptr_t TCustomForm::WindowProc(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) {
    HWND window = Window(FHandle);
    std::intptr_t result = 0;
    switch (message) {
        case WM_COMMAND:
            // A nonzero lParam is a notification from a control window; zero means a menu, an
            // accelerator or the dialog manager.
            if (lParam) {
                if (TControl* c = ControlOf(reinterpret_cast<void*>(lParam));
                    c && c->ParentMessage(message, wParam, lParam, result))
                    return result;
                break;
            }
            // The dialog manager's Enter and Esc when no control has IDOK or IDCANCEL.
            if (LOWORD(wParam) == IDOK) {
                if (TBitBtn* b = EnterButton()) b->Click();
                return 0;
            }
            if (LOWORD(wParam) == IDCANCEL) {
                if (TBitBtn* b = CancelButton()) b->Click();
                return 0;
            }
            break;
        case WM_DRAWITEM: {
            const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
            if (TControl* c = ControlOf(item->hwndItem); c && c->ParentMessage(message, wParam, lParam, result))
                return result;
            break;
        }
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORBTN:
            if (TControl* c = ControlOf(reinterpret_cast<void*>(lParam));
                c && c->ParentMessage(message, wParam, lParam, result))
                return result;
            break;
        case DM_GETDEFID:
            // Enter, as the dialog manager asks for it.
            if (TBitBtn* b = EnterButton(); b && b->Handle())
                return MAKELRESULT(GetDlgCtrlID(Window(b->Handle())), DC_HASDEFID);
            return 0;
        case WM_CLOSE: Close(); return 0;
        case WM_ACTIVATE:
            if (LOWORD(wParam) == WA_INACTIVE) {
                // Only a focused window of this form's controls is remembered.
                if (HWND focus = GetFocus(); ControlOf(focus)) FSavedFocus = focus;
                return 0;
            }
            // Without a control to take it, the form itself takes the focus.
            if (RestoreFocus()) return 0;
            break;
        // Focus given to the form itself passes on to the saved control or the first one in tab
        // order.
        case WM_SETFOCUS: RestoreFocus(); return 0;
        default: break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}
