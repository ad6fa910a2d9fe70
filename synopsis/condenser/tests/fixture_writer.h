// Writes extraction data directories from ground truth: a background of known colour and
// rectangles of known colours moving over it. Version 300 gets a control folder, a data
// folder with the index file, object list and data file, and an end folder; version 201
// gets its background file.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "v300_writer.h"

namespace condenser_test {

struct Yuv {
    uint8_t y, u, v;
};

// A rectangle moving linearly from (x0, y0) by (dx, dy) per frame, in processing pixels.
struct Mover {
    int32_t id, firstFrame, frames;
    int32_t x0, y0, dx, dy, w, h;
    Yuv colour;
    int32_t type;
};

struct Scene {
    int32_t videoW = 704, videoH = 576;  // source video
    int32_t bgW = 352, bgH = 288;        // processing and background pictures
    int32_t totalFrames = 100;
    int64_t t0 = 1700000000000;  // time of frame 0, milliseconds
    int32_t msPerFrame = 40;
    Yuv background{120, 128, 128};
    // From this frame on a second background of this colour is stored (-1: one background).
    int32_t secondBgFrom = -1;
    Yuv background2{60, 128, 128};
    std::vector<Mover> movers;
    bool oneGroup = false;  // every mover in one group instead of one group each

    int64_t TimeOf(int32_t frame) const { return t0 + int64_t{frame} * msPerFrame; }
};

inline std::vector<uint8_t> SolidI420(int32_t w, int32_t h, Yuv c) {
    std::vector<uint8_t> p(static_cast<size_t>(w) * h * 3 / 2);
    std::fill(p.begin(), p.begin() + w * h, c.y);
    std::fill(p.begin() + w * h, p.begin() + w * h * 5 / 4, c.u);
    std::fill(p.begin() + w * h * 5 / 4, p.end(), c.v);
    return p;
}

// A mover's stored picture: its colour inside a two-pixel ring of the background colour,
// so that cloning it into the background needs no correction.
inline std::vector<uint8_t> MoverPicture(int32_t w, int32_t h, Yuv c, Yuv bg) {
    std::vector<uint8_t> p = SolidI420(w, h, bg);
    for (int32_t y = 2; y < h - 2; ++y)
        for (int32_t x = 2; x < w - 2; ++x) p[static_cast<size_t>(y) * w + x] = c.y;
    uint8_t* u = p.data() + w * h;
    uint8_t* v = u + (w / 2) * (h / 2);
    for (int32_t y = 1; y < h / 2 - 1; ++y)
        for (int32_t x = 1; x < w / 2 - 1; ++x) u[y * (w / 2) + x] = c.u, v[y * (w / 2) + x] = c.v;
    return p;
}

inline Obj ObjOf(const Scene& s, const Mover& m) {
    Obj o{m.id, m.firstFrame, {}};
    for (int32_t k = 0; k < m.frames; ++k)
        o.insts.push_back({s.TimeOf(m.firstFrame + k), m.x0 + m.dx * k, m.y0 + m.dy * k, m.w, m.h});
    return o;
}

// One data directory of version 300; returns the index file's path.
inline std::string WriteV300Dir(const std::filesystem::path& dir, const Scene& s) {
    namespace fs = std::filesystem;
    const std::string sz = std::to_string(s.bgW) + "x" + std::to_string(s.bgH);
    fs::create_directories(dir / ("fd_task1_rs_" + sz));
    fs::create_directories(dir / "bf1");
    fs::create_directories(dir / "bd_end_ef");
    const std::string base = "fn1_bt" + std::to_string(s.TimeOf(0)) + "_et" +
                             std::to_string(s.TimeOf(s.totalFrames - 1)) + "_on" + std::to_string(s.movers.size());
    const fs::path stem = dir / "bf1" / base;
    std::vector<uint8_t> dat = SolidI420(s.bgW, s.bgH, s.background);
    std::vector<Bg> bgs{{0, 0, s.totalFrames - 1, 1}};
    Bytes hist = HistRecord(s.totalFrames, {1});
    if (s.secondBgFrom > 0) {
        const auto second = SolidI420(s.bgW, s.bgH, s.background2);
        bgs = {{0, 0, s.secondBgFrom - 1, 1}, {static_cast<int64_t>(dat.size()), s.secondBgFrom, s.totalFrames - 1, 1}};
        dat.insert(dat.end(), second.begin(), second.end());
        hist = HistRecord(s.totalFrames / 10, std::vector<uint32_t>(10, 5));
    }
    std::vector<std::vector<Obj>> groups;
    std::vector<XmlObj> list;
    for (const Mover& m : s.movers) {
        // Each instance's stored picture: a full mask, then the mover's picture.
        Obj o = ObjOf(s, m);
        for (Inst& i : o.insts) {
            const int64_t off = static_cast<int64_t>(dat.size());
            i.a = static_cast<int32_t>(off & 0xFFFFFFFF), i.b = static_cast<int32_t>(off >> 32), i.c = 1;
            dat.insert(dat.end(), static_cast<size_t>(i.w) * i.h, 255);
            const auto pic = MoverPicture(i.w, i.h, m.colour, s.background);
            dat.insert(dat.end(), pic.begin(), pic.end());
        }
        if (s.oneGroup && !groups.empty())
            groups.back().push_back(o);
        else
            groups.push_back({o});
        const Inst& bi = o.insts[m.frames / 2];
        const int64_t bestOffset = (int64_t{bi.b} << 32) | static_cast<uint32_t>(bi.a);
        const int32_t best = m.firstFrame + m.frames / 2;
        const int32_t bx = m.x0 + m.dx * (m.frames / 2), by = m.y0 + m.dy * (m.frames / 2);
        list.push_back({m.id, ObjChildren(m.type, s.TimeOf(m.firstFrame), s.TimeOf(m.firstFrame + m.frames - 1),
                                          s.TimeOf(best), bx * s.videoW / s.bgW, by * s.videoH / s.bgH,
                                          m.w * s.videoW / s.bgW, m.h * s.videoH / s.bgH, "", bestOffset, m.w, m.h)});
    }
    WriteFile(stem.string() + ".dat", dat);
    WriteFile(
        stem.string() + ".idx",
        IndexFile({BgRecord(bgs), hist, GroupsRecord(groups)}, s.totalFrames, s.videoW, s.videoH, s.bgW, s.bgH).b);
    WriteText(stem.string() + ".xml", ObjectList(list));
    return stem.string() + ".idx";
}

// The background file of a version-201 directory: one picture, then the histogram.
inline void WriteV201Background(const std::filesystem::path& file, const Scene& s) {
    Bytes b;
    b.I32(0).I32(s.bgW).I32(s.bgH).I32(s.videoW).I32(s.videoH).I32(0).I32(s.totalFrames - 1).I32(s.background.y);
    const auto pic = SolidI420(s.bgW, s.bgH, s.background);
    b.Put(pic.data(), pic.size());
    for (int i = 0; i < 7; ++i) b.I32(0);
    b.I32(1).I32(s.totalFrames).I32(1);
    WriteFile(file.string(), b.b);
}

}  // namespace condenser_test
