// Record rules: default values, unsigned rectangle arithmetic, the build-date text.
#include <gtest/gtest.h>

#include "sdk/recsdk.h"
#include "sdk/nvr_time.h"
#include "sdk/rtp_forward.h"
#include "sdk/sdk_log.h"
#include "sdk/serial_frame.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>
#include <ctime>

using namespace NORV_RECSDK;

TEST(Records, CallBackInfoDefaultsAndRectArithmetic) {
    TSDK_CallBackInfo info;
    EXPECT_EQ(info.nNvrId, -1);
    EXPECT_EQ(info.nMsgCode, -1);
    EXPECT_EQ(info.nReserved2, 0);
    TSDK_Rect r;
    r.left = 10;
    r.right = 4;
    EXPECT_EQ(r.width(), 4294967290u);
    TSDK_Rect w;
    w.right = w.bottom = 4294967295u;
    w.left = w.top = 0;
    EXPECT_EQ(w.CenterPoint().x, 2147483647u);
    TSDK_Rect s;
    s.left = 2;
    s.right = 4294967295u;
    EXPECT_EQ(s.CenterPoint().x, 0u);  // the sum wraps before it is halved
}

TEST(Records, BuildDateText) {
    struct {
        const char* in;
        const char* out;
    } const cases[] = {{"Jul 17 2019", "2019.07.17"},
                       {"Jul  7 2019", "2019.07.7"},
                       {"December 24 2020", "2020.12.24"},
                       {"Foo 01 2001", "2001.Foo.01"}};
    for (const auto& c : cases) EXPECT_EQ(recsdk::BuildDateText(c.in), c.out) << c.in;
}

TEST(Records, VersionTexts) {
    EXPECT_STREQ(NET_NVR_GetSdkVersion(), "2.7.5.15");
    EXPECT_STREQ(NET_NVR_GetSdkBuildTime(), "Jul 17 2019  04:07:24");
}

TEST(Records, NvrTimeConversions) {
    setenv("TZ", "UTC", 1);
    tzset();
    auto make = [](uint16_t y, uint8_t mo, uint8_t d, uint8_t h, uint8_t mi, uint8_t s) {
        TSDK_NVRTime t;
        t.wYear = y;
        t.byMonth = mo;
        t.byDay = d;
        t.byHour = h;
        t.byMinute = mi;
        t.bySecond = s;
        return t;
    };
    struct {
        TSDK_NVRTime in;
        uint32_t out;
    } const cases[] = {
        {make(0, 0, 0, 0, 0, 0), 0u},
        {make(2026, 12, 27, 8, 5, 9), 1798358709u},
        {make(2026, 13, 27, 8, 5, 9), 1769501109u},  // month 13 counts as January
        {make(1899, 1, 1, 0, 0, 0), 1136073600u},    // an early year counts as 2006
        {make(2026, 12, 27, 24, 60, 60), 1798329600u},
    };
    for (const auto& c : cases) {
        uint32_t v = 1;
        recsdk::NvrTimeToTime32(c.in, &v);
        EXPECT_EQ(v, c.out) << c.in.wYear << "-" << int(c.in.byMonth);
    }
    TSDK_NVRTime back;
    recsdk::NvrTimeFromTime32(1798358709u, &back);
    EXPECT_EQ(+back.wYear, 2026);
    EXPECT_EQ(back.byMonth, 12);
    EXPECT_EQ(back.byDay, 27);
    EXPECT_EQ(back.bySecond, 9);
    recsdk::NvrTimeFromTime32(0, &back);
    EXPECT_EQ(+back.wYear, 0);
}

// Settings key the relay table, so they need a real order: settings that differ anywhere,
// also in the bytes no conversion reads, are different keys.
TEST(Records, RtpSettingsCompareByAllThirtyBytes) {
    TSDK_RtpNetSetting a, b;
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a < b);
    EXPECT_FALSE(b < a);
    b.wReserved28 = 1;
    EXPECT_FALSE(a == b);
    EXPECT_NE(a < b, b < a);
    std::map<TSDK_RtpNetSetting, int> m;
    for (uint16_t port : {5000, 5002, 5000, 6000}) {
        TSDK_RtpNetSetting s;
        s.tDetail.wRtpPort = port;
        m[s]++;
    }
    EXPECT_EQ(m.size(), 3u);
}

TEST(Records, RtpForwardSettingFrameAndConversions) {
    TSDK_NetRtpPackageForwardSetting r;
    const char* f = r.SerializeParam();
    ASSERT_NE(f, nullptr);
    const uint8_t max[] = {0x00, 0x00, 0x08, 0x00};
    EXPECT_EQ(std::memcmp(f + recsdk::kFramePayloadOffset + 180, max, 4), 0);
    recsdk::ReleaseSerialFrame(f);

    TSDK_RtpNetSetting s;
    s.tDetail.wRtpPort = 30000;
    s.tDetail.dwRtpIp = 0x0100007F;
    s.tDetail.dwRtcpBackIp = 0x0200007F;
    s.tDetail.wVideoRtcpBackPort = 40001;
    s.tDetail.wAudioRtcpBackPort = 40003;
    TLocalNetParam v = recsdk::RtpLocalParam(s, false), a = recsdk::RtpLocalParam(s, true);
    EXPECT_EQ(v.m_tLocalNet.m_wRTPPort, 30000);
    EXPECT_EQ(v.m_tLocalNet.m_wRTCPPort, 30001);
    EXPECT_EQ(v.m_dwRtcpBackAddr, 0x0200007Fu);
    EXPECT_EQ(v.m_wRtcpBackPort, 40001);
    EXPECT_EQ(a.m_tLocalNet.m_wRTPPort, 30002);
    EXPECT_EQ(a.m_tLocalNet.m_wRTCPPort, 30003);
    EXPECT_EQ(a.m_wRtcpBackPort, 40003);
    s.dwNatFlag = 1;
    s.wNatPort = 50000;
    s.dwNatIp = 0x0300007F;
    v = recsdk::RtpLocalParam(s, false);
    EXPECT_EQ(v.m_dwRtcpBackAddr, 0x0300007Fu);
    EXPECT_EQ(v.m_wRtcpBackPort, 50000);

    // Destinations up to the first with port 0.
    r.atDst[0] = s;
    r.atDst[1] = s;
    r.atDst[3] = s;
    EXPECT_EQ(recsdk::RtpSndParam(r).m_byNum, 2);
}

TEST(Records, ResolutionFlagsByByteAndBit) {
    TSDK_DeviceResolution r;
    r.SetSupport1080P(1);
    EXPECT_EQ(std::vector<uint8_t>(r.abyFlag, r.abyFlag + 7), (std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 4}));
    r.SetSupport1080P(0);
    r.abyFlag[1] = 0x80;
    EXPECT_EQ(r.bSupportQSXGA(), 1);
    EXPECT_EQ(r.bSupportQCIF(), 0);
    r.SetSupportAUTO(5);
    EXPECT_EQ(r.abyFlag[0], 1);
    r.SetSupportPAL(1);
    r.SetSupportNTSC(1);
    r.SetSupportNTSC(0);
    EXPECT_EQ(r.abyFlag[4], 8);  // the other bit kept
}

TEST(Records, ComplexDataQueryKeysAndPackageName) {
    using Q = TNVRComplexDataQuery;
    Q q;
    EXPECT_EQ(uint16_t(q.wQueryKey), 0);  // a copy: the member of the packed record is unaligned
    EXPECT_EQ(q.SetQueryKey(Q::OP_SET, Q::EQueryKey(4)), 1);
    EXPECT_EQ(q.SetQueryKey(Q::OP_SET, Q::EQueryKey(1)), 1);
    EXPECT_EQ(q.HasQueryKey(Q::EQueryKey(4)), 1);
    EXPECT_EQ(q.SetQueryKey(Q::OP_CLEAR, Q::EQueryKey(4)), 1);
    EXPECT_EQ(q.HasQueryKey(Q::EQueryKey(4)), 0);
    EXPECT_EQ(q.HasQueryKey(Q::EQueryKey(1)), 1);
    EXPECT_EQ(q.SetQueryKey(Q::OP_SET, Q::EQueryKey(64)), 1);
    EXPECT_EQ(q.SetQueryKey(Q::OP_SET, Q::EQueryKey(65)), 0);
    EXPECT_EQ(q.SetQueryKey(Q::EOp(2), Q::EQueryKey(2)), 0);
    EXPECT_EQ(uint16_t(q.wQueryKey), 1 | 64);
    // The key is the word at byte 85.
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(&q)[85], 65);

    TNVRDownComplexData pkg;
    EXPECT_EQ(pkg.SetComplexDataPkgName("pkg-a"), 1);
    EXPECT_EQ(pkg.SetComplexDataPkgName(nullptr), 0);
    EXPECT_STREQ(pkg.achPkgName, "pkg-a");  // unchanged by the null name
    const std::string longName(300, 'n');
    EXPECT_EQ(pkg.SetComplexDataPkgName(longName.c_str()), 1);
    char out[256] = {};
    EXPECT_EQ(pkg.GetComplexDataPkgName(out), 1);
    EXPECT_EQ(std::string(out), std::string(255, 'n'));
    EXPECT_EQ(pkg.GetComplexDataPkgName(nullptr), 0);
    // A shorter name leaves nothing of the longer one behind.
    EXPECT_EQ(pkg.SetComplexDataPkgName("b"), 1);
    EXPECT_EQ(pkg.GetComplexDataPkgName(out), 1);
    EXPECT_STREQ(out, "b");
    EXPECT_EQ(out[254], 0);

    TNVRDownData down;
    TNVRSendCmdIPCParam cmd;
    EXPECT_EQ(down.abyData[15121] | down.abyData[0] | cmd.abyData[514] | cmd.abyData[0], 0);
}
