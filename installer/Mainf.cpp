/*
 * Copies three runtime files from the current directory into the system directory when BitBtn1 is
 * clicked, and closes the form when BitBtn2 is clicked. StaticClassInfo registers the published
 * fields and both handlers under names, and the constructor reads the form resource against them.
 * BitBtn1Click resolves both directories first and stops on the first failure. It then passes each
 * file to InstallFile, which checks the source, asks before overwriting an existing destination
 * and copies. Every outcome is reported in a message box, and the form closes afterwards.
 */
#include "installer/Mainf.h"

#include <cstring>

#include "SetupTexts.h"
#include "classlib/Forms.h"
#include "installer/Paths.h"
#include "platform/Platform.h"
#include "quorvan/Quorvan.h"

// Set by Application->CreateForm in WinMain and null until then.
TMainForm* MainForm = nullptr;

namespace {

constexpr const char* RuntimeFiles[] = {installer::texts::RuntimeFile0, installer::texts::RuntimeFile1,
                                        installer::texts::RuntimeFile2};
// The same size as plat::MAX_PATH, and used both as the buffer length and as the fit limit in
// DirectoryFromBuffer.
constexpr unsigned DirectoryBufferSize = 260;

// A directory as an API of the GetSystemDirectoryA kind left it in buffer,
// completed with "\"; false when the call failed or the path did not fit.
bool DirectoryFromBuffer(unsigned result, const char* buffer, AnsiString& directory) {
    // On success these APIs return the length without the terminator. When the buffer is too small
    // they return the size needed including it. So a 300-character path returns 301 and is
    // rejected, while a 259-character path returns 259 and is accepted.
    if (result == 0 || result >= DirectoryBufferSize) return false;
    // strnlen is bounded by result, so the length never exceeds what the API reported.
    directory = AddTrailingBackslash(AnsiString(buffer, static_cast<int>(strnlen(buffer, result))));
    return true;
}

}  // namespace

const TClassInfo& TMainForm::StaticClassInfo() {
    // Built once on first call. The field and method names must match those in the form resource,
    // or ReadFormResource cannot bind them.
    static const TClassInfo info = TClassBuilder<TMainForm>("TMainForm", &TForm::StaticClassInfo())
                                       .Field("Label1", &TMainForm::Label1)
                                       .Field("Label2", &TMainForm::Label2)
                                       .Field("Label3", &TMainForm::Label3)
                                       .Field("BitBtn1", &TMainForm::BitBtn1)
                                       .Field("BitBtn2", &TMainForm::BitBtn2)
                                       .Method("BitBtn1Click", &TMainForm::BitBtn1Click)
                                       .Method("BitBtn2Click", &TMainForm::BitBtn2Click)
                                       .Build();
    return info;
}

// Read here rather than in TForm: only now is the object a TMainForm, with
// the published fields and handlers the form resource names.
TMainForm::TMainForm(TComponent* owner) : TForm(owner) { ReadFormResource(); }

// Wraps the platform calls so BitBtn1Click sees one buffer-then-size order.
unsigned TMainForm::ReadSystemDirectory(char* buffer, unsigned size) { return plat::GetSystemDirectoryA(buffer, size); }

unsigned TMainForm::ReadCurrentDirectory(char* buffer, unsigned size) {
    // GetCurrentDirectoryA takes the size first, unlike GetSystemDirectoryA.
    return plat::GetCurrentDirectoryA(size, buffer);
}

void TMainForm::BitBtn1Click(TObject*) {
    // Zeroed so the buffers hold a terminated string even before the calls write to them.
    char systemBuffer[DirectoryBufferSize] = {};
    char currentBuffer[DirectoryBufferSize] = {};
    AnsiString systemDirectory;
    AnsiString sourceDirectory;
    // Without both directories nothing can be installed.
    const char* failure = nullptr;
    // The current directory is read only after the system directory succeeds, so only the first
    // failure is reported.
    if (!DirectoryFromBuffer(ReadSystemDirectory(systemBuffer, DirectoryBufferSize), systemBuffer, systemDirectory))
        failure = installer::texts::SystemDirectoryFailed;
    else if (!DirectoryFromBuffer(ReadCurrentDirectory(currentBuffer, DirectoryBufferSize), currentBuffer,
                                  sourceDirectory))
        failure = installer::texts::CurrentDirectoryFailed;
    if (failure) {
        Application->MessageBox(failure, installer::texts::CaptionError, int(plat::MB_OK | plat::MB_ICONEXCLAMATION));
        Close();
        return;
    }

    bool allInstalled = true;
    // Every file is attempted even after one fails. A file the user chose not to overwrite still
    // counts as installed, because InstallFile returns true for it.
    for (const char* name : RuntimeFiles)
        if (!InstallFile(sourceDirectory + name, systemDirectory + name)) allInstalled = false;

    Application->MessageBox(allInstalled ? installer::texts::AllInstalled : installer::texts::SomeNotInstalled,
                            installer::texts::CaptionFinished, int(plat::MB_OK));
    Close();
}

void TMainForm::BitBtn2Click(TObject*) { Close(); }

bool TMainForm::InstallFile(AnsiString Source, AnsiString Dest) {
    const AnsiString name = FileNamePart(Source);
    if (!FileIsExist(Source.c_str())) {
        Application->MessageBox(name + installer::texts::SourceMissingSuffix, installer::texts::CaptionError,
                                int(plat::MB_OK | plat::MB_ICONEXCLAMATION));
        return false;
    }
    // A missing destination is copied without asking.
    if (FileIsExist(Dest.c_str())) {
        plat::FILETIME sourceTime;
        plat::FILETIME destTime;
        ReadLastWriteTime(Source, &sourceTime);
        ReadLastWriteTime(Dest, &destTime);
        // A negative result means the destination is older. A time that could not be read stays
        // zero and compares as the oldest.
        const plat::LONG order = plat::CompareFileTime(&destTime, &sourceTime);
        // Only overwriting an older file is offered as the default.
        const char* prefix = order < 0    ? installer::texts::OlderPrefix
                             : order == 0 ? installer::texts::SamePrefix
                                          : installer::texts::NewerPrefix;
        // MB_DEFBUTTON2 makes Cancel the default when the destination is the same age or newer.
        const plat::UINT flags = order < 0 ? plat::MB_OKCANCEL : plat::MB_OKCANCEL | plat::MB_DEFBUTTON2;
        const AnsiString question = AnsiString(prefix) + name + installer::texts::OverwriteSuffix;
        // Declining is not an error, so it returns true and nothing is copied.
        if (Application->MessageBox(question, installer::texts::CaptionConfirm, int(flags)) == plat::IDCANCEL)
            return true;
    }
    // FALSE lets CopyFileA replace an existing destination.
    if (plat::CopyFileA(Source.c_str(), Dest.c_str(), plat::FALSE)) return true;
    Application->MessageBox(name + installer::texts::CopyFailedSuffix, installer::texts::CaptionError,
                            int(plat::MB_OK | plat::MB_ICONEXCLAMATION));
    return false;
}

void TMainForm::ReadLastWriteTime(AnsiString Path, plat::FILETIME* Time) {
    if (!Time) return;
    // Cleared first, so the time stays zero if the file cannot be opened.
    Time->dwLowDateTime = 0;
    Time->dwHighDateTime = 0;
    // Opened for reading with read sharing, only to query its times.
    plat::HANDLE file = plat::CreateFileA(Path.c_str(), plat::GENERIC_READ, plat::FILE_SHARE_READ, nullptr,
                                          plat::OPEN_EXISTING, plat::FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == plat::INVALID_HANDLE_VALUE) return;
    plat::GetFileTime(file, nullptr, nullptr, Time);
    plat::CloseHandle(file);
}
