/*
 * Serializes a component tree into the form text grammar that FormTextReader parses. WriteObject
 * emits "object Name: Class" (or "object Class" for an unnamed component), then each stored
 * property through ValueText, then the owned components two spaces deeper, then "end". Values are
 * spelled by property kind: strings go through QuoteString, and event handlers are written as the
 * root's method names.
 */
#include <string>

#include "ClassLibTexts.h"
#include "classlib/Classes.h"
#include "classlib/internal/TextFormat.h"

namespace {

constexpr const char* LineEnd = "\r\n";

// 'abc', '' for a quote, #nnn for every byte outside 0x20-0x7E.
std::string QuoteString(std::string_view bytes) {
    // The loop emits nothing for empty input, so the empty string is written explicitly as ''.
    if (bytes.empty()) return "''";
    std::string out;
    bool quoted = false;
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        const bool printable = b >= 0x20 && b <= 0x7E;
        // Quotes open and close only when switching between printable and coded bytes: a, tab, b,
        // quote becomes 'a'#9'b'''.
        if (printable != quoted) {
            out += '\'';
            quoted = printable;
        }
        // Codes are decimal, and the lexer reads each one back as a single byte.
        if (!printable)
            out += '#' + std::to_string(b);
        else if (c == '\'')
            out += "''";
        else
            out += c;
    }
    if (quoted) out += '\'';
    return out;
}

class TFormTextWriter {
public:
    explicit TFormTextWriter(TComponent& root) : FRoot(root) {}

    std::string Write() {
        WriteObject(FRoot, 0);
        // FOut is moved out, so each writer produces its text once.
        return std::move(FOut);
    }

private:
    void WriteObject(TComponent& component, int depth) {
        const std::string indent(std::size_t(depth) * 2, ' ');
        FOut += indent + "object ";
        if (!component.Name().IsEmpty()) FOut += component.Name().str() + ": ";
        FOut += component.ClassName().str() + LineEnd;
        for (const TPropInfo* prop : component.ClassInfo().Properties()) {
            if (!prop->IsStored(component)) continue;
            FOut += indent + "  " + prop->Name.str() + " = " + ValueText(component, *prop) + LineEnd;
        }
        for (int i = 0; i < component.ComponentCount(); ++i) WriteObject(*component.Components(i), depth + 1);
        FOut += indent + "end" + LineEnd;
    }

    std::string ValueText(TComponent& component, const TPropInfo& prop) {
        const TPropValue value = prop.Get(component);
        switch (prop.Kind) {
            case tkBool: return std::get<bool>(value) ? "True" : "False";
            case tkInteger: return std::to_string(std::get<int>(value));
            case tkEnumeration: {
                const int ordinal = std::get<int>(value);
                // An ordinal with no name in EnumNames cannot be written and fails with
                // EWriteError.
                if (ordinal < 0 || ordinal >= static_cast<int>(prop.EnumNames.size()))
                    throw EWriteError(FormatText(classlib::texts::PropertyValueInvalid, {prop.Name}));
                return prop.EnumNames[std::size_t(ordinal)].str();
            }
            case tkString: return QuoteString(std::get<AnsiString>(value).view());
            case tkMethod: {
                // A handler with no published name on the root cannot be written back; the error
                // names it as Component.Property.
                const AnsiString name = FRoot.ClassInfo().MethodName(FRoot, std::get<TNotifyEvent>(value));
                if (name.IsEmpty())
                    throw EWriteError(
                        FormatText(classlib::texts::HandlerNotPublished, {component.Name() + "." + prop.Name}));
                return name.str();
            }
        }
        return {};
    }

    TComponent& FRoot;
    std::string FOut;
};

}  // namespace

AnsiString ComponentToText(TComponent& root) { return AnsiString(TFormTextWriter(root).Write()); }

void WriteComponentText(TStream& stream, TComponent& root) {
    const AnsiString text = ComponentToText(root);
    stream.WriteBuffer(text.c_str(), text.Length());
}
