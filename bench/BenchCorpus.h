// The benchmark data: real files of this machine, read once per program.
#pragma once

#include <string>
#include <vector>

#include "vopack/OstrelLevel.h"

namespace bench {

using Bytes = std::vector<unsigned char>;

struct TCorpus {
    std::string Name;
    Bytes Data;
};

// text: /usr/share/common-licenses/* concatenated; cpp: the headers under
// /usr/include/c++/12/bits/ concatenated; exe: the first 4 MiB of the
// largest of a few well-known programs in /usr/bin. A corpus whose files are
// missing is left out (and said so on stderr).
const std::vector<TCorpus>& Corpora();
// Generated inputs that are hard on the encoder levels' match finders (runs
// of 5 to 15 equal bytes, a Fibonacci word, random letters of small
// alphabets: see tests/support/AdversarialInputs.h), 1 MiB each.
const std::vector<TCorpus>& AdversarialCorpora();

// Encodes or decodes a whole buffer through the chunk protocol of the stream
// classes, as the buffer codec and the pack do.
Bytes OstrelEncode(const Bytes& input, bool exhaustive = false);
Bytes OstrelDecode(const Bytes& stream, int decodedSize);
// The same stream through OstrelEncodeParallel on threads threads, or the
// stream of another level.
Bytes OstrelEncodeThreads(const Bytes& input, int threads, TOstrelLevel level = olExact);

}  // namespace bench
