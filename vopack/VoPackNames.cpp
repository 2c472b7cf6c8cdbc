/*
 * Tells whether a cp932 member name fits the catalogue's Name and Ext fields so that it reads back
 * unchanged, and returns the first reason it would not. NameFitsAsStored reduces that answer to a
 * bool, and NameFitName names the result for logs.
 */
#include "vopack/VoPackNames.h"

#include "vopack/VoPackFormat.h"

namespace vopack {

namespace {

// The Name and Ext fields of a catalogue entry: 21 and 3 bytes.
constexpr std::size_t MaxBase = sizeof(TVoFileTable3::Name);
constexpr std::size_t MaxExt = sizeof(TVoFileTable3::Ext);
static_assert(MaxBase == 21 && MaxExt == 3 && MaxBase + 1 + MaxExt == VoMaxNameLength);

}  // namespace

// Checks run in a fixed order, so a 26-byte name reports nfTooLong whatever its parts. In
// "README.Debian.gz" the first dot is at 6, so base 6 passes and ext 16 - 6 - 1 = 9 gives
// nfExtTooLong.
TNameFit StoredNameFit(std::string_view cp932) {
    if (cp932.empty()) return TNameFit::nfEmpty;
    if (cp932.find('\0') != std::string_view::npos) return TNameFit::nfZeroByte;
    if (cp932.size() > static_cast<std::size_t>(VoMaxNameLength)) return TNameFit::nfTooLong;
    // Only the first dot splits the name; any later dots count as extension bytes.
    const std::size_t dot = cp932.find('.');
    const std::size_t base = dot == std::string_view::npos ? cp932.size() : dot;
    if (base > MaxBase) return TNameFit::nfBaseTooLong;
    if (base == 0) return TNameFit::nfEmptyBase;
    if (dot != std::string_view::npos) {
        const std::size_t ext = cp932.size() - dot - 1;
        if (ext > MaxExt) return TNameFit::nfExtTooLong;
        if (ext == 0) return TNameFit::nfEmptyExt;
    }
    return TNameFit::nfFits;
}

bool NameFitsAsStored(std::string_view cp932) { return StoredNameFit(cp932) == TNameFit::nfFits; }

const char* NameFitName(TNameFit fit) {
    switch (fit) {
        case TNameFit::nfFits: return "nfFits";
        case TNameFit::nfEmpty: return "nfEmpty";
        case TNameFit::nfTooLong: return "nfTooLong";
        case TNameFit::nfBaseTooLong: return "nfBaseTooLong";
        case TNameFit::nfExtTooLong: return "nfExtTooLong";
        case TNameFit::nfEmptyBase: return "nfEmptyBase";
        case TNameFit::nfEmptyExt: return "nfEmptyExt";
        case TNameFit::nfZeroByte: return "nfZeroByte";
    }
    return "?";
}

}  // namespace vopack
