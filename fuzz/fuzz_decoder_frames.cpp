// Compressed video frames from the network reach the codec wrapper as they arrive: corrupt,
// truncated or oversized. Input: one byte choosing the media type, then frames of
// [flags: bit 0 key][u16 length, little-endian][bytes].
#include <cstddef>
#include <cstdint>
#include <vector>

#include "media/codec/vxv_mp4_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const s32 kTypes[] = {MEDIA_TYPE_H264, MEDIA_TYPE_H265, MEDIA_TYPE_MP4, MEDIA_TYPE_H263,
                                 MEDIA_TYPE_H261, MEDIA_TYPE_H262, MEDIA_TYPE_JPEG};
    if (size < 1) return 0;
    const s32 type = kTypes[data[0] % (sizeof(kTypes) / sizeof(kTypes[0]))];
    // The codec keeps a pointer to its parameters, so they must outlive it.
    TDecoderParam param{};
    CVxvMp4Codec codec;
    TDecoderStatus status{};
    size_t at = 1;
    while (at + 3 <= size) {
        const bool key = data[at] & 1;
        const size_t len = data[at + 1] | (size_t(data[at + 2]) << 8);
        at += 3;
        const size_t take = len < size - at ? len : size - at;
        std::vector<u8> frame(data + at, data + at + take);
        at += take;
        TFrameHdr hdr{};
        hdr.m_bKeyFrame = key;
        codec.SetKeyFrame(key);
        if (!codec.SetRatio(&param, &status, 64, 48, type)) continue;
        u8* pic = nullptr;
        s32 picLen = 0;
        TFrameHdr out{};
        TFrameHdr* pOut = &out;
        codec.ConvertEx(&hdr, frame.empty() ? nullptr : frame.data(), s32(frame.size()), &pic, &picLen, &pOut, 0);
    }
    return 0;
}
