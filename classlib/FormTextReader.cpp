/*
 * Parses form text into a component tree and undoes a failed parse. Read expects the "object"
 * keyword, and ReadObject recurses through nested objects. Resolve finds or creates each
 * component, marks it csLoading and csReading, and binds it to a published field; ReadProperty and
 * ReadValue then set properties from tokens. FRead, FCreated and FFields record progress: on any
 * exception RollBack uses them to reset fields, clear states and delete what was created, while on
 * success each component has its states cleared and Loaded called in reading order.
 */
#include <algorithm>
#include <exception>
#include <string>
#include <vector>

#include "ClassLibTexts.h"
#include "classlib/Classes.h"
#include "classlib/internal/FormTextLexer.h"
#include "classlib/internal/TextFormat.h"

// Friend of TComponent: sets and clears the loading states.
class TFormTextReader {
public:
    TFormTextReader(std::string_view text, TComponent* root, TComponent* owner)
        : FLexer(text), FGivenRoot(root), FOwner(owner) {}

    TComponent* Read();
    std::size_t Consumed() const { return FLexer.Offset(); }

private:
    // Nesting beyond this is refused rather than risking the stack.
    static constexpr int MaxDepth = 64;

    // A published field set to point at a component read here, kept so RollBack can set it back to
    // null.
    struct TFieldAssignment {
        TComponent* Holder;
        const TFieldInfo* Field;
    };

    // The "object" keyword has been taken; reads up to and with its "end".
    TComponent* ReadObject(TComponent* enclosing, int depth, int line);
    TComponent* Resolve(TComponent* enclosing, const std::string& name, const std::string& className, int line);
    const TClassInfo& ClassByName(TComponent* enclosing, const std::string& className, int line) const;
    void ReadProperty(TComponent& component, const TFormTokenValue& nameToken);
    TPropValue ReadValue(const TPropInfo& prop, const TFormTokenValue& first);
    TFormTokenValue Expect(TFormToken kind, const char* message);
    static bool IsKeyword(const TFormTokenValue& token, std::string_view keyword) {
        return token.Kind == TFormToken::Identifier && SameIdentifier(token.Text, keyword);
    }
    void RollBack();
    [[noreturn]] static void Fail(int line, std::string message) { throw TFormSyntaxError{line, std::move(message)}; }

    TFormTextLexer FLexer;
    TComponent* FGivenRoot;
    TComponent* FOwner;
    TComponent* FRoot = nullptr;
    std::vector<TComponent*> FRead;  // every component read, in order
    std::vector<TComponent*> FCreated;  // those this reader created, in order
    std::vector<TFieldAssignment> FFields;
};

TComponent* TFormTextReader::Read() {
    try {
        // The first token must be the identifier "object"; empty text fails as an unexpected end.
        const TFormTokenValue keyword = Expect(TFormToken::Identifier, classlib::texts::ExpectedObject);
        if (!IsKeyword(keyword, "object")) Fail(keyword.Line, classlib::texts::ExpectedObject);
        ReadObject(nullptr, 0, keyword.Line);
    } catch (...) {
        RollBack();
        throw;
    }
    // Loaded runs once everything is in place, so that a component may look
    // at the others; every state is cleared even if one Loaded raises.
    std::exception_ptr failure;
    for (TComponent* c : FRead) {
        c->FComponentState >> csReading;
        if (!failure) {
            try {
                c->Loaded();
            } catch (...) {
                failure = std::current_exception();
            }
        }
        c->FComponentState >> csLoading;
    }
    // Only the first Loaded failure is rethrown; components after it are not loaded but still have
    // their states cleared.
    if (failure) std::rethrow_exception(failure);
    return FRoot;
}

void TFormTextReader::RollBack() {
    // Components the reader did not create, that is the given root and those found with
    // FindComponent, survive; only their fields and states are put back.
    auto created = [&](const TComponent* c) {
        return std::find(FCreated.begin(), FCreated.end(), c) != FCreated.end();
    };
    // Fields are reset before anything is deleted, so no surviving holder points at a freed
    // component; holders about to be deleted are skipped.
    for (const TFieldAssignment& f : FFields)
        if (!created(f.Holder)) f.Field->Assign(*f.Holder, nullptr);
    for (TComponent* c : FRead)
        if (!created(c)) c->FComponentState >> csLoading >> csReading;
    // A component is created after the one that owns it, so deleting the
    // last created first never deletes one twice.
    for (auto c = FCreated.rbegin(); c != FCreated.rend(); ++c) delete *c;
    FCreated.clear();
}

// Returns the next token if it has the given kind; the end of the text is reported as
// UnexpectedEnd instead of message.
TFormTokenValue TFormTextReader::Expect(TFormToken kind, const char* message) {
    TFormTokenValue token = FLexer.Next();
    if (token.Kind == TFormToken::End) Fail(token.Line, classlib::texts::UnexpectedEnd);
    if (token.Kind != kind) Fail(token.Line, message);
    return token;
}

TComponent* TFormTextReader::ReadObject(TComponent* enclosing, int depth, int line) {
    // The root has depth 0, so at most 64 levels, the root included, are accepted.
    if (depth >= MaxDepth) Fail(line, classlib::texts::NestingTooDeep);
    // "object Name: TClass", or "object TClass" for a component without a name.
    const TFormTokenValue first = Expect(TFormToken::Identifier, classlib::texts::ExpectedIdentifier);
    std::string name;
    std::string className = first.Text;
    const TFormTokenValue after = FLexer.Peek();
    if (after.Kind == TFormToken::Symbol && after.Symbol == ':') {
        FLexer.Next();
        name = first.Text;
        className = Expect(TFormToken::Identifier, classlib::texts::ExpectedIdentifier).Text;
    }
    TComponent* component = Resolve(enclosing, name, className, first.Line);
    // Loops until the matching "end"; a nested "object" recurses with this component as enclosing,
    // and any other identifier names a property.
    for (;;) {
        const TFormTokenValue token = FLexer.Next();
        if (token.Kind == TFormToken::End) Fail(token.Line, classlib::texts::UnexpectedEnd);
        if (token.Kind != TFormToken::Identifier) Fail(token.Line, classlib::texts::ExpectedIdentifier);
        if (IsKeyword(token, "end")) return component;
        if (IsKeyword(token, "object"))
            ReadObject(component, depth + 1, token.Line);
        else
            ReadProperty(*component, token);
    }
}

const TClassInfo& TFormTextReader::ClassByName(TComponent* enclosing, const std::string& className, int line) const {
    // Registered classes are tried first; then each enclosing component's class is asked for a
    // field's class, walking owners up to FRoot and no further.
    if (const TClassInfo* c = GetClass(className)) return *c;
    for (TComponent* e = enclosing; e; e = e == FRoot ? nullptr : e->Owner())
        if (const TClassInfo* c = e->ClassInfo().FindFieldClass(className)) return *c;
    const AnsiString message = FormatText(classlib::texts::ClassNotFound, {AnsiString(className)});
    // Thrown as EClassNotFound with the line already in the message, so ReadComponentText passes
    // it on without wrapping it.
    throw EClassNotFound(FormatText(classlib::texts::FormLine, {IntToStr(line), message}));
}

TComponent* TFormTextReader::Resolve(TComponent* enclosing, const std::string& name, const std::string& className,
                                     int line) {
    TComponent* component = nullptr;
    // Only the root can be the given one; without a given root, the root is created with FOwner as
    // owner.
    if (!enclosing && FGivenRoot) {
        component = FGivenRoot;
    } else if (enclosing) {
        // A component that the enclosing one made itself is read into, not
        // made twice; one of this file's own names twice is an error.
        component = enclosing->FindComponent(name);
        // A name that is found but already in FRead was read earlier from this text, e.g. the same
        // child name given twice under one object.
        if (component && std::find(FRead.begin(), FRead.end(), component) != FRead.end())
            Fail(line, FormatText(classlib::texts::DuplicateName, {AnsiString(name)}).str());
    }
    if (component) {
        if (!SameIdentifier(component->ClassName().view(), className))
            Fail(line,
                 FormatText(classlib::texts::ClassMismatch, {AnsiString(className), component->ClassName()}).str());
    } else {
        const TClassInfo& info = ClassByName(enclosing, className, line);
        component = info.Create(enclosing ? enclosing : FOwner);
        if (!component) Fail(line, FormatText(classlib::texts::NotCreatable, {info.ClassName()}).str());
        // Recorded at once, before SetName or field binding can throw, so RollBack deletes it.
        FCreated.push_back(component);
    }
    FRead.push_back(component);
    component->FComponentState << csLoading << csReading;
    if (!enclosing) FRoot = component;
    try {
        // Exceptions from SetName become syntax errors at this object's line.
        if (!name.empty()) component->SetName(AnsiString(name));
    } catch (const Exception& e) {
        Fail(line, e.Message().str());
    }
    if (enclosing && !name.empty()) {
        // Binding happens only when the enclosing class has a published field of that name; Assign
        // returning false means the field's type does not accept this component.
        if (const TFieldInfo* field = enclosing->ClassInfo().FindField(name)) {
            if (!field->Assign(*enclosing, component))
                Fail(line,
                     FormatText(classlib::texts::FieldTypeMismatch, {AnsiString(name), component->ClassName()}).str());
            FFields.push_back({enclosing, field});
        }
    }
    return component;
}

void TFormTextReader::ReadProperty(TComponent& component, const TFormTokenValue& nameToken) {
    const AnsiString propName(nameToken.Text);
    // The property must exist before '=' and the value are read, so an unknown name is reported at
    // its own line.
    const TPropInfo* prop = component.ClassInfo().FindProperty(nameToken.Text);
    if (!prop) Fail(nameToken.Line, FormatText(classlib::texts::UnknownProperty, {propName}).str());
    const TFormTokenValue equals = FLexer.Next();
    if (equals.Kind != TFormToken::Symbol || equals.Symbol != '=') Fail(equals.Line, classlib::texts::ExpectedEquals);
    const TFormTokenValue first = FLexer.Next();
    if (first.Kind == TFormToken::End) Fail(first.Line, classlib::texts::UnexpectedEnd);
    const TPropValue value = ReadValue(*prop, first);
    // The read-only check comes after the value is parsed, so a malformed value is reported first.
    if (prop->IsReadOnly()) Fail(nameToken.Line, FormatText(classlib::texts::PropertyReadOnly, {propName}).str());
    try {
        prop->Set(component, value);
    } catch (const Exception& e) {
        // The component's own setter refused the value.
        Fail(nameToken.Line, e.Message().str());
    }
}

TPropValue TFormTextReader::ReadValue(const TPropInfo& prop, const TFormTokenValue& first) {
    // Any kind whose token does not match falls through to this single error.
    auto invalid = [&]() { Fail(first.Line, FormatText(classlib::texts::PropertyValueInvalid, {prop.Name}).str()); };
    switch (prop.Kind) {
        case tkBool:
            if (IsKeyword(first, "True")) return true;
            if (IsKeyword(first, "False")) return false;
            break;
        case tkInteger:
            if (first.Kind == TFormToken::Integer) return first.Number;
            break;
        case tkEnumeration:
            if (first.Kind == TFormToken::Identifier) {
                const int ordinal = prop.EnumOrdinal(first.Text);
                if (ordinal >= 0) return ordinal;
            }
            break;
        case tkString:
            if (first.Kind == TFormToken::String) {
                // Long strings may be split into parts joined with "+".
                std::string text = first.Text;
                // Each '+' must be followed by another string: 'ab' + 'cd' reads as abcd, while a
                // '+' at the end of the text fails as UnexpectedEnd.
                for (TFormTokenValue next = FLexer.Peek(); next.Kind == TFormToken::Symbol && next.Symbol == '+';
                     next = FLexer.Peek()) {
                    FLexer.Next();
                    text += Expect(TFormToken::String, classlib::texts::ExpectedValue).Text;
                }
                return AnsiString(std::move(text));
            }
            break;
        case tkMethod:
            if (first.Kind == TFormToken::Identifier) {
                // Handlers are looked up on the root's class and bound to the root, whichever
                // component holds the event property.
                const TMethodInfo* method = FRoot->ClassInfo().FindMethod(first.Text);
                if (!method)
                    Fail(first.Line, FormatText(classlib::texts::MethodNotFound, {AnsiString(first.Text)}).str());
                return method->Bind(*FRoot);
            }
            break;
    }
    invalid();
    return {};
}

TComponent* ReadComponentText(TStream& stream, TComponent* root, TComponent* owner) {
    // Only the bytes from the current position to the end are read; a position past the end reads
    // nothing.
    const int start = stream.Position();
    const int size = stream.Size();
    std::string text(std::size_t(size > start ? size - start : 0), '\0');
    stream.ReadBuffer(text.data(), static_cast<int>(text.size()));
    TFormTextReader reader(text, root, owner);
    try {
        TComponent* result = reader.Read();
        // On success the stream is left just past the root's "end", so any further text stays for
        // a later read.
        stream.SetPosition(start + static_cast<int>(reader.Consumed()));
        return result;
    } catch (const TFormSyntaxError& e) {
        // On any failure the position is restored; syntax errors become EReadError with the line,
        // and other exceptions pass on unchanged.
        stream.SetPosition(start);
        throw EReadError(FormatText(classlib::texts::FormLine, {IntToStr(e.Line), AnsiString(e.Message)}));
    } catch (...) {
        stream.SetPosition(start);
        throw;
    }
}

TComponent* TextToComponent(const AnsiString& text, TComponent* root, TComponent* owner) {
    TMemoryStream stream;
    stream.WriteBuffer(text.c_str(), text.Length());
    stream.SetPosition(0);
    return ReadComponentText(stream, root, owner);
}
