// The panes' world over the real data centre: an NVR of the table that is not connected
// refuses the browse, the view table and the profile are the data centre's.
#include "client/core/tests/center_fixture.h"
#include "client/liveview/monitor_body_pane.h"
#include "client/liveview/nc_pane_env.h"
#include "client/core/nc_nvr_data.h"
#include "nvrlink/core/data/nclib_data.h"

namespace {

TEST_F(CenterTest, PaneEnvOverTheDataCentre) {
    OpenAsAdmin();
    TNvrInfo n = Record("hall");
    uint16_t ins = 0;
    ASSERT_TRUE(m_center->NVRFuncAddNvr(&ins, &n));
    CNcPaneEnv env(m_global.get(), m_center.get());
    EXPECT_TRUE(env.HasMainWindow());
    EXPECT_TRUE(env.NvrExists(ins));
    EXPECT_FALSE(env.NvrExists(0));
    EXPECT_EQ(env.ConnectState(ins), 0);
    EXPECT_EQ(env.NvrInsOfLocalId(env.NvrLocalId(ins)), ins);
    EXPECT_EQ(env.NvrInsOfLocalId(250), -1);

    // Not connected: the browse stops before anything is booked or sent.
    TPaneBrowseInfo info;
    CMonitorBodyPaneUI pane(&env);
    pane.AttachPlayWnd(nullptr, &info);
    EXPECT_EQ(pane.BrowseEncoder(ins, 1, 0, true, false, false, false, false), BROWSE_NVR_NOT_READY);

    m_global->SetStreamSelect(4);
    EXPECT_EQ(env.ProfileSetInt("StreamSelect"), 4);
    EXPECT_EQ(env.ProfileSetInt("BrowsePage"), 0);

    // No hooks: no message box answers yes, no delayed queue takes a browse.
    EXPECT_FALSE(env.AskYesNo(TextNo(336)));
    EXPECT_FALSE(env.QueueDelayedBrowse(0, ins, 1, 0, true, false));
    EXPECT_GT(env.FreeMegabytes(m_dir.Path().string()), 0u);
    EXPECT_EQ(env.FreeMegabytes(""), 0u);

    // Display margins: the cache's cut line, four little-endian values top, bottom, left, right.
    CNCLibData* data = m_center->GetNvrData(ins)->GetLibData();
    ASSERT_NE(data, nullptr);
    const uint8_t cut[16] = {8, 0, 0, 0, 2, 0, 0, 0, 0x04, 0x01, 0, 0, 6, 0, 0, 0};
    data->SetCutLine(cut);
    TShowMargins m;
    ASSERT_TRUE(env.GetShowMargins(ins, &m));
    EXPECT_EQ(m.top, 8);
    EXPECT_EQ(m.bottom, 2);
    EXPECT_EQ(m.left, 260);
    EXPECT_EQ(m.right, 6);
    EXPECT_FALSE(env.GetShowMargins(0, &m));
}

}  // namespace
