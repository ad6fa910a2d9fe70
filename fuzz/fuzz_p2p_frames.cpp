// Stream-proxy frames as an NVR sends them over its channel, in reads of any size.
#include <cstdint>
#include <cstring>

#include "nvrlink/p2p/p2p_proxy.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    p2p_nc_proxy proxy;
    proxy.m_nRecvCap = 70000;
    proxy.m_pRecv = new uint8_t[proxy.m_nRecvCap];
    proxy.m_vStreams.push_back({0x10001, 0x7f000001, 5000});
    size_t at = 0;
    while (at < size) {
        // The first byte of each piece gives its length.
        size_t n = data[at++] % 64 + 1;
        if (n > size - at) n = size - at;
        if ((size_t)proxy.m_nRecvLen + n > (size_t)proxy.m_nRecvCap) break;
        memcpy(proxy.m_pRecv + proxy.m_nRecvLen, data + at, n);
        proxy.m_nRecvLen += (int32_t)n;
        at += n;
        proxy.ParseFrames();
    }
    return 0;
}
