// The block ciphers of libcrypto behind DesCipher and VxvAES: fetched once from a library
// context of their own (the default provider, and the legacy provider that holds DES), so
// the rest of the process keeps libcrypto's default configuration.
#pragma once

#include <openssl/evp.h>

#include <cstddef>

namespace osp::cipher {

enum class Algo {
    DesEcb,
    DesCbc,
    DesCfb64,
    DesOfb64,
    Aes128Ecb,
    Aes192Ecb,
    Aes256Ecb,
    Aes128Cbc,
    Aes192Cbc,
    Aes256Cbc,
    Aes128Cfb1,
    Aes192Cfb1,
    Aes256Cfb1,
    Count
};

// The cipher, or null when libcrypto does not offer it (a missing legacy provider for DES).
const EVP_CIPHER* Get(Algo algo);

// A cipher context of the calling thread, reused from call to call.
EVP_CIPHER_CTX* ThreadContext();

// Runs `len` bytes (a multiple of the block size) through `algo` without padding, as one
// chain starting at `iv`; `out` may be `in` itself. False when libcrypto refuses.
bool Run(Algo algo, bool encrypt, const unsigned char* key, const unsigned char* iv, const unsigned char* in,
         size_t len, unsigned char* out);

}  // namespace osp::cipher
