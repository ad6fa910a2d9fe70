// Fuzz target: the converter's ring buffer of frame records driven by the input: writes of
// records of the sizes it names, reads into buffers of the sizes it names, peeks; every
// record read back must be the one written in that order.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <vector>

#include "media/codec/media_buff.h"
#include "media/transport/medianet_types.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    CMediaBuff b;
    const u32 capacity = 64 + u32(data[0]) * 16;
    if (b.Allocate(capacity) != 0) return 0;
    std::deque<std::vector<u8>> held;
    std::vector<u8> out(capacity + 64);
    u8 tag = 0;
    for (size_t i = 1; i + 1 < size; i += 2) {
        const u32 n = data[i + 1];
        if (data[i] & 1) {
            TFrameHdr h{};
            h.m_dwTimeStamp = ++tag;
            std::vector<u8> rec(sizeof h + n, tag);
            std::memcpy(rec.data(), &h, sizeof h);
            if (b.Write(&h, sizeof h, rec.data() + sizeof h, n) == 0) held.push_back(rec);
        } else if (data[i] & 2) {
            const u32 ts = b.PeekTimeStamp();
            if (held.empty() != (ts == CMediaBuff::kNoTimeStamp)) abort();
        } else {
            u32 room = (data[i] & 4) ? n : u32(out.size());
            if (b.Release(out.data(), &room) != 0) continue;
            if (held.empty() || room != held.front().size() || std::memcmp(out.data(), held.front().data(), room) != 0)
                abort();
            held.pop_front();
        }
    }
    return 0;
}
