// The window foundation's host services of the real client, headless: the main window
// installs them when it is made and takes them away when it goes; the skin chooser's choice
// reaches the client profile; the alarm services reach the data centre's alarm list; an
// instance number without an NVR has no NVR adapter.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "client/app/main_frame.h"
#include "client/app/tests/frame_sim_login.h"
#include "client/app/tests/frame_test_support.h"
#include "client/core/nc_data_profile.h"
#include "client/core/nc_global.h"
#include "client/core/nc_local_data_center.h"
#include "client/uikit/alarm_info_wnd.h"
#include "client/uikit/data_exchange.h"
#include "client/uikit/tests/uikit_test_support.h"
#include "client/uikit/uikit_host.h"
#include "compat/uitk/uitk_automation.h"
#include "nvrlink/core/data/nclib_data.h"
#include "nvrlink/core/nvr_events.h"
#include "nvrlink/dispatch/disp_names.h"
#include "testing/nvrsim/nvr_sim.h"
#include "testing/nvrsim/replies_dispatch.h"
#include "testing/nvrsim/sim_options.h"
#include "testing/support/test_support.h"

namespace {

namespace ua = corvane::uitk;

using DeskUikitHost = frametest::HeadlessFrameTest;

TEST_F(DeskUikitHost, TheMainWindowInstallsItsServicesForItsLifetime) {
    EXPECT_EQ(UikitMainWindow(), hwnd_);
    const TUikitHost& host = UikitHost();
    ASSERT_TRUE(host.embeddedRun);
    EXPECT_FALSE(host.embeddedRun());
    f_->m_tWebTarget.bWebMode = true;
    EXPECT_TRUE(host.embeddedRun());
    f_->m_tWebTarget.bWebMode = false;
    // The error texts are the client core's.
    ASSERT_TRUE(host.errorText);
    EXPECT_EQ(host.errorText(1), g_pNcGlobal->GetTxtResource(1));
    EXPECT_FALSE(host.errorText(1).empty());
    // No NVR in the data centre: no adapter, for any instance number.
    for (int index : {0, 1, 64, 128, 129, -1}) EXPECT_EQ(UikitNvr(index), nullptr) << index;
    EXPECT_FALSE(host.checkNvrRight(1, 4));

    DestroyWindow(hwnd_);
    ua::PumpMessages();
    EXPECT_EQ(UikitMainWindow(), nullptr);
    EXPECT_FALSE(UikitHost().embeddedRun);
    EXPECT_FALSE(UikitHost().writeProfile);
    EXPECT_FALSE(UikitHost().alarmKeys);
}

TEST_F(DeskUikitHost, TheSkinChoosersChoiceReachesTheProfile) {
    const std::string before = CPaintManagerUI::GetSkinImage() ? CPaintManagerUI::GetSkinImage() : "";
    CPaintManagerUI::SetSkinImage("file='bg0.jpg' corner='1920,1200,1,1'");
    ASSERT_TRUE(ua::Click(hwnd_, "nvrskinbtn"));
    ua::PumpMessages();
    HWND chooser = ua::FindWindowByClassOrTitle("WndSkinCfg", nullptr);
    ASSERT_TRUE(chooser);
    ASSERT_TRUE(ua::Click(chooser, "bg3"));
    ua::PumpMessages();
    EXPECT_EQ(g_pNcGlobal->Profile()->GetString("dirirer", "bkimage", ""), "file='bg3.jpg' corner='1920,1200,1,1'");
    EXPECT_EQ(g_pNcGlobal->Profile()->GetBkImage(), "file='bg3.jpg' corner='1920,1200,1,1'");
    if (IsWindow(chooser)) DestroyWindow(chooser);
    ua::PumpMessages();
    CPaintManagerUI::SetSkinImage(before.c_str());
}

TEST_F(DeskUikitHost, TheAlarmServicesReachTheDataCentresAlarmList) {
    CNcLocalDataCenter* center = f_->DataCenter();
    ASSERT_NE(center, nullptr);
    const TUikitHost& host = UikitHost();
    auto record = std::make_unique<TNcAlarmRecord>();
    std::memset(record->abyData, 0, sizeof record->abyData);
    record->abyData[2] = 3;    // type: alarm input
    record->abyData[805] = 9;  // the NVR's instance number
    const uint32_t key = 9u << 16 | 3u << 8;
    center->AddAlarmItem(record.get(), key);

    TUikitAlarm alarm;
    ASSERT_TRUE(host.findAlarm(key, &alarm));
    EXPECT_EQ(alarm.nvrIndex, 9);
    ASSERT_EQ(alarm.record.size(), sizeof record->abyData);
    EXPECT_EQ(alarm.record[2], 3);
    EXPECT_FALSE(host.findAlarm(key + 1, &alarm));
    // The list only names alarms of NVRs the data centre holds and has logged in.
    EXPECT_TRUE(host.alarmKeys().empty());

    host.delAlarm(key);
    EXPECT_FALSE(center->FindAlarmItem(key, nullptr));
}

// The simulated NVR logged in through the main window's start: its adapter answers from the
// NVR's cache and sends the configuration pages' and the alarm window's requests to it.
TEST_F(DeskUikitHost, AnNvrsAdapterSpeaksToTheLoggedInNvr) {
    ASSERT_TRUE(f_->InitLibs());
    nvrsim::CNvrSim& sim = nvrsim::CNvrSim::Instance();
    const uint16_t simPort = sim.Start(0);
    ASSERT_NE(simPort, 0);
    ASSERT_TRUE(f_->PostInitWindow());
    bool sawLogin = false;
    frametest::LogInWithSimNvrSoon(f_, simPort, 260, &sawLogin);
    ua::AdvanceClock(300);  // start-up tick at 200 ms, the login at 260 ms
    ua::PumpMessages();
    ASSERT_TRUE(sawLogin);
    ASSERT_EQ(f_->AutoConnect()->AutoConnectList().size(), 1u);
    const uint16_t ins = uint16_t(f_->AutoConnect()->AutoConnectList()[0].dwInsId);
    ua::AdvanceClock(3500);
    ua::PumpMessages();
    CNcNvrData* nvr = f_->DataCenter()->GetNvrData(ins);
    ASSERT_NE(nvr, nullptr);
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] {
            ua::PumpMessages();
            return nvr->GetLibData() && nvr->GetLibData()->GetConnState() == 4;
        },
        30000));

    IUikitNvr* adapter = UikitNvr(ins);
    ASSERT_NE(adapter, nullptr);
    EXPECT_EQ(UikitNvr(ins), adapter);
    EXPECT_EQ(UikitNvr(ins + 1), nullptr);
    EXPECT_TRUE(adapter->HasCache());
    EXPECT_EQ(adapter->GetName(), "sim");
    EXPECT_NE(adapter->GetNvrVersion(), 0u);
    EXPECT_EQ(adapter->GetNvrVersion(), nvr->GetLibData()->GetNvrVersion());
    EXPECT_EQ(adapter->IsLargeChannelModel(), nvr->GetLibData()->IsSupportedNvr() != 0);

    // nvrsim's cameras "cam-1" and "cam-2" (devices 1 and 2, channel 0): a camera's name is
    // its device's first channel, an alarm of origin 1 names camera 1, and the channel list
    // holds both in cache order.
    std::string chn;
    EXPECT_TRUE(adapter->GetEncChnName(1, &chn));
    EXPECT_EQ(chn, "cam-1");
    EXPECT_FALSE(adapter->GetEncChnName(3, &chn));
    EXPECT_FALSE(adapter->GetEncChnName(0, &chn));
    std::vector<uint8_t> fromCamera(sizeof(TNcAlarmRecord::abyData), 0);
    fromCamera[kAlarmType] = 1;
    fromCamera[kAlarmOrigin] = 1;
    EXPECT_EQ(AlarmSourceText(fromCamera.data(), fromCamera.size(), adapter), "NVR(sim) Dvs(cam-1)");
    std::vector<std::string> list;
    for (const IUikitNvr::TEncChn& c : adapter->GetEncChnList())
        list.push_back(std::to_string(c.device) + "/" + std::to_string(c.channel) + " " + c.text);
    EXPECT_EQ(list, (std::vector<std::string>{"1/0 01 cam-1", "2/0 02 cam-2"}));

    // A configuration read waits for the NVR's answer and fills the caller's record.
    const nvrsim::TSimHandler config = nvrsim::FindTableHandler(NC_NVR_GET_CONFIG_REQ);
    sim.SetHandler(NC_NVR_GET_CONFIG_REQ,
                   [config](nvrsim::CNvrSim& s, nvrsim::TSimSession& session, const nvrsim::TSimRequest& r) {
                       if (r.body.empty() || r.body[0] != 0) return config(s, session, r);
                       std::vector<uint8_t> reply(3 + 119, 0);
                       reply[1] = 119;
                       std::strcpy(reinterpret_cast<char*>(&reply[3 + 9]), "Hall NVR");
                       s.Reply(session, NVR_NC_GET_CONFIG_ACK, reply.data(), uint32_t(reply.size()), r.wValue);
                   });
    uint8_t base[119] = {};
    EXPECT_EQ(adapter->GetSystemParam(0, base, sizeof base), 0);
    sim.SetHandler(NC_NVR_GET_CONFIG_REQ, config);
    EXPECT_STREQ(reinterpret_cast<const char*>(base + 9), "Hall NVR");

    // The alarm notice: the whole alarm item goes out as the NVR's 797-byte record; a
    // record shorter than that is not sent.
    std::vector<uint8_t> alarm(sizeof(TNcAlarmRecord::abyData), 0);
    alarm[0] = 1;
    alarm[2] = 3;
    EXPECT_EQ(adapter->SendNvrAlarmNty(alarm.data(), 100), 56);
    EXPECT_EQ(adapter->SendNvrAlarmNty(alarm.data(), alarm.size()), 0);
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] {
            for (const nvrsim::TSimRequest& r : sim.Requests())
                if (r.wEvent == NVR_NVR_NVR_ALARM_NTY) return r.body.size() >= 797 && r.body[2] == 3;
            return false;
        },
        30000));

    PostMessageA(hwnd_, WM_CLOSE, 1, 0);
    ua::PumpMessages();
    EXPECT_FALSE(IsWindow(hwnd_));
    EXPECT_EQ(UikitNvr(ins), nullptr);
    EXPECT_TRUE(CMainFrame::UninitLibs());
}

// On an NVR that numbers its channels by device (type codes 12 to 19 and 21 to 28) a camera's
// display name leads with its channel number: encoder channel 0 for devices below 128, the
// decoder channel list for the decoders from 128 on.
TEST_F(DeskUikitHost, ACameraNameLeadsWithTheChannelNumberOfItsEncoderOrDecoder) {
    ASSERT_TRUE(f_->InitLibs());
    nvrsim::CNvrSim& sim = nvrsim::CNvrSim::Instance();
    sim.Reset();
    nvrsim::TSimConfig config = sim.Config();
    config.byTypeCode = 14;
    nvrsim::TSimDevice wall, spare;
    ASSERT_TRUE(nvrsim::ParseSimDecoder("200:Wall:online:127.0.0.1:2", &wall));
    ASSERT_TRUE(nvrsim::ParseSimDecoder("201:Spare:online:127.0.0.1:1", &spare));
    config.decoders = {wall, spare};
    sim.Configure(config);
    const uint16_t simPort = sim.Start(0);
    CNcNvrData* nvr = frametest::LogInToSimNvr(f_, simPort);
    ASSERT_NE(nvr, nullptr);
    const int ins = nvr->m_byInsId;
    CNCLibData* lib = nvr->GetLibData();
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] {
            ua::PumpMessages();
            return lib->GetDecChnCount() >= 3;
        },
        30000))
        << "the decoder channel list never came in";
    ASSERT_TRUE(lib->IsChnNoByDevId());

    EXPECT_STREQ(GetCameraDisplayName(2, "cam-2", ins), "02 cam-2");
    // The list numbers the decoder channels from 1 in its order: Spare's one channel comes third.
    EXPECT_STREQ(GetCameraDisplayName(200, "Wall", ins), "01 Wall");
    EXPECT_STREQ(GetCameraDisplayName(201, "Spare", ins), "03 Spare");
    EXPECT_STREQ(GetCameraDisplayName(202, "None", ins), "None");  // no channel record
    EXPECT_EQ(GetCameraDisplayName(2, "cam-2", ins + 1), nullptr);

    PostMessageA(hwnd_, WM_CLOSE, 1, 0);
    ua::PumpMessages();
    EXPECT_TRUE(CMainFrame::UninitLibs());
    sim.Reset();
}

}  // namespace
