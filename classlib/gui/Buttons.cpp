/*
 * Implements TBitBtn, an owner-drawn Win32 push button whose Kind picks a glyph and a stock
 * caption. The parent form creates the window through CreateHandle, then routes the WM_COMMAND and
 * WM_DRAWITEM messages it gets about the button to ParentMessage. ParentMessage clicks the button,
 * draws it, or asks the form to repaint all its buttons. Draw asks the form which button Enter
 * would press, frames that one in black, and centres glyph and caption together on the face.
 * Changes to Kind, Default or the caption invalidate windows, so the next WM_DRAWITEM shows them.
 */
#include "classlib/gui/Buttons.h"

#include "GuiTexts.h"
#include "classlib/WideText.h"
#include "classlib/gui/CustomForm.h"
#include "classlib/gui/Glyphs.h"
#include "classlib/gui/Win32.h"

namespace {

// Gap in pixels between glyph and caption; Draw counts it into the width it centres, but only when
// there is a glyph.
constexpr int GlyphSpacing = 4;

// Only bkOK and bkCancel have a glyph; bkCustom maps to None, so Draw reserves no room for one.
gui::TGlyph GlyphOf(TBitBtnKind kind) {
    switch (kind) {
        case bkOK: return gui::TGlyph::Check;
        case bkCancel: return gui::TGlyph::Cross;
        case bkCustom: break;
    }
    return gui::TGlyph::None;
}

}  // namespace

// The published properties with their default values; TWinControl's info is named as the base, so
// its properties are listed there and not here.
const TClassInfo& TBitBtn::StaticClassInfo() {
    static const TClassInfo info =
        TClassBuilder<TBitBtn>("TBitBtn", &TWinControl::StaticClassInfo())
            .Enum("Kind", &TBitBtn::Kind, &TBitBtn::SetKind, {"bkCustom", "bkOK", "bkCancel"}, bkCustom)
            .Property("Caption", &TBitBtn::Caption, &TBitBtn::SetCaption)
            .Property("Default", &TBitBtn::Default, &TBitBtn::SetDefault, false)
            .Property("Cancel", &TBitBtn::Cancel, &TBitBtn::SetCancel, false)
            .Property("Enabled", &TBitBtn::Enabled, &TBitBtn::SetEnabled, true)
            .Property("Visible", &TBitBtn::Visible, &TBitBtn::SetVisible, true)
            .Property("TabOrder", &TBitBtn::TabOrder, &TBitBtn::SetTabOrder, -1)
            .Property("TabStop", &TBitBtn::TabStop, &TBitBtn::SetTabStop, true)
            .Property("OnClick", &TBitBtn::OnClick, &TBitBtn::OnClick)
            .Build();
    return info;
}

// 75 by 25 pixels is the button's size until bounds are set, for example by the form file.
TBitBtn::TBitBtn(TComponent* owner) : TWinControl(owner) {
    FWidth = 75;
    FHeight = 25;
}

// bkOK goes through SetDefault so the form repaints its buttons' Enter frame; bkCancel sets
// FCancel directly, as SetCancel would. Going back to bkCustom leaves caption, Default and Cancel
// as a stock kind left them.
void TBitBtn::SetKind(TBitBtnKind kind) {
    FKind = kind;
    switch (kind) {
        case bkOK:
            SetCaption(gui::texts::CaptionOK);
            SetDefault(true);
            break;
        case bkCancel:
            SetCaption(gui::texts::CaptionCancel);
            FCancel = true;
            break;
        case bkCustom: break;
    }
    // The glyph depends on FKind, so an existing window must repaint even when the caption is
    // unchanged.
    if (FHandle) InvalidateRect(static_cast<HWND>(FHandle), nullptr, TRUE);
}

void TBitBtn::SetDefault(bool isDefault) {
    FDefault = isDefault;
    // The button that Enter presses may change, so the form repaints every button to move the
    // black frame.
    if (FParent) FParent->ButtonsChanged();
}

void TBitBtn::Click() { OnClick(this); }

// Owner-drawn, so that the glyph sits beside the caption and the frame of
// the button that Enter presses can be drawn.
void TBitBtn::CreateHandle(void* parentWindow, int id) {
    // BS_NOTIFY makes the button send BN_SETFOCUS and BN_KILLFOCUS, which ParentMessage relies on.
    // The id travels as the HMENU argument, because a child window takes its control identifier
    // there.
    DWORD style = WS_CHILD | BS_OWNERDRAW | BS_NOTIFY;
    if (FTabStop) style |= WS_TABSTOP;
    if (FVisible) style |= WS_VISIBLE;
    if (!FEnabled) style |= WS_DISABLED;
    FHandle = CreateWindowExW(0, L"BUTTON", WideFromCp932(FCaption).c_str(), style, FLeft, FTop, FWidth, FHeight,
                              static_cast<HWND>(parentWindow), reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                              GetModuleHandleW(nullptr), nullptr);
}

void TBitBtn::CaptionChanged() {
    TControl::CaptionChanged();
    if (FHandle) InvalidateRect(static_cast<HWND>(FHandle), nullptr, TRUE);
}

// WM_DRAWITEM answers TRUE to report the item drawn. Command codes other than click and focus
// return false, so the form passes them to DefWindowProcW.
bool TBitBtn::ParentMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam, std::intptr_t& result) {
    if (message == WM_DRAWITEM) {
        Draw(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        result = TRUE;
        return true;
    }
    if (message != WM_COMMAND) return false;
    switch (HIWORD(wParam)) {
        case BN_CLICKED: Click(); break;
        case BN_SETFOCUS:
        case BN_KILLFOCUS:
            // The frame of the button that Enter presses moves with the focus.
            if (FParent) FParent->ButtonsChanged();
            break;
        default: return false;
    }
    result = 0;
    return true;
}

void TBitBtn::Draw(const void* drawItem) const {
    const auto* item = static_cast<const DRAWITEMSTRUCT*>(drawItem);
    HDC dc = item->hDC;
    RECT face = item->rcItem;
    const bool pressed = (item->itemState & ODS_SELECTED) != 0;
    const bool focused = (item->itemState & ODS_FOCUS) != 0;
    const bool enabled = (item->itemState & ODS_DISABLED) == 0;

    // Only the button Enter would press gets the black outer frame; the face then shrinks 1 pixel
    // per side so the push frame sits inside it.
    if (FParent && FParent->EnterButton() == this) {
        FrameRect(dc, &face, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        InflateRect(&face, -1, -1);
    }
    DrawFrameControl(dc, &face, DFC_BUTTON, DFCS_BUTTONPUSH | (pressed ? DFCS_PUSHED : 0));

    HGDIOBJ oldFont = nullptr;
    // Without a parent, the DC's current font is used, and nothing is restored afterwards.
    if (FParent) oldFont = SelectObject(dc, static_cast<HFONT>(FParent->Font().Handle()));
    const std::wstring text = WideFromCp932(FCaption);
    SIZE extent{0, 0};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
    const gui::TGlyph glyph = GlyphOf(FKind);
    const int glyphWidth = glyph == gui::TGlyph::None ? 0 : gui::GlyphSize + GlyphSpacing;
    const int shift = pressed ? 1 : 0;
    // Example: face 75 wide from 0, no glyph, caption 41 wide: x = (75 − 0 − 41) / 2 = 17. Pressed
    // adds 1 to x and to the middle, so the contents seem to sink.
    const int x = face.left + (face.right - face.left - glyphWidth - extent.cx) / 2 + shift;
    const int middle = (face.top + face.bottom) / 2 + shift;

    gui::DrawGlyph(dc, glyph, x, middle - gui::GlyphSize / 2, enabled);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    TextOutW(dc, x + glyphWidth, middle - extent.cy / 2, text.c_str(), static_cast<int>(text.size()));
    if (oldFont) SelectObject(dc, oldFont);

    if (focused) {
        RECT focus = face;
        // The focus rectangle sits 3 pixels inside the face, clear of the push frame.
        InflateRect(&focus, -3, -3);
        DrawFocusRect(dc, &focus);
    }
}
