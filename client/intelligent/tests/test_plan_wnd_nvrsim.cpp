// The area-plan window against a standalone nvrsim, worked by real clicks: the plan built in
// one window is sent to the NVR on saving and comes back whole in the next window opened.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "client/intelligent/plan/plan_trainning_wnd.h"
#include "client/nvrmgmt/alarm/nvr_alarm_env.h"
#include "compat/uitk/container.h"
#include "compat/uitk/list.h"
#include "compat/uitk/uitk_automation.h"
#include "nvrlink/core/conn/nc_ins_cfg.h"
#include "nvrlink/core/data/nclib_data.h"
#include "nvrlink/core/dispatch/disp_interfaces.h"
#include "nvrlink/core/dispatch/manager_disp.h"
#include "nvrlink/core/nclib_app.h"
#include "nvrlink/core/nclib_wm.h"
#include "testing/support/nvrsim_env.h"
#include "testing/support/window_skins.h"

namespace {

namespace ua = corvane::uitk;

// Opens the plan window on the client's connection to nvrsim, builds a plan by clicks, saves it,
// destroys the window and opens another to see what the NVR kept. Open() ties the window to that
// connection through a TPlanEnv whose read and save go to the NVR's dispatcher. The tests share
// wnd and h from the fixture: env.closed sets wnd to null, and a test checks this before it calls
// Open() a second time. Labels and rows are looked up by layout name at the moment of use, because
// they change with the plan.
corvane_test::TNvrSimEnvOptions SimOptions() {
    corvane_test::TNvrSimEnvOptions o;
    o.args = {"--device", "3:Pump A:online:127.0.0.1:1", "--device", "4:Pump B:online:127.0.0.1:1"};
    return o;
}
// GoogleTest takes ownership of the environment and sets it up before the first test runs, so
// there is no delete here.
const auto* g_env = ::testing::AddGlobalTestEnvironment(new corvane_test::CNvrSimEnv(SimOptions()));

class PlanWndTest : public corvane_test::CNvrSimClientTest {
protected:
    void SetUp() override {
        CNvrSimClientTest::SetUp();
        // An ASSERT that fails in the base SetUp leaves only that function, so the failure has to
        // be looked for here.
        if (HasFatalFailure()) return;
        ASSERT_TRUE(corvane_test::UseBuiltSkins());
        // The camera list arrives by messages after the connection is up; a window opened earlier
        // could show an empty device list, and the double-clicks would find no row.
        ASSERT_TRUE(PumpUntil([this] { return !AlarmChannelsOf(Lib()).empty(); })) << "the NVR lists no cameras";
    }
    void TearDown() override {
        // A test that stopped at a failed ASSERT may leave its window open. The pump after it lets
        // env.closed run while the fixture it writes to still exists.
        if (h && ::IsWindow(h)) ::DestroyWindow(h);
        ua::PumpMessages();
        CNvrSimClientTest::TearDown();
    }
    CNCLibData* Lib() const { return Cfg() ? Cfg()->m_pcLibData : nullptr; }
    void Open() {
        const uint16_t i = ins;
        auto disp = [i]() -> INVRDisp* {
            IManagerDisp* manager = NcLibGetManagerDisp(i);
            return manager ? manager->GetNVRDisp() : nullptr;
        };
        TPlanEnv env;
        // The window wants the number of bytes read, not a status: 562 is the whole block, 2 flag
        // bytes and 8 entries of 70, and 0 means no plan.
        env.read = [disp](uint8_t* block, size_t) { return disp()->GetCustomCycCfg(block) == 0 ? 562 : 0; };
        env.save = [disp](const uint8_t* block, size_t) { return disp()->SetCustomCycCfg(block); };
        env.deviceName = [this](uint8_t d) { return AlarmDeviceNameOf(Lib(), d); };
        env.channels = [this] {
            std::vector<TPlanEnv::TChannel> rows;
            for (const TAlarmChannel& c : AlarmChannelsOf(Lib()))
                rows.push_back({c.byDevId, AlarmDeviceNameOf(Lib(), c.byDevId)});
            return rows;
        };
        // wnd is dropped and not deleted here; h keeps its old value, which is why TearDown asks
        // IsWindow.
        env.closed = [this] { wnd = nullptr; };
        wnd = new CPlanTrainningWnd(std::move(env));
        h = wnd->Create(nullptr, "plantraining", WS_POPUP | WS_VISIBLE, 0, 0, 840, 520, 0);
        ASSERT_NE(h, nullptr);
        ua::PumpMessages();
    }
    CControlUI* Item(const char* layout, int index) {
        auto* c = static_cast<CContainerUI*>(ua::FindControl(h, layout));
        return c && index < c->GetCount() ? c->GetItemAt(index) : nullptr;
    }
    // -1 tells a missing layout from an empty one, so a check for 0 cannot pass on a mistyped
    // name.
    int Count(const char* layout) {
        auto* c = static_cast<CContainerUI*>(ua::FindControl(h, layout));
        return c ? c->GetCount() : -1;
    }
    CControlUI* Row(const char* list, int index) {
        auto* l = static_cast<CListUI*>(ua::FindControl(h, list));
        return l && index < l->GetCount() ? l->GetItemAt(index) : nullptr;
    }

    CPlanTrainningWnd* wnd = nullptr;
    HWND h = nullptr;
};

TEST_F(PlanWndTest, APlanSavedComesBackInTheNextWindow) {
    Open();
    ASSERT_EQ(Count("HOR_OILAREA_LAYOUT_MGR"), 0) << "nvrsim starts without a plan";
    ASSERT_TRUE(ua::Click(h, "BTN_ADD_OILAREA"));
    ASSERT_TRUE(ua::Click(h, Item("HOR_OILAREA_LAYOUT_MGR", 0)));
    ASSERT_TRUE(ua::DoubleClick(h, Row("List_DeviceList", 1)));
    ASSERT_TRUE(ua::Click(h, "BTN_ADD_ADDOILAREA"));
    ASSERT_TRUE(ua::Click(h, "BTN_ADD_ADDOILAREA"));
    ASSERT_TRUE(ua::Click(h, Row("List_AddAreaPlanTrainning", 1)));
    // The camera goes to a slot of the second row with the first row left empty, so the checks in
    // the next window also show that a camera keeps its slot and does not move to the front.
    ASSERT_TRUE(ua::Click(h, Item("HOR_ADDOILAREA_LAYOUT_SECOND", 3)));
    ASSERT_TRUE(ua::DoubleClick(h, Row("List_DeviceList", 0)));
    ASSERT_TRUE(ua::Click(h, "BTN_Sava"));
    ua::PumpMessages();
    // A copy, taken after the save because saving still marks entries in the block, and before the
    // window that holds the plan is destroyed.
    const CPlanBlock::TBytes sent = wnd->Plan().Bytes();
    const std::string pumpA = AlarmDeviceNameOf(Lib(), 3), pumpB = AlarmDeviceNameOf(Lib(), 4);
    // With an empty name the comparison with the slot's text further down would also pass on an
    // empty slot.
    ASSERT_FALSE(pumpA.empty());
    ::DestroyWindow(h);
    ua::PumpMessages();
    // The old window must have reported its closing by now; a late call would set the pointer of
    // the next window to null.
    ASSERT_EQ(wnd, nullptr);

    Open();
    EXPECT_EQ(wnd->Plan().Bytes(), sent) << "the NVR's plan differs from the one saved";
    ASSERT_EQ(Count("HOR_OILAREA_LAYOUT_MGR"), 1);
    EXPECT_EQ(Item("HOR_OILAREA_LAYOUT_MGR", 0)->GetText().Str(), pumpB);
    ASSERT_EQ(Count("List_AddAreaPlanTrainning"), 2);
    // Entries 4 and 5 hold the two refuelling areas, and an area's number is its entry plus one,
    // so the second row reads 6.
    EXPECT_EQ(Row("List_AddAreaPlanTrainning", 1)->GetText().Str(), "Area 6");
    ASSERT_TRUE(ua::Click(h, Row("List_AddAreaPlanTrainning", 1)));
    EXPECT_EQ(Item("HOR_ADDOILAREA_LAYOUT_SECOND", 3)->GetText().Str(), pumpA);
    EXPECT_EQ(Item("HOR_ADDOILAREA_LAYOUT_FIRST", 0)->GetText().Str(), "");
    // The NVR goes: the window closes itself.
    ::PostMessage(h, WM_NCLIB_DISC_OSP_NTY, 0, 0);
    EXPECT_TRUE(PumpUntil([this] { return wnd == nullptr; }, 30000));
}

// Two unloading areas not yet given a camera: deleting one leaves the other, also on the NVR.
TEST_F(PlanWndTest, DeletingOneOfTwoAreasWithoutACameraKeepsTheOther) {
    Open();
    ASSERT_TRUE(ua::Click(h, "BTN_ADD_OILAREA"));
    ASSERT_TRUE(ua::Click(h, "BTN_ADD_OILAREA"));
    ASSERT_EQ(Count("HOR_OILAREA_LAYOUT_MGR"), 2);
    ASSERT_TRUE(ua::Click(h, Item("HOR_OILAREA_LAYOUT_MGR", 1)));
    ASSERT_TRUE(ua::Click(h, "BTN_DEL_OILAREA"));
    ASSERT_EQ(Count("HOR_OILAREA_LAYOUT_MGR"), 1);
    ASSERT_TRUE(ua::Click(h, "BTN_Sava"));
    ua::PumpMessages();
    ::DestroyWindow(h);
    ua::PumpMessages();
    ASSERT_EQ(wnd, nullptr);

    Open();
    EXPECT_EQ(Count("HOR_OILAREA_LAYOUT_MGR"), 1) << "the area left in the window did not reach the NVR";
}

// The unloading areas left after a deletion are numbered again on the next camera placed; the
// area that was behind the last label then is no second copy of it.
TEST_F(PlanWndTest, AreasNumberedAgainAfterADeletionAreNotSentTwice) {
    Open();
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(ua::Click(h, "BTN_ADD_OILAREA"));
        // Area i is chosen first and then given camera i: Pump A in the first area, Pump B in the
        // second.
        ASSERT_TRUE(ua::Click(h, Item("HOR_OILAREA_LAYOUT_MGR", i)));
        ASSERT_TRUE(ua::DoubleClick(h, Row("List_DeviceList", i)));
    }
    ASSERT_TRUE(ua::Click(h, Item("HOR_OILAREA_LAYOUT_MGR", 0)));
    ASSERT_TRUE(ua::Click(h, "BTN_DEL_OILAREA"));
    ASSERT_TRUE(ua::Click(h, "BTN_ADD_ADDOILAREA"));
    ASSERT_TRUE(ua::Click(h, Row("List_AddAreaPlanTrainning", 0)));
    ASSERT_TRUE(ua::Click(h, Item("HOR_ADDOILAREA_LAYOUT_FIRST", 0)));
    // The camera is placed in a refuelling slot, yet it sets off the renumbering of the unloading
    // areas.
    ASSERT_TRUE(ua::DoubleClick(h, Row("List_DeviceList", 0)));
    ASSERT_TRUE(ua::Click(h, "BTN_Sava"));
    ua::PumpMessages();
    const std::string kept = Item("HOR_OILAREA_LAYOUT_MGR", 0)->GetText().Str();
    ::DestroyWindow(h);
    ua::PumpMessages();
    ASSERT_EQ(wnd, nullptr);

    Open();
    // A copy left behind in the second unloading entry would make this 2.
    ASSERT_EQ(Count("HOR_OILAREA_LAYOUT_MGR"), 1);
    EXPECT_EQ(Item("HOR_OILAREA_LAYOUT_MGR", 0)->GetText().Str(), kept);
}

}  // namespace
