// Test clips made with ffmpeg and libx264 at test time, split into access units, and
// ffmpeg's own decode of them for comparison.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "testing/support/test_support.h"

namespace codectest {

struct AccessUnit {
    std::vector<uint8_t> bytes;
    bool key = false;
};

// Scratch folders removed at the end of their scope.
using corvane_test::CTempDir;

inline std::vector<uint8_t> ReadFile(const std::filesystem::path& p) {
    std::ifstream f(p, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), {});
}

// Runs a shell command line, its output dropped; true when it exits with 0.
inline bool Run(const std::string& cmd) { return corvane_test::RunProgram({"/bin/sh", "-c", cmd}) == 0; }

// Encodes frames of ffmpeg's test pattern to an H.264 Annex B file with access unit
// delimiters (so that it splits into frames); B-frames make the decoder hold pictures back.
inline bool MakeH264Clip(const std::filesystem::path& out, int frames, int w, int h, int gop, int bframes) {
    char cmd[1024];
    std::snprintf(
        cmd, sizeof(cmd),
        "ffmpeg -nostdin -y -f lavfi -i testsrc2=size=%dx%d:rate=25 -frames:v %d -c:v libx264 -preset veryfast "
        "-pix_fmt yuv420p -g %d -keyint_min %d -sc_threshold 0 -bf %d -x264-params aud=1 -f h264 '%s'",
        w, h, frames, gop, gop, bframes, out.c_str());
    return Run(cmd);
}

// ffmpeg's decode of a clip as raw pictures of the given pixel format.
inline std::vector<uint8_t> FfmpegDecode(const std::filesystem::path& in, const char* pixFmt) {
    const auto out = in.string() + "." + pixFmt + ".raw";
    if (!Run("ffmpeg -nostdin -y -i '" + in.string() + "' -f rawvideo -pix_fmt " + pixFmt + " '" + out + "'"))
        return {};
    return ReadFile(out);
}

// Splits an Annex B stream at its access unit delimiters; key = holds an IDR slice.
inline std::vector<AccessUnit> SplitAccessUnits(const std::vector<uint8_t>& s) {
    std::vector<size_t> starts;
    std::vector<AccessUnit> units;
    for (size_t i = 0; i + 4 < s.size(); ++i)
        if (s[i] == 0 && s[i + 1] == 0 && s[i + 2] == 0 && s[i + 3] == 1 && (s[i + 4] & 0x1F) == 9) starts.push_back(i);
    for (size_t k = 0; k < starts.size(); ++k) {
        AccessUnit au;
        const size_t end = k + 1 < starts.size() ? starts[k + 1] : s.size();
        au.bytes.assign(s.begin() + starts[k], s.begin() + end);
        for (size_t i = 0; i + 3 < au.bytes.size(); ++i)
            if (au.bytes[i] == 0 && au.bytes[i + 1] == 0 && au.bytes[i + 2] == 1 && (au.bytes[i + 3] & 0x1F) == 5)
                au.key = true;
        units.push_back(std::move(au));
    }
    return units;
}

// True when an Annex B frame holds an H.264 IDR slice.
inline bool HasIdrSlice(const uint8_t* b, size_t n) {
    for (size_t i = 0; i + 3 < n; ++i)
        if (b[i] == 0 && b[i + 1] == 0 && b[i + 2] == 1 && (b[i + 3] & 0x1F) == 5) return true;
    return false;
}

// The frame as cameras send it: from `from` on (past the delimiter), with 4-byte start codes.
inline std::vector<uint8_t> FourByteStartCodes(const std::vector<uint8_t>& b, size_t from) {
    std::vector<uint8_t> out;
    for (size_t i = from; i < b.size(); ++i) {
        if (i + 2 < b.size() && b[i] == 0 && b[i + 1] == 0 && b[i + 2] == 1 && (i == from || b[i - 1] != 0))
            out.push_back(0);
        out.push_back(b[i]);
    }
    return out;
}

inline double Psnr(const uint8_t* a, const uint8_t* b, size_t n) {
    double se = 0;
    for (size_t i = 0; i < n; ++i) {
        const double d = double(a[i]) - double(b[i]);
        se += d * d;
    }
    if (se == 0) return 99.0;
    return 10.0 * std::log10(255.0 * 255.0 * double(n) / se);
}

}  // namespace codectest
