#include "gather/FolderListing.h"

#include <utility>

#include "ToolNames.h"
#include "VopackToolTexts.h"
#include "console/ToolReport.h"
#include "files/SystemFiles.h"

namespace vopacktool {

namespace {

bool IsDots(const std::string& name) { return name == "." || name == ".."; }

// Closes the listing however the reading ends.
class TListingCloser {
public:
    explicit TListingCloser(sys::THandle listing) : FListing(listing) {}
    ~TListingCloser() { sys::CloseListing(FListing); }
    TListingCloser(const TListingCloser&) = delete;
    TListingCloser& operator=(const TListingCloser&) = delete;

private:
    sys::THandle FListing;
};

// Each name of the folder, with what it is when kinds is given. Each entry
// whose kind the system will not say is reported as it is met, and the walk
// goes on: it is no file left out, and the run fails.
bool ReadFolder(const std::string& folder, std::vector<std::string>& names, std::vector<TPathKind>* kinds) {
    names.clear();
    const sys::THandle listing = sys::OpenListing(folder);
    if (listing == sys::NoHandle) {
        ReportSystemError(texts::CannotList, folder);
        return false;
    }
    const TListingCloser closer(listing);
    std::string name;
    bool failed = false;
    while (sys::NextInListing(listing, name, failed)) {
        if (IsDots(name)) continue;
        if (kinds) {
            const std::string path = PathInFolder(folder, name);
            const TPathKind kind = sys::KindInListing(listing, name, path);
            if (kind == TPathKind::pkUnknown) ReportSystemError(texts::CannotOpen, path);
            kinds->push_back(kind);
        }
        names.push_back(std::move(name));
    }
    if (!failed) return true;
    ReportSystemError(texts::CannotList, folder);
    return false;
}

}  // namespace

std::string PathInFolder(const std::string& folder, const std::string& name) {
    const bool separated = !folder.empty() && (folder.back() == '/' || (NativeWindowsRules && folder.back() == '\\'));
    return separated ? folder + name : folder + "/" + name;
}

bool ListFolder(const std::string& folder, std::vector<std::string>& names) {
    return ReadFolder(folder, names, nullptr);
}

bool ListFolderEntries(const std::string& folder, std::vector<TFolderEntry>& entries) {
    entries.clear();
    std::vector<std::string> names;
    std::vector<TPathKind> kinds;
    if (!ReadFolder(folder, names, &kinds)) return false;
    for (std::size_t i = 0; i < names.size(); ++i) entries.push_back({std::move(names[i]), kinds[i]});
    return true;
}

}  // namespace vopacktool
