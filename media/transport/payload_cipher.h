// Payload protection of RTP packets: DES or AES over the payload only (the header and its
// extension stay in the clear), with a vector made from the packet's sequence number and
// time stamp.
#pragma once

#include <vector>

#include "base/base_types.h"

enum : u8 { PAYLOAD_CIPHER_DES = 0, PAYLOAD_CIPHER_AES = 1 };

// The largest protected payload a packet carries.
constexpr u32 MAX_SND_ENCRYPT_PACK_SIZE = 1452;

struct TPayloadKey {
    std::vector<u8> key;  // empty: protection off
    u8 byCipher = PAYLOAD_CIPHER_DES;
    s32 nMode = 0;  // the DesCipher or VxvAES mode
    bool IsSet() const { return !key.empty(); }
    // Takes a key the cipher can use (DES 8 bytes, AES 16, 24 or 32), or clears it for none
    // (a null key or length 0); false for any other key, which leaves the key as it was.
    bool Assign(const u8* pbyKey, u16 wLen, u8 byCipher, s32 nMode);
};

// Copies the payload to out (room for len + 16 bytes), pads it to the cipher's block with
// zero bytes whose last holds their count, and enciphers it there. *outLen takes the
// protected length, *pad the pad count (0 when none was needed). False when the cipher fails.
bool EncipherPayload(const TPayloadKey& k, u16 wSeq, u32 dwTs, const u8* in, u32 len, u8* out, u32* outLen, u8* pad);

// Deciphers a payload: AES into out (room for len bytes), DES in place. The clear payload,
// or nullptr when its length is not a whole number of blocks or the cipher fails.
u8* DecipherPayload(const TPayloadKey& k, u16 wSeq, u32 dwTs, u8* data, u32 len, u8* out);
