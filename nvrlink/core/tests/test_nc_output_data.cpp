// Outputs, screens, TV wall and cycle plans of the NVR data cache.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "nvrlink/core/conn/nc_ins_cfg.h"
#include "nvrlink/core/data/nclib_data.h"
#include "nvrlink/core/dispatch/manager_disp.h"
#include "nvrlink/core/msg/nclib_defs.h"
#include "nvrlink/core/msg/nvr_msg.h"
#include "nvrlink/core/nclib_app.h"

namespace {

TEST(OutputData, MpuStyleAndStatus) {
    CNCLibData d(nullptr);
    EXPECT_EQ(d.Outputs().GetMpuStyle(), 17u);
    std::vector<uint8_t> body(5000, 0x33);
    body[0] = 4;
    EXPECT_EQ(d.SetMpuStatus(body.data(), 10), 1);
    EXPECT_EQ(d.Outputs().GetMpuStyle(), 4u);
    auto out = std::make_unique<uint8_t[]>(NCLIB_MPUSTATUS_LEN);
    d.Outputs().GetMpuStatus(out.get());
    EXPECT_EQ(out[9], 0x33);
    EXPECT_EQ(out[10], 0);
    d.ClearAll();
    EXPECT_EQ(d.Outputs().GetMpuStyle(), 0u);
}

TEST(OutputData, MainScreenModesAreFilteredByModel) {
    struct Case {
        uint8_t type;
        bool kept;
    } cases[] = {{35, true}, {12, false}, {60, true}};
    for (const auto& c : cases) {
        CNCLibData d(nullptr);
        d.SetTypeCode(c.type);
        TNcScreenInfo rec{};
        TNcScreenInfo modes[32] = {};
        modes[0].wWidth = 1920;
        modes[0].wHeight = 1080;
        modes[1].wWidth = 640;
        modes[1].wHeight = 480;
        EXPECT_EQ(d.SetMainScreenInfo(rec, modes, nullptr), 1);
        TNcScreenInfo got[32];
        d.Outputs().GetMainScreenInfo(nullptr, got, nullptr);
        EXPECT_EQ(got[0].wWidth, c.kept ? 1920 : 0) << (int)c.type;
        EXPECT_EQ(got[1].wWidth, 0);
    }
}

// Tables never written read as all zero: wall number 0 is found in the first entry.
TEST(OutputData, TvWallTablesNeverWrittenReadAsZero) {
    CNcOutputData out;
    std::vector<uint8_t> style(NCLIB_TWSTYLE_LEN, 0xEE);
    EXPECT_EQ(out.GetTvWallStyle(style.data(), 5), 0);
    ASSERT_EQ(out.GetTvWallStyle(style.data(), 0), 1);
    EXPECT_EQ(std::vector<uint8_t>(NCLIB_TWSTYLE_LEN, 0), style);
    EXPECT_EQ(out.RestoreTvWallStyle(0x20000), 1);
    EXPECT_EQ(out.SaveTvWallStyle(0), 1);
    EXPECT_EQ(out.GetTvWallPaneSrc(3).tDevNo.byDevId, 0);

    std::vector<uint8_t> pane(NCLIB_TWPANE_LEN, 0), detail(NCLIB_TWDETAIL_LEN, 0);
    style.assign(NCLIB_TWSTYLE_LEN, 0);
    style[8] = 4;  // wall 0, layout 4
    uint32_t index = 77;
    EXPECT_EQ(out.UpdateTvWallCfg(style.data(), pane.data(), detail.data(), &index), 1);
    EXPECT_EQ(index, 0u);
    ASSERT_EQ(out.RestoreTvWallStyle(0), 1);  // the saved copy was updated too
    EXPECT_EQ(out.GetTvWallStylePtrs(0)->abyStyle[8], 4);

    // Clearing keeps the table where it is (windows hold pointers into it) and zeroes it.
    TNcTvWallTables* t = out.GetTvWallStylePtrs(0);
    out.ClearAll();
    EXPECT_EQ(out.GetTvWallStylePtrs(0), t);
    EXPECT_EQ(t->abyStyle[8], 0);
    ASSERT_EQ(out.RestoreTvWallStyle(0), 1);
    EXPECT_EQ(t->abyStyle[8], 0);
}

class TvWall : public ::testing::Test {
protected:
    void SetUp() override {
        std::vector<uint8_t> styles(16 * NCLIB_TWSTYLE_LEN, 0);
        for (uint32_t i = 0; i < 16; i++) styles[i * NCLIB_TWSTYLE_LEN] = (uint8_t)(i + 1);  // walls 1..16
        out.SetTvWallStyles(styles.data(), nullptr, nullptr);
    }
    CNcOutputData out;
};

TEST_F(TvWall, SaveChangeRestore) {
    ASSERT_EQ(out.SaveTvWallStyle(3), 1);
    TNcTvWallTables* t = out.GetTvWallStylePtrs(2);
    ASSERT_NE(t, nullptr);
    t->abyPane[7] = 99;
    ASSERT_EQ(out.RestoreTvWallStyle(0x10003), 1);  // compared by the low 16 bits
    EXPECT_EQ(out.GetTvWallStylePtrs(2)->abyPane[7], 0);
    EXPECT_EQ(out.GetTvWallStylePtrs(16), nullptr);
    EXPECT_EQ(out.SaveTvWallStyle(40), 0);
}

TEST_F(TvWall, UpdateCfgAndPaneSource) {
    std::vector<uint8_t> style(NCLIB_TWSTYLE_LEN, 0), pane(NCLIB_TWPANE_LEN, 0), detail(NCLIB_TWDETAIL_LEN, 0);
    style[0] = 50;
    uint32_t index = 77;
    EXPECT_EQ(out.UpdateTvWallCfg(style.data(), pane.data(), detail.data(), &index), 0);
    EXPECT_EQ(index, 77u);
    style[0] = 5;
    style[8] = 2;                // layout byte changes
    style[42 + 5 * 36] = 12;     // pane 5: source device 12
    style[42 + 5 * 36 + 5] = 3;  // channel 3
    EXPECT_EQ(out.UpdateTvWallCfg(style.data(), pane.data(), detail.data(), &index), 1);
    EXPECT_EQ(index, 4u);
    EXPECT_EQ(out.UpdateTvWallCfg(style.data(), pane.data(), detail.data(), &index), 0);  // same layout
    const uint8_t state[5] = {5, 0, 0, 0, 1};
    out.UpdateTvWallState(state, 5);
    TDevChnNo src = out.GetTvWallPaneSrc(5);
    EXPECT_EQ(src.tDevNo.byDevId, 12);
    EXPECT_EQ(src.ChnIdx, 3);
    const uint8_t none[5] = {60, 0, 0, 0, 0};
    out.UpdateTvWallState(none, 5);
    EXPECT_EQ(out.GetTvWallPaneSrc(5).tDevNo.byDevType, 0);  // all zero, not the default 255
}

TEST(OutputData, CyclePlansAndTrackPath) {
    CNcOutputData out;
    std::vector<uint8_t> plans(2 * NCLIB_TWPLAN_OLD_LEN, 0);
    plans[0] = 9;
    plans[43] = 0xAB;        // 128-byte block
    plans[43 + 128] = 0xCD;  // first cycle entry
    EXPECT_EQ(out.UpdateTwCyclePlans(plans.data(), (uint32_t)plans.size(), true), 1);
    EXPECT_EQ(out.GetTwCyclePlanCount(), 2u);
    std::vector<uint8_t> plan(NCLIB_TWPLAN_LEN);
    ASSERT_EQ(out.GetTwCyclePlan(plan.data(), 9), 1);
    EXPECT_EQ(plan[43], 0xAB);
    EXPECT_EQ(plan[43 + 256], 0xCD);
    std::vector<uint8_t> tooMany(17 * NCLIB_TWPLAN_LEN, 0);
    EXPECT_EQ(out.UpdateTwCyclePlans(tooMany.data(), (uint32_t)tooMany.size(), false), 0);
    EXPECT_EQ(out.GetTwCyclePlanCount(), 2u);

    EXPECT_TRUE(out.SetTrackJpegPath("/a/b.jpg", 8));
    std::string longPath(260, 'x');
    EXPECT_FALSE(out.SetTrackJpegPath(longPath.c_str(), 260));
    EXPECT_STREQ(out.GetTrackJpegPath(), "/a/b.jpg");
}

}  // namespace

namespace {

// Before the first secondary status the shown device is unset (device type 255 at byte 4).
TEST(OutputData, SecondaryStatusStartsWithTheShownDeviceUnset) {
    CNCLibData d(nullptr);
    uint8_t sec[NCLIB_SECSTATUS_LEN];
    d.Outputs().GetSecStatus(sec);
    EXPECT_EQ(std::vector<uint8_t>(sec, sec + sizeof sec), (std::vector<uint8_t>{0, 0, 0, 0, 255, 0, 0, 0, 0, 0, 0}));
    const uint8_t body[NCLIB_SECSTATUS_LEN] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    d.Outputs().UpdateSecStatus(body, sizeof body);
    d.Outputs().GetSecStatus(sec);
    EXPECT_EQ(sec[4], 5);
}

// The audio replies that reach an NVR while it synchronises update the cache as at any other
// time: volumes, the configuration word and the audio mode its second byte gives.
TEST(SyncCache, AudioRepliesDuringSynchronisation) {
    const uint16_t ins = g_cNcLibApp.NewNvrInstance();
    CNCInsCfg* cfg = NcLibGetInsCfg(ins);
    ASSERT_NE(cfg, nullptr);
    cfg->m_nSyncDataState = 19;  // a state the audio replies do not end
    auto feed = [&](uint16_t event, std::vector<uint8_t> body) {
        CNvrMsg m;
        m.SetEvent(event);
        m.SetMsgBody(body.data(), (uint32_t)body.size());
        cfg->m_pcManager->OnHandleSyncLibData(&m);
    };
    CNCLibData* d = cfg->m_pcLibData;
    const struct {
        std::vector<uint8_t> body;
        uint16_t word;
        uint8_t mode;
    } configs[] = {
        {{0x34, 2}, 0x0234, 255}, {{0x10, 0}, 0x0010, 0}, {{0x11, 2}, 0x0211, 255}, {{0x12, 1}, 0x0112, 255}};
    for (const auto& c : configs) {
        feed(NVR20_NC_GET_AUDIOCONFIG_ACK, c.body);
        EXPECT_EQ(d->GetAudioCfgWord(), c.word);
        EXPECT_EQ(d->GetAudioMode(), c.mode) << int(c.body[1]);  // 1 leaves the mode as it was
    }
    feed(NVR20_NC_DECVOLUME_CTRL_ACK, {0, 7, 0, 0, 9});
    feed(NVR20_NC_ENCVOLUME_CTRL_ACK, {0, 3, 0, 0, 4});
    feed(NVR20_NC_ENCVOLUME_CTRL_ACK, {1, 8, 0, 0, 8});  // byte 0 not 0: kept out of the cache
    uint32_t w = 0;
    uint8_t b = 0;
    d->GetDecVolume(&w, &b);
    EXPECT_EQ(w, 0x0700u);
    EXPECT_EQ(b, 9);
    d->GetEncVolume(&w, &b);
    EXPECT_EQ(w, 0x0300u);
    EXPECT_EQ(b, 4);
    EXPECT_EQ(cfg->m_nSyncDataState.load(), 19u);
    cfg->m_nSyncDataState = 0;
    NcLibReleaseInstance(ins);
}

}  // namespace
