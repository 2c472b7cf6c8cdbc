// The name index's hash is SipHash-1-3: checked against the function's
// published vectors, so that a slip in a rotation or a round (which would
// still spread names, only worse and open to chosen collisions) shows.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "vopack/internal/pack/SipHash.h"

namespace {

using vopack::internal::SipHash13;
using vopack::internal::TSipKey;

// SipHash-1-3 under the key 00 01 02 .. 0f of the messages of 0 to 63 bytes
// 00 01 02 ..: the 64-bit vectors published with the Rust core library's
// hash tests (test_siphash_1_3, also in the siphasher crate's tests), each
// eight bytes read as a little-endian word.
const std::uint64_t Vectors[64] = {
    0xABAC0158050FC4DCull, 0xC9F49BF37D57CA93ull, 0x82CB9B024DC7D44Dull, 0x8BF80AB8E7DDF7FBull, 0xCF75576088D38328ull,
    0xDEF9D52F49533B67ull, 0xC50D2B50C59F22A7ull, 0xD3927D989BB11140ull, 0x369095118D299A8Eull, 0x25A48EB36C063DE4ull,
    0x79DE85EE92FF097Full, 0x70C118C1F94DC352ull, 0x78A384B157B4D9A2ull, 0x306F760C1229FFA7ull, 0x605AA111C0F95D34ull,
    0xD320D86D2A519956ull, 0xCC4FDD1A7D908B66ull, 0x9CF2689063DBD80Cull, 0x8FFC389CB473E63Eull, 0xF21F9DE58D297D1Cull,
    0xC0DC2F46A6CCE040ull, 0xB992ABFE2B45F844ull, 0x7FFE7B9BA320872Eull, 0x525A0E7FDAE6C123ull, 0xF464AEB267349C8Cull,
    0x45CD5928705B0979ull, 0x3A3E35E3CA9913A5ull, 0xA91DC74E4ADE3B35ull, 0xFB0BED02EF6CD00Dull, 0x88D93CB44AB1E1F4ull,
    0x540F11D643C5E663ull, 0x2370DD1F8C21D1BCull, 0x81157B6C16A7B60Dull, 0x4D54B9E57A8FF9BFull, 0x759F12781F2A753Eull,
    0xCEA1A3BEBF186B91ull, 0x2CF508D3ADA26206ull, 0xB6101C2DA3C33057ull, 0xB3F47496AE3A36A1ull, 0x626B57547B108392ull,
    0xC1D2363299E41531ull, 0x667CC1923F1AD944ull, 0x65704FFEC8138825ull, 0x24F280D1C28949A6ull, 0xC2CA1CEDFAF8876Bull,
    0xC2164BFC9F042196ull, 0xA16E9C9368B1D623ull, 0x49FB169C8B5114FDull, 0x9F3143F8DF074C46ull, 0xC6FDAF2412CC86B3ull,
    0x7EAF49D10A52098Full, 0x1CF313559D292F9Aull, 0xC44A30DDA2F41F12ull, 0x36FAE98943A71ED0ull, 0x318FB34C73F0BCE6ull,
    0xA27ABF3670A7E980ull, 0xB4BCC0DB243C6D75ull, 0x23F8D852FDB71513ull, 0x8F035F4DA67D8A08ull, 0xD89CD0E5B7E8F148ull,
    0xF6F4E6BCF7A644EEull, 0xAEC59AD80F1837F2ull, 0xC3B2F6154B6694E0ull, 0x9D199062B7BBB3A8ull,
};

TEST(SipHashTest, PublishedVectors) {
    const TSipKey key{0x0706050403020100ull, 0x0F0E0D0C0B0A0908ull};
    std::vector<unsigned char> message;  // the first, empty, has no bytes at all
    for (const std::uint64_t expected : Vectors) {
        SCOPED_TRACE(message.size());
        EXPECT_EQ(SipHash13(key, message.data(), message.size()), expected);
        message.push_back(static_cast<unsigned char>(message.size()));
    }
}

}  // namespace
