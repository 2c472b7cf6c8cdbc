/*
 * Keeps one process-wide registry of class infos and palette pages behind a single mutex, created
 * on first use. Each public entry takes the lock and searches through FindRegistered, which
 * matches names with SameIdentifier. RegisterLocked is the shared step that accepts a class once
 * and rejects a different class under a taken name. RegisterComponents checks the whole batch
 * before changing anything, then registers each class and files it on its page. Only pointers are
 * stored and nothing here removes them, so a registered TClassInfo must outlive every lookup.
 */
#include <algorithm>
#include <mutex>

#include "ClassLibTexts.h"
#include "classlib/Classes.h"
#include "classlib/internal/TextFormat.h"

namespace {

// Classes keeps the order in which they were first put on the page, each pointer once.
struct TPalettePage {
    AnsiString Name;
    std::vector<const TClassInfo*> Classes;
};

// Registration may run from static initialisers of other units, hence
// function-local statics.
struct TRegistry {
    std::mutex Lock;
    std::vector<const TClassInfo*> Classes;
    std::vector<TPalettePage> Pages;
};

TRegistry& Registry() {
    static TRegistry registry;
    return registry;
}

// Linear scan; the caller must hold r.Lock.
const TClassInfo* FindRegistered(const TRegistry& r, std::string_view name) {
    for (const TClassInfo* c : r.Classes)
        if (SameIdentifier(c->ClassName().view(), name)) return c;
    return nullptr;
}

void RegisterLocked(TRegistry& r, const TClassInfo& componentClass) {
    const TClassInfo* known = FindRegistered(r, componentClass.ClassName().view());
    // The same info again is a no-op; a different info whose name matches, e.g. a second "TFoo"
    // info, raises DuplicateClass.
    if (known == &componentClass) return;
    if (known) throw EComponentError(FormatText(classlib::texts::DuplicateClass, {componentClass.ClassName()}));
    r.Classes.push_back(&componentClass);
}

}  // namespace

void RegisterClass(const TClassInfo& componentClass) {
    TRegistry& r = Registry();
    std::lock_guard guard(r.Lock);
    RegisterLocked(r, componentClass);
}

const TClassInfo* GetClass(std::string_view className) {
    TRegistry& r = Registry();
    std::lock_guard guard(r.Lock);
    // The returned pointer outlives the lock; the TClassInfo it points to is not guarded by it.
    return FindRegistered(r, className);
}

const TClassInfo& FindClass(std::string_view className) {
    if (const TClassInfo* c = GetClass(className)) return *c;
    throw EClassNotFound(FormatText(classlib::texts::ClassNotFound, {AnsiString(className)}));
}

void RegisterComponents(const AnsiString& page, std::span<const TComponentClass> classes) {
    TRegistry& r = Registry();
    std::lock_guard guard(r.Lock);
    // Check everything first so that a bad entry registers nothing.
    for (std::size_t i = 0; i < classes.size(); ++i) {
        TComponentClass c = classes[i];
        if (!c) throw EComponentError(classlib::texts::NullClass);
        const TClassInfo* known = FindRegistered(r, c->ClassName().view());
        // Also checks earlier entries of the same batch, so {A, B, A} passes but two distinct
        // infos both named "TFoo" fail before anything is registered.
        for (std::size_t j = 0; j < i && !known; ++j)
            if (SameIdentifier(classes[j]->ClassName().view(), c->ClassName().view())) known = classes[j];
        if (known && known != c) throw EComponentError(FormatText(classlib::texts::DuplicateClass, {c->ClassName()}));
    }
    // Page names match exactly, case included; a new page is appended, so PalettePages lists pages
    // in order of first use, and an empty batch still creates its page.
    auto at = std::find_if(r.Pages.begin(), r.Pages.end(), [&](const TPalettePage& p) { return p.Name == page; });
    if (at == r.Pages.end()) at = r.Pages.insert(r.Pages.end(), TPalettePage{page, {}});
    for (TComponentClass c : classes) {
        // Cannot throw now: every entry was checked under this same lock.
        RegisterLocked(r, *c);
        if (std::find(at->Classes.begin(), at->Classes.end(), c) == at->Classes.end()) at->Classes.push_back(c);
    }
}

std::vector<AnsiString> PalettePages() {
    TRegistry& r = Registry();
    std::lock_guard guard(r.Lock);
    // A copy taken under the lock, so the caller holds a snapshot.
    std::vector<AnsiString> pages;
    for (const TPalettePage& p : r.Pages) pages.push_back(p.Name);
    return pages;
}

std::vector<AnsiString> PaletteClassNames(const AnsiString& page) {
    TRegistry& r = Registry();
    std::lock_guard guard(r.Lock);
    std::vector<AnsiString> names;
    for (const TPalettePage& p : r.Pages)
        if (p.Name == page)
            for (const TClassInfo* c : p.Classes) names.push_back(c->ClassName());
    return names;
}
