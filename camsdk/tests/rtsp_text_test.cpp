// The RTSP client's requests, reply headers, session descriptions and authentication lines,
// with the texts written out by hand.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "camsdk/rtsp/rs_msg.h"
#include "camsdk/rtsp/rs_session.h"

using namespace camsdk;

namespace {

struct TSession {
    uint16_t wCSeq = 0;
    std::string id;
    std::string url = "rtsp://10.0.0.5/live";
    bool auth = false;
    uint8_t type = 0;
    TRsSessionText Text() {
        return TRsSessionText{&wCSeq, id.c_str(), url.c_str(), auth, type, "cam realm", "abc123", "admin", "secret", 0};
    }
};

std::string Build(const TRsReq& req) {
    char buf[kRsSendBufLen];
    EXPECT_TRUE(rs_msg_build(req, buf, sizeof buf));
    return buf;
}

}  // namespace

TEST(RtspText, DescribeLineCSeqAndUrlPrefix) {
    TSession s;
    TRsReq req;
    rs_req_init(&req, RS_DESCRIBE, "192.168.1.10/stream1", s.Text());
    req.tRsHead.Set(RSH_ACCEPT);
    strcpy(req.tRsHead.achAccept, "application/sdp");
    EXPECT_EQ(Build(req),
              "DESCRIBE rtsp://192.168.1.10/stream1 RTSP/1.0\r\n"
              "CSeq: 1\r\n"
              "Accept: application/sdp\r\n"
              "\r\n");
    rs_req_init(&req, RS_DESCRIBE, "RTSP://CAM/A", s.Text());
    EXPECT_EQ(Build(req), "DESCRIBE RTSP://CAM/A RTSP/1.0\r\nCSeq: 2\r\n\r\n");
}

TEST(RtspText, SetupTransportAndSessionCarriedBack) {
    TSession s;
    s.id = "12345678;timeout=60";
    TRsReq req;
    rs_req_init(&req, RS_SETUP, "rtsp://10.0.0.5/live/trackID=1", s.Text());
    req.tRsHead.Set(RSH_TRANSPORT);
    strcpy(req.tRsHead.tTransport.achCast, "unicast");
    req.tRsHead.tTransport.wInterleaved = 2;
    EXPECT_EQ(Build(req),
              "SETUP rtsp://10.0.0.5/live/trackID=1 RTSP/1.0\r\n"
              "CSeq: 1\r\n"
              "Session: 12345678;timeout=60\r\n"
              "Transport: RTP/AVP/TCP;unicast;interleaved=2-3\r\n"
              "\r\n");
}

TEST(RtspText, KeepAliveHasParameterLinesAndNoBody) {
    TSession s;
    s.id = "77";
    TRsReq req;
    rs_req_init(&req, RS_GET_PARAMETER, s.url.c_str(), s.Text());
    req.tRsHead.Set(RSH_CONTENT_LENGTH);
    req.tRsHead.Set(RSH_CONTENT_TYPE);
    strcpy(req.tRsHead.achContentType, "text/parameters");
    EXPECT_EQ(Build(req),
              "GET_PARAMETER rtsp://10.0.0.5/live RTSP/1.0\r\n"
              "CSeq: 1\r\n"
              "Content-Length: 0\r\n"
              "Content-Type: text/parameters\r\n"
              "Session: 77\r\n"
              "TitleDisplay: OFF\r\n"
              "TitleAttrib: White, 0,0\r\n"
              "TitleChar: \r\n"
              "\r\n");
}

TEST(RtspText, RequestThatDoesNotFitIsNotBuilt) {
    TSession s;
    TRsReq req;
    std::string longUrl(250, 'u');
    rs_req_init(&req, RS_PLAY, longUrl.c_str(), s.Text());
    char small[64];
    EXPECT_FALSE(rs_msg_build(req, small, sizeof small));
}

TEST(RtspText, ReplyHeadersByFirstLetterAndNameLength) {
    TRsRsp rsp;
    ASSERT_EQ(0, rs_rsp_parse("RTSP/1.0 200 OK\r\n"
                              "cseq: 7\r\n"
                              "Content-Encoding: gzip\r\n"
                              "Session: 12345678;timeout=60\r\n"
                              "Scale: -1.5\r\n"
                              "Range: npt=10.25-20\r\n"
                              "RTP-Info: url=rtsp://c/track1;seq=4567;rtptime=99\r\n"
                              "Transport: RTP/AVP/TCP;unicast;destination=10.0.0.9;interleaved=0-1;ssrc=1234\r\n"
                              "\r\n",
                              &rsp));
    const TRsHead& h = rsp.tRsHead;
    EXPECT_EQ(200u, rsp.tRsStateLine.stat_code);
    EXPECT_STREQ("1.0", rsp.tRsStateLine.achVersion);
    EXPECT_STREQ("OK", rsp.tRsStateLine.achReason);
    EXPECT_EQ(7u, h.dwCSeq);  // the Content-Encoding line changed nothing
    EXPECT_STREQ("12345678;timeout=60", h.tSessionID);
    EXPECT_EQ(-1, h.tScale.nSign);
    EXPECT_EQ(1, h.tScale.nInt);
    EXPECT_EQ(5000, h.tScale.nFrac);
    EXPECT_EQ(10, h.tRange.nStartSec);
    EXPECT_EQ(25, h.tRange.nStartFrac);
    EXPECT_EQ(20, h.tRange.nEndSec);
    EXPECT_STREQ("rtsp://c/track1", h.tRtpInfo.achUrl1);
    EXPECT_EQ(4567u, h.tRtpInfo.dwSeq1);
    EXPECT_EQ(99u, h.tRtpInfo.dwRtpTime1);
    EXPECT_STREQ("unicast", h.tTransport.achCast);
    EXPECT_STREQ("10.0.0.9", h.tTransport.achDest);
    EXPECT_EQ(0, h.tTransport.wClientPort[0]);
    EXPECT_EQ(1, h.tTransport.wClientPort[1]);
    EXPECT_STREQ("1234", h.tTransport.achSsrc);

    ASSERT_EQ(0, rs_rsp_parse("RTSP/1.0 200 OK\r\nScale: 1\r\n\r\n", &rsp));
    EXPECT_FALSE(rsp.tRsHead.Has(RSH_SCALE));  // no fraction point: rejected
    EXPECT_EQ(-1, rs_rsp_parse("garbage without a line end", &rsp));
    EXPECT_EQ(-1, rs_rsp_parse("NOSLASH 200 OK\r\n\r\n", &rsp));
    EXPECT_EQ(0u, rsp.tRsHead.dwCSeq);
}

TEST(RtspText, CameraDescriptionGivesThreeMedia) {
    const char* reply =
        "RTSP/1.0 200 OK\r\nCSeq: 1\r\nContent-Type: application/sdp\r\n\r\n"
        "v=0\r\n"
        "o=- 1 1 IN IP4 10.0.0.5\r\n"
        "s=Session\r\n"
        "a=control:session-level\r\n"
        "c=IN IP4 0.0.0.0\r\n"
        "t=0 0\r\n"
        "m=video 0 RTP/AVP 96 97\r\n"
        "a=rtpmap:96 H264/90000\r\n"
        "a=control:trackID=1\r\n"
        "m=audio 0 RTP/AVP 8\r\n"
        "a=rtpmap:8 PCMA/8000\r\n"
        "a=control:trackID=2\r\n"
        "m=application 0 RTP/AVP 107\r\n"
        "a=control:trackID=3\r\n";
    TRsRsp rsp;
    ASSERT_EQ(0, rs_rsp_parse(reply, &rsp));
    EXPECT_EQ(1u, rsp.dwSdpFlag);
    TRsDescribeInfo info;
    rs_describe_info(rsp.tSdp, &info);
    ASSERT_EQ(3u, info.dwMediaNum);
    EXPECT_EQ(1u, info.atMedia[0].dwMediaType);
    EXPECT_EQ(96u, info.atMedia[0].dwPayLoad);
    EXPECT_EQ(90000u, info.atMedia[0].dwClockRate);
    EXPECT_STREQ("H264", info.atMedia[0].achEncodingName);
    EXPECT_STREQ("trackID=1", info.atMedia[0].achControl);
    EXPECT_EQ(2u, info.atMedia[1].dwMediaType);
    EXPECT_STREQ("PCMA", info.atMedia[1].achEncodingName);
    EXPECT_STREQ("trackID=2", info.atMedia[1].achControl);
    EXPECT_EQ(3u, info.atMedia[2].dwMediaType);
    EXPECT_STREQ("trackID=3", info.atMedia[2].achControl);
}

TEST(RtspText, DescriptionEdgeCases) {
    TRsSdp sdp;
    EXPECT_EQ(-1, rs_sdp_parse("v=0\r\n", &sdp));
    // An "m=" line right after "v=" is never seen.
    EXPECT_EQ(1, rs_sdp_parse("v=0\r\nm=video 0 RTP/AVP 96\r\na=control:x\r\n", &sdp));
    EXPECT_EQ(0u, sdp.dwMediaNum);
    // A media without a control attribute keeps the one before it; a long control is cut.
    std::string longControl(70, 'c');
    std::string text = "v=0\r\ns=x\r\nm=video 0 RTP/AVP 96\r\na=control:" + longControl +
                       "\r\nm=audio 0 RTP/AVP 0\r\na=rtpmap:0 PCMU/8000\r\n"
                       "m=video 0 RTP/AVP 1\r\nm=video 0 RTP/AVP 2\r\nm=video 0 RTP/AVP 3\r\na=control:fifth\r\n";
    EXPECT_EQ(0, rs_sdp_parse(text.c_str(), &sdp));
    EXPECT_EQ(5u, sdp.dwMediaNum);
    EXPECT_EQ(55u, strlen(sdp.atMedia[0].tA.achControl));
    EXPECT_STREQ(sdp.atMedia[0].tA.achControl, sdp.atMedia[1].tA.achControl);
    for (const TRsSdpMedia& m : sdp.atMedia) EXPECT_STRNE("fifth", m.tA.achControl);
}

TEST(RtspText, ChallengesAndAuthorizationLines) {
    TRsHead h{};
    rs_read_www_auth("Digest realm=\"cam realm\", nonce=\"abc123\"", &h);
    EXPECT_EQ(RS_AUTH_DIGEST, h.tWwwAuth.byType);
    EXPECT_STREQ("cam realm", h.tWwwAuth.achRealm);
    EXPECT_STREQ("abc123", h.tWwwAuth.achNonce);
    TRsHead b{};
    rs_read_www_auth("Basic realm=\"only\"", &b);
    EXPECT_EQ(RS_AUTH_BASIC, b.tWwwAuth.byType);
    EXPECT_STREQ("only", b.tWwwAuth.achRealm);

    TSession s;
    s.auth = true;
    s.type = RS_AUTH_DIGEST;
    TRsReq req;
    rs_req_init(&req, RS_DESCRIBE, s.url.c_str(), s.Text());
    req.tRsHead.Set(RSH_WWW_AUTHENTICATE);
    std::string text = Build(req);
    EXPECT_NE(std::string::npos,
              text.find("Authorization: Digest username=\"admin\", realm=\"cam realm\", nonce=\"abc123\", "
                        "uri=\"rtsp://10.0.0.5/live\", response=\"c89debe6caa0fb84ef9cb0da187c2d5b\"\r\n"));
    char logged[kRsSendBufLen];
    rs_msg_for_log(text.c_str(), logged, sizeof logged);
    EXPECT_EQ(nullptr, strstr(logged, "response="));

    s.type = RS_AUTH_BASIC;
    rs_req_init(&req, RS_DESCRIBE, s.url.c_str(), s.Text());
    req.tRsHead.Set(RSH_WWW_AUTHENTICATE);
    EXPECT_NE(std::string::npos, Build(req).find("Authorization: Basic YWRtaW46c2VjcmV0 \r\n"));
}

TEST(RtspText, PictureSizeFromTheSequenceParameterSet) {
    struct {
        std::vector<uint8_t> sps;
        uint16_t w, h;
    } cases[] = {
        // Baseline 320x240 and High 352x288, as an encoder wrote them (cut to the 16 bytes a
        // description keeps).
        {{0x67, 0x42, 0xc0, 0x0d, 0xd9, 0x01, 0x41, 0xfb, 0x01, 0x10, 0x00, 0x00, 0x03, 0x00, 0x10, 0x00}, 320, 240},
        {{0x67, 0x64, 0x00, 0x0d, 0xac, 0xd9, 0x41, 0x60, 0x96, 0xc0, 0x44, 0x00, 0x00, 0x03, 0x00, 0x04}, 352, 288},
        {{0x68, 0xce, 0x38, 0x80}, 0, 0},  // a picture parameter set
        {{}, 0, 0},
    };
    for (auto& c : cases) {
        uint16_t w = 1, h = 1;
        camsdk::rs_parse_264head(c.sps.data(), c.sps.size(), &w, &h);
        EXPECT_EQ(c.w, w);
        EXPECT_EQ(c.h, h);
    }
}
