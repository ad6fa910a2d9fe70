// The RP* interface: start-up, the recorder table and the checks of each call.
#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <cstring>

#include "media/recorder/rp_api.h"
#include "media/recorder/tests/rec_start_support.h"
#include "testing/support/test_support.h"

namespace {

TRPInitParam Init(u32 count) { return TRPInitParam{count, 0, 0, 0, nullptr, 0}; }

TRecStartParam Start(const std::string& folder, const char* name) { return rectest::LocalStartParam(folder, name); }

TEST(RpApi, CallsBeforeStartUpAndTheTableLimits) {
    u32 id = 0;
    EXPECT_EQ(RPCreateRec(&id), RPERR_RP_NOT_INITIAL);
    EXPECT_EQ(RPStopRec(0), RPERR_RP_NOT_INITIAL);
    EXPECT_EQ(RPRelease(), RPERR_RP_NOT_INITIAL);
    EXPECT_EQ(RPDeleteCheckPartion("x"), RPERR_RP_NOT_INITIAL);
    TRPInitParam big = Init(1025);
    EXPECT_EQ(RPInit(&big, nullptr), RPERR_REC_NUM);
    EXPECT_EQ(RPInit(nullptr, nullptr), RPERR_NULL_POINTER);

    TRPInitParam two = Init(2);
    TRPSysParam sys;
    ASSERT_EQ(RPInit(&two, &sys), 0);
    EXPECT_EQ(RPInit(&two, &sys), RPERR_RP_ALREADY_INITIAL);
    u32 a = 9, b = 9, c = 9;
    ASSERT_EQ(RPCreateRec(&a), 0);
    ASSERT_EQ(RPCreateRec(&b), 0);
    EXPECT_EQ(a, 0u);
    EXPECT_EQ(b, 1u);
    EXPECT_EQ(RPCreateRec(&c), RPERR_NO_FREE_REC);
    EXPECT_EQ(c, 0xFFFFFFFFu);
    EXPECT_EQ(RPStopRec(2), RPERR_REC_NOT_EXIST);
    EXPECT_EQ(RPSetCutRecFileLength(a, 9, 1), RPERR_PARAM);
    EXPECT_EQ(RPSetCutRecFileLength(a, 10, 1), 0);
    EXPECT_EQ(RPStartRec(a, nullptr), RPERR_NULL_POINTER);

    // Partitions: none is watched.
    EXPECT_EQ(RPDeleteCheckPartion(std::string(255, 'p').c_str()), 2057);
    EXPECT_EQ(RPDeleteCheckPartion(std::string(256, 'p').c_str()), 2043);

    // A released recorder answers "not in use" until it is created again.
    ASSERT_EQ(RPReleaseRec(b), 0);
    EXPECT_EQ(RPReleaseRec(b), RPERR_REC_NOT_USED);
    EXPECT_EQ(RPStopRec(b), RPERR_REC_NOT_USED);
    ASSERT_EQ(RPCreateRec(&c), 0);
    EXPECT_EQ(c, b);
    ASSERT_EQ(RPRelease(), 0);
}

TEST(RpApi, FileNamesMustStayInTheirFolder) {
    corvane_test::CTempDir dir;
    TRPInitParam one = Init(1);
    TRPSysParam sys;
    ASSERT_EQ(RPInit(&one, &sys), 0);
    u32 id = 0;
    ASSERT_EQ(RPCreateRec(&id), 0);
    struct TCase {
        const char* name;
        u32 smallFile;
        u16 result;
    };
    const TCase cases[] = {
        {"a:b.asf", 0, RPERR_BAD_NAME}, {"a*.asf", 0, RPERR_BAD_NAME}, {"../x.asf", 0, RPERR_BAD_NAME},
        {"../x", 1, RPERR_BAD_NAME},    {"sub\\x", 1, RPERR_BAD_NAME}, {"..", 1, RPERR_BAD_NAME},
    };
    for (const TCase& c : cases) {
        TRecStartParam p = Start(dir.File("rec"), c.name);
        p.m_bSmallFile = c.smallFile;
        p.m_dwTimeInterval = 60;
        EXPECT_EQ(RPStartRec(id, &p), c.result) << c.name;
    }
    // A colon passes in small-file mode, which then wants a folder that does not exist yet.
    TRecStartParam p = Start(dir.File("small"), "a:b");
    p.m_bSmallFile = 1;
    p.m_dwTimeInterval = 60;
    ASSERT_EQ(RPStartRec(id, &p), 0);
    ASSERT_EQ(RPStopRec(id), 0);
    EXPECT_EQ(RPStartRec(id, &p), RPERR_PATH_EXIST);
    p.m_dwTimeInterval = 5;
    EXPECT_EQ(RPStartRec(id, &p), RPERR_TIME_INTERVAL);
    ASSERT_EQ(RPRelease(), 0);
}

TEST(RpApi, WithoutSettingsNoManagerRunsAndStartsFail) {
    corvane_test::CTempDir dir;
    TRPInitParam one = Init(1);
    ASSERT_EQ(RPInit(&one, nullptr), 0);
    u32 id = 0;
    ASSERT_EQ(RPCreateRec(&id), 0);
    TRecStartParam p = Start(dir.File("rec"), "cam.asf");
    EXPECT_EQ(RPStartRec(id, &p), RPCTRL_NO_MGR);
    ASSERT_EQ(RPRelease(), 0);
}

TEST(RpApi, ReceiveCountsAreCorrected) {
    TRPInitParam one = Init(1);
    TRPSysParam sys;
    ASSERT_EQ(RPInit(&one, &sys), 0);
    u32 id = 0;
    ASSERT_EQ(RPCreateRec(&id), 0);
    TRecNetRcvParam n{};
    n.m_byNum = 2;
    n.m_byAudioNum = 0;
    n.m_atRcvAddr[0] = {htonl(INADDR_LOOPBACK), corvane_test::FreeUdpPortPair()};
    n.m_atRcvAddr[1] = {htonl(INADDR_LOOPBACK), corvane_test::FreeUdpPortPair()};
    EXPECT_EQ(RPSetRecNetRcvParam(id, &n), 0);
    n.m_bNVR = 1;
    EXPECT_EQ(RPSetRecNetRcvParam(id, &n), RPERR_PARAM);
    EXPECT_EQ(RPSetRecNetRcvParam(id, nullptr), RPERR_NULL_POINTER);
    ASSERT_EQ(RPRelease(), 0);
}

}  // namespace
