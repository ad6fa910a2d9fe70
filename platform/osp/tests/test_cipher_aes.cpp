// AES against the published known-answer vectors, its result codes, and buffer handling.
#include <gtest/gtest.h>

#include "platform/osp/osp.h"
#include "platform/osp/tests/test_cipher_vectors.h"

namespace {

using osp::test::Hex;
using osp::test::ToHex;

// Returns the result and the output buffer (pre-filled with 0xee).
std::pair<s32, std::string> Aes(const std::string& key, s32 mode, s32 direction, const std::string& iv,
                                const std::string& input, size_t outSize = 0) {
    // Empty iv text becomes an empty vector here, and the call below then passes a null pointer
    // instead of its data.
    std::vector<uint8_t> k = Hex(key), v = Hex(iv), in = Hex(input);
    // The filler shows which bytes the call wrote: one it left alone prints as "ee".
    std::vector<uint8_t> out(outSize != 0 ? outSize : in.size(), 0xee);
    // Lengths go in as bytes, while a positive result counts bits: 16 input bytes come back as
    // 128.
    const s32 result = VxvAES(k.data(), static_cast<s32>(k.size()), mode, direction, iv.empty() ? nullptr : v.data(),
                              in.data(), static_cast<s32>(in.size()), out.data());
    // v is the buffer the call was given, so this checks that VxvAES leaves the caller's vector
    // alone, unlike DesCipher, which carries the chain in it. With no vector both sides are empty.
    EXPECT_EQ(ToHex(v), iv) << "the vector changed";
    return {result, ToHex(out)};
}

// The three keys are 16, 24 and 32 bytes long. Results are compared as text with what ToHex
// prints, so hex constants used as expected values have to be lower case.
const std::string k128 = "2b7e151628aed2a6abf7158809cf4f3c";
const std::string k192 = "8e73b0f7da0e6452c810f32b809079e562f8ead2522c6b7b";
const std::string k256 = "603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4";
const std::string kIv = "000102030405060708090a0b0c0d0e0f";
// Two 16-byte blocks; substr(0, 32) takes the first one.
const std::string kPlain = "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51";

TEST(VxvAes, Fips197Examples) {
    const struct {
        const char *key, *plain, *cipher;
    } cases[] = {
        {"2b7e151628aed2a6abf7158809cf4f3c", "3243f6a8885a308d313198a2e0370734", "3925841d02dc09fbdc118597196a0b32"},
        {"000102030405060708090a0b0c0d0e0f", "00112233445566778899aabbccddeeff", "69c4e0d86a7b0430d8cdb78070b4c55a"},
        {"000102030405060708090a0b0c0d0e0f1011121314151617", "00112233445566778899aabbccddeeff",
         "dda97ca4864cdfe06eaf70a0ec0d7191"},
        {"000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f", "00112233445566778899aabbccddeeff",
         "8ea2b7ca516745bfeafc49904b496089"},
    };
    for (const auto& c : cases) {
        // Direction 0 enciphers and 1 deciphers, so each vector is checked both ways. ECB needs no
        // vector, hence the empty string.
        EXPECT_EQ(Aes(c.key, AES_MODE_ECB, 0, "", c.plain), std::make_pair(128, std::string(c.cipher)));
        EXPECT_EQ(Aes(c.key, AES_MODE_ECB, 1, "", c.cipher), std::make_pair(128, std::string(c.plain)));
    }
}

// NIST SP 800-38A, appendix F: the first two blocks of ECB and CBC, and the first 16 bits of
// CFB1 (a bit stream: the later bits of the block do not change them).
TEST(VxvAes, Sp80038aModes) {
    const struct {
        const char* name;
        // A reference is enough, since the keys it is bound to live at namespace scope and outlast
        // the table.
        const std::string& key;
        s32 mode;
        const char* cipher;
    } cases[] = {
        {"ECB-128", k128, AES_MODE_ECB, "3ad77bb40d7a3660a89ecaf32466ef97f5d3d58503b9699de785895a96fdbaaf"},
        {"ECB-192", k192, AES_MODE_ECB, "bd334f1d6e45f25ff712a214571fa5cc974104846d0ad3ad7734ecb3ecee4eef"},
        {"ECB-256", k256, AES_MODE_ECB, "f3eed1bdb5d2a03c064b5a7e3db181f8591ccb10d410ed26dc5ba74a31362870"},
        {"CBC-128", k128, AES_MODE_CBC, "7649abac8119b246cee98e9b12e9197d5086cb9b507219ee95db113a917678b2"},
        {"CBC-192", k192, AES_MODE_CBC, "4f021db243bc633d7178183a9fa071e8b4d9ada9ad7dedf4e5e738763f69145a"},
        {"CBC-256", k256, AES_MODE_CBC, "f58c4c04d6e5f1ba779eabfb5f7bfbd69cfc4e967edb808d679f777bc6702c7d"},
    };
    for (const auto& c : cases) {
        // The ECB rows get kIv as well, and their expected blocks hold only if that mode ignores
        // it. The 256 is 32 bytes in bits.
        EXPECT_EQ(Aes(c.key, c.mode, 0, kIv, kPlain), std::make_pair(256, std::string(c.cipher))) << c.name;
        EXPECT_EQ(Aes(c.key, c.mode, 1, kIv, c.cipher), std::make_pair(256, kPlain)) << c.name;
    }
    const struct {
        const std::string& key;
        const char* bits16;
    } cfb1[] = {{k128, "68b3"}, {k192, "9359"}, {k256, "9029"}};
    for (const auto& c : cfb1) {
        const auto [result, out] = Aes(c.key, AES_MODE_CFB1, 0, kIv, kPlain.substr(0, 32));
        EXPECT_EQ(result, 128);
        EXPECT_EQ(out.substr(0, 4), c.bits16);
        // Just 16 bits have a known answer here; deciphering the whole output again also covers
        // the other 112 bits of the block.
        EXPECT_EQ(Aes(c.key, AES_MODE_CFB1, 1, kIv, out).second, kPlain.substr(0, 32));
    }
}

TEST(VxvAes, ResultCodesAndUntouchedOutput) {
    const std::string block16 = kPlain.substr(0, 32);
    // Sixteen filler bytes print as 32 letters "e".
    const std::string untouched16(32, 'e');
    // Only whole blocks: 20 bytes give 128 bits and leave the last 4 output bytes alone.
    const auto [r20, out20] = Aes(k128, AES_MODE_ECB, 0, "", block16 + "01020304");
    EXPECT_EQ(r20, 128);
    EXPECT_EQ(out20, "3ad77bb40d7a3660a89ecaf32466ef97eeeeeeee");
    // 30 digits are 15 bytes, less than one block: the result is 0, not an error, and nothing is
    // written.
    EXPECT_EQ(Aes(k128, AES_MODE_ECB, 0, "", kPlain.substr(0, 30)), std::make_pair(0, std::string(30, 'e')));
    EXPECT_EQ(Aes(k128, AES_MODE_ECB, 2, "", block16), std::make_pair(-1, untouched16));
    EXPECT_EQ(Aes(k128, AES_MODE_ECB, -1, "", block16), std::make_pair(-1, untouched16));
    // 40 digits make a 20-byte key, which is no AES key size.
    EXPECT_EQ(Aes(k256.substr(0, 40), AES_MODE_ECB, 0, "", block16), std::make_pair(-2, untouched16));
    // A mode outside the known ones gives -4, whichever direction is asked for.
    EXPECT_EQ(Aes(k128, 0, 0, "", block16), std::make_pair(-4, untouched16));
    EXPECT_EQ(Aes(k128, 4, 1, "", block16), std::make_pair(-4, untouched16));

    // These calls bypass the helper, which cannot pass a null input or a negative length. They
    // share one output buffer, so the check at the end covers them all.
    std::vector<uint8_t> key = Hex(k128), out(16, 0xee);
    EXPECT_EQ(VxvAES(key.data(), 16, AES_MODE_CBC, 0, nullptr, nullptr, 16, out.data()), 0);
    const uint8_t in[16] = {};
    EXPECT_EQ(VxvAES(key.data(), 16, AES_MODE_CBC, 0, nullptr, in, 0, out.data()), 0);
    EXPECT_EQ(VxvAES(key.data(), 16, AES_MODE_CBC, 0, nullptr, in, -16, out.data()), 0);
    // A null key gives the same code as a key of wrong length, whereas the null input above counts
    // as nothing to do and gives 0.
    EXPECT_EQ(VxvAES(nullptr, 16, AES_MODE_CBC, 0, nullptr, in, 16, out.data()), -2);
    EXPECT_EQ(ToHex(out), untouched16);
}

TEST(VxvAes, RoundTripAndInPlaceInEveryMode) {
    std::vector<uint8_t> plain(80);
    // 37 is odd, so the 80 values are all different modulo 256 (11, 48, 85, ...) and no two of the
    // five blocks are alike.
    for (size_t i = 0; i < plain.size(); ++i) plain[i] = static_cast<uint8_t>(i * 37 + 11);
    const std::vector<uint8_t> iv = Hex(kIv);
    for (const std::string* keyHex : {&k128, &k192, &k256}) {
        const std::vector<uint8_t> key = Hex(*keyHex);
        const s32 keylen = static_cast<s32>(key.size());
        for (s32 mode : {AES_MODE_ECB, AES_MODE_CBC, AES_MODE_CFB1}) {
            std::vector<uint8_t> cipher(plain.size()), back(plain.size());
            // 80 bytes are 640 bits. A failure ends the test here, because the later comparisons
            // rely on a filled cipher buffer.
            ASSERT_EQ(VxvAES(key.data(), keylen, mode, 0, iv.data(), plain.data(), 80, cipher.data()), 640);
            // Without this, a call that merely copied its input would pass the round trip.
            EXPECT_NE(cipher, plain);
            ASSERT_EQ(VxvAES(key.data(), keylen, mode, 1, iv.data(), cipher.data(), 80, back.data()), 640);
            EXPECT_EQ(back, plain) << "mode " << mode << " key " << keylen;

            // In place gives the same bytes as separate buffers, both ways.
            std::vector<uint8_t> inPlace = plain;
            VxvAES(key.data(), keylen, mode, 0, iv.data(), inPlace.data(), 80, inPlace.data());
            EXPECT_EQ(inPlace, cipher) << "mode " << mode;
            // Deciphering in place is the delicate case: CBC needs each ciphertext block again for
            // the block after it, when the plaintext has already taken its place in the buffer.
            VxvAES(key.data(), keylen, mode, 1, iv.data(), inPlace.data(), 80, inPlace.data());
            EXPECT_EQ(inPlace, plain) << "mode " << mode;
        }
    }
}

}  // namespace
