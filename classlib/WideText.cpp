/*
 * On Windows only, converts between cp932 bytes and UTF-16 wide strings with the Win32 conversion
 * functions, calling each twice: once to measure the result and once to convert into a buffer of
 * that size. Empty input, or a measurement of zero or less, gives an empty result.
 */
#if defined(_WIN32)
#include "classlib/WideText.h"

#include <windows.h>

namespace {
constexpr UINT Cp932CodePage = 932;
}

std::wstring WideFromCp932(const AnsiString& text) {
    if (text.IsEmpty()) return {};
    // An explicit byte length is passed, so no terminator is counted and embedded null bytes are
    // converted too.
    int length = MultiByteToWideChar(Cp932CodePage, 0, text.c_str(), text.Length(), nullptr, 0);
    if (length <= 0) return {};
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(Cp932CodePage, 0, text.c_str(), text.Length(), wide.data(), length);
    return wide;
}

AnsiString Cp932FromWide(const std::wstring& text) {
    if (text.empty()) return {};
    int size = static_cast<int>(text.size());
    // The explicit size keeps the terminator out of the measured byte count.
    int length = WideCharToMultiByte(Cp932CodePage, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
    if (length <= 0) return {};
    std::string bytes(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(Cp932CodePage, 0, text.data(), size, bytes.data(), length, nullptr, nullptr);
    return AnsiString(std::move(bytes));
}

#endif
