/*
 * Implements the common control behaviour. Each setter stores its property first and only touches
 * the window when one exists, so values set before the form is shown are used when CreateHandle
 * runs. Parent changes go through the form's RemoveControl and InsertControl, and a parent change
 * always drops the old window. TWinControl adds focus queries that need a live handle.
 */
#include "classlib/gui/Controls.h"

#include "classlib/WideText.h"
#include "classlib/gui/CustomForm.h"
#include "classlib/gui/Win32.h"

const TClassInfo& TControl::StaticClassInfo() {
    static const TClassInfo info = TClassBuilder<TControl>("TControl", &TComponent::StaticClassInfo())
                                       .Property("Left", &TControl::Left, &TControl::SetLeft, 0)
                                       .Property("Top", &TControl::Top, &TControl::SetTop, 0)
                                       .Property("Width", &TControl::Width, &TControl::SetWidth)
                                       .Property("Height", &TControl::Height, &TControl::SetHeight)
                                       .Build();
    return info;
}

TControl::TControl(TComponent* owner) : TComponent(owner) {}

// SetParent returns early when there is no parent, so the DestroyHandle call covers a control that
// never had one.
TControl::~TControl() {
    SetParent(nullptr);
    DestroyHandle();
}

void TControl::SetBounds(int left, int top, int width, int height) {
    FLeft = left;
    FTop = top;
    FWidth = width;
    FHeight = height;
    if (FHandle) MoveWindow(static_cast<HWND>(FHandle), FLeft, FTop, FWidth, FHeight, TRUE);
}

void TControl::SetCaption(const AnsiString& caption) {
    // An unchanged caption returns here, so it causes no window text update and no repaint.
    if (caption == FCaption) return;
    FCaption = caption;
    CaptionChanged();
}

void TControl::CaptionChanged() {
    if (FHandle) SetWindowTextW(static_cast<HWND>(FHandle), WideFromCp932(FCaption).c_str());
}

void TControl::SetEnabled(bool enabled) {
    FEnabled = enabled;
    if (FHandle) EnableWindow(static_cast<HWND>(FHandle), enabled);
}

void TControl::SetVisible(bool visible) {
    FVisible = visible;
    if (FHandle) ShowWindow(static_cast<HWND>(FHandle), visible ? SW_SHOW : SW_HIDE);
}

void TControl::SetParent(TCustomForm* parent) {
    if (parent == FParent) return;
    if (FParent) FParent->RemoveControl(this);
    // The window is a child of the old form's window, so it goes. The new form makes a fresh one
    // in InsertControl if its own window exists.
    DestroyHandle();
    FParent = parent;
    if (FParent) FParent->InsertControl(this);
}

void TControl::DestroyHandle() {
    if (!FHandle) return;
    HWND window = static_cast<HWND>(FHandle);
    // FHandle is cleared before DestroyWindow, so messages sent during destruction no longer match
    // this control through its handle.
    FHandle = nullptr;
    DestroyWindow(window);
}

bool TControl::ParentMessage(unsigned, std::uintptr_t, std::intptr_t, std::intptr_t&) { return false; }

const TClassInfo& TWinControl::StaticClassInfo() {
    static const TClassInfo info = TClassBuilder<TWinControl>("TWinControl", &TControl::StaticClassInfo()).Build();
    return info;
}

bool TWinControl::CanFocus() const {
    // The window itself is checked as well, because it can be disabled, for example while a
    // message box is up, without FEnabled changing.
    return FHandle && FEnabled && FVisible && IsWindowEnabled(static_cast<HWND>(FHandle));
}

bool TWinControl::Focused() const { return FHandle && GetFocus() == static_cast<HWND>(FHandle); }

void TWinControl::SetFocus() {
    if (FHandle) ::SetFocus(static_cast<HWND>(FHandle));
}
