// Writes VXS files for tests: the head block with the stream description, the data object
// with its packets and the per-second index, laid out by the format's tables.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "media/record/vxs_format.h"

namespace vxstest {

struct TPacket {
    u8 stream = 0;
    u8 key = 0;
    u8 border = 0;
    u32 ts = 0;
    std::vector<u8> data;
    u16 value1 = 0;
    u16 value2 = 0;
};

inline void Put(std::vector<u8>& out, u64 v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(u8(v >> (8 * i)));
}

inline void PutGuid(std::vector<u8>& out, const TVxsGuid& g) {
    Put(out, g.dwData1, 4);
    Put(out, g.wData2, 2);
    Put(out, g.wData3, 2);
    out.insert(out.end(), g.abyData4, g.abyData4 + 8);
}

inline void PutAt(std::vector<u8>& out, size_t at, u64 v, int bytes) {
    for (int i = 0; i < bytes; ++i) out[at + i] = u8(v >> (8 * i));
}

// The file's bytes; entry k of the index gives the first packet of second k, counted from
// the first packet's time stamp.
inline std::vector<u8> Build(const std::vector<TPacket>& packets, const u8 (&map)[kVxsStreamIds] = {}) {
    std::vector<u8> f;
    PutGuid(f, kVxsHeadGuid);
    Put(f, 29, 8);
    Put(f, kVxsMagic, 4);
    Put(f, 1, 1);
    PutGuid(f, kVxsStreamGuid);
    Put(f, 52, 8);
    Put(f, 0, 4);
    Put(f, 0, 4);
    Put(f, 0, 4);  // index offset, set below
    Put(f, 0, 4);
    Put(f, 0, 1);
    Put(f, 0, 1);
    f.insert(f.end(), map, map + kVxsStreamIds);
    f.resize(kVxsDataOffset, 0);
    PutGuid(f, kVxsDataGuid);
    Put(f, 0, 8);  // data object size, set below
    Put(f, packets.size(), 4);
    std::vector<u32> index;
    const u32 first = packets.empty() ? 0 : packets.front().ts;
    for (size_t n = 0; n < packets.size(); ++n) {
        const TPacket& p = packets[n];
        while (index.size() <= (p.ts - first) / 1000) index.push_back(u32(f.size()));
        Put(f, n, 4);
        Put(f, p.data.size(), 4);
        Put(f, p.ts, 4);
        Put(f, p.value1, 2);
        Put(f, p.value2, 2);
        Put(f, p.stream, 1);
        Put(f, p.key, 1);
        Put(f, p.border, 1);
        f.insert(f.end(), p.data.begin(), p.data.end());
    }
    PutAt(f, kVxsDataOffset + 16, f.size() - kVxsDataOffset, 8);
    const size_t indexAt = f.size();
    PutAt(f, kVxsIndexOffsetField, indexAt, 4);
    PutGuid(f, kVxsIndexGuid);
    Put(f, kVxsIndexHeadSize + 4 * index.size(), 8);
    Put(f, index.size(), 4);
    for (u32 o : index) Put(f, o, 4);
    return f;
}

}  // namespace vxstest
