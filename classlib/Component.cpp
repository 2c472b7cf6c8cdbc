/*
 * Implements the ownership tree and naming rules of TComponent. An owner lists its components in
 * FComponents in insertion order and each points back through FOwner; InsertComponent and
 * RemoveComponent update both sides together and then tell the owner through Notification. When
 * there is an owner, its ValidateRename checks the name, so uniqueness is per owner and compared
 * with SameIdentifier.
 */
#include <algorithm>

#include "ClassLibTexts.h"
#include "classlib/Classes.h"
#include "classlib/internal/TextFormat.h"

namespace {

// ASCII only: "Button1" and "_x" pass; "1Button", "" and any byte above 0x7F fail.
bool IsIdentifier(std::string_view name) {
    auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
    if (name.empty() || !letter(name[0])) return false;
    return std::all_of(name.begin(), name.end(), [&](char c) { return letter(c) || (c >= '0' && c <= '9'); });
}

}  // namespace

const TClassInfo& TComponent::StaticClassInfo() {
    static const TClassInfo info = TClassBuilder<TComponent>("TComponent", nullptr)
                                       .Property("Name", &TComponent::Name, &TComponent::SetName)
                                       .NotStored()  // a form file keeps it in the object line
                                       .Property("Tag", &TComponent::Tag, &TComponent::SetTag, 0)
                                       .Build();
    return info;
}

TComponent::TComponent(TComponent* owner) {
    if (owner) owner->InsertComponent(this);
}

TComponent::~TComponent() {
    FComponentState << csDestroying;
    DestroyComponents();
    if (FOwner) FOwner->RemoveComponent(this);
}

void TComponent::DestroyComponents() {
    while (!FComponents.empty()) {
        // Detached before delete: with FOwner cleared, the child's destructor does not call
        // RemoveComponent on this vector.
        TComponent* last = FComponents.back();
        FComponents.pop_back();
        last->FOwner = nullptr;
        delete last;
    }
}

void TComponent::SetName(const AnsiString& name) {
    if (name == FName) return;
    // An unowned component is checked for form only, as it has no siblings.
    if (FOwner)
        FOwner->ValidateRename(this, name);
    else if (!name.IsEmpty() && !IsIdentifier(name.view()))
        throw EComponentError(FormatText(classlib::texts::InvalidName, {name}));
    FName = name;
}

void TComponent::ValidateRename(const TComponent* component, const AnsiString& name) const {
    // Empty names never clash, so any number of unnamed components may share an owner.
    if (name.IsEmpty()) return;
    if (!IsIdentifier(name.view())) throw EComponentError(FormatText(classlib::texts::InvalidName, {name}));
    TComponent* holder = FindComponent(name.view());
    // holder == component lets a rename change only case, e.g. "Edit1" to "EDIT1".
    if (holder && holder != component) throw EComponentError(FormatText(classlib::texts::DuplicateName, {name}));
}

TComponent* TComponent::Components(int index) const {
    if (index < 0 || index >= ComponentCount()) return nullptr;
    return FComponents[std::size_t(index)];
}

TComponent* TComponent::FindComponent(std::string_view name) const {
    if (name.empty()) return nullptr;
    for (TComponent* c : FComponents)
        if (SameIdentifier(c->FName.view(), name)) return c;
    return nullptr;
}

void TComponent::InsertComponent(TComponent* component) {
    if (!component || component->FOwner == this) return;
    // Walks from this up to the root; finding component there, including component == this, means
    // taking it would close an ownership loop.
    for (const TComponent* o = this; o; o = o->FOwner)
        if (o == component) throw EComponentError(classlib::texts::CircularOwner);
    // Validated before leaving the previous owner, so a rejected insert leaves the component where
    // it was.
    ValidateRename(component, component->FName);
    if (component->FOwner) component->FOwner->RemoveComponent(component);
    FComponents.push_back(component);
    component->FOwner = this;
    Notification(component, opInsert);
}

void TComponent::RemoveComponent(TComponent* component) {
    auto at = std::find(FComponents.begin(), FComponents.end(), component);
    if (at == FComponents.end()) return;
    FComponents.erase(at);
    component->FOwner = nullptr;
    Notification(component, opRemove);
}

void TComponent::Loaded() { FComponentState >> csLoading; }
