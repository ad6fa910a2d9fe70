// One second of an H.264 RTP stream for the receive benchmarks: 25 frames, a key frame (with
// its SPS and PPS) first, FU-A fragments of 1,390 bytes for NAL units that do not fit a packet.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace bench {

using RtpBytes = std::vector<uint8_t>;

inline std::vector<RtpBytes> H264Second(uint32_t ssrc, uint16_t& seq, uint32_t& ts, size_t keyBytes,
                                        size_t frameBytes) {
    std::vector<RtpBytes> pkts;
    auto packet = [&](const uint8_t* payload, size_t n, bool mark) {
        RtpBytes p(12 + n);
        p[0] = 0x80;
        p[1] = static_cast<uint8_t>((mark ? 0x80 : 0) | 106);
        p[2] = static_cast<uint8_t>(seq >> 8);
        p[3] = static_cast<uint8_t>(seq);
        for (int i = 0; i < 4; ++i) p[4 + i] = static_cast<uint8_t>(ts >> (24 - 8 * i));
        for (int i = 0; i < 4; ++i) p[8 + i] = static_cast<uint8_t>(ssrc >> (24 - 8 * i));
        std::memcpy(p.data() + 12, payload, n);
        ++seq;
        pkts.push_back(std::move(p));
    };
    const uint8_t sps[] = {0x67, 0x42, 0x00, 0x1E, 0xE9, 0x02, 0x83, 0xF2}, pps[] = {0x68, 0xCE, 0x38, 0x80};
    for (int f = 0; f < 25; ++f) {
        bool key = f == 0;
        if (key) {
            packet(sps, sizeof sps, false);
            packet(pps, sizeof pps, false);
        }
        RtpBytes nal(key ? keyBytes : frameBytes, 0x5A);
        nal[0] = key ? 0x65 : 0x41;
        size_t pos = 1;
        while (pos < nal.size()) {
            size_t take = std::min<size_t>(1390, nal.size() - pos);
            RtpBytes fu(2 + take);
            fu[0] = static_cast<uint8_t>((nal[0] & 0xE0) | 28);
            fu[1] =
                static_cast<uint8_t>((nal[0] & 0x1F) | (pos == 1 ? 0x80 : 0) | (pos + take >= nal.size() ? 0x40 : 0));
            std::memcpy(fu.data() + 2, nal.data() + pos, take);
            pos += take;
            packet(fu.data(), fu.size(), pos >= nal.size());
        }
        ts += 3600;
    }
    return pkts;
}

}  // namespace bench
