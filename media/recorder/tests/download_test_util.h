// Helpers of the download tests: the frames of a record file read back in file order, and
// RTP packets built by hand.
#pragma once

#include <string>
#include <vector>

#include "media/record/asf_file_reader.h"

namespace dltest {

struct TReadFrame {
    u8 stream;
    bool key;
    u32 time;
    std::vector<u8> data;
};

inline std::vector<TReadFrame> ReadAsfFrames(const std::string& path) {
    std::vector<TReadFrame> frames;
    CVxvASFFileReader r;
    if (r.Open(path.c_str(), nullptr, 0, nullptr) != 0) return frames;
    r.Start(0, false, false);
    u32 state = 0;
    TStreamDataPayload* f = nullptr;
    while (r.GetNextFrame(&state, &f) == 0)
        frames.push_back({f->byStreamNumber, f->dwKeyFrame != 0, f->dwTimeStamp,
                          std::vector<u8>(f->pbyData, f->pbyData + f->dwFrameSize)});
    return frames;
}

// A 12-byte RTP header and the payload.
inline std::vector<u8> RtpPacket(u8 payload, u16 seq, u32 stamp, u32 ssrc, bool marker, const std::vector<u8>& data) {
    std::vector<u8> p = {0x80,
                         static_cast<u8>((marker ? 0x80 : 0) | payload),
                         static_cast<u8>(seq >> 8),
                         static_cast<u8>(seq),
                         static_cast<u8>(stamp >> 24),
                         static_cast<u8>(stamp >> 16),
                         static_cast<u8>(stamp >> 8),
                         static_cast<u8>(stamp),
                         static_cast<u8>(ssrc >> 24),
                         static_cast<u8>(ssrc >> 16),
                         static_cast<u8>(ssrc >> 8),
                         static_cast<u8>(ssrc)};
    p.insert(p.end(), data.begin(), data.end());
    return p;
}

}  // namespace dltest
