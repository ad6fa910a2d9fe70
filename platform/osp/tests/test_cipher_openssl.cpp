// DES and AES agree with Debian's openssl binary ("openssl enc") on random keys, vectors
// and data, in every mode both have.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <fstream>
#include <iterator>
#include <random>

#include "platform/osp/osp.h"
#include "platform/osp/tests/test_ini_fixture.h"
#include "platform/osp/tests/test_cipher_vectors.h"

// Declared at global scope on purpose: inside the unnamed namespace it would name a different
// variable, not the environment of the process.
extern char** environ;

namespace {

using osp::test::ToHex;
using Bytes = std::vector<uint8_t>;

// The base class gives each test a folder of its own, so the fixed file names below cannot clash
// between tests.
class OpensslCipher : public osp::test::TempFolderTest {
protected:
    // Runs "openssl enc" with `cipher` over `in`; fails the test when openssl fails.
    Bytes OpensslEnc(const std::string& cipher, bool legacy, bool decrypt, const Bytes& key, const Bytes* iv,
                     const Bytes& in) {
        const std::string inPath = dir() + "/in.bin", outPath = dir() + "/out.bin", errPath = dir() + "/err.txt";
        // The stream is a temporary, destroyed at the end of this statement. That flushes and
        // closes the file before openssl reads it.
        std::ofstream(inPath, std::ios::binary)
            .write(reinterpret_cast<const char*>(in.data()), static_cast<std::streamsize>(in.size()));
        // With -K the key is used as given, with no password derivation. With -nopad the output is
        // as long as the input, so block modes need whole blocks.
        std::vector<std::string> args = {"openssl", "enc", "-" + cipher, "-nopad", "-K", ToHex(key)};
        if (iv != nullptr) args.insert(args.end(), {"-iv", ToHex(*iv)});
        // Single DES lives in OpenSSL's legacy provider. Naming a provider stops the default one
        // from loading by itself, so both are listed.
        if (legacy) args.insert(args.end(), {"-provider", "legacy", "-provider", "default"});
        if (decrypt) args.push_back("-d");
        args.insert(args.end(), {"-in", inPath, "-out", outPath});

        std::vector<char*> argv;
        // The pointers lead into the strings of args, which must not be changed or extended from
        // here until the spawn.
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // Descriptor 2 of the child goes to a file, so that a failure message can quote what
        // openssl printed.
        posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        pid_t pid = 0;
        const int spawned = ::posix_spawnp(&pid, "openssl", &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        EXPECT_EQ(spawned, 0) << "openssl is not installed (scripts/packages/osp_util.txt)";
        // Without a child there is nothing to wait for, and waitpid with a pid of 0 would wait for
        // any child of the process group.
        if (spawned != 0) return {};
        int status = 0;
        ::waitpid(pid, &status, 0);
        std::ifstream err(errPath);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << "openssl enc -" << cipher << " failed: " << std::string(std::istreambuf_iterator<char>(err), {});
        std::ifstream out(outPath, std::ios::binary);
        return {std::istreambuf_iterator<char>(out), std::istreambuf_iterator<char>()};
    }

    Bytes Random(size_t n) {
        Bytes b(n);
        for (uint8_t& x : b) x = static_cast<uint8_t>(rng_());
        return b;
    }

private:
    // The seed is fixed and the fixture is built anew for each test, so every run sees the same
    // keys and data.
    std::mt19937 rng_{20240611};
};

TEST_F(OpensslCipher, Des) {
    const struct {
        const char* name;
        s32 mode;
    } modes[] = {
        {"des-ecb", DES_MODE_ECB}, {"des-cbc", DES_MODE_CBC}, {"des-cfb", DES_MODE_CFB}, {"des-ofb", DES_MODE_OFB}};
    for (const auto& m : modes) {
        // Whole blocks only: 1, 3 and 175 of them.
        for (size_t size : {8, 24, 1400}) {
            const Bytes key = Random(8), iv = Random(8), plain = Random(size);
            // A null here drops -iv from the openssl command for ECB; DesCipher still gets a
            // vector in that mode.
            const Bytes* ivArg = m.mode == DES_MODE_ECB ? nullptr : &iv;
            Bytes ours = plain, ivCopy = iv;
            DesCipher(key.data(), ours.data(), static_cast<u32>(size), 0, m.mode, ivCopy.data());
            EXPECT_EQ(ToHex(ours), ToHex(OpensslEnc(m.name, true, false, key, ivArg, plain))) << m.name << " " << size;
            // The call above moved ivCopy on to the end of the chain; deciphering has to start
            // from the original vector again.
            ivCopy = iv;
            DesCipher(key.data(), ours.data(), static_cast<u32>(size), 1, m.mode, ivCopy.data());
            EXPECT_EQ(ours, plain) << m.name << " " << size;
            // And our decryption of what openssl enciphered.
            Bytes theirs = OpensslEnc(m.name, true, false, key, ivArg, plain);
            ivCopy = iv;
            DesCipher(key.data(), theirs.data(), static_cast<u32>(theirs.size()), 1, m.mode, ivCopy.data());
            EXPECT_EQ(theirs, plain) << m.name << " " << size;
        }
    }
}

TEST_F(OpensslCipher, Aes) {
    const struct {
        const char* suffix;
        s32 mode;
    } modes[] = {{"ecb", AES_MODE_ECB}, {"cbc", AES_MODE_CBC}, {"cfb1", AES_MODE_CFB1}};
    for (int keylen : {16, 24, 32}) {
        for (const auto& m : modes) {
            // A 16-byte key in the first mode gives "aes-128-ecb".
            const std::string name = "aes-" + std::to_string(keylen * 8) + "-" + m.suffix;
            for (size_t size : {16, 48, 1408}) {
                const Bytes key = Random(static_cast<size_t>(keylen)), iv = Random(16), plain = Random(size);
                const Bytes* ivArg = m.mode == AES_MODE_ECB ? nullptr : &iv;
                const s32 len = static_cast<s32>(size);
                Bytes ours(size), back(size);
                // The vector goes in without a copy, unlike for DES, and serves again for
                // deciphering below. The result is in bits: 48 bytes give 384.
                ASSERT_EQ(VxvAES(key.data(), keylen, m.mode, 0, iv.data(), plain.data(), len, ours.data()), len * 8);
                EXPECT_EQ(ToHex(ours), ToHex(OpensslEnc(name, false, false, key, ivArg, plain))) << name << " " << size;
                const Bytes theirs = OpensslEnc(name, false, false, key, ivArg, plain);
                // The next call reads len bytes from theirs, so a shorter output file has to end
                // the test first.
                ASSERT_EQ(theirs.size(), size);
                VxvAES(key.data(), keylen, m.mode, 1, iv.data(), theirs.data(), len, back.data());
                EXPECT_EQ(back, plain) << name << " " << size;
                // openssl deciphers what we enciphered.
                EXPECT_EQ(OpensslEnc(name, false, true, key, ivArg, ours), plain) << name << " " << size;
            }
        }
    }
}

}  // namespace
