// The TV-wall dispatcher: the sixteen-part style set into the cache, the four-part set,
// a saved style's body and results, and output switches.
#include <cstring>

#include "nvrlink/core/nclib_data.h"
#include "nvrlink/dispatch/tests/disp_sim_fixture.h"
#include "nvrlink/dispatch/tests/disp_unit_fixture.h"
#include "nvrlink/dispatch/tv_disp.h"

using namespace disptest;
using Bytes = std::vector<uint8_t>;

namespace {

Bytes Pattern(uint32_t len, uint32_t n) {
    Bytes b(len);
    for (uint32_t i = 0; i < len; i++) b[i] = (uint8_t)(n * 31 + i);
    for (int i = 0; i < 4; i++) b[i] = (uint8_t)(n >> (8 * i));
    return b;
}

class TvSim : public DispSimTest {
protected:
    void SetUp() override {
        DispSimTest::SetUp();
        tv = Cfg()->m_pcManager->GetTVDisp();
        ASSERT_NE(tv, nullptr);
        tv->SetWnd(0x77);
    }
    void TearDown() override {
        if (tv) tv->UnSetWnd(0x77);
        DispSimTest::TearDown();
    }
    ITVDisp* tv = nullptr;
};

}  // namespace

TEST_F(TvSim, SixteenPartStyleSetReachesTheCache) {
    ASSERT_EQ(tv->GetTvWallStyleSet40(), 0);
    for (uint32_t n : {1u, 7u, 16u}) {
        SCOPED_TRACE(n);
        uint8_t style[NCLIB_TWSTYLE_LEN];
        ASSERT_TRUE(Data()->GetTvWallStyle(style, n));
        const Bytes want = Pattern(CTVDisp::kStyleBody40, n);
        EXPECT_EQ(Bytes(style, style + NCLIB_TWSTYLE_LEN), Bytes(want.begin(), want.begin() + NCLIB_TWSTYLE_LEN));
        const TNcTvWallTables* t = Data()->GetTvWallStylePtrs(n - 1);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(Bytes(t->abyDetail, t->abyDetail + NCLIB_TWDETAIL_LEN),
                  Bytes(want.begin() + NCLIB_TWSTYLE_LEN + NCLIB_TWPANE_LEN, want.end()));
    }
    // The four-part set of generation 20 ends its wait with the fourth part.
    EXPECT_EQ(tv->GetTvWallStyleSet(), 0);
}

TEST_F(TvSim, SetWithAShortPartLeavesTheCacheAlone) {
    ASSERT_EQ(tv->GetTvWallStyleSet40(), 0);
    uint8_t before[NCLIB_TWSTYLE_LEN];
    ASSERT_TRUE(Data()->GetTvWallStyle(before, 3));
    nvrsim::CNvrSim::Instance().SetHandler(
        NCEV(NC_NVR40_GET_TVWALLSTYLESET_REQ), [](nvrsim::CNvrSim& sim, nvrsim::TSimSession& s, const nvrsim::TSimRequest& r) {
            for (uint32_t n = 1; n <= 16; n++) {
                Bytes b = Pattern(CTVDisp::kStyleBody40, n + 100);
                if (n == 3) b.resize(100);
                sim.Reply(s, (uint16_t)(NCEV(NVR40_NC_GET_TVWALLSTYLESET1_ACK) + n - 1), b.data(), (uint32_t)b.size(),
                          r.wValue);
            }
        });
    EXPECT_EQ(tv->GetTvWallStyleSet40(), 10);
    uint8_t after[NCLIB_TWSTYLE_LEN];
    ASSERT_TRUE(Data()->GetTvWallStyle(after, 3));
    EXPECT_EQ(std::memcmp(before, after, sizeof(before)), 0);
    nvrsim::CNvrSim::Instance().SetFault(NCEV(NC_NVR40_GET_TVWALLSTYLESET_REQ), {nvrsim::EFault::Nack, 9, 0, 1});
    EXPECT_EQ(tv->GetTvWallStyleSet40(), 9);
}

TEST_F(TvSim, SavedStyleBodyAndSwitches) {
    const Bytes style(NCLIB_TWSTYLE_LEN, 1), panes(NCLIB_TWPANE_LEN, 2), details(NCLIB_TWDETAIL_LEN, 3);
    ASSERT_EQ(tv->SaveTvWallStyle40(style.data(), panes.data(), details.data()), 0);
    const Bytes body = LastBody(NCEV(NC_NVR40_SAVE_TVWALL_STYLE_REQ));
    ASSERT_EQ(body.size(), 12074u);
    EXPECT_EQ(body[2345], 1);
    EXPECT_EQ(body[2346], 2);
    EXPECT_EQ(body[2857], 2);
    EXPECT_EQ(body[2858], 3);
    EXPECT_EQ(WaitWm(NCWM(WM_NCLIB40_SAVE_TWSCHEME_RES)).result, 0);
    EXPECT_EQ(tv->SaveTvWallStyle40(nullptr, panes.data(), details.data()), 10);

    uint8_t view[36] = {5};
    ASSERT_EQ(tv->StartTwSwitch(view), 0);
    EXPECT_EQ(WaitWm(NCWM(WM_NCLIB_TV_CHA_CHANGE_RES)).result, 0);
    EXPECT_EQ(WaitWm(NCWM(WM_NCLIB_TV_CHA_CHANGE_NTY)).result, 0);
    ASSERT_EQ(tv->StopTwSwitch(view), 0);
    EXPECT_EQ(WaitWm(NCWM(WM_NCLIB_STOP_TV_CHA_CHANGE_RES)).result, 0);
}

using TvUnit = DispUnit<CTVDisp>;

TEST_F(TvUnit, SaveRefusalCarriesCodeAndWordAndBadBodiesNeverCrash) {
    Feed(NCEV(NVR40_NC_SAVE_TVWALL_STYLE_NACK), {0x34, 0x12}, 0xD80D);
    ASSERT_EQ(Got().size(), 1u);
    EXPECT_EQ(Got()[0].result, 10);
    EXPECT_EQ(Got()[0].lParam, (uintptr_t)0xD80D1234u);
    for (const auto& row : CTVDisp::Events()) {
        for (const Bytes& b : {Bytes{}, Bytes(3, 1), Bytes(12075, 2)}) Feed(row.wEvent, b);
        Timeout(row.wEvent);
    }
}
