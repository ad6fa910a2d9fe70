// Device administration against nvrsim: a deletion carries the device's own record and its
// reply reaches the window, a device the NVR no longer holds is never sent; a LAN search
// lists the devices the NVR found.
#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <algorithm>
#include <cstring>

#include "client/nvrmgmt/admin/devices/add_dev_found.h"
#include "client/nvrmgmt/admin/devices/add_dev_send.h"
#include "client/nvrmgmt/admin/devices/del_dev_send.h"
#include "nvrlink/core/conn/nc_ins_cfg.h"
#include "nvrlink/core/data/nclib_data.h"
#include "nvrlink/core/dispatch/manager_disp.h"
#include "nvrlink/core/msg/nclib_defs.h"
#include "nvrlink/core/nvr_events.h"
#include "testing/support/nvrsim_env.h"
#include "testing/support/sim_request_log_reader.h"

namespace {

// The initializer runs before main, so the simulator environment is registered before the tests
// start. GoogleTest owns the object from then on; the variable exists only to make the call
// happen.
const auto* g_env = ::testing::AddGlobalTestEnvironment(new corvane_test::CNvrSimEnv());

class DevAdminNvrsim : public corvane_test::CNvrSimClientTest {
protected:
    void TearDown() override {
        // The simulator is shared by the tests of this program, so what one test deleted, added or
        // set up is reset here, before the base class takes its part down.
        corvane_test::CNvrSimEnv::Get()->Control("reset");
        CNvrSimClientTest::TearDown();
    }
    // Reads the whole request log on each call, so tests compare with a count taken beforehand and
    // not with a fixed number.
    std::vector<corvane_test::TLoggedRequest> Deletes() const {
        return corvane_test::SimRequestsOf(corvane_test::CNvrSimEnv::Get()->RequestLog(), NC_NVR_DEL_DEV_REQ);
    }
};

TEST_F(DevAdminNvrsim, ADeletionCarriesTheDevicesRecordAndItsReplyReachesTheWindow) {
    CNCLibData* lib = Cfg()->m_pcLibData;
    IPUDisp* pu = Cfg()->m_pcManager->GetPUDisp();
    ASSERT_NE(pu, nullptr);
    // The window has to be registered before the request goes out, as the reply is awaited below
    // as a message to it.
    pu->SetWnd(reinterpret_cast<uintptr_t>(wnd->GetHWND()));
    uint8_t dev = 0;
    ASSERT_EQ(lib->GetEncIdByIndex(&dev, 0), 1);
    TDevInfo rec;
    // The record is read before the deletion, while the cache still lists the device; it is the
    // reference for the bytes sent.
    ASSERT_EQ(lib->GetDvsBaseInfo(dev, &rec), 1);
    const size_t before = Deletes().size();

    // Device 127 is not in the NVR's list: nothing goes out.
    EXPECT_EQ(SendDeviceDelete(*lib, pu, 127), kDelGone);
    // The device exists here, but without a PU interface there is nothing to send through, which
    // gives kDelNotSent and not kDelGone.
    EXPECT_EQ(SendDeviceDelete(*lib, nullptr, dev), kDelNotSent);

    ASSERT_EQ(SendDeviceDelete(*lib, pu, dev), kDelSent);
    const UINT res = WM_NCLIB_DEL_DEV_RES;
    ASSERT_TRUE(PumpUntil([&] { return std::count(wnd->custom.begin(), wnd->custom.end(), res) == 1; }));
    // Exactly one more request also proves that the two calls above, for 127 and with the null
    // interface, sent nothing.
    ASSERT_TRUE(PumpUntil([&] { return Deletes().size() == before + 1; }));
    const auto sent = Deletes().back().body;
    ASSERT_EQ(sent.size(), sizeof(TDevInfo));
    EXPECT_EQ(std::memcmp(sent.data(), &rec, sizeof(TDevInfo)), 0);
    pu->UnSetWnd(reinterpret_cast<uintptr_t>(wnd->GetHWND()));
}

TEST_F(DevAdminNvrsim, ALanSearchListsTheDevicesTheNvrFound) {
    // Each entry is alias@address with an optional type: yard names ONVIF, while gate names none
    // and is listed as IPC below.
    ASSERT_EQ(corvane_test::CNvrSimEnv::Get()->Control("found gate@192.168.7.21 yard@192.168.7.22@ONVIF"), "ok");
    IPUDisp* pu = Cfg()->m_pcManager->GetPUDisp();
    ASSERT_NE(pu, nullptr);
    pu->SetWnd(reinterpret_cast<uintptr_t>(wnd->GetHWND()));
    // inet_addr gives the address in network byte order. Success is 0 here, unlike the cache calls
    // above, which return 1.
    ASSERT_EQ(pu->DiscovDev(inet_addr("224.16.32.1"), 5510, 1), 0);
    const UINT found = WM_NCLIB_REC_DEV_INF_NTY;
    // The wait ends at the first notification, so both devices must be in the cache by then.
    ASSERT_TRUE(PumpUntil([&] { return std::count(wnd->custom.begin(), wnd->custom.end(), found) == 1; }));
    std::string rows;
    for (const TDevInfo& d : CollectFoundDevs(*Cfg()->m_pcLibData))
        rows += FoundDevColumn(d, 0) + " " + FoundDevColumn(d, 1) + " " + FoundDevColumn(d, 2) + "; ";
    EXPECT_EQ(rows, "gate 192.168.7.21 IPC; yard 192.168.7.22 ONVIF; ");
    pu->UnSetWnd(reinterpret_cast<uintptr_t>(wnd->GetHWND()));
}

// The operator's path: a LAN search finds two devices, both are ticked and added one after
// the other; the NVR gets each device's record, the ONVIF one with its login.
class CSimAddHost : public IAddDevRunHost {
public:
    explicit CSimAddHost(IPUDisp* pu) : m_pu(pu) {}
    // Answers at once with fixed values; the test looks for the same name and password in the
    // request body.
    bool AskOnvifLogin(const TDevInfo&, TOnvifLogin* login) override {
        *login = {"admin", "cam-pass", false};
        return true;
    }
    bool AskKind(const TDevInfo&, bool*) override { return false; }
    bool AskRtspUrl(const TDevInfo&, std::string*) override { return false; }
    // The three send methods use the client's real senders, so the requests reach the simulator;
    // only the questions, messages and timers are replaced.
    bool SendAdd(const TDevInfo& dev, const TOnvifLogin* login) override { return SendDeviceAdd(m_pu, dev, login); }
    bool SendVtcp(const TDevInfo& dev) override { return SendVtcpAdd(m_pu, dev); }
    bool SendRtsp(const TDevInfo& dev, const std::string& url) override { return SendRtspAdd(m_pu, dev, url); }
    void Tell(int text, uint32_t) override { told.push_back(text); }
    // Only notes the id and starts no timer, so the run goes on only when the test calls OnTimer
    // itself.
    void SetTimer(int id, int) override { timers.push_back(id); }
    void KillTimer(int) override {}
    void Lock(bool) override {}
    std::vector<int> told, timers;

private:
    IPUDisp* m_pu;
};

TEST_F(DevAdminNvrsim, TwoDevicesFoundByALanSearchAreAdded) {
    ASSERT_EQ(corvane_test::CNvrSimEnv::Get()->Control("found gate@192.168.7.21 yard@192.168.7.22@ONVIF"), "ok");
    IPUDisp* pu = Cfg()->m_pcManager->GetPUDisp();
    pu->SetWnd(reinterpret_cast<uintptr_t>(wnd->GetHWND()));
    ASSERT_EQ(pu->DiscovDev(inet_addr("224.16.32.1"), 5510, 1), 0);
    const auto seen = [&](UINT m) { return std::count(wnd->custom.begin(), wnd->custom.end(), m); };
    ASSERT_TRUE(PumpUntil([&] { return seen(WM_NCLIB_REC_DEV_INF_NTY) == 1; }));

    CSimAddHost host(pu);
    CAddDevRun run(host);
    // Rows keep the order of the search result, and the checks on the sent bodies rely on it: gate
    // first, then yard.
    for (const TDevInfo& d : CollectFoundDevs(*Cfg()->m_pcLibData)) run.m_vecRows.push_back({d, true});
    ASSERT_EQ(run.m_vecRows.size(), 2u);
    const auto adds = [] {
        return corvane_test::SimRequestsOf(corvane_test::CNvrSimEnv::Get()->RequestLog(), NC_NVR_ADD_DEV_REQ);
    };
    const size_t before = adds().size();
    run.OnBtnAddDvs();
    for (int n = 1; n <= 2; n++) {
        // seen counts from the start of the test, so round 1 waits for the first add reply and
        // round 2 for the second.
        ASSERT_TRUE(PumpUntil([&] { return seen(WM_NCLIB_ADD_WOK_DVS_RES) == n; })) << n;
        // The window merely records message numbers, so the test hands the result to the run
        // itself. The timer call then stands for the end of the pause: in round 1 it lets yard go
        // out, in round 2 no row is left and the run ends.
        run.OnNvrAddDvsRes(kAddResAdded, 0);
        run.OnTimer(ID_TIMER_ADD_NEXT);
    }
    EXPECT_FALSE(run.m_bAdding);
    EXPECT_TRUE(run.m_vecRows.empty());
    // No text was shown, so neither device ended in an error message.
    EXPECT_TRUE(host.told.empty());
    ASSERT_TRUE(PumpUntil([&] { return adds().size() == before + 2; }));
    const auto sent = adds();
    const auto& gate = sent[before].body;
    const auto& yard = sent[before + 1].body;
    ASSERT_EQ(gate.size(), sizeof(TDevInfo));
    EXPECT_STREQ(reinterpret_cast<const TDevInfo*>(gate.data())->achAlias, "gate");
    // The ONVIF request is the same record with a login block of kOnvifAuthLen bytes behind it,
    // where gate's body ends with the record.
    ASSERT_EQ(yard.size(), sizeof(TDevInfo) + kOnvifAuthLen);
    EXPECT_STREQ(reinterpret_cast<const TDevInfo*>(yard.data())->achAlias, "yard");
    EXPECT_STREQ(reinterpret_cast<const char*>(&yard[sizeof(TDevInfo)]), "admin");
    // The name field takes the first 33 bytes of the login block, so the password starts at offset
    // 33 however short the name is; "admin" fills only 6 of them with its closing zero.
    EXPECT_STREQ(reinterpret_cast<const char*>(&yard[sizeof(TDevInfo) + 33]), "cam-pass");
    pu->UnSetWnd(reinterpret_cast<uintptr_t>(wnd->GetHWND()));
}

}  // namespace
