// DES in its four modes of operation, run by libcrypto (the legacy provider holds DES).
#include <cstring>

#include "platform/osp/cipher_lib.h"
#include "platform/osp/osp_cipher.h"
#include "platform/osp/osp_internal.h"

namespace {

using osp::cipher::Algo;

constexpr Algo kAlgos[] = {Algo::DesEcb, Algo::DesCbc, Algo::DesCfb64, Algo::DesOfb64};

}  // namespace

extern "C" void DesCipher(const u8* key, u8* data, u32 length, s32 direction, s32 mode, u8* vector) {
    if (key == nullptr || (data == nullptr && length >= 8)) return;
    if (mode < DES_MODE_ECB || mode > DES_MODE_OFB) mode = DES_MODE_ECB;
    const bool decrypt = direction != 0;
    const size_t bytes = static_cast<size_t>(length / 8) * 8;
    if (bytes == 0) return;
    u8 iv[8] = {};
    if (vector != nullptr) std::memcpy(iv, vector, 8);
    u8 lastIn[8];
    std::memcpy(lastIn, data + bytes - 8, 8);  // the data is ciphered in place
    if (!osp::cipher::Run(kAlgos[mode], !decrypt, key, mode == DES_MODE_ECB ? nullptr : iv, data, bytes, data)) {
        OspLog(1, "Osp: DesCipher: the DES cipher of libcrypto is not available.\n");
        return;
    }
    if (vector == nullptr || mode == DES_MODE_ECB) return;
    // The final chaining value: the last cipher block (CBC, CFB) or the last key stream block (OFB).
    const u8* lastOut = data + bytes - 8;
    switch (mode) {
        case DES_MODE_OFB:
            for (int i = 0; i < 8; i++) vector[i] = lastIn[i] ^ lastOut[i];
            break;
        default: std::memcpy(vector, decrypt ? lastIn : lastOut, 8); break;
    }
}
