// The AES front end: ECB, CBC and 1-bit CFB over whole 16-byte blocks.
#include <algorithm>
#include <climits>
#include <cstring>

#include "platform/osp/aes_block.h"
#include "platform/osp/osp_cipher.h"

namespace {

using osp::aes::DecryptBlock;
using osp::aes::EncryptBlock;
using osp::aes::kBlockBytes;
using osp::aes::KeyInstance;

struct CipherInstance {
    int mode = 0;
    uint8_t iv[kBlockBytes] = {};  // the chaining register, alive for one call only
};

int CipherInit(CipherInstance& cipher, int mode, const uint8_t* iv) {
    if (mode < AES_MODE_ECB || mode > AES_MODE_CFB1) return -4;
    cipher.mode = mode;
    if (iv != nullptr) std::memcpy(cipher.iv, iv, kBlockBytes);
    return 1;
}

void XorBlock(uint8_t* dst, const uint8_t* a, const uint8_t* b) {
    for (int i = 0; i < kBlockBytes; ++i) dst[i] = a[i] ^ b[i];
}

// 1-bit CFB: one block cipher call per data bit, most significant bit of each byte first.
void Cfb1Block(CipherInstance& cipher, const KeyInstance& key, bool decrypt, const uint8_t* in,
               uint8_t* out) {
    uint8_t* reg = cipher.iv;
    for (int i = 0; i < kBlockBytes; ++i) {
        const uint8_t inByte = in[i];
        uint8_t outByte = 0;
        for (int bit = 7; bit >= 0; --bit) {
            uint8_t stream[kBlockBytes];
            EncryptBlock(key.encryptSchedule, key.rounds, reg, stream);
            const uint8_t inBit = (inByte >> bit) & 1;
            const uint8_t outBit = inBit ^ (stream[0] >> 7);
            outByte = static_cast<uint8_t>(outByte | (outBit << bit));
            for (int j = 0; j < kBlockBytes - 1; ++j) {
                reg[j] = static_cast<uint8_t>((reg[j] << 1) | (reg[j + 1] >> 7));
            }
            reg[kBlockBytes - 1] =
                static_cast<uint8_t>((reg[kBlockBytes - 1] << 1) | (decrypt ? inBit : outBit));
        }
        out[i] = outByte;
    }
}

// Runs `blocks` whole blocks; returns the number of bits processed or a negative code.
int RunBlocks(CipherInstance& cipher, const KeyInstance* key, bool decrypt, const uint8_t* in, int blocks,
              uint8_t* out) {
    if (key == nullptr) return -3;
    // A key set up for the other direction does not suit ECB or CBC; CFB always runs forwards.
    if (decrypt ? (cipher.mode != AES_MODE_CFB1 && key->direction != 1) : key->direction != 0) {
        return -5;
    }
    for (int b = 0; b < blocks; ++b, in += kBlockBytes, out += kBlockBytes) {
        uint8_t block[kBlockBytes];
        std::memcpy(block, in, kBlockBytes);  // the output may be the input
        switch (cipher.mode) {
            case AES_MODE_ECB:
                if (decrypt) {
                    DecryptBlock(key->schedule, key->rounds, block, out);
                } else {
                    EncryptBlock(key->schedule, key->rounds, block, out);
                }
                break;
            case AES_MODE_CBC:
                if (decrypt) {
                    uint8_t plain[kBlockBytes];
                    DecryptBlock(key->schedule, key->rounds, block, plain);
                    XorBlock(out, plain, cipher.iv);
                    std::memcpy(cipher.iv, block, kBlockBytes);
                } else {
                    XorBlock(block, block, cipher.iv);
                    EncryptBlock(key->schedule, key->rounds, block, out);
                    std::memcpy(cipher.iv, out, kBlockBytes);
                }
                break;
            default:
                Cfb1Block(cipher, *key, decrypt, block, out);
                break;
        }
    }
    return blocks * 128;
}

}  // namespace

extern "C" s32 VxvAES(const u8* key, s32 keylen, s32 mode, s32 direction, const u8* vector, const u8* input,
                      s32 inputlen, u8* output) {
    KeyInstance keyInstance;
    const int keyBits = (keylen == 16 || keylen == 24 || keylen == 32) ? keylen * 8 : 0;
    int result = osp::aes::MakeKey(keyInstance, direction, keyBits, key);
    if (result < 0) return result;
    CipherInstance cipher;
    result = CipherInit(cipher, mode, vector);
    if (result < 0) return result;
    if (input == nullptr || output == nullptr || inputlen <= 0) return 0;
    // The count of bits must fit the result.
    const int blocks = std::min(inputlen / kBlockBytes, INT_MAX / 128);
    return RunBlocks(cipher, &keyInstance, direction == AES_DIR_DECRYPT, input, blocks, output);
}
