// The download datagrams, byte by byte as the protocol lays them out.
#include <gtest/gtest.h>

#include "media/recorder/ftp_msg.h"

namespace {

using Bytes = std::vector<u8>;

TEST(FtpMsg, HeadIsFourBigEndianWords) {
    Bytes out;
    FtpPutHead(out, {0x01020304, 0x00007ABC, 16, MSG_TYPE_ACK});
    EXPECT_EQ(out,
              (Bytes{0x01, 0x02, 0x03, 0x04, 0x00, 0x00, 0x7A, 0xBC, 0x00, 0x00, 0x00, 0x10, 0x00, 0x00, 0x00, 0x05}));
    TFtpMsgHead h{};
    ASSERT_EQ(FtpGetHead(out.data(), 16, &h), 0);
    EXPECT_EQ(h.Sn, 0x01020304u);
    EXPECT_EQ(h.Ssid, 0x7ABCu);
    EXPECT_EQ(h.DataSize, 16u);
    EXPECT_EQ(h.MsgType, 5u);
    EXPECT_EQ(FtpGetHead(out.data(), 15, &h), RPFTP_ERR_SHORT);
}

TEST(FtpMsg, RequestWithOneCharacterPathAndName) {
    TFtpReqPackBody b{0x65000000, 0x65000E10, 0, "p", "n", ""};
    Bytes out;
    FtpPutHead(out, {0, 0x1234, 41, MSG_TYPE_REQUEST});
    FtpPutRequestBody(out, b);
    const Bytes want = {
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x12, 0x34, 0x00, 0x00, 0x00, 0x29, 0x00, 0x00, 0x00, 0x02,  // head
        0x65, 0x00, 0x00, 0x00,                                                                          // start time
        0x65, 0x00, 0x0E, 0x10,                                                                          // stop time
        0x00, 0x00, 0x00, 0x00,  // small-file flag
        0x00, 0x01, 0x00, 0x01,  // P, N
        0x00, 0x02,              // flags: protocol version 2
        0x00,                    // U
        'p',  'n',               // path, name
        0x23, 0x24, 0x00, 0x00,
    };
    EXPECT_EQ(out, want);
    EXPECT_EQ(out.size(), 41u);
}

TEST(FtpMsg, StreamPropertiesTakeTheFirstThreeEntries) {
    Bytes body;
    for (u8 i = 1; i <= 4; ++i) {
        const Bytes e = {0x00, 0x00, 0x00, 0x28, i, 106, 0x05, 0x00, 0x02, 0xD0, 0x00, 0x0A, 0x00, 0x20, 0x00, 0x00};
        body.insert(body.end(), e.begin(), e.end());
    }
    std::vector<TFtpStreamProperty> entries;
    ASSERT_EQ(FtpGetStreamProperties(body.data(), static_cast<u32>(body.size()), &entries), 0);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].m_dwDuration, 40u);
    EXPECT_EQ(entries[2].m_byStreamID, 3);
    EXPECT_EQ(entries[0].m_byMediaType, 106);
    EXPECT_EQ(entries[0].m_wWidth, 1280);
    EXPECT_EQ(entries[0].m_wHeight, 720);
    EXPECT_EQ(entries[0].Version(), 2u);
    EXPECT_EQ(entries[0].DownloadType(), 1u);
    EXPECT_EQ(entries[0].m_dwBitRate, 0x200000u);
    EXPECT_EQ(FtpGetStreamProperties(body.data(), 15, &entries), RPFTP_ERR_SHORT);
}

TEST(FtpMsg, FramePackAndItsLengthRule) {
    Bytes body = {0x00, 0x00, 0x00, 0x07,  // frame id
                  0x00, 0x00, 0x10, 0x00,  // frame size
                  0x00, 0x03,              // pack data size
                  0x02, 0x01,              // pack count, pack number
                  0x00, 0x00, 0x03, 0xE8,  // time stamp 1000 ms
                  0x00, 0x00, 0x00, 0x01,  // key frame
                  0xEE, 0xEE,              // not read
                  0x02,                    // stream id
                  0xAA, 0xBB, 0xCC};
    TFtpFramePackHead p{};
    ASSERT_EQ(FtpGetFramePack(body.data(), static_cast<u32>(body.size()), &p), 0);
    EXPECT_EQ(p.m_dwFrameId, 7u);
    EXPECT_EQ(p.m_dwFrameSize, 4096u);
    EXPECT_EQ(p.m_wPackDataSize, 3);
    EXPECT_EQ(p.m_byPackCount, 2);
    EXPECT_EQ(p.m_byPackNo, 1);
    EXPECT_EQ(p.m_dwTimeStamp, 1000u);
    EXPECT_EQ(p.m_bKeyFrame, 1u);
    EXPECT_EQ(p.m_byStreamID, 2);
    EXPECT_EQ(p.m_pData[2], 0xCC);
    EXPECT_EQ(FtpGetFramePack(body.data(), static_cast<u32>(body.size()) - 1, &p), RPFTP_ERR_SHORT);
    Bytes big(2001, 0);
    EXPECT_EQ(FtpGetFramePack(big.data(), 2001, &p), RPFTP_ERR_DATA);
}

TEST(FtpMsg, UdpPacketTimeIsLittleEndian) {
    const Bytes body = {0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01, 0x03, 0x80, 0x60};
    TFtpUdpPacket p{};
    ASSERT_EQ(FtpGetUdpPacket(body.data(), static_cast<u32>(body.size()), &p), 0);
    EXPECT_EQ(p.m_qwTime, 0x0102030405060708ull);
    EXPECT_EQ(p.m_byStreamID, 3);
    EXPECT_EQ(p.m_dwLen, 2u);
    ASSERT_EQ(FtpGetUdpPacket(body.data(), 9, &p), 0);  // no packet: stored empty
    EXPECT_EQ(p.m_dwLen, 0u);
}

TEST(FtpMsg, MediaInfoAndCheckParam) {
    Bytes body = {2, 0xFF, 0xFF, 0xFF};
    const Bytes video = {0, 0, 0, 1,  1, 0x80 | 106, 0, 0, 0, 0, 0x07, 0x80, 0, 0, 0x04, 0x38,
                         0, 0, 0, 25, 0, 0x20,       0, 0, 0, 0, 0,    40,   0, 1, 0x5F, 0x90};
    const Bytes audio = {0, 0, 0, 1, 2, 8, 0, 0, 0, 0, 0x1F, 0x40, 0, 0, 0x1F, 0x40,
                         0, 0, 0, 1, 9, 9, 9, 9, 9, 9, 9,    9,    9, 9, 9,    9};
    body.insert(body.end(), video.begin(), video.end());
    body.insert(body.end(), audio.begin(), audio.end());
    std::vector<TFtpMediaInfo> m;
    ASSERT_EQ(FtpGetMediaInfo(body.data(), static_cast<u32>(body.size()), &m), 0);
    ASSERT_EQ(m.size(), 2u);
    EXPECT_EQ(m[0].m_byMediaType, 106);
    EXPECT_EQ(m[0].m_adwValue[0], 1920u);
    EXPECT_EQ(m[0].m_adwValue[1], 1080u);
    EXPECT_EQ(m[0].m_adwValue[5], 90000u);
    EXPECT_EQ(m[1].m_byStreamID, 2);
    EXPECT_EQ(m[1].m_adwValue[0], 8000u);
    EXPECT_EQ(FtpGetMediaInfo(body.data(), static_cast<u32>(body.size()) - 1, &m), RPFTP_ERR_SHORT);

    const Bytes check = {0x05, 0x00};
    u16 code = 0;
    ASSERT_EQ(FtpGetCheckParam(check.data(), 2, &code), 0);
    EXPECT_EQ(code, 5);
    EXPECT_STREQ(FtpMsgTypeName(13), "unknowType");
    EXPECT_STREQ(FtpMsgTypeName(MSG_TYPE_MEDIA_INFO), "MSG_TYPE_MEDIA_INFO");
}

}  // namespace
