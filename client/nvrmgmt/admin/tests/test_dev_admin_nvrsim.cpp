// Device administration against nvrsim: a deletion carries the device's own record and its
// reply reaches the window, a device the NVR no longer holds is never sent; a LAN search
// lists the devices the NVR found.
#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <algorithm>
#include <cstring>

#include "client/nvrmgmt/admin/add_dev_found.h"
#include "client/nvrmgmt/admin/del_dev_send.h"
#include "nvrlink/core/conn/nc_ins_cfg.h"
#include "nvrlink/core/data/nclib_data.h"
#include "nvrlink/core/dispatch/manager_disp.h"
#include "nvrlink/core/msg/nclib_defs.h"
#include "nvrlink/core/nvr_events.h"
#include "testing/support/nvrsim_env.h"
#include "testing/support/sim_request_log_reader.h"

namespace {

// Registered during static initialisation, before the tests run; GoogleTest owns the environment
// and deletes it, so nothing here may free the pointer.
const auto* g_env = ::testing::AddGlobalTestEnvironment(new corvane_test::CNvrSimEnv());

class DevAdminNvrsim : public corvane_test::CNvrSimClientTest {
protected:
    // The simulator is shared by the tests, so what one sets, such as the found list, is reset
    // before the next.
    void TearDown() override {
        corvane_test::CNvrSimEnv::Get()->Control("reset");
        CNvrSimClientTest::TearDown();
    }
    std::vector<corvane_test::TLoggedRequest> Deletes() const {
        return corvane_test::SimRequestsOf(corvane_test::CNvrSimEnv::Get()->RequestLog(), NC_NVR_DEL_DEV_REQ);
    }
};

TEST_F(DevAdminNvrsim, ADeletionCarriesTheDevicesRecordAndItsReplyReachesTheWindow) {
    CNCLibData* lib = Cfg()->m_pcLibData;
    IPUDisp* pu = Cfg()->m_pcManager->GetPUDisp();
    ASSERT_NE(pu, nullptr);
    pu->SetWnd(reinterpret_cast<uintptr_t>(wnd->GetHWND()));
    uint8_t dev = 0;
    ASSERT_EQ(lib->GetEncIdByIndex(&dev, 0), 1);
    TDevInfo rec;
    ASSERT_EQ(lib->GetDvsBaseInfo(dev, &rec), 1);
    // The log may already hold deletions, so the check further down counts from here.
    const size_t before = Deletes().size();

    // Device 127 is not in the NVR's list: nothing goes out.
    EXPECT_EQ(SendDeviceDelete(*lib, pu, 127), kDelGone);
    // Without a dispatcher the result is kDelNotSent, even for a listed device. The exact before +
    // 1 below also shows that neither of these two calls reached the NVR.
    EXPECT_EQ(SendDeviceDelete(*lib, nullptr, dev), kDelNotSent);

    ASSERT_EQ(SendDeviceDelete(*lib, pu, dev), kDelSent);
    const UINT res = WM_NCLIB_DEL_DEV_RES;
    // The window message and the simulator's log are separate signals, so each is waited for.
    ASSERT_TRUE(PumpUntil([&] { return std::count(wnd->custom.begin(), wnd->custom.end(), res) == 1; }));
    ASSERT_TRUE(PumpUntil([&] { return Deletes().size() == before + 1; }));
    const auto sent = Deletes().back().body;
    // The size is asserted first, since memcmp reads sizeof(TDevInfo) bytes from the body.
    ASSERT_EQ(sent.size(), sizeof(TDevInfo));
    EXPECT_EQ(std::memcmp(sent.data(), &rec, sizeof(TDevInfo)), 0);
    pu->UnSetWnd(reinterpret_cast<uintptr_t>(wnd->GetHWND()));
}

TEST_F(DevAdminNvrsim, ALanSearchListsTheDevicesTheNvrFound) {
    // Set before the search that reports it. An entry is name@address with an optional protocol:
    // gate has none and shows as IPC, yard shows ONVIF.
    ASSERT_EQ(corvane_test::CNvrSimEnv::Get()->Control("found gate@192.168.7.21 yard@192.168.7.22@ONVIF"), "ok");
    IPUDisp* pu = Cfg()->m_pcManager->GetPUDisp();
    ASSERT_NE(pu, nullptr);
    pu->SetWnd(reinterpret_cast<uintptr_t>(wnd->GetHWND()));
    ASSERT_EQ(pu->DiscovDev(inet_addr("224.16.32.1"), 5510, 1), 0);
    const UINT found = WM_NCLIB_REC_DEV_INF_NTY;
    // The 0 from DiscovDev does not yet bring the devices; they are read from the library data
    // once this notice arrives.
    ASSERT_TRUE(PumpUntil([&] { return std::count(wnd->custom.begin(), wnd->custom.end(), found) == 1; }));
    std::string rows;
    for (const TDevInfo& d : CollectFoundDevs(*Cfg()->m_pcLibData))
        rows += FoundDevColumn(d, 0) + " " + FoundDevColumn(d, 1) + " " + FoundDevColumn(d, 2) + "; ";
    EXPECT_EQ(rows, "gate 192.168.7.21 IPC; yard 192.168.7.22 ONVIF; ");
    pu->UnSetWnd(reinterpret_cast<uintptr_t>(wnd->GetHWND()));
}

}  // namespace
