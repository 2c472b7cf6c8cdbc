/*
 * Maps TColor and TFontCharset to Win32 values through tables indexed by the enum, and gives TFont
 * a GDI font that is made only when it is asked for. A colour entry is either a fixed RGB or a
 * COLOR_ index marked with SystemColor, and a marked entry is looked up with GetSysColor on every
 * call. TFont's setters store a changed value and call Changed, which drops the cached HFONT.
 * Handle then builds a new one from the current fields on its next call.
 */
#include "classlib/gui/Graphics.h"

#include <iterator>

#include "GuiTexts.h"
#include "classlib/WideText.h"

#include <windows.h>

namespace {

// A system colour is marked by the high bit, with its COLOR_ index below.
constexpr unsigned long SystemColor = 0x80000000ul;

constexpr unsigned long ColorValues[] = {
    RGB(0, 0, 0),
    RGB(128, 0, 0),
    RGB(0, 128, 0),
    RGB(128, 128, 0),
    RGB(0, 0, 128),
    RGB(128, 0, 128),
    RGB(0, 128, 128),
    RGB(128, 128, 128),
    RGB(192, 192, 192),
    RGB(255, 0, 0),
    RGB(0, 255, 0),
    RGB(255, 255, 0),
    RGB(0, 0, 255),
    RGB(255, 0, 255),
    RGB(0, 255, 255),
    RGB(255, 255, 255),
    SystemColor | COLOR_WINDOWTEXT,
    SystemColor | COLOR_WINDOW,
    SystemColor | COLOR_BTNFACE,
    SystemColor | COLOR_BTNTEXT,
    SystemColor | COLOR_GRAYTEXT,
    SystemColor | COLOR_HIGHLIGHT,
    SystemColor | COLOR_HIGHLIGHTTEXT,
};
// The table is indexed by TColor, so its order must match the enum; this catches a colour added to
// only one of them.
static_assert(std::size(ColorValues) == clLastColor + 1);

constexpr unsigned char CharsetValues[] = {
    ANSI_CHARSET,    DEFAULT_CHARSET, SYMBOL_CHARSET,      SHIFTJIS_CHARSET,
    HANGEUL_CHARSET, GB2312_CHARSET,  CHINESEBIG5_CHARSET, OEM_CHARSET,
};
static_assert(std::size(CharsetValues) == fcLast + 1);

}  // namespace

unsigned long ColorToRGB(TColor color) {
    // Values outside the enum give 0, which is black as a COLORREF.
    if (color < 0 || color > clLastColor) return 0;
    const unsigned long value = ColorValues[color];
    // For example, clWindow is stored as SystemColor | COLOR_WINDOW; masking off the high bit
    // leaves COLOR_WINDOW for GetSysColor.
    if (value & SystemColor) return GetSysColor(int(value & ~SystemColor));
    return value;
}

unsigned char CharsetValue(TFontCharset charset) {
    // Values outside the enum fall back to DEFAULT_CHARSET instead of indexing the table.
    if (charset < 0 || charset > fcLast) return DEFAULT_CHARSET;
    return CharsetValues[charset];
}

int ScreenPixelsPerInch() {
    HDC screen = GetDC(nullptr);
    if (!screen) return 0;
    const int pixels = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return pixels;
}

// A height of -12 is a character height of 12 pixels; charset, colour and style keep the member
// defaults.
TFont::TFont() : FName(gui::texts::DefaultFontName), FHeight(-12) {}

TFont::~TFont() { ReleaseHandle(); }

void TFont::SetName(const AnsiString& name) {
    if (name == FName) return;
    FName = name;
    Changed();
}

void TFont::SetHeight(int height) {
    if (height == FHeight) return;
    FHeight = height;
    Changed();
}

void TFont::SetCharset(TFontCharset charset) {
    if (charset == FCharset) return;
    FCharset = charset;
    Changed();
}

void TFont::SetColor(TColor color) {
    if (color == FColor) return;
    FColor = color;
    Changed();
}

void TFont::SetStyle(unsigned style) {
    if (style == FStyle) return;
    FStyle = style;
    Changed();
}

void* TFont::Handle() {
    if (!FHandle) {
        // The face name as the W function wants it, so a Japanese name is found
        // whatever the system's code page.
        const std::wstring face = WideFromCp932(FName).substr(0, LF_FACESIZE - 1);
        // Width 0 lets GDI choose the width; fsBold only switches between FW_BOLD and FW_NORMAL. A
        // null result stays in FHandle, so the next call tries again.
        FHandle = CreateFontW(FHeight, 0, 0, 0, (FStyle & fsBold) ? FW_BOLD : FW_NORMAL, (FStyle & fsItalic) != 0,
                              (FStyle & fsUnderline) != 0, (FStyle & fsStrikeOut) != 0, CharsetValue(FCharset),
                              OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                              face.c_str());
    }
    return FHandle;
}

// The old GDI font goes only after OnChange has given the windows that use
// it the new one.
void TFont::Changed() {
    // FHandle is cleared before OnChange, so a Handle call from the handler builds the font from
    // the new values.
    void* old = FHandle;
    FHandle = nullptr;
    if (OnChange) OnChange();
    if (old) DeleteObject(static_cast<HFONT>(old));
}

void TFont::ReleaseHandle() {
    if (FHandle) DeleteObject(static_cast<HFONT>(FHandle));
    FHandle = nullptr;
}
