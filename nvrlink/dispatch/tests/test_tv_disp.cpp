// The TV-wall dispatcher: the table rows, the sixteen-part style set into the cache, the
// four-part set, saved styles, loading and stopping styles with the record of refused
// panes, the current style's changes, cycle plans of both kinds, the run state, showing a
// channel on a pane, and output switches.
#include <cstring>
#include <set>
#include <string>

#include "nvrlink/core/dispatch/disp_ops.h"

#include "nvrlink/core/data/nclib_data.h"
#include "nvrlink/dispatch/tests/disp_sim_fixture.h"
#include "nvrlink/dispatch/tests/disp_unit_fixture.h"
#include "nvrlink/dispatch/tv_disp.h"
#include "testing/nvrsim/replies_tv.h"

using namespace disptest;
using Bytes = std::vector<uint8_t>;

namespace {

// Builds a body that identifies itself: the first four bytes hold n in little-endian order and the
// rest count up from n * 31. For n = 5, byte 8 is 155 + 8 = 163, so a part stored under the wrong
// number or shifted by a byte fails the comparison. len must be at least 4, because the second
// loop writes those bytes unconditionally.
Bytes Pattern(uint32_t len, uint32_t n) {
    Bytes b(len);
    for (uint32_t i = 0; i < len; i++) b[i] = (uint8_t)(n * 31 + i);
    for (int i = 0; i < 4; i++) b[i] = (uint8_t)(n >> (8 * i));
    return b;
}

class TvSim : public DispSimTest {
protected:
    void SetUp() override {
        // The simulated wall is reset before the base fixture starts, so each test begins from the
        // same styles and run state whatever the previous test loaded or stopped.
        nvrsim::ResetSimTvWall();
        DispSimTest::SetUp();
        tv = Cfg()->m_pcManager->GetTVDisp();
        ASSERT_NE(tv, nullptr);
        tv->SetWnd(0x77);
    }
    void TearDown() override {
        // TearDown also runs when SetUp stopped at its assertion, so tv may still be null here.
        // The window is taken off before the base class tears the connection down.
        if (tv) tv->UnSetWnd(0x77);
        DispSimTest::TearDown();
    }
    ITVDisp* tv = nullptr;
};

class TvSimOld : public TvSim {
protected:
    void SetUp() override {
        // The version has to be in the configuration before TvSim::SetUp runs, since the base
        // fixture starts from that configuration.
        m_tConfig.wVersion = 12819;
        TvSim::SetUp();
    }
};

// An NVR with a decoder of four outputs: its schemes show cameras on those outputs.
class TvSimWall : public TvSim {
protected:
    void SetUp() override {
        m_tConfig.decoders = {{200, 2, "wall", true, 0x0900000a, 4}};
        TvSim::SetUp();
    }
};

// A NACK with the NVR's capacity refusal and a body of `len` bytes whose refusal record
// (at `at`) begins with `mark`.
nvrsim::TSimHandler Refuse(uint16_t nack, uint32_t len, uint32_t at, uint8_t mark) {
    // The captures are by value because the handler is called long after Refuse has returned. The
    // request's wValue goes back in the reply, and the refusal code goes in as the last argument.
    return [=](nvrsim::CNvrSim& sim, nvrsim::TSimSession& s, const nvrsim::TSimRequest& r) {
        Bytes b(len, 0);
        if (at < len) b[at] = mark;
        sim.Reply(s, nack, b.data(), len, r.wValue, CTVDisp::kCapacityRefused);
    };
}

}  // namespace

// Checks the shared operation table against the dispatcher in both directions. Each ITVDisp row
// must have a built operation with the same mode and request, and the final count fails if an
// operation was built without a row.
TEST(TvDispTables, BuiltOperationsMatchTheirRows) {
    std::set<uint16_t> registered;
    for (const auto& r : CTVDisp::Events()) registered.insert(r.wEvent);
    unsigned found = 0;
    for (unsigned i = 0; i < g_atDispOpsCount; i++) {
        const TDispOpRow& row = g_atDispOps[i];
        if (std::strcmp(row.pszIface, "ITVDisp") != 0) continue;
        SCOPED_TRACE(row.pszOp);
        const TDispOpDef& op = CTVDisp::Op(row.eId);
        ASSERT_NE(op.eOp, kOpNone) << "operation missing";
        found++;
        EXPECT_EQ(op.eMode, row.eMode);
        // A row without event numbers must give an operation whose request is 0; otherwise the
        // row's first event is the request.
        EXPECT_EQ(op.wReq, row.byEventNum ? row.awEvent[0] : 0);
        // Operations in these two modes name two events to wait for, and both must be registered
        // with the dispatcher.
        if (op.eMode == DISP_OP_WAITS || op.eMode == DISP_OP_TRACKED) {
            EXPECT_TRUE(registered.count(op.awWait[0]) && registered.count(op.awWait[1]));
        }
    }
    EXPECT_EQ(found, CTVDisp::Ops().size());
    // The events of the switch, and the generation-20 refusal the request awaits.
    EXPECT_EQ(registered.size(), 80u);
}

TEST_F(TvSim, SixteenPartStyleSetReachesTheCache) {
    ASSERT_EQ(tv->GetTvWallStyleSet40(), 0);
    // The first, a middle and the last style are sampled, so an error at either end of the sixteen
    // parts shows.
    for (uint32_t n : {1u, 7u, 16u}) {
        SCOPED_TRACE(n);
        uint8_t style[NCLIB_TWSTYLE_LEN];
        ASSERT_TRUE(Data()->GetTvWallStyle(style, n));
        const Bytes want = Pattern(CTVDisp::kStyleBody40, n);
        // A part is 12,074 bytes: 2,346 of style, 512 of pane rectangles, then 9,216 of details.
        // This compares the first section.
        EXPECT_EQ(Bytes(style, style + NCLIB_TWSTYLE_LEN), Bytes(want.begin(), want.begin() + NCLIB_TWSTYLE_LEN));
        // GetTvWallStyle takes the style number from 1, while GetTvWallStylePtrs takes an index
        // from 0, hence n - 1.
        const TNcTvWallTables* t = Data()->GetTvWallStylePtrs(n - 1);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(Bytes(t->abyDetail, t->abyDetail + NCLIB_TWDETAIL_LEN),
                  Bytes(want.begin() + NCLIB_TWSTYLE_LEN + NCLIB_TWPANE_LEN, want.end()));
    }
    // The four-part set of generation 20 ends its wait with the fourth part.
    EXPECT_EQ(tv->GetTvWallStyleSet(), 0);
}

// Follows a decoder from the simulator's configuration into the cache, then its four outputs, then
// two schemes whose panes refer to those outputs. The decoder data is already there after SetUp;
// the schemes need the style request first.
TEST_F(TvSimWall, DecodersTheirOutputsAndSchemesOverThemReachTheCache) {
    TDevInfo info;
    uint32_t online = 0;
    ASSERT_TRUE(Data()->GetDecInfo(200, &info, &online));
    EXPECT_EQ(online, 1u);
    EXPECT_STREQ(info.achAlias, "wall");
    for (uint8_t k = 0; k < 4; k++) {
        uint8_t rec[NCLIB_DECCHN_ITEM] = {};
        ASSERT_TRUE(Data()->GetDecChnInfo(k, 200, rec)) << int(k);
        EXPECT_EQ(rec[0], 200);
        EXPECT_EQ(rec[5], k);
        // Output indexes start at 0 but the names count from 1, so output 0 is "wall-1" and output
        // 3 is "wall-4".
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(rec + 40)), "wall-" + std::to_string(k + 1));
    }
    ASSERT_EQ(tv->GetTvWallStyleSet40(), 0);
    struct Pane {
        uint8_t camera, output;
        uint16_t x, y, w, h;
    };
    const struct {
        uint32_t scheme;
        std::vector<Pane> panes;
    } cases[] = {
        // The running scheme: two panes low on the right, a camera on the first.
        {3, {{1, 0, 1200, 700, 300, 200}, {0, 1, 1550, 700, 300, 200}}},
        {1,
         {{1, 0, 20, 20, 400, 280}, {0, 1, 440, 20, 400, 280}, {0, 2, 20, 320, 400, 280}, {0, 3, 440, 320, 400, 280}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scheme);
        const TNcTvWallTables* t = Data()->GetTvWallStylePtrs(c.scheme - 1);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->abyStyle[0], c.scheme);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(t->abyStyle + 9)), "Scheme " + std::to_string(c.scheme));
        // Byte 8 of a style is its pane count. This one is an ASSERT because the loop below trusts
        // the count to index both the expected panes and the cached entries.
        ASSERT_EQ(t->abyStyle[8], c.panes.size());
        for (size_t i = 0; i < c.panes.size(); i++) {
            // Pane entries are 36 bytes each and start at byte 42, so pane 1 is at 78. With 64
            // entries the style ends at 42 + 64 * 36 = 2,346.
            const uint8_t* e = t->abyStyle + 42 + i * 36;
            // A scheme may leave a pane without a camera. Its first byte is then 0, yet its
            // decoder and output are still filled in and checked below.
            EXPECT_EQ(e[0] != 0, c.panes[i].camera != 0) << i;
            EXPECT_EQ(e[16], 200) << i;
            EXPECT_EQ(e[21], c.panes[i].output) << i;
            uint16_t g[4];
            // Each rectangle is four 16-bit values in 8 bytes: x, y, width and height. They are
            // copied out because the table is a plain byte array with no promised alignment.
            std::memcpy(g, t->abyPane + i * 8, 8);
            EXPECT_EQ(std::vector<uint16_t>(g, g + 4),
                      (std::vector<uint16_t>{c.panes[i].x, c.panes[i].y, c.panes[i].w, c.panes[i].h}))
                << i;
        }
    }
}

TEST_F(TvSim, SetWithAShortPartLeavesTheCacheAlone) {
    ASSERT_EQ(tv->GetTvWallStyleSet40(), 0);
    uint8_t before[NCLIB_TWSTYLE_LEN];
    ASSERT_TRUE(Data()->GetTvWallStyle(before, 3));
    nvrsim::CNvrSim::Instance().SetHandler(NC_NVR40_GET_TVWALLSTYLESET_REQ, [](nvrsim::CNvrSim& sim,
                                                                               nvrsim::TSimSession& s,
                                                                               const nvrsim::TSimRequest& r) {
        for (uint32_t n = 1; n <= 16; n++) {
            // Adding 100 makes these bodies differ from the ones already cached, so a part that
            // was wrongly stored would be seen by the memcmp below.
            Bytes b = Pattern(CTVDisp::kStyleBody40, n + 100);
            if (n == 3) b.resize(100);
            // The sixteen replies use consecutive event numbers, so part n is sent as the first
            // ACK plus n - 1.
            sim.Reply(s, (uint16_t)(NVR40_NC_GET_TVWALLSTYLESET1_ACK + n - 1), b.data(), (uint32_t)b.size(), r.wValue);
        }
    });
    // One short part fails the whole request with 10, although the other fifteen have the right
    // length.
    EXPECT_EQ(tv->GetTvWallStyleSet40(), 10);
    uint8_t after[NCLIB_TWSTYLE_LEN];
    ASSERT_TRUE(Data()->GetTvWallStyle(after, 3));
    EXPECT_EQ(std::memcmp(before, after, sizeof(before)), 0);
    // The injected refusal wins over the handler that is still installed: the call returns the
    // NACK's own code 9, not the 10 of a malformed part.
    nvrsim::CNvrSim::Instance().SetFault(NC_NVR40_GET_TVWALLSTYLESET_REQ, {nvrsim::EFault::Nack, 9, 0, 1});
    EXPECT_EQ(tv->GetTvWallStyleSet40(), 9);
}

// The save joins three caller buffers into one body. Each buffer is filled with its own value, so
// the checks on both sides of 2,346 and 2,858 prove the order and the exact borders.
TEST_F(TvSim, SavedStyleBodyAndSwitches) {
    const Bytes style(NCLIB_TWSTYLE_LEN, 1), panes(NCLIB_TWPANE_LEN, 2), details(NCLIB_TWDETAIL_LEN, 3);
    ASSERT_EQ(tv->SaveTvWallStyle40(style.data(), panes.data(), details.data()), 0);
    const Bytes body = LastBody(NC_NVR40_SAVE_TVWALL_STYLE_REQ);
    ASSERT_EQ(body.size(), 12074u);
    EXPECT_EQ(body[2345], 1);
    EXPECT_EQ(body[2346], 2);
    EXPECT_EQ(body[2857], 2);
    EXPECT_EQ(body[2858], 3);
    EXPECT_EQ(WaitWm(WM_NCLIB40_SAVE_TWSCHEME_RES).result, 0);
    // A null section is answered with 10 instead of being sent.
    EXPECT_EQ(tv->SaveTvWallStyle40(nullptr, panes.data(), details.data()), 10);

    uint8_t view[36] = {5};
    ASSERT_EQ(tv->StartTwSwitch(view), 0);
    EXPECT_EQ(WaitWm(WM_NCLIB_TV_CHA_CHANGE_RES).result, 0);
    // The start of a switch is reported to the window twice, once as the result of the request and
    // once as a notification.
    EXPECT_EQ(WaitWm(WM_NCLIB_TV_CHA_CHANGE_NTY).result, 0);
    ASSERT_EQ(tv->StopTwSwitch(view), 0);
    EXPECT_EQ(WaitWm(WM_NCLIB_STOP_TV_CHA_CHANGE_RES).result, 0);
}

using TvUnit = DispUnit<CTVDisp>;

TEST_F(TvUnit, SaveRefusalCarriesCodeAndWordAndBadBodiesNeverCrash) {
    // The refusal's code becomes the high half of lParam and the body's little-endian word the low
    // half: 0xD80D and the bytes 34 12 give 0xD80D1234.
    Feed(NVR40_NC_SAVE_TVWALL_STYLE_NACK, {0x34, 0x12}, 0xD80D);
    ASSERT_EQ(Got().size(), 1u);
    EXPECT_EQ(Got()[0].result, 10);
    EXPECT_EQ(Got()[0].lParam, (uintptr_t)0xD80D1234u);
    for (const auto& row : CTVDisp::Events()) {
        // Each registered event gets an empty body, a 3-byte one and one that is a byte longer
        // than a full style part, and then a timeout. Nothing is asserted, since the point is that
        // the handlers return at all.
        for (const Bytes& b : {Bytes{}, Bytes(3, 1), Bytes(12075, 2)}) Feed(row.wEvent, b);
        Timeout(row.wEvent);
    }
}

// Feeds notifications straight into the dispatcher, without a simulator, and reads what the
// windows would get. The cache has to be filled first, because the current style's message depends
// on comparing the body with the cached style.
TEST_F(TvUnit, CurrentStyleChangesAndPlanLists) {
    // Sixteen styles numbered 1 to 16 in the cache.
    Bytes styles(16 * NCLIB_TWSTYLE_LEN, 0), panes(16 * NCLIB_TWPANE_LEN, 0), details(16 * NCLIB_TWDETAIL_LEN, 0);
    for (uint32_t n = 0; n < 16; n++) styles[n * NCLIB_TWSTYLE_LEN] = (uint8_t)(n + 1);
    data->SetTvWallStyles(styles.data(), panes.data(), details.data());
    Bytes cur(CTVDisp::kStyleBody40, 0);
    cur[0] = 40;  // no such style
    Feed(NVR40_NC_CHANGED_CUR_TVWALLSTYLE_NTY, cur);
    cur[0] = 3;
    cur[8] = 5;  // the third style with another pane layout
    Feed(NVR40_NC_CHANGED_CUR_TVWALLSTYLE_NTY, cur);
    Feed(NVR40_NC_CHANGED_CUR_TVWALLSTYLE_NTY, cur);  // the same again: no layout change
    ASSERT_EQ(Got().size(), 3u);
    EXPECT_EQ(Got()[0].msg, WM_NCLIB_TV_PRO_SAV_NTY);
    // An unknown style number gives 17, which lies outside the indexes 0 to 15 that stand for
    // known styles.
    EXPECT_EQ(Got()[0].lParam, 17u);
    // The low part is the style's index from 0 and 256 marks a changed layout: style 3 gives 256 +
    // 2 = 258. The repeat gives plain 2, which shows that the first notification updated the
    // cache.
    EXPECT_EQ(Got()[1].lParam, 258u);
    EXPECT_EQ(Got()[2].lParam, 2u);
    Got().clear();

    // Project plans: a count byte, then at most 16 plans.
    Feed(NVR40_NC_GET_TWPROJCYCLEPLAN_ACK, Bytes(170, 1));
    // Twenty plans of 85 bytes arrive, but the record for the windows is cut to 1 + 16 * 85 =
    // 1,361 bytes and its count says 16.
    Feed(NVR40_NC_GET_TWPROJCYCLEPLAN_ACK, Bytes(20 * 85, 1));
    Feed(NVR_NC_ONDS_LOGINAUTH_STATUS_NTY, {7, 0, 0, 0}, 3);
    // A login status needs four bytes for its value, so this 2-byte body produces no message and
    // the total below stays at 3.
    Feed(NVR_NC_ONDS_LOGINAUTH_STATUS_NTY, {7, 0}, 3);
    ASSERT_EQ(Got().size(), 3u);
    ASSERT_EQ(Got()[0].rec.size(), 171u);
    EXPECT_EQ(Got()[0].rec[0], 2);
    ASSERT_EQ(Got()[1].rec.size(), 1u + 16 * 85);
    EXPECT_EQ(Got()[1].rec[0], 16);
    EXPECT_EQ(Got()[2].result, 3);
    EXPECT_EQ(Got()[2].lParam, 7u);

    // Channel plans: more than 16 leave the cache's plans; a changed list is announced.
    data->SetVersion(12820);
    Bytes two(2 * NCLIB_TWPLAN_LEN, 0);
    two[0] = 1;
    two[NCLIB_TWPLAN_LEN] = 2;
    FeedEx(NVR_NC_TWCHNCYCLEPLAN_CHANGED_NTY, two);
    EXPECT_EQ(data->GetTwCyclePlanCount(), 2u);
    FeedEx(NVR_NC_TWCHNCYCLEPLAN_CHANGED_NTY, Bytes(17 * NCLIB_TWPLAN_LEN, 0));
    EXPECT_EQ(data->GetTwCyclePlanCount(), 2u);
    EXPECT_EQ(Got().back().msg, WM_NCLIB_TV_CHA_PRO_SAV_NTY);
}

TEST_F(TvSim, RefusedPanesAreKeptUntilTheNextClearingRequest) {
    // Only the style number in byte 0 matters here. Both refusals are built by the handler
    // whatever the request contains.
    Bytes style(NCLIB_TWSTYLE_LEN, 0);
    style[0] = 2;
    // The refused-pane record is 2,666 bytes and follows the style in the reply: 5,012 - 2,346 =
    // 2,666. The mark 0x5A lets the test recognise its first byte.
    nvrsim::CNvrSim::Instance().SetHandler(NC_NVR_LOAD_TVWALLSCHEME_REQ,
                                           Refuse(NVR_NC_LOAD_TVWALLSCHEME_NACK, 5012, 2346, 0x5A));
    EXPECT_EQ(tv->LoadTvWallScheme(style.data()), CTVDisp::kCapacityRefused);
    Bytes refused(2666, 0xEE);
    // The dispatcher's GetTvWallState hands out the record of refused panes and returns 1 if there
    // is one. The cache has a function of the same name that returns the run state instead.
    EXPECT_EQ(tv->GetTvWallState(refused.data()), 1);
    EXPECT_EQ(refused[0], 0x5A);
    // The stop clears the record first.
    ASSERT_EQ(tv->StopTvWallScheme(), 0);
    EXPECT_EQ(tv->GetTvWallState(refused.data()), 0);
    // With no record kept, the buffer is still overwritten, with zeros, so callers do not see the
    // panes of an earlier refusal.
    EXPECT_EQ(refused, Bytes(2666, 0));
    EXPECT_EQ(WaitWm(WM_NCLIB40_STOP_TWSCHEME_NTY).result, 0);
    // The same code with a body of another length keeps nothing.
    nvrsim::CNvrSim::Instance().SetHandler(NC_NVR_LOAD_TVWALLSCHEME_REQ,
                                           Refuse(NVR_NC_LOAD_TVWALLSCHEME_NACK, 4000, 2346, 0x5A));
    // The caller still gets the refusal code. Only the pane record depends on the reply having the
    // expected length.
    EXPECT_EQ(tv->LoadTvWallScheme(style.data()), CTVDisp::kCapacityRefused);
    EXPECT_EQ(tv->GetTvWallState(refused.data()), 0);
    // A channel change refused with its record behind the 12,074-byte body.
    const Bytes p(512, 0), d(9216, 0);
    // The record has the same size here, 14,740 - 12,074 = 2,666 bytes, but starts later because
    // this reply is laid out behind a full style body.
    nvrsim::CNvrSim::Instance().SetHandler(NC_NVR_CHANGE_TVWALL_CHN_REQ,
                                           Refuse(NVR_NC_CHANGE_TVWALL_CHN_NACK, 14740, 12074, 7));
    EXPECT_EQ(tv->ChangeTvWallChn(style.data(), p.data(), d.data()), CTVDisp::kCapacityRefused);
    EXPECT_EQ(tv->GetTvWallState(refused.data()), 1);
    EXPECT_EQ(refused[0], 7);
    EXPECT_EQ(tv->ChangeTvWallChn(nullptr, p.data(), d.data()), 10);
}

TEST_F(TvSim, StylesLoadedSavedAndChanged) {
    ASSERT_EQ(tv->GetTvWallStatus(), 0);
    EXPECT_EQ(Data()->GetTvWallState().dwStyle, 3u);
    // The short form has 16 panes: 42 + 16 * 36 = 618 bytes. It is sent as given, not padded to
    // the 64-pane length.
    Bytes shortStyle(618, 4);
    ASSERT_EQ(tv->LoadTvWallScheme16(shortStyle.data()), 0);
    EXPECT_EQ(LastBody(NC_NVR_LOAD_TVWALLSCHEME_REQ), shortStyle);
    // lParam is the style number read as a 32-bit value from the first four bytes, all of which
    // are 4 here.
    EXPECT_EQ(WaitWm(WM_NCLIB40_LOAD_TWSCHEME_NTY).lParam, 0x04040404u);
    ASSERT_EQ(tv->SaveTvWallStyle16(shortStyle.data()), 0);
    EXPECT_EQ(LastBody(NC_NVR_SAVE_TVWALLSTYLE_REQ).size(), 618u);
    // The current style's channels: the cache takes the announced style.
    ASSERT_EQ(tv->GetTvWallStyleSet40(), 0);
    Bytes style = Pattern(NCLIB_TWSTYLE_LEN, 5), p(512, 1), d(9216, 2);
    // Changing the pane count makes the style differ in layout from the cached one, which is what
    // adds 256 to the message below. Style 5 has index 4.
    style[8] ^= 1;
    ASSERT_EQ(tv->ChangeTvWallChn(style.data(), p.data(), d.data()), 0);
    EXPECT_EQ(LastBody(NC_NVR_CHANGE_TVWALL_CHN_REQ).size(), 12074u);
    EXPECT_EQ(WaitWm(WM_NCLIB_TV_PRO_SAV_NTY).lParam, 256u | 4);
    Bytes kept(NCLIB_TWSTYLE_LEN);
    ASSERT_TRUE(Data()->GetTvWallStyle(kept.data(), 5));
    EXPECT_EQ(kept, style);
}

TEST_F(TvSim, CyclePlansOfBothKinds) {
    ASSERT_EQ(tv->GetTwChnCyclePlan(), 0);
    EXPECT_EQ(Data()->GetTwCyclePlanCount(), 2u);
    Bytes plan(NCLIB_TWPLAN_LEN, 0);
    plan[0] = 1;
    ASSERT_EQ(tv->CtrlTwChnCyclePlan(plan.data(), 2), 0);
    const Bytes ctrl = LastBody(NC_NVR_CTRL_TWCHNCYCLEPLAN_REQ);
    // The body is the plan followed by one control byte, here 2. The project plan below follows
    // the same scheme with 85 + 1 = 86 bytes.
    ASSERT_EQ(ctrl.size(), 1324u);
    EXPECT_EQ(ctrl.back(), 2);
    ASSERT_EQ(tv->SaveTwChnCyclePlan(plan.data()), 0);
    EXPECT_EQ(WaitWm(WM_NCLIB_TV_CHA_PRO_SAV_NTY).result, 0);

    uint8_t proj[85] = {9};
    ASSERT_EQ(tv->CtrlTwProjCyclePlan40(proj, 1), 0);
    EXPECT_EQ(LastBody(NC_NVR40_CTRL_TWPROJCYCLEPLAN_REQ).size(), 86u);
    ASSERT_EQ(tv->GetTwProjCyclePlan40(), 0);
    // The records arrive with the window message, so the test waits for it before collecting them.
    // The result has a count byte and two plans of 85 bytes, 171 in all.
    WaitWm(WM_NCLIB40_GET_TWPROJCYCLEPLAN_RES);
    const auto recs = RecsOf(WM_NCLIB40_GET_TWPROJCYCLEPLAN_RES);
    ASSERT_EQ(recs.size(), 1u);
    EXPECT_EQ(recs[0].size(), 171u);
    EXPECT_EQ(recs[0][0], 2);
    // The saved plan comes back as the NVR keeps it; a reply of another size changes nothing.
    nvrsim::CNvrSim::Instance().SetHandler(NC_NVR40_SAVE_TWPROJCYCLEPLAN_REQ,
                                           nvrsim::ReplyWith(NVR40_NC_SAVE_TWPROJCYCLEPLAN_ACK, Bytes(85, 3)));
    // The caller's buffer is both input and output: a reply of exactly 85 bytes replaces the plan
    // in place. The 84-byte reply below gives 51 and leaves the buffer as it was.
    ASSERT_EQ(tv->SaveTvWallProCyclePlan40(proj), 0);
    EXPECT_EQ(Bytes(proj, proj + 85), Bytes(85, 3));
    nvrsim::CNvrSim::Instance().SetHandler(NC_NVR40_SAVE_TWPROJCYCLEPLAN_REQ,
                                           nvrsim::ReplyWith(NVR40_NC_SAVE_TWPROJCYCLEPLAN_ACK, Bytes(84, 4)));
    EXPECT_EQ(tv->SaveTvWallProCyclePlan40(proj), 51);
    EXPECT_EQ(Bytes(proj, proj + 85), Bytes(85, 3));
}

// The run state is the NVR's own: the style last loaded, none after a stop, the roll last
// started until it is stopped (a stop of another plan leaves it), each change announced.
TEST_F(TvSim, RunStateFollowsLoadsStopsAndRolls) {
    // Asks the NVR for its status first and then reads the cache, because the call itself returns
    // only a result code. Reading the cache alone could show the state before the last action.
    auto state = [&] {
        EXPECT_EQ(tv->GetTvWallStatus(), 0);
        const TNcTvWallState st = Data()->GetTvWallState();
        return std::make_pair(st.dwStyle, int(st.byFlag));
    };
    using St = std::pair<uint32_t, int>;
    EXPECT_EQ(state(), St(3u, 0));
    Bytes style = Pattern(NCLIB_TWSTYLE_LEN, 5);
    ASSERT_EQ(tv->LoadTvWallScheme(style.data()), 0);
    EXPECT_EQ(state(), St(5u, 0));
    Bytes plan(NCLIB_TWPLAN_LEN, 0);
    plan[0] = 2;
    plan[41] = 3;  // the output
    ASSERT_EQ(tv->CtrlTwChnCyclePlan(plan.data(), 0), 0);
    // The state packs the style into the low byte, the kind of roll into the next (1 for channel
    // plans, 2 for project plans) and the plan number above it. Style 5 with channel plan 2 is
    // 0x020105, and the flag carries the output 3.
    EXPECT_EQ(state(), St(5u | 1u << 8 | 2u << 16, 3));
    EXPECT_EQ(WaitWm(WM_NCLIB_TV_UPD_STA_RES).result, 0);
    Bytes other = plan;
    other[0] = 1;
    // Control value 0 starts a plan and 1 stops it. Stopping plan 1 while plan 2 rolls succeeds
    // but does not change the state.
    ASSERT_EQ(tv->CtrlTwChnCyclePlan(other.data(), 1), 0);
    EXPECT_EQ(state(), St(5u | 1u << 8 | 2u << 16, 3));
    ASSERT_EQ(tv->CtrlTwChnCyclePlan(plan.data(), 1), 0);
    EXPECT_EQ(state(), St(5u, 0));
    uint8_t proj[85] = {4};
    ASSERT_EQ(tv->CtrlTwProjCyclePlan40(proj, 0), 0);
    EXPECT_EQ(state(), St(5u | 2u << 8 | 4u << 16, 0));
    ASSERT_EQ(tv->StopTvWallScheme(), 0);
    // Stopping the scheme clears only the style byte, so the project roll remains: 0x040205
    // becomes 0x040200.
    EXPECT_EQ(state(), St(2u << 8 | 4u << 16, 0));
    ASSERT_EQ(tv->CtrlTwProjCyclePlan40(proj, 1), 0);
    EXPECT_EQ(state(), St(0u, 0));
}

TEST_F(TvSimOld, CompactChannelPlanToAnOlderNvr) {
    Bytes plan(NCLIB_TWPLAN_LEN);
    // The fill repeats every 256 bytes, but two places 128 bytes apart always differ, so a copy
    // taken without the gap tested below is noticed.
    for (size_t i = 0; i < plan.size(); i++) plan[i] = (uint8_t)(i * 3 + 1);
    ASSERT_EQ(tv->SaveTwChnCyclePlan(plan.data()), 0);
    const Bytes body = LastBody(NC_NVR_SAVE_TWCHNCYCLEPLAN_REQ);
    ASSERT_EQ(body.size(), 683u);
    EXPECT_EQ(Bytes(body.begin(), body.begin() + 171), Bytes(plan.begin(), plan.begin() + 171));
    // The compact plan leaves out bytes 171 to 298 of the full one and joins the two remaining
    // stretches: 171 + 512 = 683 bytes.
    EXPECT_EQ(Bytes(body.begin() + 171, body.end()), Bytes(plan.begin() + 299, plan.begin() + 299 + 512));
    ASSERT_EQ(tv->GetTwChnCyclePlan(), 0);
    EXPECT_EQ(Data()->GetTwCyclePlanCount(), 2u);
}

TEST_F(TvSim, ChannelShownOnAPaneOfTheCurrentStyle) {
    // A style has panes 0 to 63, so 64 is the first index refused. Refusal is reported as 0, and
    // success as 1.
    EXPECT_EQ(tv->SetTvWallPaneChn(64, 1), 0);
    // Style 3 runs; channel number 1 is device 1's first channel.
    ASSERT_EQ(tv->SetTvWallPaneChn(2, 1), 1);
    const Bytes saved = LastBody(NC_NVR40_SAVE_TVWALL_STYLE_REQ);
    ASSERT_EQ(saved.size(), 12074u);
    EXPECT_EQ(saved[0], 3);
    // Pane 2 is the third entry, at byte 42 + 72 = 114 of the saved body.
    const uint8_t* pane = &saved[42 + 2 * 36];
    EXPECT_EQ(pane[0], 1);   // device 1
    EXPECT_EQ(pane[5], 0);   // its channel 0
    EXPECT_EQ(pane[32], 3);  // video and audio
    const Bytes loaded = LastBody(NC_NVR_LOAD_TVWALLSCHEME_REQ);
    // The pane change is saved and then loaded. The save carries all three sections, the load only
    // the style itself, which must be the same bytes.
    EXPECT_EQ(loaded, Bytes(saved.begin(), saved.begin() + 2346));
    // The pane shows the channel now: neither save nor load again.
    const size_t sent = nvrsim::CNvrSim::Instance().Requests().size();
    EXPECT_EQ(tv->SetTvWallPaneChn(2, 1), 0);
    // Only requests recorded after the second call are looked at, and other kinds of request are
    // allowed among them.
    for (size_t i = sent; i < nvrsim::CNvrSim::Instance().Requests().size(); i++) {
        const uint16_t ev = nvrsim::CNvrSim::Instance().Requests()[i].wEvent;
        EXPECT_NE(ev, NC_NVR40_SAVE_TVWALL_STYLE_REQ);
        EXPECT_NE(ev, NC_NVR_LOAD_TVWALLSCHEME_REQ);
    }
    EXPECT_EQ(tv->SetTvWallPaneChn(2, 99), 0);  // no such channel
}
