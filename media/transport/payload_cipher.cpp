/*
 * Pads and enciphers RTP payloads, and deciphers them again. Both directions meet in Run, which
 * rebuilds the vector from the packet's sequence number and time stamp, so nothing carries over
 * between packets and both ends must use the same two values. A key has to be assigned before
 * either call.
 */
#include "media/transport/payload_cipher.h"

#include <cstring>

#include "base/byte_order.h"
#include "platform/osp/osp_cipher.h"

namespace {

constexpr s32 kDirEncrypt = 0, kDirDecrypt = 1;

u32 BlockOf(const TPayloadKey& k) { return k.byCipher == PAYLOAD_CIPHER_AES ? 16 : 8; }

// AES: sequence, time stamp, sequence, time stamp, sequence, the time stamp's first two
// bytes; DES: sequence, time stamp, sequence (all in network order).
void MakeVector(const TPayloadKey& k, u16 seq, u32 ts, u8* v) {
    // For sequence 0x1234 and time stamp 0xAABBCCDD, DES gets 12 34 AA BB CC DD 12 34; AES appends
    // AA BB CC DD 12 34 AA BB.
    StoreBe16(v, seq);
    StoreBe32(v + 2, ts);
    StoreBe16(v + 6, seq);
    if (k.byCipher != PAYLOAD_CIPHER_AES) return;
    StoreBe32(v + 8, ts);
    StoreBe16(v + 12, seq);
    StoreBe16(v + 14, static_cast<u16>(ts >> 16));
}

bool Run(const TPayloadKey& k, u16 seq, u32 ts, s32 dir, u8* in, u32 len, u8* out) {
    u8 v[16];
    MakeVector(k, seq, ts, v);
    if (k.byCipher == PAYLOAD_CIPHER_AES)
        return VxvAES(k.key.data(), static_cast<s32>(k.key.size()), k.nMode, dir, v, in, static_cast<s32>(len), out) >=
               0;
    // DesCipher works in place on out, so the input must be there first.
    if (out != in) memcpy(out, in, len);
    DesCipher(k.key.data(), out, len, dir, k.nMode, v);
    return true;
}

}  // namespace

bool TPayloadKey::Assign(const u8* pbyKey, u16 wLen, u8 cipher, s32 mode) {
    if (!pbyKey || wLen == 0) {
        key.clear();
        return true;
    }
    const bool fits = cipher == PAYLOAD_CIPHER_AES ? (wLen == 16 || wLen == 24 || wLen == 32)
                                                   : cipher == PAYLOAD_CIPHER_DES && wLen == 8;
    if (!fits) return false;
    key.assign(pbyKey, pbyKey + wLen);
    byCipher = cipher;
    nMode = mode;
    return true;
}

bool EncipherPayload(const TPayloadKey& k, u16 wSeq, u32 dwTs, const u8* in, u32 len, u8* out, u32* outLen, u8* pad) {
    const u32 block = BlockOf(k);
    // 20 bytes under AES leave 4 over, so n is 12: eleven zeros, then the byte 12, 32 bytes in
    // all. A payload of whole blocks gets no count byte; only *pad tells the two cases apart.
    const u32 n = len % block ? block - len % block : 0;
    if (len) memcpy(out, in, len);
    if (n) {
        memset(out + len, 0, n);
        out[len + n - 1] = static_cast<u8>(n);
    }
    *outLen = len + n;
    *pad = static_cast<u8>(n);
    return *outLen == 0 || Run(k, wSeq, dwTs, kDirEncrypt, out, *outLen, out);
}

// Any padding is still at the end of the result. Callers must read through the returned pointer,
// because AES and DES leave the clear bytes in different buffers.
u8* DecipherPayload(const TPayloadKey& k, u16 wSeq, u32 dwTs, u8* data, u32 len, u8* out) {
    if (len % BlockOf(k) != 0) return nullptr;
    if (len == 0) return data;
    u8* clear = k.byCipher == PAYLOAD_CIPHER_AES ? out : data;
    return Run(k, wSeq, dwTs, kDirDecrypt, data, len, clear) ? clear : nullptr;
}
