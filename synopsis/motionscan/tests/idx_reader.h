// A reader of the part index files written from the file layout, for the end-to-end tests;
// it fails the running test on any inconsistency.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/byte_order.h"
#include "synopsis/motionscan/motcut.h"

namespace fs = std::filesystem;

// Loads a whole part index file into memory and decodes it into plain structs for tests to
// compare. ReadIdx takes the 24-byte header, walks the records by kind and length, then reads the
// 20-byte tail from the end of the file; the running offset has to land exactly on that tail.
// Numbers are little-endian. A file that cannot be opened yields no bytes, which ReadIdx reports
// as too short. Files collects the paths to read.
inline std::vector<u8> ReadFile(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return std::vector<u8>((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}
inline s64 S64(const std::vector<u8>& b, size_t o) {
    // The high half is widened before the shift, and the shift binds tighter than the or: low word
    // 1 and high word 1 give 4294967297.
    return s64(LoadLe32(b.data() + o) | u64(LoadLe32(b.data() + o + 4)) << 32);
}

struct TIdxInst {
    s64 time, offset;
    l32 part, l, t, w, h;
};
struct TIdxTrack {
    l32 obj, start;
    std::vector<TIdxInst> insts;
};
struct TIdx {
    u32 version = 0, coded = 0;
    l32 fw = 0, fh = 0, sw = 0, sh = 0;
    std::vector<u32> kinds;
    std::vector<l32> carried;
    u32 bgCount = 0;
    std::vector<std::array<l32, 3>> bg;  // first frame, last frame, part
    std::vector<u32> hist;
    std::vector<TIdxTrack> tracks;
    std::vector<u32> groups;  // tracklets per group
    u32 frameCount = 0;
    s64 partStart = 0, lastTime = 0;
};

// Reads an index file as the composer does; fails the test on any inconsistency.
inline TIdx ReadIdx(const fs::path& p) {
    const auto b = ReadFile(p);
    TIdx x;
    EXPECT_GE(b.size(), 44u);
    // EXPECT lets the function run on, and ASSERT cannot be used in a function that returns a
    // value, so a short file leaves here. 44 is the header of 24 plus the tail of 20, with no
    // records.
    if (b.size() < 44) return x;
    x.version = LoadLe32(b.data() + 0);
    x.fw = l32(LoadLe32(b.data() + 4)), x.fh = l32(LoadLe32(b.data() + 8)), x.sw = l32(LoadLe32(b.data() + 12)),
    x.sh = l32(LoadLe32(b.data() + 16));
    x.coded = LoadLe32(b.data() + 20);
    size_t o = 24;
    // With only the tail left, 20 > 24 is false and the walk ends.
    while (b.size() - o > 24) {
        const u32 kind = LoadLe32(b.data() + o), len = LoadLe32(b.data() + o + 4);
        EXPECT_LE(o + 8 + len, b.size() - 20) << "record runs past the tail";
        const size_t body = o + 8;
        x.kinds.push_back(kind);
        if (kind == 5) {
            for (u32 i = 0; i < LoadLe32(b.data() + body); ++i)
                x.carried.push_back(l32(LoadLe32(b.data() + body + 4 + 4 * i)));
            EXPECT_EQ(len, 4 + 4 * x.carried.size());
        } else if (kind == 3) {
            x.bgCount = LoadLe32(b.data() + body);
            EXPECT_EQ(len, 4 + 20 * x.bgCount);
            // Entries are 20 bytes and the first 8 of each are skipped: entry 1 starts at body +
            // 24, its first kept word at body + 32.
            for (u32 i = 0; i < x.bgCount; ++i)
                x.bg.push_back({l32(LoadLe32(b.data() + body + 12 + 20 * i)),
                                l32(LoadLe32(b.data() + body + 16 + 20 * i)),
                                l32(LoadLe32(b.data() + body + 20 + 20 * i))});
        } else if (kind == 4) {
            const u32 n = LoadLe32(b.data() + body);
            EXPECT_EQ(LoadLe32(b.data() + body + 4), 32u);
            EXPECT_EQ(len, 8 + 4 * n);
            for (u32 i = 0; i < n; ++i) x.hist.push_back(LoadLe32(b.data() + body + 8 + 4 * i));
        } else if (kind == 1) {
            // One group with one tracklet of two sightings takes 4 + 4 + 12 + 2 * 36 = 92 bytes,
            // and q must then stand at the record's end.
            size_t q = body + 4;
            for (u32 g = 0; g < LoadLe32(b.data() + body); ++g) {
                const u32 t = LoadLe32(b.data() + q);
                x.groups.push_back(t);
                q += 4;
                for (u32 k = 0; k < t; ++k) {
                    TIdxTrack tr{l32(LoadLe32(b.data() + q)), l32(LoadLe32(b.data() + q + 4)), {}};
                    const u32 m = LoadLe32(b.data() + q + 8);
                    q += 12;
                    for (u32 i = 0; i < m; ++i, q += 36)
                        tr.insts.push_back({S64(b, q), S64(b, q + 8), l32(LoadLe32(b.data() + q + 16)),
                                            l32(LoadLe32(b.data() + q + 20)), l32(LoadLe32(b.data() + q + 24)),
                                            l32(LoadLe32(b.data() + q + 28)), l32(LoadLe32(b.data() + q + 32))});
                    x.tracks.push_back(tr);
                }
            }
            EXPECT_EQ(q, body + len) << "MO length";
        } else {
            ADD_FAILURE() << "unknown kind " << kind;
        }
        o = body + len;
    }
    EXPECT_EQ(o + 20, b.size()) << "header + records + tail = file size";
    x.frameCount = LoadLe32(b.data() + b.size() - 20);
    x.partStart = S64(b, b.size() - 16);
    x.lastTime = S64(b, b.size() - 8);
    return x;
}

inline std::vector<fs::path> Files(const fs::path& dir, const std::string& ext) {
    std::vector<fs::path> v;
    for (const auto& e : fs::recursive_directory_iterator(dir))
        if (e.path().extension() == ext) v.push_back(e.path());
    // Directory order is unspecified, so sorting makes the result repeatable. It goes by text, not
    // number: fn10 comes before fn2.
    std::sort(v.begin(), v.end());
    return v;
}
