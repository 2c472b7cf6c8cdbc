// Whether a member name survives the pack as it is. A pack stores a name as
// a base of up to 21 bytes before the first "." and up to 3 bytes after it;
// AddFile and its kind cut anything longer without a word, so
// "README.Debian.gz" is stored as README.Deb and is then not found under its
// own name. A program checks here before it adds. Names are cp932 bytes.
//
// An addition of this project beside the unit's own interface.
#pragma once

#include <string_view>

#include "vopack/VopackExport.h"

namespace vopack {

enum class TNameFit {
    nfFits,  // stored as it is and read back unchanged
    nfEmpty,  // nothing to name a member with
    nfTooLong,  // more than 25 bytes (refused by every addition)
    nfBaseTooLong,  // more than 21 bytes before the first "." (they would be cut)
    nfExtTooLong,  // more than 3 bytes after the first "." (they would be cut)
    nfEmptyBase,  // nothing before the first ".": an all-zero Name marks a deleted member
    nfEmptyExt,  // a "." with nothing after it (it would be dropped)
    nfZeroByte,  // a zero byte, where the stored name would end
};

// Why the name would not come back from the pack as given (nfFits when it would).
VOPACK_API TNameFit StoredNameFit(std::string_view cp932);
// StoredNameFit(cp932) == nfFits. An AnsiString is passed as name.view().
VOPACK_API bool NameFitsAsStored(std::string_view cp932);
// The enumerator's own name ("nfFits", "nfBaseTooLong", ...); "?" outside it.
VOPACK_API const char* NameFitName(TNameFit fit);

}  // namespace vopack
