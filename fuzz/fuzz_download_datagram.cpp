// Fuzz target: a record download receiver fed a run of datagrams from its sender (each
// prefixed in the input by a two-byte length), and the body parsers on the raw input.
#include <arpa/inet.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "media/recorder/ftp_rcv.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<TFtpStreamProperty> props;
    std::vector<TFtpMediaInfo> infos;
    TFtpFramePackHead pack;
    TFtpUdpPacket udp;
    u16 code;
    const u32 n = static_cast<u32>(size);
    FtpGetStreamProperties(data, n, &props);
    FtpGetMediaInfo(data, n, &infos);
    FtpGetFramePack(data, n, &pack);
    FtpGetUdpPacket(data, n, &udp);
    FtpGetCheckParam(data, n, &code);

    static const std::string folder = "/tmp/corvane_fuzz_download_" + std::to_string(getpid()) + "/";
    TFtpUdpRcvParam p{};
    p.m_tLocalAddr = {htonl(INADDR_LOOPBACK), 1};
    p.m_tRemoteAddr = {htonl(INADDR_LOOPBACK), 9};
    snprintf(p.m_abyLocalFilePath, sizeof p.m_abyLocalFilePath, "%s", folder.c_str());
    snprintf(p.m_abyLocalFileName, sizeof p.m_abyLocalFileName, "f.asf");
    p.m_dwStartTime = 1;
    p.m_dwStopTime = 2;
    p.m_bAutoCutFileName_AddOne = 1;
    CRpFtpRcv rcv;
    rcv.SetSsid(7);
    if (rcv.StartFtpRcv(&p, 0) != 0) return 0;
    sockaddr_in from{};
    from.sin_family = AF_INET;
    from.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    from.sin_port = htons(9);
    std::vector<u8> dgram;
    for (size_t pos = 0; pos + 2 <= size;) {
        const size_t len = std::min<size_t>(static_cast<size_t>(data[pos] << 8 | data[pos + 1]), size - pos - 2);
        dgram.assign(data + pos + 2, data + pos + 2 + len);
        if (dgram.size() >= 8) {  // the transfer id of this receiver, so that the message is read
            dgram[4] = dgram[5] = dgram[6] = 0;
            dgram[7] = 7;
        }
        rcv.MsgDeal(dgram.data(), static_cast<u32>(dgram.size()), from);
        pos += 2 + len;
    }
    rcv.StopFtpRcv();
    rcv.EndWrite();
    return 0;
}
