// Encode then decode: the input comes back, the stream keeps its size bound,
// and on short inputs the fast match finder gives exactly the stream of the
// exhaustive search. A first byte with its top bit set stretches the rest by
// repetition to (first & 0x7F) KiB, so that small inputs reach long runs and
// chunk boundaries. Stretched inputs are also encoded on two threads in
// small segments, which must give the same stream: periodic data makes the
// segments' chains meet late. The fast and best levels' streams, in small
// blocks so that short inputs cross their borders, must decode to the input
// within the same bound, and be the same on one thread and on two.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "FuzzCheck.h"
#include "tests/support/ChunkDrivers.h"
#include "vopack/OstrelDecode.h"
#include "vopack/OstrelEncode.h"
#include "vopack/OstrelParallel.h"
#include "vopack/StreamFormat.h"
#include "vopack/internal/parallel/OstrelParallelRounds.h"

namespace {

using testsupport::Bytes;

// Through the chunk protocol, with chunks of exactly their size.
Bytes Encode(const Bytes& input, bool reference) {
    TOstrelEncode enc;
    enc.UseReferenceSearch = reference;
    unsigned char* area = enc.Open(static_cast<int>(input.size()));
    FUZZ_CHECK(area != nullptr);
    const testsupport::TEncodeRun run = testsupport::DriveEncoder(enc, area, input);
    FUZZ_CHECK(run.Ended && run.DoneSize == static_cast<int>(run.Stream.size()));
    return run.Stream;
}

Bytes EncodeOnThreads(const Bytes& input, int threads = 2, TOstrelLevel level = olExact) {
    Bytes stream;
    const auto source = [&input](int offset, int count) {
        FUZZ_CHECK(count >= 1 && count <= ostrel::ChunkSize && offset + count <= static_cast<int>(input.size()));
        return input.data() + offset;
    };
    const auto sink = [&stream](const unsigned char* data, int count) {
        stream.insert(stream.end(), data, data + count);
        return true;
    };
    FUZZ_CHECK(ostrel::parallel::RunLevelRounds(static_cast<int>(input.size()), threads,
                                                ostrel::parallel::MinSegmentSize, level, source, sink) == oprDone);
    return stream;
}

Bytes Decode(const Bytes& stream, int dstSize) {
    TOstrelDecode dec;
    const unsigned char* area = dec.Open(dstSize, static_cast<int>(stream.size()));
    FUZZ_CHECK(area != nullptr);
    const testsupport::TDecodeRun run = testsupport::DriveDecoder(dec, area, stream);
    FUZZ_CHECK(!run.IsError);
    return run.Out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    Bytes input(data, data + size);
    if ((data[0] & 0x80) && size > 1) {
        const std::size_t target = std::max<std::size_t>(1, static_cast<std::size_t>(data[0] & 0x7F) * 1024);
        const Bytes pattern(data + 1, data + size);
        input.clear();
        while (input.size() < target) input.insert(input.end(), pattern.begin(), pattern.end());
        input.resize(target);
    }
    const Bytes stream = Encode(input, false);
    FUZZ_CHECK(static_cast<std::int64_t>(stream.size()) <=
               ostrel::MaxStreamSize(static_cast<std::int64_t>(input.size())));
    FUZZ_CHECK(stream.size() >= 5);
    FUZZ_CHECK(Decode(stream, static_cast<int>(input.size())) == input);
    if (input.size() <= 4096) FUZZ_CHECK(Encode(input, true) == stream);
    if (input.size() > 2 * ostrel::parallel::MinSegmentSize) FUZZ_CHECK(EncodeOnThreads(input) == stream);
    for (const TOstrelLevel level : {olFast, olBest}) {
        const Bytes levelStream = EncodeOnThreads(input, 1, level);
        FUZZ_CHECK(static_cast<std::int64_t>(levelStream.size()) <=
                   ostrel::MaxStreamSize(static_cast<std::int64_t>(input.size())));
        FUZZ_CHECK(Decode(levelStream, static_cast<int>(input.size())) == input);
        Bytes whole(input.size() + OstrelWholeSlack);
        FUZZ_CHECK(OstrelDecodeWhole(levelStream.data(), static_cast<int>(levelStream.size()), whole.data(),
                                     static_cast<int>(input.size())));
        FUZZ_CHECK(std::equal(input.begin(), input.end(), whole.begin()));
        if (input.size() > ostrel::parallel::MinSegmentSize)
            FUZZ_CHECK(EncodeOnThreads(input, 2, level) == levelStream);
    }
    return 0;
}
