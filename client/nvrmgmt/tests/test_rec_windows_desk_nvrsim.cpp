// The two record windows against the simulated NVR of `make run` (its items file, the first
// camera with two channels), driven by clicks: the record and snapshot page and the record
// settings show what the NVR holds (20 s after an alarm, the oldest recordings overwritten,
// restore on; snapshots of 500 MB every 10 s, two pictures; the five channels), and neither
// waits for the NVR on the window thread. An NVR that stays silent leaves the window
// responsive with its busy sign up until the time-out, which is told.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "client/nvrmgmt/channels/rec_status_set.h"
#include "client/nvrmgmt/sysmgr/sys_mgr_rec_snap.h"
#include "client/nvrmgmt/sysmgr/tests/sys_mgr_nvrsim_fixture.h"
#include "client/uikit/animate_hor.h"
#include "client/uikit/lang_str.h"
#include "client/uikit/ui_thread_waits.h"
#include "compat/uitk/combo.h"
#include "compat/uitk/ip_address.h"
#include "compat/uitk/list.h"
#include "nvrlink/core/conn/nc_syn_reply.h"
#include "nvrlink/core/dispatch/disp_interfaces.h"
#include "nvrlink/core/dispatch/manager_disp.h"
#include "nvrlink/core/nclib_app.h"
#include "nvrlink/core/nvr_events.h"
#include "testing/support/nclib_timings_scope.h"

namespace {

using namespace sysmgr_test;

const auto* g_env =
    ::testing::AddGlobalTestEnvironment(new corvane_test::CNvrSimEnv({.args = corvane_test::DeskNvrSimArgs()}));

// Four cameras, the first with two channels.
constexpr int kChannels = 5;

// A silent NVR is given up on after two short steps.
void ShortWaits(TNcLibTimings& t) {
    t.dwWaitSteps = 2;
    t.dwWaitStepMs = 200;
}

// Counts the waits for the NVR made on this thread, the test's window thread, from now on.
void CountWindowThreadWaits() {
    UikitSetUiThread();
    NcLibSetSynWaitHook(&UikitNoteAwaitedRequest);
    UikitResetUiThreadWaits();
}

std::string Names(const std::vector<std::string>& names) {
    std::string all;
    for (const std::string& n : names) all += n + " ";
    return all;
}

class RecSnapDeskNvr : public SysMgrNvrsim {
protected:
    void TearDown() override {
        NcLibSetSynWaitHook(nullptr);
        SysMgrNvrsim::TearDown();
    }
    // The record page shown, its reads still out (the tests wait for them as they need).
    CNcSysMgrRecSnap* OpenRecordPage() {
        CountWindowThreadWaits();
        ::MoveWindow(h, 0, 0, 900, 800, TRUE);
        ua::PumpMessages();
        EXPECT_TRUE(ua::Click(h, "recsnapfunc"));
        ua::PumpMessages();
        return static_cast<CNcSysMgrRecSnap*>(dlg->Page("recsnapparam"));
    }
    int ChannelItems() {
        CControlUI* c = ua::FindControl(h, "recsnapcombochannel");
        auto* combo = c ? static_cast<CComboUI*>(c->GetInterface("Combo")) : nullptr;
        return combo ? combo->GetCount() : -1;
    }
};

TEST_F(RecSnapDeskNvr, ShowsTheNvrsRecordRulesAndSnapshotSettingsWithoutWaitingOnTheWindowThread) {
    CNcSysMgrRecSnap* page = OpenRecordPage();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return !page->Loading(); }));
    EXPECT_EQ(UikitUiThreadWaits(), 0u) << Names(UikitUiThreadWaitNames());

    EXPECT_EQ(ChannelItems(), kChannels);
    EXPECT_EQ(ua::GetText(h, "editrectimeafteralarm"), "20");
    EXPECT_TRUE(ua::IsSelected(h, "radiorecoldfile"));
    EXPECT_FALSE(ua::IsSelected(h, "radiorecstop"));
    EXPECT_TRUE(ua::IsSelected(h, "checkrecrestore"));
    EXPECT_EQ(ua::GetText(h, "combosnapspace"), "500M");
    EXPECT_EQ(ua::GetText(h, "editsnaptime"), "10");
    EXPECT_EQ(ua::GetText(h, "editsnapnum"), "2");
    EXPECT_FALSE(ua::IsVisible(h, "sysmgrbusy"));
    EXPECT_TRUE(ua::IsEnabled(h, "sysmgrsave"));
    EXPECT_FALSE(page->IsModified(nullptr));
}

TEST_F(RecSnapDeskNvr, TheRecordTimeAfterAnAlarmTakesDigitsOnly) {
    CNcSysMgrRecSnap* page = OpenRecordPage();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return !page->Loading(); }));
    ASSERT_TRUE(ua::Click(h, "recStrategy"));
    ua::PumpMessages();
    Retype("editrectimeafteralarm", "3x0");
    EXPECT_EQ(ua::GetText(h, "editrectimeafteralarm"), "30");
    const size_t mark = env->Requests().size();
    ASSERT_TRUE(ua::Click(h, "sysmgrsave"));
    ASSERT_TRUE(PumpUntil([&] { return !SentSince(mark, NC_NVR30_SET_GLOBALRECPARAM_REQ).empty(); }));
    const auto sent = SentSince(mark, NC_NVR30_SET_GLOBALRECPARAM_REQ);
    ASSERT_GE(sent[0].body.size(), 4u);
    EXPECT_EQ(sent[0].body[2] | sent[0].body[3] << 8, 30);  // seconds after an alarm
}

TEST_F(RecSnapDeskNvr, ASilentNvrLeavesThePageBusyThenTellsTheTimeOut) {
    const corvane_test::CNcLibTimingsScope shortWaits(ShortWaits);
    ASSERT_EQ(env->Control("fault " + std::to_string(NC_NVR30_GET_GLOBALRECPARAM_REQ) + " silent"), "ok");
    CNcSysMgrRecSnap* page = OpenRecordPage();
    ASSERT_NE(page, nullptr);
    // The click has returned while the NVR keeps silent: the page says that it waits and
    // takes no save.
    ASSERT_TRUE(page->Loading());
    EXPECT_TRUE(ua::IsVisible(h, "sysmgrbusy"));
    EXPECT_EQ(ua::GetText(h, "sysmgrbusy"), LangStr(65100));
    EXPECT_FALSE(ua::IsEnabled(h, "sysmgrsave"));
    Shot("sys_mgr_rec_snap_being_read");
    // The dialog takes clicks meanwhile: the refresh asks again, after the first load.
    ASSERT_TRUE(ua::Click(h, "sysmgrrefresh"));
    ua::PumpMessages();
    EXPECT_TRUE(page->Loading());

    ASSERT_TRUE(PumpUntil([&] { return !page->Loading(); }));
    EXPECT_EQ(UikitUiThreadWaits(), 0u) << Names(UikitUiThreadWaitNames());
    EXPECT_FALSE(ua::IsVisible(h, "sysmgrbusy"));
    EXPECT_TRUE(ua::IsEnabled(h, "sysmgrsave"));
    EXPECT_TRUE(ua::IsVisible(h, "Animate_tip"));
    std::string tip = ua::GetText(h, "Animate_tip");
    tip.erase(std::remove(tip.begin(), tip.end(), '\n'), tip.end());
    EXPECT_NE(tip.find(LangStr(29029)), std::string::npos) << tip;
    // What the NVR did answer shows.
    EXPECT_EQ(ChannelItems(), kChannels);
}

// The NAT page of the NVR of `make run`: its ports as the items give them, read without
// waiting on the window thread and saved as loaded with nothing refused; a refusal of a port
// that is greyed in its edit points at the port table, where that port is edited.
class NatDeskNvr : public SysMgrNvrsim {
protected:
    void OpenNatPage() {
        CountPageWaits();
        ShowPage("natmgrfunc", 900, 800);
        ASSERT_NE(dlg->Page("natparam"), nullptr);
    }
    // The device NAT port, in the advanced area, changed to 6062.
    void EditDevicePort() {
        ASSERT_TRUE(ua::Click(h, "natadvanced"));
        ua::PumpMessages();
        Retype("dvsnatport", "6062");
    }
};

TEST_F(NatDeskNvr, ThePageAsLoadedSavesWithoutARefusal) {
    OpenNatPage();
    ExpectNoPageWait();
    EXPECT_EQ(ua::GetText(h, "nvrnatport"), "6036");
    EXPECT_EQ(ua::GetText(h, "nvrsearchport"), "6060");
    // This NVR edits its search and NAT ports in the port table: their row shows no caption
    // beside a missing field.
    auto* row = static_cast<CContainerUI*>(ua::FindControl(h, "nvrnatport")->GetParent()->GetInterface("Container"));
    ASSERT_NE(row, nullptr);
    for (int i = 0; i < row->GetCount(); ++i)
        EXPECT_FALSE(row->GetItemAt(i)->IsVisible()) << row->GetItemAt(i)->GetText().GetData();
    EditDevicePort();
    const size_t mark = env->Requests().size();
    SaveAnswering();
    EXPECT_FALSE(ua::IsVisible(h, "Animate_tip")) << ua::GetText(h, "Animate_tip");
    // The NAT block (12) went out with the new port.
    const auto sets = SentSince(mark, NC_NVR_SET_CONFIG_REQ);
    EXPECT_TRUE(
        std::any_of(sets.begin(), sets.end(), [](const auto& r) { return !r.body.empty() && r.body[0] == 12; }));
}

TEST_F(NatDeskNvr, AGreyedPortRefusedIsPointedAtWhereItIsEdited) {
    // The NVR answers a search port of 0 (connect port 8000, resend port 8001).
    ASSERT_EQ(env->Control("value " + std::to_string(NVR30_NC_GET_NCPORT_INFO_ACK) + " 401f0000411f"), "ok");
    OpenNatPage();
    ASSERT_FALSE(ua::IsEnabled(h, "nvrsearchport"));
    EditDevicePort();
    SaveAnswering();
    ASSERT_TRUE(ua::IsVisible(h, "Animate_tip"));
    // The balloon stands beside the port table, where the port is edited.
    ExpectErrorNextTo("listupnp");
}

// The network page of the NVR of `make run`: its three interfaces' own addresses; the page
// as loaded saves (an edit of the web port goes out); an interface whose address is 0.0.0.0
// is refused by its tab's name, on its tab, beside its address.
class NetDeskNvr : public SysMgrNvrsim {
protected:
    void OpenNetPage() {
        ShowPage("netmgrfunc", 900, 800);
        ASSERT_NE(dlg->Page("netparam"), nullptr);
    }
    std::string IpText(const char* name) {
        CControlUI* c = ua::FindControl(h, name);
        auto* ip = c ? static_cast<CDuiIPAddress*>(c->GetInterface("DuiIpAddress")) : nullptr;
        return ip ? std::string(ip->GetIPText().GetData()) : std::string();
    }
    std::string TipText() {
        std::string tip = ua::GetText(h, "Animate_tip");
        tip.erase(std::remove(tip.begin(), tip.end(), '\n'), tip.end());
        return tip;
    }
};

TEST_F(NetDeskNvr, EachInterfaceShowsItsAddressAndThePageAsLoadedSaves) {
    OpenNetPage();
    const struct {
        const char* tab;
        const char* address;
    } kTabs[] = {{"net1", "192.168.1.64"}, {"net2", "192.168.2.64"}, {"net3", "192.168.3.64"}};
    for (const auto& t : kTabs) {
        ASSERT_TRUE(ua::Click(h, t.tab)) << t.tab;
        ua::PumpMessages();
        EXPECT_EQ(IpText("netipaddress1"), t.address) << t.tab;
        EXPECT_EQ(IpText("netmask1"), "255.255.255.0") << t.tab;
        EXPECT_FALSE(ua::IsSelected(h, "netcheckip2")) << t.tab;
        EXPECT_FALSE(ua::IsSelected(h, "netcheckip3")) << t.tab;
    }
    ASSERT_TRUE(ua::Click(h, "net1"));
    ua::PumpMessages();
    Retype("netwebport", "8080");
    const size_t mark = env->Requests().size();
    SaveAnswering("IDCANCEL");
    EXPECT_FALSE(ua::IsVisible(h, "Animate_tip")) << TipText();
    EXPECT_TRUE(PumpUntil([&] { return !SentSince(mark, NC_NVR_SET_CONFIG_REQ).empty(); }));
}

TEST_F(NetDeskNvr, AZeroAddressOnAnotherTabIsRefusedByItsTabOnItsTab) {
    // The second interface has no address.
    std::vector<uint8_t> block2;
    {
        std::ifstream items(std::string(std::getenv("CORVANE_SOURCE_DIR")) + "/testing/nvrsim/items/desk.ini");
        std::string line;
        while (std::getline(items, line))
            if (line.rfind("2=", 0) == 0)
                for (size_t i = 2; i + 1 < line.size(); i += 2)
                    block2.push_back(uint8_t(std::stoi(line.substr(i, 2), nullptr, 16)));
    }
    ASSERT_GT(block2.size(), 68u);
    std::fill(block2.begin() + 60, block2.begin() + 68, 0);
    ASSERT_EQ(env->Control("item 2 " + Hex(block2)), "ok");
    OpenNetPage();
    ASSERT_TRUE(ua::Click(h, "net1"));
    ua::PumpMessages();
    Retype("netwebport", "8080");
    const size_t mark = env->Requests().size();
    SaveAnswering("IDCANCEL");
    EXPECT_TRUE(SentSince(mark, NC_NVR_SET_CONFIG_REQ).empty());
    // A first address of 0.0.0.0 is told by its plain text beside Save, on its tab.
    EXPECT_EQ(TipText().find(LangStr(29026)) != std::string::npos, true) << TipText();
    EXPECT_TRUE(ua::IsSelected(h, "net2"));
    ExpectErrorNextTo("sysmgrsave");
}

class RecStatusDeskNvr : public corvane_test::CNvrSimClientTest {
protected:
    void SetUp() override {
        CNvrSimClientTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(corvane_test::UseBuiltSkins());
    }
    void TearDown() override {
        NcLibSetSynWaitHook(nullptr);
        if (h && ::IsWindow(h)) ::DestroyWindow(h);
        ua::PumpMessages();
        corvane_test::CNvrSimEnv::Get()->Control("reset");
        CNvrSimClientTest::TearDown();
    }
    void Open() {
        TRecStatusEnv env;
        const uint16_t i = ins;
        env.lib = [this]() { return Cfg() ? Cfg()->m_pcLibData : nullptr; };
        env.record = [i]() -> INVRRecord* {
            IManagerDisp* m = NcLibGetManagerDisp(i);
            return m ? m->GetNVRRecord() : nullptr;
        };
        env.errorText = [](uint32_t code) { return "error " + std::to_string(code); };
        env.closed = [this](CRecStatusSet*) { closed = true; };
        CountWindowThreadWaits();
        wnd = new CRecStatusSet(std::move(env));
        wnd->m_byNvrInsId = uint8_t(ins);
        wnd->m_byDevId = 1;
        h = wnd->Create(nullptr, "NVRRecStatusWnd", WS_POPUP | WS_VISIBLE | WS_BORDER, 0, 0, 0, 0, 0);
        ASSERT_NE(h, nullptr);
        ::ShowWindow(h, SW_SHOW);
        ua::PumpMessages();
    }
    CListUI* List() { return static_cast<CListUI*>(ua::FindControl(h, "nvr_rec_list_chn_info")->GetInterface("List")); }
    std::string Mode(int row) {
        auto* r = dynamic_cast<CListTextElementUI*>(List()->GetItemAt(row));
        return r && r->GetText(2) ? r->GetText(2) : "";
    }
    // Picks an item of a combo with the keyboard, as the operator does.
    void Pick(const char* name, int item) {
        auto* combo = static_cast<CComboUI*>(ua::FindControl(h, name)->GetInterface("Combo"));
        const int from = combo->GetCurSel() < 0 ? 0 : combo->GetCurSel();
        ASSERT_TRUE(ua::Click(h, name)) << name;
        ua::PumpMessages();
        for (int i = from; i != item; i += item > from ? 1 : -1) ua::PressKey(item > from ? VK_DOWN : VK_UP);
        ua::PressKey(VK_RETURN);
        ua::PumpMessages();
    }
    // Answers the message box that shows next with its one button, noting its text.
    void AnswerNextBox() {
        answerer = std::make_unique<uikittest::CBoxAnswerer>(
            h, std::vector<std::string>{uikittest::CBoxAnswerer::kShownOk}, 20000);
        answerer->OnAnswer([this](HWND, const std::string& text) {
            boxText = text;
            answered = true;
        });
    }

    CRecStatusSet* wnd = nullptr;
    HWND h = nullptr;
    bool closed = false;
    bool answered = false;
    std::string boxText;
    std::unique_ptr<uikittest::CBoxAnswerer> answerer;
};

TEST_F(RecStatusDeskNvr, ListsEveryChannelWithoutWaitingOnTheWindowThread) {
    Open();
    ASSERT_TRUE(PumpUntil([&] { return !wnd->Waiting(); }));
    EXPECT_EQ(List()->GetCount(), kChannels);
    EXPECT_FALSE(ua::IsVisible(h, "nvr_rec_busy"));
    EXPECT_TRUE(ua::IsEnabled(h, "nvr_rec_set_ok"));
    EXPECT_EQ(UikitUiThreadWaits(), 0u) << Names(UikitUiThreadWaitNames());
}

TEST_F(RecStatusDeskNvr, AModeTheNvrTookShowsWhenTheWindowIsOpenedAgain) {
    Open();
    ASSERT_TRUE(PumpUntil([&] { return !wnd->Waiting(); }));
    ASSERT_EQ(Mode(0), LangStr(42008));  // off
    Pick("nvr_rec_set_combox_chn_type", 1);
    ASSERT_EQ(Mode(0), LangStr(42007));
    ASSERT_TRUE(ua::Click(h, "nvr_rec_set_ok"));
    ASSERT_TRUE(PumpUntil([&] { return closed; }));
    h = nullptr;
    closed = false;
    Open();
    ASSERT_TRUE(PumpUntil([&] { return !wnd->Waiting(); }));
    EXPECT_EQ(Mode(0), LangStr(42007));  // scheduled
    EXPECT_EQ(Mode(1), LangStr(42008));
}

TEST_F(RecStatusDeskNvr, ASaveTheNvrNeverAnswersKeepsTheWindowBusyThenSaysWhyAndStaysOpen) {
    const corvane_test::CNcLibTimingsScope shortWaits(ShortWaits);
    Open();
    ASSERT_TRUE(PumpUntil([&] { return !wnd->Waiting(); }));
    ASSERT_EQ(
        corvane_test::CNvrSimEnv::Get()->Control("fault " + std::to_string(NC_NVR_SET_CHNRECMODE_REQ) + " silent"),
        "ok");
    UikitResetUiThreadWaits();
    ASSERT_TRUE(ua::Click(h, "nvr_rec_set_ok"));
    ua::PumpMessages();
    // The click has returned: the window waits for the NVR with its sign up and takes no
    // second save.
    ASSERT_TRUE(wnd->Waiting());
    EXPECT_TRUE(ua::IsVisible(h, "nvr_rec_busy"));
    EXPECT_FALSE(ua::IsEnabled(h, "nvr_rec_set_ok"));
    AnswerNextBox();
    ASSERT_TRUE(PumpUntil([&] { return answered; }));
    EXPECT_EQ(UikitUiThreadWaits(), 0u) << Names(UikitUiThreadWaitNames());
    EXPECT_FALSE(boxText.empty());
    EXPECT_FALSE(closed);
    ua::PumpMessages();
    EXPECT_FALSE(ua::IsVisible(h, "nvr_rec_busy"));
    EXPECT_TRUE(ua::IsEnabled(h, "nvr_rec_set_ok"));
}

}  // namespace
