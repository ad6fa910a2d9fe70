// Decoder of the headerless coded planes of stored object pictures: 8x8 intra blocks with
// a DC size code and differential, intra coefficient codes, H.263-style inverse
// quantisation and the integer inverse DCT.
#pragma once

#include <cstdint>

#include "oa_bitreader.h"

namespace condenser {

// Quantisers of the planes of a coded record.
constexpr int32_t kOAMaskQp = 5;
constexpr int32_t kOAPicQp = 3;

// The DC size 0..12 from the luminance DC size code; eleven zero bits give 0 and consume
// nothing.
int32_t DecDCSize(TBitReader* ptReader);
// Reads the coefficient codes of one block from scan position l32Pos on, until the last one.
void DecIntraCoeff(TBitReader* ptReader, int16_t* ps16Block, int32_t l32Pos);
// The luminance DC scaler of a quantiser.
int32_t OADcScaler(int32_t l32Qp);
// Inverse quantisation of the 63 AC levels of a block (the DC is left as it is).
void DequantIntraAc(int16_t* ps16Block, int32_t l32Qp);

// Decodes one plane of l32Width x l32Height samples from the first l32DataLen bytes of
// pu8Data into pu8Out (rows l32Stride apart) and returns the bytes the plane used. Data
// past l32DataLen is never read; the plane then decodes as if zero bits followed.
int32_t DecodeCodedPlane(uint8_t* pu8Out, int32_t l32Stride, int32_t l32Width, int32_t l32Height, int32_t l32Qp,
                         const uint8_t* pu8Data, int32_t l32DataLen);

}  // namespace condenser
