// Running the independent tools of the record-file tests, and reading files frame by frame.
#pragma once

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "media/record/vxm_file.h"

namespace rectest {

inline std::string RunTool(const std::string& command) {
    std::string out;
    FILE* p = popen((command + " 2>&1").c_str(), "r");
    if (!p) return out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
    return out;
}

struct TPacket {
    int stream;  // ffprobe's stream index
    long long ms;
    bool key;
};

// ffprobe's packets in file order: stream index, time in ms, key flag.
inline std::vector<TPacket> ProbePackets(const std::string& path) {
    std::vector<TPacket> packets;
    std::istringstream in(RunTool(
        "ffprobe -v error -show_entries packet=stream_index,pts_time,dts_time,flags -of csv=p=0 '" + path + "'"));
    std::string line;
    while (std::getline(in, line)) {
        std::vector<std::string> f;
        std::stringstream ls(line);
        std::string part;
        while (std::getline(ls, part, ',')) f.push_back(part);
        if (f.size() < 4) continue;
        const std::string& t = f[1] != "N/A" ? f[1] : f[2];
        packets.push_back({std::stoi(f[0]), std::llround(std::stod(t) * 1000), f[3].find('K') != std::string::npos});
    }
    return packets;
}

struct TFrame {
    u8 stream;
    u32 time;
    bool key;
    std::vector<u8> data;
};

inline std::vector<TFrame> ReadAllFrames(IVxmFileReader& r) {
    std::vector<TFrame> frames;
    EXPECT_EQ(r.Start(0, false, false), 0);
    u32 state = 0;
    TStreamDataPayload* f = nullptr;
    while (r.GetNextFrame(&state, &f) == 0)
        frames.push_back({f->byStreamNumber, f->dwTimeStamp, f->dwKeyFrame != 0,
                          std::vector<u8>(f->pbyData, f->pbyData + f->dwFrameSize)});
    EXPECT_EQ(state, VXMFILE_STATE_END);
    return frames;
}

}  // namespace rectest
