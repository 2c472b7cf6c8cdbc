/*
 * Implements the application object: a singleton created on first use that forwards
 * initialization, title changes, the run loop, termination and message boxes to an optional GUI
 * layer held in an atomic global pointer. Message boxes fall back to an installed back end or to
 * the platform default, and TMessageBoxCapture swaps its scripted back end in and out.
 */
#include "classlib/Forms.h"

#include <atomic>

#include "platform/Platform.h"

namespace {
std::atomic<TApplicationGui*> GGui{nullptr};
}  // namespace

void SetApplicationGui(TApplicationGui* gui) { GGui.store(gui); }
TApplicationGui* ApplicationGui() { return GGui.load(); }

TApplication& TheApplication() {
    static TApplication application;
    return application;
}

const TClassInfo& TApplication::StaticClassInfo() {
    static const TClassInfo info = TClassBuilder<TApplication>("TApplication", &TComponent::StaticClassInfo()).Build();
    return info;
}

TApplication::TApplication() : TComponent(nullptr) {}
TApplication::TApplication(TComponent* owner) : TComponent(owner) {}

// The forms go before the rest of the application object, while it is still
// whole for their destructors.
TApplication::~TApplication() {
    // Cleared first so MainForm never points at a form while DestroyComponents is deleting it.
    FMainForm = nullptr;
    DestroyComponents();
}

void TApplication::Notification(TComponent* component, TOperation operation) {
    // Keeps MainForm from dangling when the main form is removed elsewhere.
    if (operation == opRemove && component == FMainForm) FMainForm = nullptr;
}

void TApplication::Initialize() {
    if (FInitialized) return;
    FInitialized = true;
    if (TApplicationGui* gui = ApplicationGui()) gui->Initialize(*this);
}

void TApplication::SetTitle(const AnsiString& title) {
    FTitle = title;
    if (TApplicationGui* gui = ApplicationGui()) gui->TitleChanged(*this);
}

void TApplication::Run() {
    // After Terminate, Run returns without entering the loop.
    if (TApplicationGui* gui = ApplicationGui(); gui && !FTerminated) gui->Run(*this);
}

void TApplication::Terminate() {
    FTerminated = true;
    if (TApplicationGui* gui = ApplicationGui()) gui->Terminate(*this);
}

int TApplication::MessageBox(const char* text, const char* caption, int flags) {
    return MessageBox(AnsiString(text), AnsiString(caption), flags);
}

int TApplication::MessageBox(const AnsiString& text, const AnsiString& caption, int flags) {
    if (FBackend) return FBackend->Show(FHandle, text, caption, flags);
    if (TApplicationGui* gui = ApplicationGui()) {
        const int answer = gui->MessageBox(*this, text, caption, flags);
        // When the GUI layer answers -1, the call falls through to MessageBoxBackend, which yields
        // the platform default because FBackend is null here.
        if (answer != -1) return answer;
    }
    return MessageBoxBackend().Show(FHandle, text, caption, flags);
}

void TApplication::ShowException(const Exception& e) {
    MessageBox(e.Message(), FTitle, int(plat::MB_OK | plat::MB_ICONSTOP));
}

TMessageBoxBackend* TApplication::SetMessageBoxBackend(TMessageBoxBackend* backend) {
    TMessageBoxBackend* previous = FBackend;
    FBackend = backend;
    return previous;
}

TMessageBoxCapture::TMessageBoxCapture(std::vector<int> answers)
    : FBoxes(std::move(answers)), FPrevious(Application->SetMessageBoxBackend(&FBoxes)) {}

// Restores whatever was installed before, so captures must end in reverse order to nest.
TMessageBoxCapture::~TMessageBoxCapture() { Application->SetMessageBoxBackend(FPrevious); }

TMessageBoxBackend& TApplication::MessageBoxBackend() const {
    if (FBackend) return *FBackend;
#if defined(_WIN32)
    return Win32MessageBoxes();
#else
    return ConsoleMessageBoxes();
#endif
}
