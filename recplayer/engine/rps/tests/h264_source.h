// Test helpers: running outside tools, and stored frames built from H.264 that ffmpeg
// encodes, packed into RTP packets (single NAL units and FU-A fragments) with one G.711
// A-law packet per frame.
#ifndef RECPLAYER_ENGINE_RPS_TESTS_H264_SOURCE_H
#define RECPLAYER_ENGINE_RPS_TESTS_H264_SOURCE_H

#include "store_fixture.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// Runs a shell command to its end and returns stdout and stderr in one string. The exit status is
// dropped and a failed popen gives an empty string, so callers judge by the text or by what the
// tool wrote.
inline std::string RunTool(const std::string& strCmd) {
    std::string out;
    FILE* p = popen((strCmd + " 2>&1").c_str(), "r");
    if (!p) return out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
    return out;
}

inline std::vector<uint8_t> Rtp(uint8_t pt, uint16_t seq, uint32_t ts, const uint8_t* d, size_t n, bool bMark) {
    std::vector<uint8_t> p(12 + n);
    p[0] = 0x80;
    p[1] = uint8_t(pt | (bMark ? 0x80 : 0));
    p[2] = uint8_t(seq >> 8), p[3] = uint8_t(seq);
    p[4] = uint8_t(ts >> 24), p[5] = uint8_t(ts >> 16), p[6] = uint8_t(ts >> 8), p[7] = uint8_t(ts);
    // The SSRC is the same in each packet, so a receiver sees one continuous stream.
    p[8] = 0x12, p[9] = 0x34, p[10] = 0x56, p[11] = 0x78;
    std::copy(d, d + n, p.begin() + 12);
    return p;
}

// Encoded H.264 access units (Annex B) split into their NAL units.
struct TAccessUnit {
    std::vector<std::vector<uint8_t>> vecNal;
    bool bKey = false;
};

inline std::vector<TAccessUnit> EncodeH264(const std::string& strDir, int nFrames) {
    std::string strFile = strDir + "/src.264";
    // One slice per picture lets the split below end a unit at each slice; without B-frames,
    // coding order is also display order, so times can rise with the index.
    RunTool("ffmpeg -v error -y -f lavfi -i testsrc=size=352x288:rate=25 -frames:v " + std::to_string(nFrames) +
            " -c:v libx264 -bf 0 -g 10 -pix_fmt yuv420p -x264-params slices=1 -f h264 '" + strFile + "'");
    std::ifstream in(strFile, std::ios::binary);
    std::vector<uint8_t> v((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::vector<uint8_t>> vecNal;
    size_t i = 0, nStart = std::string::npos;
    while (i + 3 <= v.size()) {
        if (v[i] == 0 && v[i + 1] == 0 && v[i + 2] == 1) {
            if (nStart != std::string::npos) {
                // In a four-byte start code the first zero lands at the end of the previous NAL
                // unit; it is cut off here.
                size_t e = i;
                while (e > nStart && v[e - 1] == 0) --e;
                vecNal.emplace_back(v.begin() + long(nStart), v.begin() + long(e));
            }
            nStart = i + 3;
            i += 3;
            continue;
        }
        ++i;
    }
    if (nStart != std::string::npos && nStart < v.size()) vecNal.emplace_back(v.begin() + long(nStart), v.end());
    std::vector<TAccessUnit> vecAu;
    TAccessUnit au;
    for (auto& nal : vecNal) {
        uint8_t t = nal[0] & 0x1F;
        au.bKey |= t == 5;
        au.vecNal.push_back(nal);
        // Parameter sets and SEI wait in au until a slice (type 1, or 5 for IDR) closes the unit.
        // NAL units after the last slice are not returned.
        if (t == 1 || t == 5) {
            vecAu.push_back(std::move(au));
            // A move leaves bKey as it was, so without the reset all units after the first IDR
            // would count as key frames.
            au = TAccessUnit{};
        }
    }
    return vecAu;
}

// Advances the caller's seq once per video packet, so numbering runs on across frames.
inline TFixFrame Frame(const TAccessUnit& au, uint32_t sec, uint32_t ms, uint16_t& seq) {
    TFixFrame f;
    f.dwSecond = sec;
    f.dwMilli = ms;
    f.bKey = au.bKey;
    f.byMediaType = 106;
    // Wraps modulo 2^32, as RTP timestamps do; 40 ms is 3600 ticks.
    uint32_t ts = sec * 90000 + ms * 90;
    for (const auto& nal : au.vecNal) {
        if (nal.size() <= 1400) {
            f.vecVideoRtp.push_back(Rtp(106, seq++, ts, nal.data(), nal.size(), false));
            continue;
        }
        // Starts at 1 because the NAL header travels split over the two FU bytes. With 3000 bytes,
        // the fragments start at 1, 1401 and 2801; the last holds 199 bytes and sets the end bit.
        for (size_t off = 1; off < nal.size(); off += 1400) {
            size_t n = std::min<size_t>(1400, nal.size() - off);
            std::vector<uint8_t> fu(2 + n);
            fu[0] = uint8_t((nal[0] & 0xE0) | 28);
            fu[1] = uint8_t((nal[0] & 0x1F) | (off == 1 ? 0x80 : 0) | (off + n == nal.size() ? 0x40 : 0));
            std::copy(nal.begin() + long(off), nal.begin() + long(off + n), fu.begin() + 2);
            f.vecVideoRtp.push_back(Rtp(106, seq++, ts, fu.data(), fu.size(), false));
        }
    }
    std::vector<uint8_t> alaw(320, 0xD5);
    // Audio takes seq without advancing it, as a gap in the video numbers would look like a lost
    // packet. 320 samples at 8 kHz last 40 ms.
    f.vecAudioRtp.push_back(Rtp(8, seq, sec * 8000 + ms * 8, alaw.data(), alaw.size(), false));
    return f;
}

#endif
