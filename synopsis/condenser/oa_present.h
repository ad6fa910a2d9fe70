// Composition of one synopsis frame: the stored pictures of the frame's object instances
// are blended by their masks into a composite, which is cloned into the background.
#pragma once

#include <cstdint>

#include "oa_cloning.h"
#include "oa_datfile.h"
#include "oa_records.h"

namespace condenser {

// The working buffers of the composition, all sized for the largest background.
struct TOAPresentBufs {
    TImage tComposeImg;
    uint8_t* pu8ComposeBuf;    // 3 x W x H
    uint8_t* pu8PicBuf;        // 3 x W x H
    uint8_t* pu8MaskBuf;       // W x H
    uint8_t* pu8MaxMask;       // W x H
    int32_t* pl32WeightedSum;  // 3 x W x H words: luma, U and V sums, chroma weights
    int32_t* pl32WeightSum;    // W x H
    uint8_t* pu8CodedBuf;      // coded data of one picture
    int32_t l32CodedBufLen;
    TSeamlessClonBuf* ptClonBuf;
};

// What the composition needs of the segment.
struct TOAPresentSeg {
    TOAGetFileFunc pfGetDatFile;
    int32_t l32CodedPic;
    TOAList* ptDatFileList;
};

// The data-file offset and file number an instance's a, b and c words carry.
inline int64_t OAInstDatOffset(const TOAObjInst& i) {
    return static_cast<int64_t>(static_cast<uint32_t>(i.l32A)) | (static_cast<int64_t>(i.l32B) << 32);
}

int32_t OALoadPic(const TOAPresentSeg* ptSeg, const TOAObjInst* ptInst, uint8_t* pu8Mask, uint8_t* pu8CodedBuf,
                  int32_t l32CodedBufLen, uint8_t* pu8Pic, uint32_t u32PicType, int32_t l32MaskFlag);
// 1 when the frame in ptOut (the background on entry) was composed, 0 when a picture
// could not be loaded.
int32_t PresentBuildYUV420(TOAPresentBufs* ptBufs, const TOAPresentSeg* ptSeg, TImage* ptOut, TOAList* ptInstList);

}  // namespace condenser
