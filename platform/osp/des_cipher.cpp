// DES block cipher and its four modes of operation.
#include <cstring>

#include "platform/osp/des_tables.h"
#include "platform/osp/osp_cipher.h"

namespace {

using namespace osp::des;

using Subkeys = uint8_t[16][8];  // 16 round keys of eight 6-bit groups each

// The schedule of the last key used. The media threads cipher concurrently, each with its
// own schedule, so no call ever runs with subkeys another thread is changing.
struct KeptSchedule {
    bool valid = false;
    bool decryptOrder = false;
    uint8_t key[8] = {};
    Subkeys subkeys = {};
};
thread_local KeptSchedule t_schedule;

uint64_t Load64(const uint8_t* p) {
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v = (v << 8) | p[i];
    return v;
}

void Store64(uint64_t v, uint8_t* p) {
    for (int i = 7; i >= 0; --i, v >>= 8) p[i] = static_cast<uint8_t>(v);
}

uint64_t Permute(const Perm64& table, uint64_t v) {
    uint64_t out = 0;
    for (int i = 0; i < 8; ++i) out |= table[i][(v >> (56 - 8 * i)) & 0xff];
    return out;
}

// Bit `n` (1 = most significant) of a `width`-bit value.
uint64_t Bit(uint64_t v, int width, int n) {
    return (v >> (width - n)) & 1;
}

void ComputeSubkeys(const uint8_t* keyBytes, Subkeys& subkeys) {
    const uint64_t key = Load64(keyBytes);
    uint64_t cd = 0;
    for (int i = 0; i < 56; ++i) cd = (cd << 1) | Bit(key, 64, kPc1[i]);
    uint32_t c = static_cast<uint32_t>(cd >> 28);
    uint32_t d = static_cast<uint32_t>(cd & 0x0fffffff);
    for (int round = 0; round < 16; ++round) {
        for (int s = 0; s < kShifts[round]; ++s) {
            c = ((c << 1) | (c >> 27)) & 0x0fffffff;
            d = ((d << 1) | (d >> 27)) & 0x0fffffff;
        }
        const uint64_t joined = (uint64_t{c} << 28) | d;
        uint64_t k = 0;
        for (int i = 0; i < 48; ++i) k = (k << 1) | Bit(joined, 56, kPc2[i]);
        for (int g = 0; g < 8; ++g) subkeys[round][g] = static_cast<uint8_t>((k >> (42 - 6 * g)) & 0x3f);
    }
}

void ReverseSubkeys(Subkeys& subkeys) {
    for (int i = 0; i < 8; ++i) {
        uint8_t tmp[8];
        std::memcpy(tmp, subkeys[i], 8);
        std::memcpy(subkeys[i], subkeys[15 - i], 8);
        std::memcpy(subkeys[15 - i], tmp, 8);
    }
}

// The round function: expansion, key mixing, S-boxes and P through the combined tables.
uint32_t Feistel(uint32_t r, const uint8_t* k) {
    const uint32_t x = (r >> 1) | (r << 31);  // bit 32 first, as the expansion starts with it
    uint32_t out = 0;
    for (int g = 0; g < 7; ++g) out |= kSpTable[g][((x >> (26 - 4 * g)) & 0x3f) ^ k[g]];
    out |= kSpTable[7][(((x & 0xf) << 2) | (x >> 30)) ^ k[7]];
    return out;
}

uint64_t CryptBlock(uint64_t block, const Subkeys& subkeys) {
    const uint64_t ip = Permute(kIpTable, block);
    uint32_t l = static_cast<uint32_t>(ip >> 32);
    uint32_t r = static_cast<uint32_t>(ip);
    for (int round = 0; round < 16; ++round) {
        const uint32_t t = l ^ Feistel(r, subkeys[round]);
        l = r;
        r = t;
    }
    return Permute(kFpTable, (uint64_t{r} << 32) | l);
}

// Brings the kept schedule to `key` in the order the call needs.
const Subkeys& ScheduleFor(const uint8_t* key, bool decryptOrder) {
    KeptSchedule& kept = t_schedule;
    if (!kept.valid || std::memcmp(kept.key, key, 8) != 0) {
        ComputeSubkeys(key, kept.subkeys);
        std::memcpy(kept.key, key, 8);
        kept.valid = true;
        kept.decryptOrder = false;
    }
    if (kept.decryptOrder != decryptOrder) {
        ReverseSubkeys(kept.subkeys);
        kept.decryptOrder = decryptOrder;
    }
    return kept.subkeys;
}

}  // namespace

extern "C" void DesCipher(const u8* key, u8* data, u32 length, s32 direction, s32 mode, u8* vector) {
    if (key == nullptr || (data == nullptr && length >= 8)) return;
    if (mode < DES_MODE_ECB || mode > DES_MODE_OFB) mode = DES_MODE_ECB;
    const bool decrypt = direction != 0;
    // CFB and OFB run the block cipher forwards in both directions.
    const bool decryptOrder = decrypt && (mode == DES_MODE_ECB || mode == DES_MODE_CBC);
    const Subkeys& subkeys = ScheduleFor(key, decryptOrder);

    uint64_t chain = vector != nullptr ? Load64(vector) : 0;
    const u32 blocks = length / 8;
    for (u32 b = 0; b < blocks; ++b) {
        u8* p = data + 8 * static_cast<size_t>(b);
        const uint64_t in = Load64(p);
        uint64_t out = 0;
        switch (mode) {
            case DES_MODE_CBC:
                if (decrypt) {
                    out = CryptBlock(in, subkeys) ^ chain;
                    chain = in;
                } else {
                    out = CryptBlock(in ^ chain, subkeys);
                    chain = out;
                }
                break;
            case DES_MODE_CFB:
                out = in ^ CryptBlock(chain, subkeys);
                chain = decrypt ? in : out;
                break;
            case DES_MODE_OFB:
                chain = CryptBlock(chain, subkeys);
                out = in ^ chain;
                break;
            default:
                out = CryptBlock(in, subkeys);
                break;
        }
        Store64(out, p);
    }
    if (vector != nullptr && mode != DES_MODE_ECB) Store64(chain, vector);
}
