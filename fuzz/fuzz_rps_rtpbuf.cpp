// RTP packets from the network as a recorder's receiving side stores them: the bytes are cut
// into packets (a flag byte, a 16-bit length, the packet), put into a small buffer and taken
// out as frames, which must lie inside their block with their lengths in place.
#include "rps_print.h"
#include "rps_rtpbuf.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    rps_set_debug(0, 0);
    rps_set_print_level(9);
    CRtpPool pool;
    CRpBuffer buf(0, pool);
    if (buf.Create(64 * 1024, 0)) return 0;
    uint64_t qwTime = 1000;
    uint32_t dwId = 0;
    auto drain = [&](bool bAll) {
        TRpbFrame f;
        while (buf.GetOneFrame(f, ++dwId, bAll) == 0) {
            const TRpdFrameInfo& t = f.tInfo;
            const uint8_t* pEnd = f.pbyBase + buf.BlockSize();
            if (t.pbyHdrSpace < f.pbyBase || t.m_pbyVideoBuf1 + t.dwVideoLen1 > pEnd ||
                t.m_pbyAudioBuf1 + t.dwAudioLen1 > pEnd || t.pbyHdrSpace + RPB_HDR_ROOM > pEnd)
                abort();
            if (f.bLastInBlock) buf.BlockDone();
        }
        if (buf.Full()) buf.BlockDone();
    };
    size_t i = 0;
    while (i + 3 <= size) {
        const uint8_t byFlags = data[i];
        const uint16_t wLen = uint16_t((data[i + 1] << 8) | data[i + 2]) % 1600;
        i += 3;
        if (wLen > size - i) break;
        TRtpIn in;
        in.pbyPkt = data + i;
        in.wLen = wLen;
        in.byKind = (byFlags & 1) ? RPB_KIND_AUDIO : RPB_KIND_VIDEO;
        in.bKey = byFlags & 2;
        in.bFrameStart = byFlags & 4;
        in.bLastUnit = byFlags & 8;
        in.wWidth = 704, in.wHeight = 576;
        qwTime += (byFlags >> 4) * 10;
        in.qwSysTime = qwTime;
        buf.PutPacket(in);
        i += wLen;
        if (byFlags & 0x80)
            drain(false);
        else if ((byFlags & 0x60) == 0x60)
            buf.Trim(50);
    }
    drain(true);
    buf.Clear();
    return 0;
}
