#include "media/recorder/ftp_msg.h"

#include "base/byte_order.h"

void FtpPutHead(std::vector<u8>& out, const TFtpMsgHead& h) {
    AppendBe32(out, h.Sn);
    AppendBe32(out, h.Ssid);
    AppendBe32(out, h.DataSize);
    AppendBe32(out, h.MsgType);
}

void FtpPutRequestBody(std::vector<u8>& out, const TFtpReqPackBody& b) {
    AppendBe32(out, b.m_dwStartTime);
    AppendBe32(out, b.m_dwStopTime);
    AppendBe32(out, b.m_bSmallFile);
    AppendBe16(out, static_cast<u16>(b.m_abyRequestFilePath.size()));
    AppendBe16(out, static_cast<u16>(b.m_abyRequestFileName.size()));
    AppendBe16(out, kFtpProtocolVersion);
    out.push_back(static_cast<u8>(b.m_abyUserId.size()));
    out.insert(out.end(), b.m_abyRequestFilePath.begin(), b.m_abyRequestFilePath.end());
    out.insert(out.end(), b.m_abyRequestFileName.begin(), b.m_abyRequestFileName.end());
    out.insert(out.end(), b.m_abyUserId.begin(), b.m_abyUserId.end());
    for (u8 c : {0x23, 0x24, 0x00, 0x00}) out.push_back(c);
}

u16 FtpGetHead(const u8* d, u32 len, TFtpMsgHead* h) {
    if (!d || !h) return RPFTP_ERR_NULL;
    if (len < kFtpHeadLen) return RPFTP_ERR_SHORT;
    h->Sn = LoadBe32(d);
    h->Ssid = LoadBe32(d + 4);
    h->DataSize = LoadBe32(d + 8);
    h->MsgType = LoadBe32(d + 12);
    return 0;
}

u16 FtpGetStreamProperties(const u8* b, u32 len, std::vector<TFtpStreamProperty>* entries) {
    if (!entries) return RPFTP_ERR_NULL;
    entries->clear();
    if (!b || len < 16) return RPFTP_ERR_SHORT;
    for (u32 i = 0; i < len / 16 && i < 3; ++i) {
        const u8* e = b + 16 * i;
        entries->push_back(
            {LoadBe32(e), e[4], e[5], LoadBe16(e + 6), LoadBe16(e + 8), LoadBe16(e + 10), LoadBe32(e + 12)});
    }
    return 0;
}

u16 FtpGetFramePack(const u8* b, u32 len, TFtpFramePackHead* p) {
    if (!b || !p) return RPFTP_ERR_NULL;
    if (len > kFtpMaxDataBody) return RPFTP_ERR_DATA;
    if (len < 23) return RPFTP_ERR_SHORT;
    p->m_dwFrameId = LoadBe32(b);
    p->m_dwFrameSize = LoadBe32(b + 4);
    p->m_wPackDataSize = LoadBe16(b + 8);
    p->m_byPackCount = b[10];
    p->m_byPackNo = b[11];
    p->m_dwTimeStamp = LoadBe32(b + 12);
    p->m_bKeyFrame = LoadBe32(b + 16);
    p->m_byStreamID = b[22];
    p->m_pData = b + 23;
    if (len != 23u + p->m_wPackDataSize) return RPFTP_ERR_SHORT;
    return 0;
}

u16 FtpGetUdpPacket(const u8* b, u32 len, TFtpUdpPacket* p) {
    if (!b || !p) return RPFTP_ERR_NULL;
    if (len > kFtpMaxDataBody + 9) return RPFTP_ERR_DATA;
    if (len < 9) return RPFTP_ERR_SHORT;
    p->m_qwTime = 0;
    for (int i = 7; i >= 0; --i) p->m_qwTime = p->m_qwTime << 8 | b[i];
    p->m_byStreamID = b[8];
    p->m_pPacket = b + 9;
    p->m_dwLen = len - 9;
    return 0;
}

u16 FtpGetMediaInfo(const u8* b, u32 len, std::vector<TFtpMediaInfo>* entries) {
    if (!entries) return RPFTP_ERR_NULL;
    entries->clear();
    if (!b || len < 4) return RPFTP_ERR_SHORT;
    const u32 count = b[0];
    if (len < 4 + 32 * count) return RPFTP_ERR_SHORT;
    for (u32 i = 0; i < count; ++i) {
        const u8* e = b + 4 + 32 * i;
        TFtpMediaInfo m{};
        m.m_dwVersion = LoadBe32(e);
        m.m_byStreamID = e[4];
        m.m_byMediaType = e[5] & 0x7F;
        for (int k = 0; k < 6; ++k) m.m_adwValue[k] = LoadBe32(e + 8 + 4 * k);
        entries->push_back(m);
    }
    return 0;
}

u16 FtpGetCheckParam(const u8* b, u32 len, u16* code) {
    if (!b || !code) return RPFTP_ERR_NULL;
    if (len < 2) return RPFTP_ERR_SHORT;
    *code = static_cast<u16>(b[0] | b[1] << 8);
    return 0;
}

const char* FtpMsgTypeName(u32 type) {
    static const char* const kNames[] = {
        "MSG_TYPE_INIT",       "MSG_TYPE_PROBE",      "MSG_TYPE_REQUEST",       "MSG_TYPE_STREAM_PROPERTY",
        "MSG_TYPE_FRAME_DATA", "MSG_TYPE_ACK",        "MSG_TYPE_SEND_DATA_END", "MSG_TYPE_CHECK_PARAM",
        "MSG_TYPE_PROBE_ACK",  "MSG_TYPE_UDP_PACKET", "MSG_TYPE_RESEND",        "MSG_TYPE_REFUSE",
        "MSG_TYPE_MEDIA_INFO"};
    return type <= 12 ? kNames[type] : "unknowType";
}
