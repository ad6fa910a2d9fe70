// Helpers of the record-file tests: temporary folders, files as bytes, stream records.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/byte_order.h"
#include "media/record/asf_stream.h"
#include "media/record/record_types.h"
#include "testing/support/test_support.h"

namespace rectest {

using corvane_test::CTempDir;

inline std::vector<u8> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<u8>(std::istreambuf_iterator<char>(in), {});
}

inline void WriteBytes(const std::string& path, const std::vector<u8>& data) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(data.data()), static_cast<long>(data.size()));
}

inline TStreamProperty VideoStream(u8 number, u32 fourcc, u32 width = 320, u32 height = 240) {
    TStreamProperty p{};
    p.wStreamType = 1;
    p.byStreamNumber = number;
    p.dwAverageBitrate = 1000000;
    p.tVideo.dwEncodedImageWidth = width;
    p.tVideo.dwEncodedImageHeight = height;
    p.tVideo.wFormatDataSize = 40;
    p.tVideo.dwFormatDataSize = 40;
    p.tVideo.dwImageWidth = width;
    p.tVideo.dwImageHeight = height;
    p.tVideo.wBitsPerPixelCount = 24;
    p.tVideo.dwCompressionID = fourcc;
    return p;
}

inline TStreamProperty AudioStream(u8 number, u16 tag, u32 rate, u16 channels) {
    TStreamProperty p{};
    p.wStreamType = 0;
    p.byStreamNumber = number;
    p.dwAverageBitrate = 64000;
    p.tAudio.wCodecID_FormatTag = tag;
    p.tAudio.wNumberOfChannels = channels;
    p.tAudio.dwSamplesPerSecond = rate;
    p.tAudio.dwAverageNumberOfBytesPerSecond = 8000;
    p.tAudio.wBlockAlignment = 1;
    p.tAudio.wBitsPerSample = 16;
    return p;
}

}  // namespace rectest
