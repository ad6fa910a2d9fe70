// The ITU-T G.726 ADPCM core in the standard's fixed-point form, on G.711 code words.
#pragma once

#include <cstdint>

namespace vxg726 {

enum class G711Law { Alaw, Ulaw };

// The state of the adaptive predictor, the quantizer scale factor, the speed control and
// the tone and transition detectors.
struct G726State {
    int32_t yl;     // slow scale factor
    int16_t yu;     // fast scale factor
    int16_t dms;    // short-term mean of F[I]
    int16_t dml;    // long-term mean of F[I]
    int16_t ap;     // speed control
    int16_t a[2];   // pole coefficients
    int16_t b[6];   // zero coefficients
    int16_t pk[2];  // signs of the last two partial signal estimates
    int16_t dq[6];  // quantized differences, floating-point form
    int16_t sr[2];  // reconstructed signals, floating-point form
    int16_t td;     // tone detect
};

// Code-word bits for a bit rate of 16000, 24000, 32000 or 40000; 0 for any other.
int G726BitsForRate(int32_t l32BitRate);

void G726Reset(G726State* ptState);

// Packing cursor: code words least significant bit first from bit 0 of the first byte.
struct G726BitCursor {
    uint8_t* pbyByte;
    int l32FreeBits;  // bits still free (encoder) or unread (decoder) in the current byte
};

// Encodes `count` G.711 samples into packed code words of `bits` bits (destination zeroed by
// the caller). Returns 0, or 1 for a null state.
int G726Encode(G726State* ptState, int bits, const uint8_t* pbyIn, uint8_t* pbyOut, int count, G711Law law);
// Decodes `count` packed code words into G.711 samples. Returns 0, or 1 for a null state.
int G726Decode(G726State* ptState, int bits, const uint8_t* pbyIn, uint8_t* pbyOut, int count, G711Law law);

}  // namespace vxg726
