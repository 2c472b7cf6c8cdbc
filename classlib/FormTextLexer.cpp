/*
 * Splits form text into tokens: identifiers (dotted names included), quoted strings with # codes,
 * 32-bit integers and the symbols ':', '=' and '+'. Scan skips blanks and picks a branch by the
 * first character, handing strings to ScanString and numbers to ScanNumber. Next and Peek wrap
 * Scan with a one-token lookahead that saves and restores FOffset and FLine. FLine counts
 * newlines; it goes into every token and into the TFormSyntaxError that Fail throws on the first
 * bad character, string or number.
 */
#include "classlib/internal/FormTextLexer.h"

#include <cstdint>

#include "ClassLibTexts.h"
#include "classlib/SysUtils.h"
#include "classlib/internal/TextFormat.h"

namespace {

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// Value of a hexadecimal digit, or -1; ScanNumber also uses it for decimal digits by refusing
// values of 10 or more.
int HexDigit(char c) {
    if (IsDigit(c)) return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

void TFormTextLexer::Fail(std::string message) const { throw TFormSyntaxError{FLine, std::move(message)}; }

// A token taken by Peek is handed over, and the position jumps to where that scan ended, so it is
// not scanned twice.
TFormTokenValue TFormTextLexer::Next() {
    if (FHasPeeked) {
        FHasPeeked = false;
        FOffset = FPeekedOffset;
        FLine = FPeekedLine;
        return std::move(FPeeked);
    }
    return Scan();
}

// Scans ahead but puts FOffset and FLine back, keeping the end position for Next; repeated calls
// return copies of the same token.
TFormTokenValue TFormTextLexer::Peek() {
    if (!FHasPeeked) {
        const std::size_t offset = FOffset;
        const int line = FLine;
        FPeeked = Scan();
        FPeekedOffset = FOffset;
        FPeekedLine = FLine;
        FOffset = offset;
        FLine = line;
        FHasPeeked = true;
    }
    return FPeeked;
}

// Only '\n' advances FLine, so CRLF text counts one line per pair.
void TFormTextLexer::SkipBlanks() {
    while (FOffset < FText.size()) {
        const char c = FText[FOffset];
        if (c == '\n')
            ++FLine;
        else if (c != ' ' && c != '\t' && c != '\r')
            return;
        ++FOffset;
    }
}

TFormTokenValue TFormTextLexer::Scan() {
    SkipBlanks();
    TFormTokenValue token;
    token.Line = FLine;
    // At the end of the text the token keeps its default kind, with only the current line set.
    if (FOffset >= FText.size()) return token;
    const char c = FText[FOffset];
    if (IsLetter(c)) {
        const std::size_t start = FOffset;
        while (FOffset < FText.size() && (IsLetter(FText[FOffset]) || IsDigit(FText[FOffset]))) ++FOffset;
        // A dotted name ("Font.Name") is one identifier: a property of a property.
        while (FOffset + 1 < FText.size() && FText[FOffset] == '.' && IsLetter(FText[FOffset + 1])) {
            // Only a dot followed by a letter continues the name: in "Font.1" the name ends at
            // "Font", and the next Scan refuses the dot as an invalid character.
            ++FOffset;
            while (FOffset < FText.size() && (IsLetter(FText[FOffset]) || IsDigit(FText[FOffset]))) ++FOffset;
        }
        token.Kind = TFormToken::Identifier;
        token.Text = FText.substr(start, FOffset - start);
    } else if (c == '\'' || c == '#') {
        ScanString(token);
    } else if (IsDigit(c) || c == '-' || c == '$') {
        // '-' and '$' always start a number, so a lone '-' is reported as an invalid number.
        ScanNumber(token);
    } else if (c == ':' || c == '=' || c == '+') {
        token.Kind = TFormToken::Symbol;
        token.Symbol = c;
        ++FOffset;
    } else {
        Fail(FormatText(classlib::texts::InvalidCharacter, {IntToStr(static_cast<unsigned char>(c))}).str());
    }
    return token;
}

// Quoted runs ('' is a quote) and #nnn / #$hh bytes, side by side.
void TFormTextLexer::ScanString(TFormTokenValue& token) {
    token.Kind = TFormToken::String;
    // Alternates between quoted runs and # codes until some other character; e.g. 'It''s'#13#10
    // yields It's followed by CR and LF.
    while (FOffset < FText.size()) {
        if (FText[FOffset] == '\'') {
            ++FOffset;
            for (;;) {
                if (FOffset >= FText.size() || FText[FOffset] == '\n' || FText[FOffset] == '\r')
                    Fail(classlib::texts::UnterminatedString);
                const char b = FText[FOffset++];
                if (b != '\'') {
                    token.Text += b;
                } else if (FOffset < FText.size() && FText[FOffset] == '\'') {
                    token.Text += '\'';
                    ++FOffset;
                } else {
                    break;
                }
            }
        } else if (FText[FOffset] == '#') {
            ++FOffset;
            const bool hex = FOffset < FText.size() && FText[FOffset] == '$';
            if (hex) ++FOffset;
            const std::size_t start = FOffset;
            std::uint32_t code = 0;
            while (FOffset < FText.size() && (hex ? HexDigit(FText[FOffset]) >= 0 : IsDigit(FText[FOffset]))) {
                // Accumulation stops once code passes 0xFFFF, so a long digit run cannot overflow
                // and stays above the 0xFF limit checked below; "#$41" yields 65.
                if (code <= 0xFFFF)
                    code =
                        code * (hex ? 16 : 10) + std::uint32_t(hex ? HexDigit(FText[FOffset]) : FText[FOffset] - '0');
                ++FOffset;
            }
            // A '#' or '#$' with no digits, or a code above 255, is refused, and the message
            // quotes the digits as written.
            if (FOffset == start || code > 0xFF) {
                const AnsiString digits(FText.substr(start, FOffset - start));
                Fail(FormatText(classlib::texts::InvalidCharCode, {digits}).str());
            }
            token.Text += static_cast<char>(code);
        } else {
            return;
        }
    }
}

void TFormTextLexer::ScanNumber(TFormTokenValue& token) {
    // Reads an optional '-', an optional '$', then digits of the chosen base; the sign is applied
    // only after the range check.
    token.Kind = TFormToken::Integer;
    const std::size_t start = FOffset;
    const bool negative = FText[FOffset] == '-';
    if (negative) ++FOffset;
    const bool hex = FOffset < FText.size() && FText[FOffset] == '$';
    if (hex) ++FOffset;
    const std::size_t digits = FOffset;
    const unsigned base = hex ? 16 : 10;
    std::uint64_t value = 0;
    // Once value passes 0xFFFFFFFF it stops growing, so it stays above every limit and cannot
    // overflow 64 bits.
    for (int d; FOffset < FText.size() && (d = HexDigit(FText[FOffset])) >= 0 && unsigned(d) < base; ++FOffset)
        if (value <= 0xFFFFFFFFull) value = value * base + unsigned(d);
    bool wellFormed = FOffset > digits;
    // Letters or digits glued to the number make it no number ("12ab").
    for (; FOffset < FText.size() && (IsLetter(FText[FOffset]) || IsDigit(FText[FOffset])); ++FOffset)
        wellFormed = false;
    const AnsiString spelled(FText.substr(start, FOffset - start));
    if (!wellFormed) Fail(FormatText(classlib::texts::InvalidNumber, {spelled}).str());
    // Hexadecimal spells the 32 bits ($FFFFFFFF is -1); decimal must be in range.
    const std::uint64_t limit = hex ? 0xFFFFFFFFull : (negative ? 0x80000000ull : 0x7FFFFFFFull);
    // Decimal allows -2147483648 but not 2147483648; hexadecimal accepts anything up to $FFFFFFFF,
    // with or without a sign.
    if (value > limit) Fail(FormatText(classlib::texts::NumberOutOfRange, {spelled}).str());
    // Example: -2147483648 gives value 0x80000000 and number 2147483648; negated, that is
    // -2147483648, which survives the uint32 round trip as the smallest int. "$FFFFFFFF" gives
    // number -1.
    std::int64_t number = hex ? std::int64_t(std::int32_t(std::uint32_t(value))) : std::int64_t(value);
    token.Number = static_cast<int>(static_cast<std::uint32_t>(negative ? -number : number));
}
