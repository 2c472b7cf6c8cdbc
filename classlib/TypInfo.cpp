/*
 * Run-time lookups on component class information. Each TClassInfo holds its own properties,
 * methods and fields and points to its parent, and each lookup walks from the class up the parent
 * chain, so the nearest declaration wins. Names match ignoring ASCII case only. TPropInfo decides
 * whether a property value goes into a form file, and RaiseInvalidValue builds the error that the
 * setters made by TClassBuilder throw.
 */
#include "classlib/TypInfo.h"

#include "ClassLibTexts.h"
#include "classlib/Classes.h"
#include "classlib/internal/TextFormat.h"

namespace {

// Only 'a' to 'z' change; every other byte, including bytes above 0x7F, compares exactly.
char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

template <class T>
const T* FindNamed(const std::vector<T>& items, std::string_view name) {
    for (const T& item : items)
        if (SameIdentifier(item.Name.view(), name)) return &item;
    return nullptr;
}

}  // namespace

bool SameIdentifier(std::string_view a, std::string_view b) {
    // Strings of different lengths never match; there is no locale-dependent folding.
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
    return true;
}

namespace classlib::detail {
void RaiseInvalidValue(const AnsiString& property) {
    throw EPropertyError(FormatText(classlib::texts::PropertyValueInvalid, {property}));
}
}  // namespace classlib::detail

bool TPropInfo::IsStored(const TComponent& instance) const {
    // A read-only property, or one kept out of the form file, is never stored, whatever its value.
    if (!StoredInForm || IsReadOnly()) return false;
    const TPropValue value = Get(instance);
    // An event is stored exactly when it is assigned; any default is ignored for it.
    if (Kind == tkMethod) return static_cast<bool>(std::get<TNotifyEvent>(value));
    // Variant comparison also compares the alternative held, so a value of another kind counts as
    // different from the default.
    if (Default) return value != *Default;
    // Without a default, bool, integer and enumeration values are always stored, and strings only
    // when they are not empty.
    return Kind != tkString || !std::get<AnsiString>(value).IsEmpty();
}

int TPropInfo::EnumOrdinal(std::string_view name) const {
    // Returns the index of the first matching name in EnumNames.
    for (std::size_t i = 0; i < EnumNames.size(); ++i)
        if (SameIdentifier(EnumNames[i].view(), name)) return static_cast<int>(i);
    return -1;
}

TClassInfo::TClassInfo(AnsiString className, const TClassInfo* parent, TCreateComponent create,
                       std::vector<TPropInfo> properties, std::vector<TMethodInfo> methods,
                       std::vector<TFieldInfo> fields)
    : FClassName(std::move(className)),
      FParent(parent),
      FCreate(create),
      FProperties(std::move(properties)),
      FMethods(std::move(methods)),
      FFields(std::move(fields)) {}

bool TClassInfo::InheritsFrom(const TClassInfo& ancestor) const {
    // The walk starts at this class, so every class inherits from itself.
    for (const TClassInfo* c = this; c; c = c->FParent)
        if (c == &ancestor) return true;
    return false;
}

std::vector<const TPropInfo*> TClassInfo::Properties() const {
    // The parent's list comes first, built recursively, so ancestors' properties lead. An own
    // property with an inherited name overwrites that entry in its place: parent [Name, Tag] with
    // own [Tag', X] gives [Name, Tag', X].
    std::vector<const TPropInfo*> all = FParent ? FParent->Properties() : std::vector<const TPropInfo*>{};
    for (const TPropInfo& own : FProperties) {
        bool replaced = false;
        for (const TPropInfo*& inherited : all) {
            if (SameIdentifier(inherited->Name.view(), own.Name.view())) {
                inherited = &own;
                replaced = true;
                break;
            }
        }
        if (!replaced) all.push_back(&own);
    }
    return all;
}

const TPropInfo* TClassInfo::FindProperty(std::string_view name) const {
    // The nearest class is searched first, so a redeclared property shadows the inherited one.
    for (const TClassInfo* c = this; c; c = c->FParent)
        if (const TPropInfo* p = FindNamed(c->FProperties, name)) return p;
    return nullptr;
}

const TMethodInfo* TClassInfo::FindMethod(std::string_view name) const {
    for (const TClassInfo* c = this; c; c = c->FParent)
        if (const TMethodInfo* m = FindNamed(c->FMethods, name)) return m;
    return nullptr;
}

const TFieldInfo* TClassInfo::FindField(std::string_view name) const {
    for (const TClassInfo* c = this; c; c = c->FParent)
        if (const TFieldInfo* f = FindNamed(c->FFields, name)) return f;
    return nullptr;
}

AnsiString TClassInfo::MethodName(TComponent& instance, const TNotifyEvent& event) const {
    // An unassigned event gives an empty name without binding any method.
    if (!event) return {};
    for (const TClassInfo* c = this; c; c = c->FParent)
        for (const TMethodInfo& m : c->FMethods)
            if (m.Bind(instance) == event) return m.Name;
    return {};
}

const TClassInfo* TClassInfo::FindFieldClass(std::string_view className) const {
    for (const TClassInfo* c = this; c; c = c->FParent)
        for (const TFieldInfo& f : c->FFields) {
            // The match is on the class of the field's component type, not on the field's name.
            const TClassInfo& fieldClass = f.FieldClass();
            if (SameIdentifier(fieldClass.ClassName().view(), className)) return &fieldClass;
        }
    return nullptr;
}
