// AES key expansion (with the equivalent inverse cipher's schedule) and the table-driven
// round functions.
#include "platform/osp/aes_block.h"

#include <algorithm>

#include "platform/osp/aes_tables.h"

namespace osp::aes {

// Turns a raw key into round keys and runs single blocks through them, with a build that stops
// here if the S-box table is wrong. MakeKey expands the key into the encryption schedule and, for
// decryption, derives a second schedule from it; the block functions then take a schedule and its
// round count and keep no state between calls. A block is handled as four 32-bit columns, first
// byte highest, and both the tables and the round keys rely on that order.
static_assert(SboxMatchesItsDefinition(), "S-box table differs from its definition");

namespace {

uint32_t Load32(const uint8_t* p) {
    return Word(p[0], p[1], p[2], p[3]);
}

void Store32(uint32_t w, uint8_t* p) {
    p[0] = static_cast<uint8_t>(w >> 24);
    p[1] = static_cast<uint8_t>(w >> 16);
    p[2] = static_cast<uint8_t>(w >> 8);
    p[3] = static_cast<uint8_t>(w);
}

// Byte 0 is the highest: for w = 0x11223344 and n = 1 the shift is 16 and the result 0x22.
uint8_t Byte(uint32_t w, int n) {
    return static_cast<uint8_t>(w >> (24 - 8 * n));
}

uint32_t SubWord(uint32_t w) {
    return Word(kSbox[Byte(w, 0)], kSbox[Byte(w, 1)], kSbox[Byte(w, 2)], kSbox[Byte(w, 3)]);
}

uint32_t InvMixColumn(uint32_t w) {
    // The Td tables apply the inverse S-box first; the S-box undoes it.
    return kTd[0][kSbox[Byte(w, 0)]] ^ kTd[1][kSbox[Byte(w, 1)]] ^ kTd[2][kSbox[Byte(w, 2)]] ^
           kTd[3][kSbox[Byte(w, 3)]];
}

void ExpandKey(const uint8_t* key, int nk, int rounds, uint32_t* w) {
    // One four-word key for the start and one per round: 10 rounds need 44 words, 14 rounds need
    // 60, which fills the schedule arrays.
    const int total = 4 * (rounds + 1);
    for (int i = 0; i < nk; ++i) w[i] = Load32(key + 4 * i);
    for (int i = nk; i < total; ++i) {
        uint32_t temp = w[i - 1];
        if (i % nk == 0) {
            // The rotation moves the top byte to the end, 0x11223344 becoming 0x22334411, before
            // the S-box. The round constant index starts at 0, since i = nk gives nk / nk - 1.
            temp = SubWord((temp << 8) | (temp >> 24)) ^ kRcon[i / nk - 1];
        } else if (nk > 6 && i % nk == 4) {
            // Only 256-bit keys (nk = 8) get this extra substitution, halfway through each group
            // of eight words, at i = 12, 20 and so on.
            temp = SubWord(temp);
        }
        w[i] = w[i - nk] ^ temp;
    }
}

// The equivalent inverse cipher: round keys in reverse order, InvMixColumns applied to all
// but the first and the last.
void InvertSchedule(const uint32_t* enc, int rounds, uint32_t* dec) {
    // With 10 rounds, dec[0..3] takes enc[40..43] and dec[40..43] takes enc[0..3]; the words
    // inside a round key keep their order.
    for (int r = 0; r <= rounds; ++r) std::copy_n(enc + 4 * (rounds - r), 4, dec + 4 * r);
    // For 10 rounds this covers words 4 to 39. The outer keys stay as they are because they are
    // added outside the rounds that mix columns.
    for (int i = 4; i < 4 * rounds; ++i) dec[i] = InvMixColumn(dec[i]);
}

}  // namespace

// Both arguments are checked before anything is written, so a refused call leaves the instance as
// it was.
int MakeKey(KeyInstance& instance, int direction, int keyBits, const uint8_t* key) {
    if (direction != 0 && direction != 1) return -1;
    if ((keyBits != 128 && keyBits != 192 && keyBits != 256) || key == nullptr) return -2;
    instance.direction = direction;
    instance.keyBits = keyBits;
    const int nk = keyBits / 32;
    // Key words plus six: 4, 6 and 8 words give 10, 12 and 14 rounds.
    instance.rounds = nk + 6;
    ExpandKey(key, nk, instance.rounds, instance.encryptSchedule);
    if (direction == 1) {
        InvertSchedule(instance.encryptSchedule, instance.rounds, instance.schedule);
    } else {
        // Copies the whole array whatever the key length; a 128-bit key uses only the first 44
        // words.
        std::copy_n(instance.encryptSchedule, 60, instance.schedule);
    }
    return 1;
}

// The schedule must hold 4 * (rounds + 1) words in encryption order. All input is loaded before
// the first store, so in and out may be the same buffer.
void EncryptBlock(const uint32_t* rk, int rounds, const uint8_t in[16], uint8_t out[16]) {
    uint32_t s0 = Load32(in) ^ rk[0], s1 = Load32(in + 4) ^ rk[1];
    uint32_t s2 = Load32(in + 8) ^ rk[2], s3 = Load32(in + 12) ^ rk[3];
    for (int r = 1; r < rounds; ++r) {
        rk += 4;
        // Each table lookup does substitution and column mixing in one step; taking the bytes from
        // s0, s1, s2, s3 in turn does the row shift.
        const uint32_t t0 =
            kTe[0][Byte(s0, 0)] ^ kTe[1][Byte(s1, 1)] ^ kTe[2][Byte(s2, 2)] ^ kTe[3][Byte(s3, 3)] ^ rk[0];
        const uint32_t t1 =
            kTe[0][Byte(s1, 0)] ^ kTe[1][Byte(s2, 1)] ^ kTe[2][Byte(s3, 2)] ^ kTe[3][Byte(s0, 3)] ^ rk[1];
        const uint32_t t2 =
            kTe[0][Byte(s2, 0)] ^ kTe[1][Byte(s3, 1)] ^ kTe[2][Byte(s0, 2)] ^ kTe[3][Byte(s1, 3)] ^ rk[2];
        const uint32_t t3 =
            kTe[0][Byte(s3, 0)] ^ kTe[1][Byte(s0, 1)] ^ kTe[2][Byte(s1, 2)] ^ kTe[3][Byte(s2, 3)] ^ rk[3];
        s0 = t0, s1 = t1, s2 = t2, s3 = t3;
    }
    rk += 4;
    // The last round has no column mixing, so it uses the plain S-box instead of the tables.
    Store32(Word(kSbox[Byte(s0, 0)], kSbox[Byte(s1, 1)], kSbox[Byte(s2, 2)], kSbox[Byte(s3, 3)]) ^ rk[0],
            out);
    Store32(Word(kSbox[Byte(s1, 0)], kSbox[Byte(s2, 1)], kSbox[Byte(s3, 2)], kSbox[Byte(s0, 3)]) ^ rk[1],
            out + 4);
    Store32(Word(kSbox[Byte(s2, 0)], kSbox[Byte(s3, 1)], kSbox[Byte(s0, 2)], kSbox[Byte(s1, 3)]) ^ rk[2],
            out + 8);
    Store32(Word(kSbox[Byte(s3, 0)], kSbox[Byte(s0, 1)], kSbox[Byte(s1, 2)], kSbox[Byte(s2, 3)]) ^ rk[3],
            out + 12);
}

// Needs the schedule made by InvertSchedule, not the encryption one. The rows shift the other way,
// so column 0 draws on s0, s3, s2, s1.
void DecryptBlock(const uint32_t* rk, int rounds, const uint8_t in[16], uint8_t out[16]) {
    uint32_t s0 = Load32(in) ^ rk[0], s1 = Load32(in + 4) ^ rk[1];
    uint32_t s2 = Load32(in + 8) ^ rk[2], s3 = Load32(in + 12) ^ rk[3];
    for (int r = 1; r < rounds; ++r) {
        rk += 4;
        const uint32_t t0 =
            kTd[0][Byte(s0, 0)] ^ kTd[1][Byte(s3, 1)] ^ kTd[2][Byte(s2, 2)] ^ kTd[3][Byte(s1, 3)] ^ rk[0];
        const uint32_t t1 =
            kTd[0][Byte(s1, 0)] ^ kTd[1][Byte(s0, 1)] ^ kTd[2][Byte(s3, 2)] ^ kTd[3][Byte(s2, 3)] ^ rk[1];
        const uint32_t t2 =
            kTd[0][Byte(s2, 0)] ^ kTd[1][Byte(s1, 1)] ^ kTd[2][Byte(s0, 2)] ^ kTd[3][Byte(s3, 3)] ^ rk[2];
        const uint32_t t3 =
            kTd[0][Byte(s3, 0)] ^ kTd[1][Byte(s2, 1)] ^ kTd[2][Byte(s1, 2)] ^ kTd[3][Byte(s0, 3)] ^ rk[3];
        s0 = t0, s1 = t1, s2 = t2, s3 = t3;
    }
    rk += 4;
    const auto& inv = kInvSbox;
    Store32(Word(inv[Byte(s0, 0)], inv[Byte(s3, 1)], inv[Byte(s2, 2)], inv[Byte(s1, 3)]) ^ rk[0], out);
    Store32(Word(inv[Byte(s1, 0)], inv[Byte(s0, 1)], inv[Byte(s3, 2)], inv[Byte(s2, 3)]) ^ rk[1], out + 4);
    Store32(Word(inv[Byte(s2, 0)], inv[Byte(s1, 1)], inv[Byte(s0, 2)], inv[Byte(s3, 3)]) ^ rk[2], out + 8);
    Store32(Word(inv[Byte(s3, 0)], inv[Byte(s2, 1)], inv[Byte(s1, 2)], inv[Byte(s0, 3)]) ^ rk[3], out + 12);
}

}  // namespace osp::aes
