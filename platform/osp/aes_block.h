// AES key instances and single-block encryption and decryption.
#pragma once

#include <cstdint>

namespace osp::aes {

inline constexpr int kBlockBytes = 16;

struct KeyInstance {
    int direction = 0;                  // 0 encrypt, 1 decrypt
    int keyBits = 0;                    // 128, 192 or 256
    int rounds = 0;                     // Nr: 10, 12 or 14
    uint32_t schedule[60] = {};         // the schedule for `direction`
    uint32_t encryptSchedule[60] = {};  // encryption order, used by 1-bit CFB both ways
};

// Expands `key` (keyBits / 8 bytes) for `direction`. 1 on success, -1 for a bad direction,
// -2 for a bad key length.
int MakeKey(KeyInstance& instance, int direction, int keyBits, const uint8_t* key);

void EncryptBlock(const uint32_t* schedule, int rounds, const uint8_t in[16], uint8_t out[16]);
void DecryptBlock(const uint32_t* schedule, int rounds, const uint8_t in[16], uint8_t out[16]);

}  // namespace osp::aes
