// The UDP-to-ASF converter the decoder owns for VXS files: stored RTP packets in, whole
// frames with their headers out through the owner's frame function.
#pragma once

#include <memory>
#include <mutex>

#include "media/codec/frame_recv.h"

class CGenAsf;

class CUdp2Asf {
public:
    CUdp2Asf();
    virtual ~CUdp2Asf();
    CUdp2Asf(const CUdp2Asf&) = delete;
    CUdp2Asf& operator=(const CUdp2Asf&) = delete;

    u16 Create(PFRAMEPROC pfCallback, uintptr_t dwContext);
    u16 InputPacket(u8* pbyPacket, u32 dwLen, u32 dwTimeStamp, u32 dwSpare, u8 byIndex);
    // Hands on every frame still buffered (the input has ended).
    u16 Flush();
    void Destroy(BOOL32 bLock);
    bool Created() const { return m_bCreated; }

private:
    std::mutex m_lock;
    bool m_bCreated = false;
    std::unique_ptr<CGenAsf> m_pcGen;
};

// Starts medianet for the converters; 0 or medianet's code.
u16 U2aStartup();

extern "C" {
void u2aver();
}
