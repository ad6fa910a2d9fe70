// A record file of an ffmpeg test clip for the player's tests and hand runs: H.264 video
// (320 x 240, 25 frames a second, four seconds unless asked for more) stored by the record
// writer, as ASF or, for a ".zrt" path, as ZRT.
#pragma once

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include "media/record/asf_file_writer.h"
#include "media/record/zrt_head.h"
#include "media/recorder/tests/disk_room.h"
#include "testing/support/clip_support.h"

namespace recplayertest {

constexpr int kClipFrames = 100, kClipW = 320, kClipH = 240, kClipGop = 25;
constexpr u32 kClipFrameMs = 40;

// Writes the clip to `out` (see above) and returns the count of frames the writer took, or -1
// when the clip or the file could not be set up or, with no `room`, a write failed. A `room`
// stands in for a disk with that many bytes free: the writing runs with the process's
// file-size limit lowered to it, stops at the first write that does not fit and ends and
// closes the file as the recorder does. The first frame's time is `firstMs` (the recorder's
// files start at 1000).
inline int WriteClipFrames(const std::filesystem::path& work, const std::string& out, int frames, rlim_t room = 0,
                           u32 firstMs = 0) {
    const auto h264 = work / "clip.h264";
    if (!codectest::MakeH264Clip(h264, frames, kClipW, kClipH, kClipGop, 0)) return -1;
    const auto units = codectest::SplitAccessUnits(codectest::ReadFile(h264));
    if (units.empty()) return -1;
    // A ".zrt" path gets the ZRT head before the ASF body.
    const bool zrt = out.size() > 4 && out.compare(out.size() - 4, 4, ".zrt") == 0;
    TZrtFileHead head{};
    head.dwMagic = kZrtMagic;
    head.wVersion = kZrtVersion;
    head.wHeadLen = kZrtFixedLength;
    head.dwDecoderId = u32(kZrtDecoderId) << 16;
    std::optional<rectest::CDiskRoom> disk;
    if (room && !disk.emplace(room).Ok()) return -1;
    CVxvASFFileWriter w;
    if (w.Open(out.c_str(), zrt ? &head : nullptr, 0) != 0) return -1;
    TStreamProperty v{};
    v.wStreamType = 1;
    v.byStreamNumber = 1;
    v.dwAverageBitrate = 1000000;
    v.tVideo.dwEncodedImageWidth = v.tVideo.dwImageWidth = kClipW;
    v.tVideo.dwEncodedImageHeight = v.tVideo.dwImageHeight = kClipH;
    v.tVideo.wFormatDataSize = v.tVideo.dwFormatDataSize = 40;
    v.tVideo.wBitsPerPixelCount = 24;
    v.tVideo.dwCompressionID = 'V' | ('X' << 8) | ('H' << 16) | (u32('4') << 24);
    if (w.AddStream(&v) != 0 || w.BeginWriting() != 0) return -1;
    int taken = 0;
    for (size_t i = 0; i < units.size(); ++i, ++taken) {
        const auto f = codectest::FourByteStartCodes(units[i].bytes, 6);
        if (w.WriteSample(1, f.data(), u32(f.size()), units[i].key, firstMs + u32(i) * kClipFrameMs, 40, nullptr) !=
            0) {
            if (!room) return -1;
            break;
        }
    }
    const bool ended = w.EndWriting() == 0;
    const bool closed = w.Close() == 0;
    return room || (ended && closed) ? taken : -1;
}

inline bool WriteClipAsf(const std::filesystem::path& work, const std::string& out, int frames = kClipFrames,
                         u32 firstMs = 0) {
    return WriteClipFrames(work, out, frames, 0, firstMs) >= 0;
}

}  // namespace recplayertest
