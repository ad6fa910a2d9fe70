// The AES front end: ECB, CBC and 1-bit CFB over whole 16-byte blocks, run by libcrypto.
#include <algorithm>
#include <climits>

#include "platform/osp/cipher_lib.h"
#include "platform/osp/osp_cipher.h"

namespace {

using osp::cipher::Algo;

constexpr int kBlockBytes = 16;

// The cipher of a mode and key length; modes and lengths are checked before.
Algo AlgoFor(int mode, int keylen) {
    const int size = keylen == 16 ? 0 : keylen == 24 ? 1 : 2;
    const int base = mode == AES_MODE_ECB   ? static_cast<int>(Algo::Aes128Ecb)
                     : mode == AES_MODE_CBC ? static_cast<int>(Algo::Aes128Cbc)
                                            : static_cast<int>(Algo::Aes128Cfb1);
    return static_cast<Algo>(base + size);
}

}  // namespace

extern "C" s32 VxvAES(const u8* key, s32 keylen, s32 mode, s32 direction, const u8* vector, const u8* input,
                      s32 inputlen, u8* output) {
    if (direction != AES_DIR_ENCRYPT && direction != AES_DIR_DECRYPT) return -1;
    if ((keylen != 16 && keylen != 24 && keylen != 32) || key == nullptr) return -2;
    if (mode < AES_MODE_ECB || mode > AES_MODE_CFB1) return -4;
    if (input == nullptr || output == nullptr || inputlen <= 0) return 0;
    // The count of bits must fit the result.
    const int blocks = std::min(inputlen / kBlockBytes, INT_MAX / 128);
    if (blocks == 0) return 0;
    const u8 zeros[kBlockBytes] = {};
    if (!osp::cipher::Run(AlgoFor(mode, keylen), direction == AES_DIR_ENCRYPT, key, vector ? vector : zeros, input,
                          static_cast<size_t>(blocks) * kBlockBytes, output))
        return -3;
    return blocks * 128;
}
