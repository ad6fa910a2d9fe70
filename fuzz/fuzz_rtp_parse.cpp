// Fuzz target: RTP header parsing with user-data prefixes, and the RTCP compound-packet walk
// with resend requests.
#include <cstdint>
#include <cstring>
#include <vector>

#include "media/transport/rtcp.h"
#include "media/transport/rtp.h"
#include "media/transport/rtp_packet.h"

// Sends the same bytes down separate paths: as an RTP packet whose payload and extension are read
// to their reported ends, as a resend request, and as an RTCP compound packet. The RTCP and RTP
// objects are created once and stay linked, so their state carries over between inputs.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 65536) return 0;
    std::vector<u8> buf(data, data + size);
    u32 prefix = size ? data[0] % 20 : 0;
    u8* b = buf.data();
    u32 n = static_cast<u32>(buf.size());
    if (n) StripUserData(b, n, prefix);
    TRtpPack pack;
    if (ParseRtpPacket(b, n, &pack)) {
        volatile u32 sum = 0;
        for (s32 i = 0; i < pack.m_nRealSize; ++i) sum = sum + pack.m_pRealData[i];
        // The extension size counts 32-bit words, so 3 means 12 bytes.
        for (s32 i = 0; i < pack.m_nExSize * 4; ++i) sum = sum + pack.m_pExData[i];
    }
    if (size >= 32) {
        TRtcpSDESRSQ q;
        RsqFromWire(data, &q);
    }
    static CVxvRtcp* rtcp = [] {
        auto* r = new CVxvRtcp;
        r->Create(0x12345678);
        return r;
    }();
    static CVxvRtp* rtp = [] {
        auto* r = new CVxvRtp;
        r->Create(0x12345678, 1, 1, 0, 64);
        r->SetRtcp(rtcp);
        r->SetLoopBuffer(128, 1);
        return r;
    }();
    rtcp->SetRtp(rtp);
    // Taken from data, so nothing done to buf above reaches DealData.
    std::vector<u8> copy(data, data + size);
    if (!copy.empty()) rtcp->DealData(copy.data(), static_cast<u32>(copy.size()));
    return 0;
}
