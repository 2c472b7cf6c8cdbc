// Creates a pack of files, each under its file name, compressed where that
// makes it smaller. Every name is checked before anything is written, and
// the pack appears only when it is complete.
// Usage: create_pack PACK FILE...
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "classlib/Cp932Utf8.h"
#include "classlib/Forms.h"
#include "vopack/Vopack.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fputs("usage: create_pack PACK FILE...\n", stderr);
        return 2;
    }
    std::vector<std::string> names;  // cp932, as the pack stores them
    for (int i = 2; i < argc; ++i) {
        std::string name;
        const std::string base = std::filesystem::path(argv[i]).filename().string();
        const vopack::TNameFit fit = Utf8ToCp932(base, name) ? vopack::StoredNameFit(name) : vopack::TNameFit::nfEmpty;
        if (fit != vopack::TNameFit::nfFits) {  // "README.Debian.gz" would come back as README.Deb
            std::fprintf(stderr, "create_pack: %s: the pack cannot keep this name (%s)\n", argv[i],
                         vopack::NameFitName(fit));
            return 1;
        }
        names.push_back(name);
    }
    const std::string temporary = std::string(argv[1]) + ".part";
    TMessageBoxCapture boxes;  // AddFile's boxes are recorded, not printed
    TVoPack pack(nullptr);
    pack.SetReadOnly(false);
    auto failed = [&pack](const char* what) {
        const unsigned error = pack.LastSystemError();
        std::fprintf(stderr, "create_pack: %s: %s%s\n", what, VoPackResultName(pack.LastResult()),
                     error ? (" (system error " + std::to_string(error) + ")").c_str() : "");
        return false;
    };
    bool done = pack.NewPack(temporary.c_str()) || failed(temporary.c_str());
    for (std::size_t i = 0; done && i < names.size(); ++i)
        done = pack.AddFile(names[i].c_str(), argv[i + 2], true) || failed(argv[i + 2]);
    done = (pack.EndPack() || failed(temporary.c_str())) && done;
    std::error_code error;
    if (done) std::filesystem::rename(temporary, argv[1], error);
    if (!done || error) {
        std::filesystem::remove(temporary, error);
        return 1;
    }
    std::printf("%s: %zu members\n", argv[1], names.size());
    return 0;
}
