/*
 * Runs block ciphers through libcrypto. The first call to Lib builds one process-wide table of
 * fetched ciphers, indexed by Algo and not changed afterwards, which threads share; the cipher
 * context is per thread, so Run takes no lock. Run joins the two and returns false when either is
 * null.
 */
#include "platform/osp/cipher_lib.h"

#include <openssl/provider.h>

#include <array>
#include <memory>

namespace osp::cipher {
namespace {

// The order must follow Algo, since Get indexes by it; the assertion below checks only the count.
constexpr const char* kNames[] = {"DES-ECB",      "DES-CBC",      "DES-CFB",     "DES-OFB",     "AES-128-ECB",
                                  "AES-192-ECB",  "AES-256-ECB",  "AES-128-CBC", "AES-192-CBC", "AES-256-CBC",
                                  "AES-128-CFB1", "AES-192-CFB1", "AES-256-CFB1"};
static_assert(std::size(kNames) == static_cast<size_t>(Algo::Count));

struct Library {
    OSSL_LIB_CTX* ctx = nullptr;
    std::array<EVP_CIPHER*, static_cast<size_t>(Algo::Count)> ciphers{};
    Library() {
        ctx = OSSL_LIB_CTX_new();
        if (!ctx) return;
        OSSL_PROVIDER_load(ctx, "default");
        OSSL_PROVIDER_load(ctx, "legacy");
        // A provider that failed to load shows up here as null entries, which make Run return
        // false.
        for (size_t i = 0; i < ciphers.size(); i++) ciphers[i] = EVP_CIPHER_fetch(ctx, kNames[i], nullptr);
    }
    // Lives until the process ends: a media thread may cipher while statics are destroyed.
};

Library& Lib() {
    static Library* lib = new Library();
    return *lib;
}

struct CtxFree {
    void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};

}  // namespace

const EVP_CIPHER* Get(Algo algo) { return Lib().ciphers[static_cast<size_t>(algo)]; }

EVP_CIPHER_CTX* ThreadContext() {
    thread_local std::unique_ptr<EVP_CIPHER_CTX, CtxFree> ctx(EVP_CIPHER_CTX_new());
    return ctx.get();
}

bool Run(Algo algo, bool encrypt, const unsigned char* key, const unsigned char* iv, const unsigned char* in,
         size_t len, unsigned char* out) {
    const EVP_CIPHER* c = Get(algo);
    EVP_CIPHER_CTX* ctx = ThreadContext();
    if (!c || !ctx) return false;
    if (EVP_CipherInit_ex2(ctx, c, key, iv, encrypt ? 1 : 0, nullptr) != 1) return false;
    // With padding on, decryption would hold back the last block and outl would differ from n.
    EVP_CIPHER_CTX_set_padding(ctx, 0);
    // The library counts in int: longer data goes in pieces of one continuing chain.
    constexpr size_t kPiece = size_t{1} << 30;
    for (size_t done = 0; done < len;) {
        // A len of 2^30 + 16 runs as 2^30 and then 16 bytes, both whole blocks.
        const int n = static_cast<int>(len - done < kPiece ? len - done : kPiece);
        int outl = 0;
        if (EVP_CipherUpdate(ctx, out + done, &outl, in + done, n) != 1 || outl != n) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace osp::cipher
