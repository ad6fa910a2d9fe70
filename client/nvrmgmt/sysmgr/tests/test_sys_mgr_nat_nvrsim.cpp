// The NAT page against nvrsim as an NVR of the UPnP generation (version 12840, type 100),
// driven by clicks and typing: the page shows the NVR's NAT ports and its service ports; a
// changed device NAT port goes out as block 12 with only that port changed and the restart is
// asked; a zero port is refused before anything is sent; UPnP switched on goes out as block 43
// and the page waits for the NVR's notice of it: a notice of another length does not end the
// wait, the minute's time-out does.
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "client/nvrmgmt/sysmgr/sys_mgr_nat.h"
#include "client/nvrmgmt/sysmgr/tests/sys_mgr_nvrsim_fixture.h"
#include "client/uikit/lang_str.h"
#include "compat/win32/win32_automation.h"

namespace {

using namespace sysmgr_test;

constexpr int kVersion = 12840, kTypeA = 100;

const auto* g_env = ::testing::AddGlobalTestEnvironment(new corvane_test::CNvrSimEnv(
    {.args = {"--nvr-version", std::to_string(kVersion), "--type-code", std::to_string(kTypeA)}}));

void Put16(std::vector<uint8_t>& b, size_t at, uint16_t v) {
    b[at] = uint8_t(v);
    b[at + 1] = uint8_t(v >> 8);
}

// Block 12: NAT on, NVR NAT port 6036, device search port 6060, device NAT port 6061, a byte
// the page carries, and the two cameras' channel entries.
std::vector<uint8_t> NatBlock() {
    std::vector<uint8_t> b(2701, 0);
    b[0] = 1;
    b[3] = 0x5A;
    Put16(b, 7, 6036);
    Put16(b, 9, 6060);
    Put16(b, 11, 6061);
    // Channel entries (device 0, channel 5, NAT on 8, then port pairs of main video, audio and
    // second video): camera 2's channel 0 with NAT on, 7002/8002, 7003/8003, 7004/8004; camera
    // 1's channel 0 with NAT off and only its NAT ports set.
    b[13] = 2;
    b[13 + 8] = 1;
    for (int k = 0; k < 3; ++k) {
        Put16(b, 13 + 9 + 4 * k, uint16_t(7002 + k));
        Put16(b, 13 + 11 + 4 * k, uint16_t(8002 + k));
        Put16(b, 34 + 11 + 4 * k, uint16_t(8101 + k));
    }
    b[34] = 1;
    return b;
}

// Block 45: HTTP 80 mapped to 8080, FTP 21 mapped to 2121.
std::vector<uint8_t> ServiceBlock() {
    std::vector<uint8_t> b(32, 0);
    Put16(b, 0, 80);
    Put16(b, 2, 8080);
    Put16(b, 16, 21);
    Put16(b, 18, 2121);
    return b;
}

class SysMgrNat : public SysMgrNvrsim {
protected:
    void SeedMore() override {
        ASSERT_EQ(env->Control("item 12 " + Hex(NatBlock())), "ok");
        ASSERT_EQ(env->Control("item 45 " + Hex(ServiceBlock())), "ok");
        ASSERT_EQ(env->Control("item 43 " + Hex(std::vector<uint8_t>(70, 0))), "ok");
        INVRDisp* disp = Cfg()->m_pcManager->GetNVRDisp();
        const uint8_t ports[6] = {0x40, 0x1F, 0xB8, 0x0B, 0x41, 0x1F};  // 8000, search 3000, 8001
        ASSERT_EQ(disp->SetNcConPortInfo30(ports), 0);
    }
    void SetUp() override {
        SysMgrNvrsim::SetUp();
        if (HasFatalFailure()) return;
        ShowPage("natmgrfunc", 900, 800);
        page = static_cast<CNcSysMgrNat*>(dlg->Page("natparam"));
        ASSERT_NE(page, nullptr);
    }
    std::vector<std::string> Table() {
        std::vector<std::string> rows;
        auto* list = static_cast<CListUI*>(ua::FindControl(h, "listupnp"));
        for (int i = 0; list && i < list->GetCount(); ++i) {
            auto* row = static_cast<CListTextElementUI*>(list->GetItemAt(i));
            rows.push_back(std::string(row->GetText(0)) + " " + row->GetText(1) + " " + row->GetText(2));
        }
        return rows;
    }
    CNcSysMgrNat* page = nullptr;
};

TEST_F(SysMgrNat, ShowsThePortsAndAChangedDevicePortGoesOutInBlockTwelve) {
    auto* nat = static_cast<CCheckButtonUI*>(ua::FindControl(h, "natnvrinnat"));
    ASSERT_NE(nat, nullptr);
    EXPECT_TRUE(nat->GetCheck());
    Shot("sys_mgr_nat");
    EXPECT_EQ(ua::GetText(h, "dvssearchport"), "6060");
    EXPECT_EQ(ua::GetText(h, "dvsnatport"), "6061");
    EXPECT_EQ(ua::GetText(h, "nvrsearchport"), "3000");
    EXPECT_TRUE(ua::IsVisible(h, "horupnp"));
    EXPECT_EQ(Table(),
              (std::vector<std::string>{
                  "HTTP 80 8080", std::string(LangStr(28038)) + " 8000 0", std::string(LangStr(28044)) + " 3000 6036",
                  std::string(LangStr(28039)) + " 0 0", std::string(LangStr(28040)) + " 0 0", "FTP 21 2121"}));
    // The advanced area holds the device ports on this generation.
    ASSERT_TRUE(ua::Click(h, "natadvanced"));
    ua::PumpMessages();
    ASSERT_TRUE(ua::IsVisible(h, "dvsnatport"));
    size_t mark = env->Requests().size();
    EXPECT_EQ(SaveAnswering(), "");  // nothing edited: nothing sent
    EXPECT_TRUE(SetsSince(mark).empty());

    Retype("dvsnatport", "6070");
    mark = env->Requests().size();
    EXPECT_NE(SaveAnswering(), "");  // an accepted NAT block asks for the restart
    ASSERT_TRUE(PumpUntil([&] { return !SetsSince(mark).empty(); }));
    const auto sets = SetsSince(mark);
    ASSERT_EQ(sets.size(), 1u);
    std::vector<uint8_t> golden = {12, 0x8D, 0x0A};
    std::vector<uint8_t> block = NatBlock();
    Put16(block, 11, 6070);
    golden.insert(golden.end(), block.begin(), block.end());
    EXPECT_EQ(Hex(sets[0].body), Hex(golden));
    EXPECT_TRUE(ua::IsVisible(h, "Animate_success_tip"));
}

// A save right after the NVR took the restart would go out while it goes down: it is refused
// beside Save, saying that the NVR restarts, and nothing is sent.
TEST_F(SysMgrNat, ASaveWhileTheNvrRestartsIsRefusedAndSaysSo) {
    ASSERT_TRUE(ua::Click(h, "natadvanced"));
    ua::PumpMessages();
    Retype("dvsnatport", "6070");
    size_t mark = env->Requests().size();
    EXPECT_NE(SaveAnswering("IDOK"), "");
    ASSERT_TRUE(PumpUntil([&] { return !SentSince(mark, NC_NVR_REBOOT_CMD).empty(); }));
    Retype("dvsnatport", "6080");
    mark = env->Requests().size();
    EXPECT_EQ(SaveAnswering(), "");
    EXPECT_TRUE(ErrorSays(LangStr(50061)));
    EXPECT_TRUE(SetsSince(mark).empty());
    EXPECT_TRUE(dlg->Page("natparam")->IsModified(nullptr));
}

TEST_F(SysMgrNat, AZeroPortIsRefusedBeforeAnythingIsSentAndAWrongTypedPortBecomesTheHighest) {
    ASSERT_TRUE(ua::Click(h, "natadvanced"));
    ua::PumpMessages();
    for (const char* edit : {"dvsnatport", "nvrnatport", "natmainvideoport"}) {
        if (!ua::IsVisible(h, edit) || !ua::IsEnabled(h, edit)) continue;
        SCOPED_TRACE(edit);
        Retype(edit, "6a0b7c0");
        EXPECT_EQ(ua::GetText(h, edit), "6070") << "the ports take digits only";
    }
    // A port over the range is held back and told beside its edit.
    char range[512];
    std::snprintf(range, sizeof range, LangStr(29059), 1, 65535);
    Retype("dvsnatport", "70000");
    EXPECT_EQ(ua::GetText(h, "dvsnatport"), "65535");
    EXPECT_EQ(page->Edited().nat[11] | page->Edited().nat[12] << 8, 65535);
    EXPECT_TRUE(ErrorSays(range));
    Retype("dvsnatport", "");
    const size_t mark = env->Requests().size();
    SaveAnswering();
    EXPECT_TRUE(SetsSince(mark).empty());
    char text[512];
    std::snprintf(text, sizeof text, LangStr(29059), 1, 65535);
    std::string tip = ua::GetText(h, "Animate_tip");
    tip.erase(std::remove(tip.begin(), tip.end(), '\n'), tip.end());
    EXPECT_TRUE(ua::IsVisible(h, "Animate_tip"));
    EXPECT_NE(tip.find(std::string(text).substr(0, 12)), std::string::npos) << tip;
}

TEST_F(SysMgrNat, UpnpSwitchedOnWaitsForTheNvrsNotice) {
    ASSERT_TRUE(ua::Click(h, "natstartupnp"));
    ua::PumpMessages();
    EXPECT_EQ(Table().size(), 4u);
    const size_t mark = env->Requests().size();
    SaveAnswering();
    ASSERT_TRUE(PumpUntil([&] { return !SetsSince(mark).empty(); }));
    const auto sets = SetsSince(mark);
    ASSERT_EQ(sets.size(), 1u);
    std::vector<uint8_t> golden(73, 0);
    golden[0] = 43;
    golden[1] = 70;
    golden[3] = 1;
    EXPECT_EQ(Hex(sets[0].body), Hex(golden));
    // nvrsim announces the block it took; the notice ends the wait.
    EXPECT_TRUE(PumpUntil([&] { return !page->Waiting(); }));
    EXPECT_FALSE(ua::IsVisible(h, "nvrupnp_waitting_wnd"));
}

TEST_F(SysMgrNat, ANoticeOfAnotherLengthDoesNotEndTheWaitTheTimeOutDoes) {
    // Real time, with the wait shortened to two seconds; the NVR's own notice is held back,
    // so that the page waits.
    corvane::win32::UseRealClock();
    page->SetUpnpWaitMs(2000);
    ASSERT_EQ(env->Control("fault " + std::to_string(NVR_NC_SET_CONFIG_NTY) + " delay 600000 1"), "ok");
    ASSERT_TRUE(ua::Click(h, "natstartupnp"));
    ua::PumpMessages();
    SaveAnswering();
    ASSERT_TRUE(page->Waiting());
    EXPECT_TRUE(ua::IsVisible(h, "nvrupnp_waitting_wnd"));
    EXPECT_EQ(ua::GetText(h, "nvrupnp_waitting_textinfo"), LangStr(29100));
    std::vector<uint8_t> shortRecord(3 + 69, 0);
    shortRecord[0] = 43;
    shortRecord[1] = 69;
    // The library hands the dialog a UPnP notice of another length (nvrsim's replies to this
    // session queue behind the held-back one).
    ::SendMessage(h, WM_NCLIB_NVR_PAR_CHA_NTY, 0, LPARAM(shortRecord.data()));
    EXPECT_TRUE(page->Waiting());
    EXPECT_TRUE(ua::IsVisible(h, "nvrupnp_waitting_wnd"));
    EXPECT_TRUE(PumpUntil([&] { return !page->Waiting(); }, 10000));
    EXPECT_FALSE(ua::IsVisible(h, "nvrupnp_waitting_wnd"));
    env->Control("clear " + std::to_string(NVR_NC_SET_CONFIG_NTY));
    corvane::win32::UseTestClock();
}

// nvrsim's cameras "cam-1" and "cam-2" (devices 1 and 2, one channel each) fill the channel
// list in cache order; choosing camera 2 by keyboard shows the entry block 12 holds for it.
TEST_F(SysMgrNat, TheChannelListHoldsTheNvrsCamerasAndShowsTheChosenOnesEntry) {
    ASSERT_TRUE(ua::Click(h, "natadvanced"));
    ua::PumpMessages();
    auto* combo = static_cast<CComboUI*>(ua::FindControl(h, "dvschannel"));
    ASSERT_NE(combo, nullptr);
    std::vector<std::string> items;
    for (int i = 0; i < combo->GetCount(); ++i)
        items.push_back(std::string(combo->GetItemAt(i)->GetText().GetData()) + " " +
                        combo->GetItemAt(i)->GetUserData().GetData());
    EXPECT_EQ(items, (std::vector<std::string>{"01 cam-1 65536", "02 cam-2 131072"}));
    EXPECT_EQ(combo->GetCurSel(), 0);
    EXPECT_FALSE(ua::IsSelected(h, "checknat"));
    EXPECT_FALSE(ua::IsEnabled(h, "natmainvideoport"));

    ASSERT_TRUE(ua::Click(h, "dvschannel"));
    ua::PumpMessages();
    ua::PressKey(VK_DOWN);
    ua::PressKey(VK_RETURN);
    ua::PumpMessages();
    EXPECT_EQ(combo->GetCurSel(), 1);
    EXPECT_TRUE(ua::IsSelected(h, "checknat"));
    EXPECT_EQ(ua::GetText(h, "nvrmainvideoport"), "7002");
    EXPECT_EQ(ua::GetText(h, "natmainvideoport"), "8002");
    EXPECT_EQ(ua::GetText(h, "natsecvideoport"), "8004");
    EXPECT_TRUE(ua::IsEnabled(h, "natmainvideoport"));
}

}  // namespace
