// DES against the published known-answer vectors, partial blocks, chaining and threads.
#include <gtest/gtest.h>

#include <thread>

#include "platform/osp/osp.h"
#include "platform/osp/tests/test_cipher_vectors.h"

namespace {

using osp::test::Hex;
using osp::test::ToHex;

// FIPS 81, appendix B: "Now is the time for all " under key 0123456789abcdef.
const std::string kKey = "0123456789abcdef";
const std::string kIv = "1234567890abcdef";
// 24 bytes, or three DES blocks of 16 digits each; the substr offsets in the tests below count in
// these digits.
const std::string kPlain = "4e6f77206973207468652074696d6520666f7220616c6c20";

struct ModeVector {
    const char* name;
    s32 mode;
    const char* cipher;
};
// The order matters: tests pick rows by index, and row 0 has to stay ECB. CFB and OFB share their
// first block, f3096249c7f46e51, because both XOR the first plaintext block with the enciphered
// vector.
const ModeVector kFips81[] = {
    {"ECB", DES_MODE_ECB, "3fa40e8a984d48156a271787ab8883f9893d51ec4b563b53"},
    {"CBC", DES_MODE_CBC, "e5c7cdde872bf27c43e934008c389c0f683788499a7c05f6"},
    {"CFB", DES_MODE_CFB, "f3096249c7f46e51a69e839b1a92f78403467133898ea622"},
    {"OFB", DES_MODE_OFB, "f3096249c7f46e5135f24a242eeb3d3f3d6d5be3255af8c3"},
};

std::string Des(const std::string& key, const std::string& data, s32 direction, s32 mode, const std::string& iv,
                std::string* ivAfter = nullptr) {
    // The inputs are copied to bytes before the call, and ivAfter is written after the last use of
    // iv. A caller may therefore pass the same string for both, as the chaining test does.
    std::vector<uint8_t> k = Hex(key), d = Hex(data), v = Hex(iv);
    // DesCipher works in place on d and writes the next chaining value back into v.
    DesCipher(k.data(), d.data(), static_cast<u32>(d.size()), direction, mode, iv.empty() ? nullptr : v.data());
    EXPECT_EQ(ToHex(k), key) << "the key buffer changed";
    if (ivAfter != nullptr) *ivAfter = ToHex(v);
    return ToHex(d);
}

TEST(DesCipher, Fips81FourModes) {
    for (const ModeVector& v : kFips81) {
        EXPECT_EQ(Des(kKey, kPlain, 0, v.mode, kIv), v.cipher) << v.name;
        EXPECT_EQ(Des(kKey, v.cipher, 1, v.mode, kIv), kPlain) << v.name;
    }
}

TEST(DesCipher, ClassicSingleBlockVectors) {
    const struct {
        const char *key, *plain, *cipher;
    } cases[] = {
        {"133457799bbcdff1", "0123456789abcdef", "85e813540f0ab405"},
        {"0e329232ea6d0d73", "8787878787878787", "0000000000000000"},
        {"0101010101010101", "8000000000000000", "95f8a5e5dd31d900"},  // variable plaintext
        {"0101010101010101", "0000000000000000", "8ca64de9c1b123a7"},
        {"0000000000000000", "0000000000000000", "8ca64de9c1b123a7"},  // parity bits ignored
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Des(c.key, c.plain, 0, DES_MODE_ECB, ""), c.cipher) << c.key;
        EXPECT_EQ(Des(c.key, c.cipher, 1, DES_MODE_ECB, ""), c.plain) << c.key;
    }
}

TEST(DesCipher, OnlyWholeBlocksAreTouched) {
    // 12 bytes hold one whole block, which is enciphered; the trailing a1b2c3d4 comes back as it
    // was.
    EXPECT_EQ(Des(kKey, "4e6f772069732074a1b2c3d4", 0, DES_MODE_ECB, ""), "3fa40e8a984d4815a1b2c3d4");
    std::string ivAfter;
    // Seven bytes hold no whole block, so neither the data nor the vector moves.
    EXPECT_EQ(Des(kKey, "4e6f7720697320", 0, DES_MODE_CBC, kIv, &ivAfter), "4e6f7720697320");
    EXPECT_EQ(ivAfter, kIv);
}

TEST(DesCipher, VectorCarriesTheChainAndEcbLeavesIt) {
    for (const ModeVector& v : kFips81) {
        std::string iv = kIv;
        const std::string plain = kPlain;
        // Two calls, the vector passed on, give the bytes of one call over both buffers.
        const std::string first = Des(kKey, plain.substr(0, 16), 0, v.mode, iv, &iv);
        // The cut at 16 digits falls on a block boundary: 8 bytes go in the first call and 16 in
        // this one, which starts from the vector the first call left.
        const std::string second = Des(kKey, plain.substr(16), 0, v.mode, iv, &iv);
        EXPECT_EQ(first + second, v.cipher) << v.name;
        if (v.mode == DES_MODE_ECB) {
            EXPECT_EQ(iv, kIv);
        } else if (v.mode == DES_MODE_OFB) {
            // Enciphering zeros in OFB yields the bare key stream, as XOR with zero changes
            // nothing. The 48 zero digits are three blocks, and offset 32 is the third.
            EXPECT_EQ(iv, Des(kKey, "000000000000000000000000000000000000000000000000", 0, DES_MODE_OFB, kIv)
                              .substr(32));  // the last key-stream block
        } else {
            // CBC and CFB feed ciphertext forward, so for CBC the vector ends as 683788499a7c05f6.
            EXPECT_EQ(iv, std::string(v.cipher).substr(32));  // the last ciphertext block
        }
    }
}

TEST(DesCipher, NullVectorMeansZerosAndUnknownModesWorkAsEcb) {
    // The empty string makes the helper pass a null vector.
    EXPECT_EQ(Des(kKey, kPlain, 0, DES_MODE_CBC, ""), Des(kKey, kPlain, 0, DES_MODE_CBC, "0000000000000000"));
    // A vector is given, yet the plain ECB ciphertext is expected, so an unknown mode must not
    // chain.
    EXPECT_EQ(Des(kKey, kPlain, 0, 7, kIv), kFips81[0].cipher);
    EXPECT_EQ(Des(kKey, kFips81[0].cipher, 5, -1, ""), kPlain);  // any direction but 0 decrypts
}

TEST(DesCipher, AlternatingDirectionsAndModesWithOneKey) {
    // Encryption and decryption alternate in every order over the kept schedule.
    const int order[][2] = {{0, 0}, {1, 1}, {0, 2}, {1, 0}, {1, 3}, {0, 1}, {1, 2}, {0, 3},
                            {1, 1}, {1, 0}, {0, 0}, {0, 2}, {1, 3}, {0, 1}, {1, 2}};
    // Each pair is a direction and a row of kFips81: {1, 3} deciphers OFB. The first line of the
    // table already holds all eight combinations.
    for (const auto& [direction, m] : order) {
        const ModeVector& v = kFips81[m];
        const std::string in = direction == 0 ? kPlain : v.cipher;
        const std::string out = direction == 0 ? v.cipher : kPlain;
        EXPECT_EQ(Des(kKey, in, direction, v.mode, kIv), out) << v.name << " direction " << direction;
        // Another key in between makes the next call rebuild the schedule.
        EXPECT_EQ(Des("133457799bbcdff1", "0123456789abcdef", 0, DES_MODE_ECB, ""), "85e813540f0ab405");
    }
}

TEST(DesCipher, ConcurrentCallersWithDifferentKeys) {
    // Each thread counts into an int of its own, so the threads share nothing in the test itself;
    // a mix-up of key schedules between callers would show as a wrong block.
    auto worker = [](const std::string& key, const std::string& plain, const std::string& cipher, int* failures) {
        for (int i = 0; i < 2000; ++i) {
            std::vector<uint8_t> k = Hex(key), d = Hex(plain);
            DesCipher(k.data(), d.data(), 8, i % 2, DES_MODE_ECB, nullptr);
            // Even rounds encipher and have a known answer. Odd rounds run the decipher direction
            // over the plaintext and expect the same block that a second call gives.
            if (ToHex(d) != (i % 2 ? Des(key, plain, 1, DES_MODE_ECB, "") : cipher)) ++*failures;
        }
    };
    int failA = 0, failB = 0;
    std::thread a(worker, "133457799bbcdff1", "0123456789abcdef", "85e813540f0ab405", &failA);
    std::thread b(worker, "0e329232ea6d0d73", "8787878787878787", "0000000000000000", &failB);
    // Both joins must come before the counters are read, and they also keep failA and failB alive
    // for as long as the workers use them.
    a.join();
    b.join();
    EXPECT_EQ(failA, 0);
    EXPECT_EQ(failB, 0);
}

}  // namespace
