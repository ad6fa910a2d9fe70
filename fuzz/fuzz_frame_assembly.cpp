// Fuzz target: packets (two length bytes, then the packet) through a receiver's ordering, loss
// handling and frame assembly for every payload type. A third receiver, with one frame buffer
// and a small first limit, lets an H.264 packet of a 4K picture raise its limit to 2 MiB.
#include <cstdint>
#include <vector>

#include "media/transport/medianet.h"

namespace {
void OnFrame(TFrameHdr* f, uintptr_t) {
    volatile u32 sum = 0;
    for (u32 i = 0; i < f->m_dwDataSize; i += 97) sum = sum + f->m_pData[i];
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CVxvMediaRcv small, large, single;
    small.Create(4096, &OnFrame, 0, 1);
    single.Create(16384, &OnFrame, 0, 3);
    single.Enable4KFrame(1);
    single.StartRcv();
    large.CreateBufList(65536, &OnFrame, 1, 0, 2, 3);
    TRSParam rs{40, 80, 120, 200};
    large.ResetRSFlag(rs, 1);
    large.Enable4KFrame(1);
    small.StartRcv();
    large.StartRcv();
    size_t pos = 0;
    while (pos + 2 <= size) {
        size_t len = (static_cast<size_t>(data[pos]) << 8 | data[pos + 1]) % 9000;
        pos += 2;
        if (len > size - pos) len = size - pos;
        std::vector<u8> pkt(data + pos, data + pos + len);
        pos += len;
        if (pkt.empty()) continue;
        small.InputRtpData(pkt.data(), static_cast<u32>(pkt.size()), 1);
        single.InputRtpData(pkt.data(), static_cast<u32>(pkt.size()), 1);
        large.InputRtpData(pkt.data(), static_cast<u32>(pkt.size()), pkt.size() % 3 ? 1 : 0);
    }
    return 0;
}
