// The add-device window against nvrsim, driven by clicks: it opens with a LAN search and
// lists the found devices the NVR does not hold online; the ticked ones are added one
// request per row, in row order, the next only after the reply and the pause, each request
// the device's record byte for byte. The delete page deletes the checked devices one after
// another and ends a run the NVR refused with the NVR's reason.
#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "client/core/nc_data_profile.h"
#include "client/nvrmgmt/admin/devices/add_dev_dvs.h"
#include "client/nvrmgmt/admin/devices/add_dev_dvs_data.h"
#include "client/nvrmgmt/admin/devices/add_dev_replace_dlg.h"
#include "client/nvrmgmt/admin/devices/con_onvif_dev_info.h"
#include "client/nvrmgmt/admin/devices/del_dev_dvs_data.h"
#include "client/nvrmgmt/admin/devices/refused_dev_models.h"
#include "client/nvrmgmt/admin/devices/rtsp_pwd_dlg.h"
#include "client/nvrmgmt/admin/devices/set_dvs_reg_ip_dlg.h"
#include "client/uikit/lang_str.h"
#include "compat/uitk/ip_address.h"
#include "compat/uitk/uitk_automation.h"
#include "nvrlink/core/conn/nc_ins_cfg.h"
#include "nvrlink/core/data/nclib_data.h"
#include "nvrlink/core/dispatch/manager_disp.h"
#include "nvrlink/core/nclib_wm.h"
#include "nvrlink/core/nvr_events.h"
#include "testing/support/nvrsim_env.h"
#include "testing/support/sim_request_log_reader.h"
#include "testing/support/window_skins.h"

namespace {

namespace ua = corvane::uitk;
using Bytes = std::vector<uint8_t>;

// An NVR new enough to add a device under a chosen number.
const auto* g_env =
    ::testing::AddGlobalTestEnvironment(new corvane_test::CNvrSimEnv({.args = {"--nvr-version", "12836"}}));

// The record of a device the simulator's search reports (ALIAS@ADDRESS, type "IPC"), laid
// out as the add request carries it: device number and type, address, registration
// address, maker, type name, alias, NAT, second stream, stream mode, identity, abilities.
Bytes FoundRecord(const char* alias, std::initializer_list<uint8_t> ip, const char* type = "IPC") {
    Bytes b(123, 0);
    b[1] = 2;  // an encoder
    std::copy(ip.begin(), ip.end(), b.begin() + 4);
    std::memcpy(&b[13], type, std::strlen(type));
    std::memcpy(&b[46], alias, std::strlen(alias));
    const std::string guid = std::string("found-") + alias;
    std::memcpy(&b[82], guid.data(), guid.size());
    return b;
}

class AddDevWnd : public corvane_test::CNvrSimClientTest {
protected:
    void SetUp() override {
        CNvrSimClientTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(corvane_test::UseBuiltSkins());
        sim = corvane_test::CNvrSimEnv::Get();
        // cam-1 is the NVR's own device, online: a search that finds it again leaves it out.
        ASSERT_EQ(sim->Control("found gate@192.168.7.21 yard@192.168.7.22 cam-1@10.0.0.1 dock@192.168.7.23"), "ok");
    }
    void TearDown() override {
        if (h && ::IsWindow(h)) ::DestroyWindow(h);
        ua::PumpMessages();
        sim->Control("reset");
        CNvrSimClientTest::TearDown();
    }
    TAddDevEnv Env() {
        TAddDevEnv env;
        CNCLibData* lib = Cfg()->m_pcLibData;
        IPUDisp* pu = Cfg()->m_pcManager->GetPUDisp();
        env.lib = [lib] { return lib; };
        env.pu = [pu] { return pu; };
        env.attach = [pu](HWND w, bool on) {
            on ? pu->SetWnd(reinterpret_cast<uintptr_t>(w)) : pu->UnSetWnd(reinterpret_cast<uintptr_t>(w));
        };
        // The tree shows the NVR's encoders in their order.
        env.treeSelection = [lib] {
            TDelDevSel sel;
            uint8_t id = 0;
            for (uint32_t i = 0; sel.byNum < 255 && lib->GetEncIdByIndex(&id, i) == 1; i++)
                sel.abyDevId[sel.byNum++] = id;
            return sel;
        };
        env.box = [this](const std::string& text, const std::string&, UINT flags) {
            boxes.push_back(text);
            return (flags & MB_YESNO) ? IDYES : IDOK;
        };
        env.codeText = [](uint32_t code) { return "code " + std::to_string(code); };
        env.closed = [this] { h = nullptr; };
        // The address dialog, answered by typing once its loop runs.
        env.rtspUrl = [this](const TDevInfo& dev, std::string* url) {
            IManagerDisp* manager = Cfg()->m_pcManager;
            CRtspPwdDlg dlg([manager] { return manager; });
            dlg.m_byInsId = uint8_t(ins);
            dlg.m_tDevInfo = dev;
            const HWND d = dlg.Create(h, "", WS_POPUP | WS_VISIBLE, 0, 0, 0, 0, 0);
            if (!d) return false;
            asked.push_back(dev.achAlias);
            uikittest::RunSoon(d, [this, d] {
                ua::Click(d, "IDC_EDIT_PASSWORD");
                ua::TypeText(typedUrl);
                uikittest::QueueClick(d, typedUrl.empty() ? "IDCANCEL" : "IDOK");
            });
            if (dlg.ShowModal() != CRtspPwdDlg::RESULT_OK) return false;
            url->swap(dlg.m_strText);
            return true;
        };
        env.showAddById = [] { return 1; };
        env.refusedModels = refused;
        // The login and number of an add by id, typed into the dialog once its loop runs.
        env.addByIdLogin = [this](const TDevInfo& dev, TOnvifLogin* login, uint8_t* devId) {
            IManagerDisp* manager = Cfg()->m_pcManager;
            CConOnvifDevInfo dlg([manager] { return manager; });
            dlg.m_byInsId = uint8_t(ins);
            dlg.m_bDevIdMode = TRUE;
            dlg.SetDevInfo(&dev);
            const HWND d = dlg.Create(h, "", WS_POPUP | WS_VISIBLE, 0, 0, 0, 0, 0);
            if (!d) return false;
            asked.push_back(dev.achAlias);
            uikittest::RunSoon(d, [this, d] {
                for (const auto& [edit, text] : {std::pair{"IDC_EDIT_USER", "admin"},
                                                 {"IDC_EDIT_PWD", "Yard2024"},
                                                 {"IDC_EDIT_DEV_ID", typedId.c_str()}}) {
                    ua::Click(d, edit);
                    ua::TypeText(text);
                }
                uikittest::QueueClick(d, "idok_onvif");
            });
            if (dlg.ShowModal() != CConOnvifDevInfo::RESULT_OK) return false;
            *login = {dlg.m_strUser, dlg.m_strPwd, false};
            *devId = dlg.m_byDevId;
            return true;
        };
        // The replace dialog: its choices noted, the one `replaceDown` steps below the first taken.
        env.replace = [this](const std::string& name, TDevInfo* replaced) {
            IManagerDisp* manager = Cfg()->m_pcManager;
            CAddDevReplaceDlg dlg([manager] { return manager; });
            dlg.m_byInsId = uint8_t(ins);
            name.copy(dlg.m_szNewDevName, sizeof dlg.m_szNewDevName - 1);
            const HWND d = dlg.Create(h, "", WS_POPUP | WS_VISIBLE, 0, 0, 0, 0, 0);
            if (!d) return false;
            uikittest::RunSoon(d, [this, d] {
                asked.push_back(ua::GetText(d, "IDC_STATIC_DES_DVS"));
                auto* combo = dynamic_cast<CComboUI*>(ua::FindControl(d, "IDC_COMBO_ENCTYPE"));
                for (int i = 0; combo && i < combo->GetCount(); i++)
                    choices.push_back(std::string(combo->GetItemAt(i)->GetText().GetData()));
                ua::Click(d, "IDC_COMBO_ENCTYPE");
                for (int i = 0; i < replaceDown; i++) ua::PressKey(VK_DOWN);
                ua::PressKey(VK_RETURN);
                ua::PumpMessages();
                uikittest::QueueClick(d, "IDC_REPLACE");
            });
            if (dlg.ShowModal() != CAddDevReplaceDlg::RESULT_OK) return false;
            *replaced = dlg.m_tReplacedDev;
            return true;
        };
        return env;
    }
    void Open() {
        wnd = new CAddDevDvs(Env());
        wnd->m_byInsId = uint8_t(ins);
        h = wnd->Create(nullptr, "adddevdvs", WS_POPUP | WS_VISIBLE, 0, 0, 0, 0, 0);
        ASSERT_NE(h, nullptr);
        ua::PumpMessages();
    }
    CListUI* List(const char* name) { return dynamic_cast<CListUI*>(ua::FindControl(h, name)); }
    CListTextElementUI* Row(const char* list, int i) {
        return dynamic_cast<CListTextElementUI*>(List(list)->GetItemAt(i));
    }
    std::string Rows(const char* list) {
        std::string out;
        for (int i = 0; i < List(list)->GetCount(); i++) {
            CListTextElementUI* r = Row(list, i);
            out += std::string(r->GetText(0)) + " " + r->GetText(1) + " " + r->GetText(2) + " " + r->GetText(3) +
                   (r->IsChecked() ? " x" : "") + "; ";
        }
        return out;
    }
    void Tick(const char* list, int i) {
        const RECT r = Row(list, i)->GetPos();
        ASSERT_TRUE(ua::ClickAt(h, {r.left + 8, (r.top + r.bottom) / 2}));
        ua::PumpMessages();
    }
    std::vector<corvane_test::TLoggedRequest> Logged(uint16_t event) {
        return corvane_test::SimRequestsOf(sim->RequestLog(), event);
    }
    // The test clock moved on, and the messages that follow handled.
    void Wait(uint64_t ms) {
        ua::AdvanceClock(ms);
        ua::PumpMessages();
    }

    corvane_test::CNvrSimEnv* sim = nullptr;
    CAddDevDvs* wnd = nullptr;  // deletes itself with its window
    HWND h = nullptr;
    std::vector<std::string> boxes;
    std::vector<std::string> asked;
    std::string typedUrl;
    std::string typedId;
    std::vector<std::string> choices;
    int replaceDown = 0;
    TRefusedDevModels refused;
};

TEST_F(AddDevWnd, TwoDevicesFoundByTheSearchAreAddedOneAfterTheOtherAndJoinTheNvr) {
    const size_t searches = Logged(NC_NVR_DISCOV_DEV_REQ).size();
    Open();
    ASSERT_TRUE(PumpUntil([&] { return List("IDC_LIST_SEARCH_RESULTS_LIST")->GetCount() == 3; })) << "nothing listed";
    // The window searched at once, at the fixed address and port, which cannot be edited.
    const auto asked = Logged(NC_NVR_DISCOV_DEV_REQ);
    ASSERT_EQ(asked.size(), searches + 1);
    // 224.16.32.1 in network order, port 5510, and the trailing 0 of this NVR's version.
    EXPECT_EQ(asked.back().body, (Bytes{0xE0, 0x10, 0x20, 0x01, 0x86, 0x15, 0, 0, 0, 0}));
    auto* searchIp = dynamic_cast<CDuiIPAddress*>(ua::FindControl(h, "IDC_IPADDRESS_DEV_SEARCH_IP"));
    ASSERT_NE(searchIp, nullptr);
    EXPECT_STREQ(searchIp->GetIPText().GetData(), "224.16.32.1");
    EXPECT_EQ(ua::GetText(h, "IDC_EDIT_DEV_SEARCH_PORT"), "5510");
    EXPECT_FALSE(ua::IsEnabled(h, "IDC_IPADDRESS_DEV_SEARCH_IP"));
    EXPECT_FALSE(ua::IsVisible(h, "IDC_STATIC_SEARCH_STATE"));
    const std::string encoder = LangStr(395);
    EXPECT_EQ(Rows("IDC_LIST_SEARCH_RESULTS_LIST"), "gate 192.168.7.21 IPC " + encoder + "; yard 192.168.7.22 IPC " +
                                                        encoder + "; dock 192.168.7.23 IPC " + encoder + "; ");
    // The channels of the NVR's model (16 for the simulator's type code, whatever number of
    // devices the NVR takes) less one per device the NVR holds, its two.
    EXPECT_EQ(ua::GetText(h, "IDC_STATIC_AVAILABLE_MAX_NUM"), "14 / 16");
    EXPECT_FALSE(ua::IsEnabled(h, "IDC_BUTTON_ADD_DVS"));

    Tick("IDC_LIST_SEARCH_RESULTS_LIST", 0);
    Tick("IDC_LIST_SEARCH_RESULTS_LIST", 1);
    ASSERT_TRUE(ua::IsEnabled(h, "IDC_BUTTON_ADD_DVS"));
    EXPECT_FALSE(ua::IsEnabled(h, "IDC_BUTTON_MODIFY_IP")) << "two rows ticked";
    const size_t before = Logged(NC_NVR_ADD_DEV_REQ).size();
    ASSERT_TRUE(ua::Click(h, "IDC_BUTTON_ADD_DVS"));
    ASSERT_TRUE(PumpUntil([&] { return List("IDC_LIST_SEARCH_RESULTS_LIST")->GetCount() == 2; })) << "gate stays";
    EXPECT_TRUE(ua::IsVisible(h, "IDC_STATIC_SEARCH_STATE"));
    // One row left ticked: its address and its registration address may be changed.
    EXPECT_TRUE(ua::IsEnabled(h, "IDC_BUTTON_MODIFY_IP"));
    EXPECT_TRUE(ua::IsEnabled(h, "IDC_BUTTON_SET_REGIP"));
    // The pause after the reply: yard goes only after 1.5 s.
    Wait(1499);
    EXPECT_EQ(Logged(NC_NVR_ADD_DEV_REQ).size(), before + 1) << "the second request went before the pause ended";
    Wait(1);
    ASSERT_TRUE(PumpUntil([&] { return List("IDC_LIST_SEARCH_RESULTS_LIST")->GetCount() == 1; })) << "yard stays";
    Wait(1500);
    EXPECT_FALSE(ua::IsVisible(h, "IDC_STATIC_SEARCH_STATE"));
    EXPECT_FALSE(ua::IsEnabled(h, "IDC_BUTTON_ADD_DVS"));
    EXPECT_TRUE(::IsWindowEnabled(h));
    EXPECT_EQ(Rows("IDC_LIST_SEARCH_RESULTS_LIST"), "dock 192.168.7.23 IPC " + encoder + "; ");
    EXPECT_TRUE(boxes.empty());

    const auto sent = Logged(NC_NVR_ADD_DEV_REQ);
    ASSERT_EQ(sent.size(), before + 2);
    EXPECT_EQ(sent[before].body, FoundRecord("gate", {192, 168, 7, 21}));
    EXPECT_EQ(sent[before + 1].body, FoundRecord("yard", {192, 168, 7, 22}));

    // The NVR's lists now hold both; a second later the delete page shows them.
    ASSERT_TRUE(PumpUntil([&] { return Cfg()->m_pcLibData->GetEncCount() == 4; }));
    Wait(1000);
    ASSERT_TRUE(ua::Click(h, "DevControl_Del"));
    ua::PumpMessages();
    EXPECT_TRUE(ua::IsVisible(h, "IDC_LIST_DEV_LIST"));
    const std::string rows = Rows("IDC_LIST_DEV_LIST");
    EXPECT_NE(rows.find("gate IPC 192.168.7.21"), std::string::npos) << rows;
    EXPECT_NE(rows.find("yard IPC 192.168.7.22"), std::string::npos) << rows;
    EXPECT_EQ(ua::GetText(h, "IDC_STATIC_AVAILABLE_MAX_NUM"), "12 / 16");
}

// Each page's Cancel, clicked, ends the dialog.
// A new language writes the found devices' kinds again in it, the ticked rows kept.
TEST_F(AddDevWnd, ANewLanguageRewritesTheFoundDevicesAndKeepsTheTicks) {
    Open();
    ASSERT_TRUE(PumpUntil([&] { return List("IDC_LIST_SEARCH_RESULTS_LIST")->GetCount() == 3; })) << "nothing listed";
    Tick("IDC_LIST_SEARCH_RESULTS_LIST", 1);
    const int before = CPaintManagerUI::GetLanguage();
    CPaintManagerUI::SetLanguage(9);
    const std::string encoder = LangStr(395);
    ::SendMessageA(h, UIMSG_LANGUAGE_CHANGED, 0, 0);
    ua::PumpMessages();
    const std::string rows = Rows("IDC_LIST_SEARCH_RESULTS_LIST");
    CPaintManagerUI::SetLanguage(before);
    // yard stays ticked (" x").
    EXPECT_EQ(rows, "gate 192.168.7.21 IPC " + encoder + "; yard 192.168.7.22 IPC " + encoder +
                        " x; dock 192.168.7.23 IPC " + encoder + "; ");
}

// A header click sorts the found devices by that column, a second one the other way round; a
// ticked row keeps its tick.
TEST_F(AddDevWnd, AHeaderClickSortsTheFoundDevicesWithTheirTicks) {
    Open();
    ASSERT_TRUE(PumpUntil([&] { return List("IDC_LIST_SEARCH_RESULTS_LIST")->GetCount() == 3; })) << "nothing listed";
    Tick("IDC_LIST_SEARCH_RESULTS_LIST", 1);
    const std::string encoder = LangStr(395);
    auto row = [&](const char* name, int last, bool ticked) {
        return std::string(name) + " 192.168.7.2" + std::to_string(last) + " IPC " + encoder + (ticked ? " x" : "") +
               "; ";
    };
    CControlUI* nameHeader = List("IDC_LIST_SEARCH_RESULTS_LIST")->GetHeader()->GetItemAt(0);
    ASSERT_TRUE(ua::Click(h, nameHeader));
    ua::PumpMessages();
    EXPECT_EQ(Rows("IDC_LIST_SEARCH_RESULTS_LIST"),
              row("dock", 3, false) + row("gate", 1, false) + row("yard", 2, true));
    ASSERT_TRUE(ua::Click(h, nameHeader));
    ua::PumpMessages();
    EXPECT_EQ(Rows("IDC_LIST_SEARCH_RESULTS_LIST"),
              row("yard", 2, true) + row("gate", 1, false) + row("dock", 3, false));
}

TEST_F(AddDevWnd, EachPagesCancelEndsTheDialog) {
    for (const char* page : {"", "DevControl_Del"}) {
        SCOPED_TRACE(page);
        Open();
        ASSERT_TRUE(PumpUntil([&] { return List("IDC_LIST_SEARCH_RESULTS_LIST")->GetCount() == 3; }));
        if (*page) {
            ASSERT_TRUE(ua::Click(h, page));
            ua::PumpMessages();
        }
        ASSERT_TRUE(ua::Click(h, *page ? "IDCANCEL_deldev" : "IDCANCEL"));
        ASSERT_TRUE(PumpUntil([&] { return h == nullptr; }));
    }
}

// An RTSP source by address: the typed address, the URL without its blanks and the RTSP
// record; a bad or empty address sends nothing.
TEST_F(AddDevWnd, AnRtspSourceGoesByItsAddressWithTheUrlTrimmed) {
    Open();
    ASSERT_TRUE(PumpUntil([&] { return List("IDC_LIST_SEARCH_RESULTS_LIST")->GetCount() == 3; }));
    EXPECT_FALSE(ua::IsVisible(h, "IDC_BUTTON_OTHER_ADD")) << "ONVIF is chosen first";
    auto* combo = dynamic_cast<CComboUI*>(ua::FindControl(h, "IDC_COMBO_DVS"));
    ASSERT_TRUE(combo->SelectItem(0));
    ua::PumpMessages();
    ASSERT_TRUE(ua::IsVisible(h, "IDC_BUTTON_OTHER_ADD"));
    ASSERT_TRUE(ua::IsVisible(h, "IDC_EDIT_OTHER_PSD"));
    const size_t before = Logged(NC_NVR40_ADD_RTSPDVS_REQ).size();
    ASSERT_TRUE(ua::Click(h, "IDC_BUTTON_OTHER_ADD"));
    ASSERT_EQ(boxes.size(), 1u) << "no address";
    ASSERT_TRUE(ua::Click(h, "IDC_IPADDRESS_OTHER_IP"));
    ua::TypeText("192.168.7.30");
    ASSERT_TRUE(ua::Click(h, "IDC_EDIT_OTHER_PSD"));
    ua::TypeText("  rtsp://192.168.7.30/live ");
    ua::PumpMessages();
    ASSERT_TRUE(ua::Click(h, "IDC_BUTTON_OTHER_ADD"));
    ASSERT_TRUE(PumpUntil([&] { return Logged(NC_NVR40_ADD_RTSPDVS_REQ).size() == before + 1; })) << "nothing sent";
    Bytes want(510, 0);
    want[0] = 2;
    const std::string url = "rtsp://192.168.7.30/live";
    std::memcpy(&want[1 + 130], url.data(), url.size());
    // The device record after the kind byte, the empty host name and the URL.
    const size_t at = 1 + 386;
    want[at + 1] = 2;
    const uint8_t ip[] = {192, 168, 7, 30};
    std::memcpy(&want[at + 4], ip, 4);
    std::memcpy(&want[at + 13], "RTSP", 4);
    std::memcpy(&want[at + 46], "RTSP", 4);
    EXPECT_EQ(Logged(NC_NVR40_ADD_RTSPDVS_REQ).back().body, want);
    EXPECT_EQ(boxes.size(), 1u) << "the NVR's acceptance says nothing";
    EXPECT_EQ(List("IDC_LIST_SEARCH_RESULTS_LIST")->GetCount(), 3) << "the list stays";
}

// A found RTSP source asks for its address, and a VTCP device goes by its own request; each
// request is the row's record as the NVR expects it, and both devices join the NVR.
TEST_F(AddDevWnd, AnRtspSourceAndAVtcpDeviceGoByTheirOwnRequests) {
    ASSERT_EQ(sim->Control("found src@192.168.7.30@RTSP box@192.168.7.31@Zized%20ED-200%20ezovov gate@192.168.7.21"),
              "ok");
    Open();
    ASSERT_TRUE(PumpUntil([&] { return List("IDC_LIST_SEARCH_RESULTS_LIST")->GetCount() == 3; }));
    Tick("IDC_LIST_SEARCH_RESULTS_LIST", 0);
    Tick("IDC_LIST_SEARCH_RESULTS_LIST", 1);
    const size_t rtspBefore = Logged(NC_NVR40_ADD_RTSPDVS_REQ).size();
    const size_t vtcpBefore = Logged(NC_NVR30_ADD_VTCPDEV_REQ).size();
    typedUrl = "  rtsp://admin:Gate4711@192.168.7.30/live ";
    ASSERT_TRUE(ua::Click(h, "IDC_BUTTON_ADD_DVS"));
    ASSERT_TRUE(PumpUntil([&] { return List("IDC_LIST_SEARCH_RESULTS_LIST")->GetCount() == 2; })) << "src stays";
    EXPECT_EQ(asked, std::vector<std::string>{"src"});
    Wait(1499);
    EXPECT_EQ(Logged(NC_NVR30_ADD_VTCPDEV_REQ).size(), vtcpBefore) << "the VTCP request went before the pause ended";
    Wait(1);
    ASSERT_TRUE(PumpUntil([&] { return List("IDC_LIST_SEARCH_RESULTS_LIST")->GetCount() == 1; })) << "box stays";
    Wait(1500);
    EXPECT_FALSE(ua::IsVisible(h, "IDC_STATIC_SEARCH_STATE"));
    EXPECT_TRUE(::IsWindowEnabled(h));
    EXPECT_TRUE(boxes.empty());

    // Record kind 2, address kind 0, no host name, the address without the spaces around it,
    // then the row's record.
    const auto rtsp = Logged(NC_NVR40_ADD_RTSPDVS_REQ);
    ASSERT_EQ(rtsp.size(), rtspBefore + 1);
    Bytes want(510, 0);
    want[0] = 2;
    const std::string url = "rtsp://admin:Gate4711@192.168.7.30/live";
    std::memcpy(&want[1 + 130], url.data(), url.size());
    const Bytes src = FoundRecord("src", {192, 168, 7, 30}, "RTSP");
    std::copy(src.begin(), src.end(), want.begin() + 1 + 386);
    EXPECT_EQ(rtsp.back().body, want);
    // The row's record, address kind 0 and no host name.
    const auto vtcp = Logged(NC_NVR30_ADD_VTCPDEV_REQ);
    ASSERT_EQ(vtcp.size(), vtcpBefore + 1);
    Bytes box(253, 0);
    const Bytes boxRec = FoundRecord("box", {192, 168, 7, 31}, "Zized ED-200 ezovov");
    std::copy(boxRec.begin(), boxRec.end(), box.begin());
    EXPECT_EQ(vtcp.back().body, box);
    ASSERT_TRUE(PumpUntil([&] { return Cfg()->m_pcLibData->GetEncCount() == 4; })) << "the NVR does not hold both";
}

// Cancelling the address of a found RTSP source ends the run with nothing sent.
TEST_F(AddDevWnd, ACancelledRtspAddressEndsTheRun) {
    ASSERT_EQ(sim->Control("found src@192.168.7.30@RTSP gate@192.168.7.21"), "ok");
    Open();
    ASSERT_TRUE(PumpUntil([&] { return List("IDC_LIST_SEARCH_RESULTS_LIST")->GetCount() == 2; }));
    Tick("IDC_LIST_SEARCH_RESULTS_LIST", 0);
    Tick("IDC_LIST_SEARCH_RESULTS_LIST", 1);
    const size_t before = Logged(NC_NVR40_ADD_RTSPDVS_REQ).size() + Logged(NC_NVR_ADD_DEV_REQ).size();
    ASSERT_TRUE(ua::Click(h, "IDC_BUTTON_ADD_DVS"));
    ASSERT_TRUE(PumpUntil([&] { return !asked.empty() && ::IsWindowEnabled(h); }));
    Wait(3000);
    EXPECT_EQ(Logged(NC_NVR40_ADD_RTSPDVS_REQ).size() + Logged(NC_NVR_ADD_DEV_REQ).size(), before);
    EXPECT_EQ(List("IDC_LIST_SEARCH_RESULTS_LIST")->GetCount(), 2);
    EXPECT_FALSE(ua::IsVisible(h, "IDC_STATIC_SEARCH_STATE"));
    EXPECT_TRUE(ua::IsEnabled(h, "IDC_BUTTON_ADD_DVS"));
}

// An ONVIF device under a number the operator types: the request carries the record, the
// login and the number; a number in use is refused with the device's name and address and
// the row stays, a free one adds the device and takes its row away.
TEST_F(AddDevWnd, AnOnvifDeviceIsAddedUnderTheNumberTyped) {
    ASSERT_EQ(sim->Control("found yard@192.168.7.22@ONVIF gate@192.168.7.21"), "ok");
    Open();
    ASSERT_TRUE(PumpUntil([&] { return List("IDC_LIST_SEARCH_RESULTS_LIST")->GetCount() == 2; }));
    ASSERT_TRUE(ua::IsVisible(h, "IDC_BUTTON_ADD_DVS_BY_ID"));
    Tick("IDC_LIST_SEARCH_RESULTS_LIST", 0);
    ASSERT_TRUE(ua::IsEnabled(h, "IDC_BUTTON_ADD_DVS_BY_ID"));
    const size_t before = Logged(NC_NVR_ADD_DEV_ID_REQ).size();
    typedId = "1";  // the number of the NVR's first device
    ASSERT_TRUE(ua::Click(h, "IDC_BUTTON_ADD_DVS_BY_ID"));
    ASSERT_TRUE(PumpUntil([&] { return !boxes.empty(); })) << "the refusal is not said";
    EXPECT_EQ(boxes[0], "code 43019, " + std::string(LangStr(10180)) + "yard,IP:192.168.7.22" + LangStr(10181));
    EXPECT_EQ(List("IDC_LIST_SEARCH_RESULTS_LIST")->GetCount(), 2);

    typedId = "9";
    ASSERT_TRUE(ua::Click(h, "IDC_BUTTON_ADD_DVS_BY_ID"));
    ASSERT_TRUE(PumpUntil([&] { return List("IDC_LIST_SEARCH_RESULTS_LIST")->GetCount() == 1; })) << "yard stays";
    EXPECT_EQ(asked, (std::vector<std::string>{"yard", "yard"}));
    const auto sent = Logged(NC_NVR_ADD_DEV_ID_REQ);
    ASSERT_EQ(sent.size(), before + 2);
    Bytes want = FoundRecord("yard", {192, 168, 7, 22}, "ONVIF");
    want.resize(190, 0);
    std::memcpy(&want[123], "admin", 5);
    std::memcpy(&want[123 + 33], "Yard2024", 8);
    want[189] = 9;
    EXPECT_EQ(sent.back().body, want);
    ASSERT_TRUE(PumpUntil([&] { return Cfg()->m_pcLibData->GetEncCount() == 3; })) << "the NVR does not hold yard";
    EXPECT_FALSE(ua::IsEnabled(h, "IDC_BUTTON_ADD_DVS_BY_ID")) << "nothing is ticked any more";
    EXPECT_EQ(boxes.size(), 1u);
}

// A found device takes the place of the NVR's second camera: the request carries the NVR's
// record of that camera and the found record, and the row goes when the NVR reports the
// replacement.
TEST_F(AddDevWnd, AFoundDeviceReplacesTheCameraChosen) {
    Open();
    ASSERT_TRUE(PumpUntil([&] { return List("IDC_LIST_SEARCH_RESULTS_LIST")->GetCount() == 3; }));
    ASSERT_TRUE(ua::IsVisible(h, "IDC_BTN_REPLACE"));
    Tick("IDC_LIST_SEARCH_RESULTS_LIST", 0);
    TDevInfo cam2;
    ASSERT_EQ(Cfg()->m_pcLibData->GetDvsInfo(2, &cam2), 1);
    const size_t before = Logged(NC_NVR30_REPLACE_DEV_REQ).size();
    replaceDown = 1;
    ASSERT_TRUE(ua::Click(h, "IDC_BTN_REPLACE"));
    ASSERT_TRUE(PumpUntil([&] { return List("IDC_LIST_SEARCH_RESULTS_LIST")->GetCount() == 2; })) << "gate stays";
    EXPECT_EQ(asked, std::vector<std::string>{"gate"});
    EXPECT_EQ(choices, (std::vector<std::string>{"01 cam-1", "02 cam-2"}));
    const auto sent = Logged(NC_NVR30_REPLACE_DEV_REQ);
    ASSERT_EQ(sent.size(), before + 1);
    Bytes want(reinterpret_cast<const uint8_t*>(&cam2), reinterpret_cast<const uint8_t*>(&cam2) + 123);
    const Bytes gate = FoundRecord("gate", {192, 168, 7, 21});
    want.insert(want.end(), gate.begin(), gate.end());
    EXPECT_EQ(sent.back().body, want);
    ASSERT_TRUE(PumpUntil([&] {
        TDevInfo now;
        return Cfg()->m_pcLibData->GetDvsInfo(2, &now) == 1 && std::string(now.achAlias) == "gate";
    })) << "the NVR's second camera is not the found device";
    EXPECT_TRUE(boxes.empty());
    EXPECT_FALSE(ua::IsEnabled(h, "IDC_BTN_REPLACE")) << "nothing is ticked any more";
    EXPECT_FALSE(ua::IsEnabled(h, "IDC_BUTTON_ADD_DVS"));
}

// Refusals: an ONVIF device is refused before anything is sent, the NVR's refusals have
// their texts, and the row stays.
TEST_F(AddDevWnd, ARefusedReplacementSaysWhyAndKeepsTheRow) {
    const struct {
        const char* found;
        uint16_t nack;  // 0: nothing is sent
        int text;
    } cases[] = {
        {"yard@192.168.7.22@ONVIF", 0, 10077},
        {"gate@192.168.7.21", 43010, 10078},
        {"gate@192.168.7.21", 55005, 10079},
        {"gate@192.168.7.21", 43100, 9357},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(sim->Control(std::string("found ") + c.found), "ok");
        const std::string event = std::to_string(NC_NVR30_REPLACE_DEV_REQ);
        ASSERT_EQ(sim->Control(c.nack ? "fault " + event + " nack " + std::to_string(c.nack) : "clear " + event), "ok");
        Open();
        ASSERT_TRUE(PumpUntil([&] { return List("IDC_LIST_SEARCH_RESULTS_LIST")->GetCount() == 1; }));
        Tick("IDC_LIST_SEARCH_RESULTS_LIST", 0);
        const size_t before = Logged(NC_NVR30_REPLACE_DEV_REQ).size();
        boxes.clear();
        ASSERT_TRUE(ua::Click(h, "IDC_BTN_REPLACE"));
        ASSERT_TRUE(PumpUntil([&] { return !boxes.empty(); })) << c.text;
        EXPECT_EQ(boxes, std::vector<std::string>{LangStr(c.text)});
        EXPECT_EQ(Logged(NC_NVR30_REPLACE_DEV_REQ).size(), before + (c.nack ? 1 : 0)) << c.text;
        Wait(1000);
        EXPECT_EQ(List("IDC_LIST_SEARCH_RESULTS_LIST")->GetCount(), 1) << c.text;
        ::DestroyWindow(h);
        ua::PumpMessages();
    }
}

// The maker's models of the profile's list are refused re-addressing and replacing before any
// dialog: "*" ends a prefix, other names are compared in full; the replace-only names still
// change their address.
TEST_F(AddDevWnd, TheProfilesRefusedModelsAreNeitherReaddressedNorReplaced) {
    const std::string ini = ::testing::TempDir() + "refused_models.ini";
    std::remove(ini.c_str());
    const CNcDataProfile profile(ini);
    profile.SetString("NoAddressChange", "RefusedDevModels", "XR50*, KX-FULL");
    profile.SetString("NoReplace", "RefusedDevModels", "XT7*");
    refused = LoadRefusedDevModels(profile);
    const struct {
        const char* type;
        bool address, replace;
    } cases[] = {
        {"XR5012-P", true, true},
        {"KX-FULL", true, true},
        {"KX-FULL2", false, false},
        {"XT7000-A", false, true},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(sim->Control(std::string("found gate@192.168.7.21@") + c.type), "ok");
        Open();
        ASSERT_TRUE(PumpUntil([&] { return List("IDC_LIST_SEARCH_RESULTS_LIST")->GetCount() == 1; }));
        Tick("IDC_LIST_SEARCH_RESULTS_LIST", 0);
        boxes.clear();
        ASSERT_TRUE(ua::Click(h, "IDC_BUTTON_MODIFY_IP"));
        ua::PumpMessages();
        EXPECT_EQ(boxes, c.address ? std::vector<std::string>{LangStr(10074)} : std::vector<std::string>{}) << c.type;
        ASSERT_TRUE(ua::Click(h, "IDC_CHECK_ALL"));
        ua::PumpMessages();
        boxes.clear();
        ASSERT_TRUE(ua::Click(h, "IDC_BUTTON_SET_REGIP"));
        ua::PumpMessages();
        if (c.address) {
            EXPECT_EQ(boxes, std::vector<std::string>{LangStr(10075)}) << c.type;
        }
        if (c.replace) {
            boxes.clear();
            ASSERT_TRUE(ua::Click(h, "IDC_BTN_REPLACE"));
            ua::PumpMessages();
            EXPECT_EQ(boxes, std::vector<std::string>{LangStr(10077)}) << c.type;
            EXPECT_TRUE(asked.empty()) << "the replace dialog opened for " << c.type;
        }
        ::DestroyWindow(h);
        ua::PumpMessages();
    }
    std::remove(ini.c_str());
}

// Automatic adding holds the window until the NVR says it has finished.
TEST_F(AddDevWnd, AutomaticAddingHoldsTheWindowUntilTheNvrIsDone) {
    // The simulator's count of answers it held back (its counts outlive a reset).
    auto Delayed = [&] {
        const std::string counts = sim->Control("fault-count");
        const size_t at = counts.find(" delay ");
        return at == std::string::npos ? -1 : std::atoi(counts.c_str() + at + 7);
    };
    const int delayed = Delayed();
    ASSERT_GE(delayed, 0);
    ASSERT_EQ(sim->Control("fault " + std::to_string(NC_NVR_AUTO_ADD_DEV_REQ) + " delay 500"), "ok");
    Open();
    ASSERT_TRUE(PumpUntil([&] { return List("IDC_LIST_SEARCH_RESULTS_LIST")->GetCount() == 3; }));
    ASSERT_TRUE(ua::IsVisible(h, "IDC_BTN_AUTO_ADD_DEV"));
    ASSERT_TRUE(ua::Click(h, "IDC_BTN_AUTO_ADD_DEV"));
    EXPECT_FALSE(::IsWindowEnabled(h));
    EXPECT_TRUE(ua::IsVisible(h, "IDC_STATIC_SEARCH_STATE"));
    ASSERT_TRUE(PumpUntil([&] { return ::IsWindowEnabled(h); })) << "the end of automatic adding never came";
    EXPECT_FALSE(ua::IsVisible(h, "IDC_STATIC_SEARCH_STATE"));
    EXPECT_TRUE(ua::IsEnabled(h, "IDC_BTN_AUTO_ADD_DEV"));
    EXPECT_EQ(Logged(NC_NVR_AUTO_ADD_DEV_REQ).size(), 1u);
    EXPECT_EQ(Delayed(), delayed + 1) << "the answer was not held back";
    EXPECT_TRUE(boxes.empty());
}

TEST_F(AddDevWnd, TheDeletePageDeletesTheCheckedDevicesOneAfterTheOther) {
    Open();
    ASSERT_TRUE(ua::Click(h, "DevControl_Del"));
    ua::PumpMessages();
    ASSERT_EQ(List("IDC_LIST_DEV_LIST")->GetCount(), 2) << Rows("IDC_LIST_DEV_LIST");
    EXPECT_FALSE(ua::IsEnabled(h, "IDC_BUTTON_DEL_DVS")) << "nothing checked";
    Tick("IDC_LIST_DEV_LIST", 0);
    Tick("IDC_LIST_DEV_LIST", 1);
    auto* all = dynamic_cast<CCheckButtonUI*>(ua::FindControl(h, "IDC_CHECK_SELLECT_ALL"));
    EXPECT_TRUE(all->GetCheck()) << "every row checked by hand";
    const size_t before = Logged(NC_NVR_DEL_DEV_REQ).size();
    ASSERT_TRUE(ua::Click(h, "IDC_BUTTON_DEL_DVS"));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], LangStr(10083));
    ASSERT_TRUE(PumpUntil([&] { return List("IDC_LIST_DEV_LIST")->GetCount() == 1; })) << "the first stays";
    EXPECT_TRUE(ua::IsVisible(h, "IDC_STATIC_DEL_STATE"));
    EXPECT_FALSE(ua::IsEnabled(h, "IDC_BUTTON_DEL_DVS"));
    // The NVR of type 40 waits two seconds between deletions.
    Wait(1999);
    EXPECT_EQ(Logged(NC_NVR_DEL_DEV_REQ).size(), before + 1);
    Wait(1);
    ASSERT_TRUE(PumpUntil([&] { return List("IDC_LIST_DEV_LIST")->GetCount() == 0; })) << "the second stays";
    Wait(2000);
    const auto sent = Logged(NC_NVR_DEL_DEV_REQ);
    ASSERT_EQ(sent.size(), before + 2);
    EXPECT_EQ(sent[before].body[0], 1);
    EXPECT_EQ(sent[before + 1].body[0], 2);
    EXPECT_FALSE(ua::IsVisible(h, "IDC_STATIC_DEL_STATE"));
    EXPECT_FALSE(ua::IsEnabled(h, "IDC_CHECK_SELLECT_ALL")) << "an empty list";
    EXPECT_FALSE(all->GetCheck());
    EXPECT_EQ(boxes.size(), 1u);
}

TEST_F(AddDevWnd, ARefusedDeletionEndsTheRunWithTheNvrsReason) {
    ASSERT_EQ(sim->Control("fault " + std::to_string(NC_NVR_DEL_DEV_REQ) + " nack 55010"), "ok");
    Open();
    ASSERT_TRUE(ua::Click(h, "DevControl_Del"));
    ua::PumpMessages();
    ASSERT_EQ(List("IDC_LIST_DEV_LIST")->GetCount(), 2);
    ASSERT_TRUE(ua::Click(h, "IDC_CHECK_SELLECT_ALL"));
    ua::PumpMessages();
    ASSERT_TRUE(ua::Click(h, "IDC_BUTTON_DEL_DVS"));
    ASSERT_TRUE(PumpUntil([&] { return boxes.size() == 2; })) << "the refusal is not said";
    char said[256];
    std::snprintf(said, sizeof said, LangStr(10082), "code 55010");
    EXPECT_EQ(boxes[1], said);
    // Nothing was deleted, nothing more is sent, and the page is free again with its checks.
    Wait(5000);
    EXPECT_EQ(Rows("IDC_LIST_DEV_LIST").find(" x; ") != std::string::npos, true);
    EXPECT_EQ(List("IDC_LIST_DEV_LIST")->GetCount(), 2);
    EXPECT_FALSE(ua::IsVisible(h, "IDC_STATIC_DEL_STATE"));
    EXPECT_TRUE(ua::IsEnabled(h, "IDC_BUTTON_DEL_DVS"));
    EXPECT_EQ(boxes.size(), 2u);
}

// The registration address of a found device: the typed address goes to the NVR with the
// device's stored address and identity, and only this NVR's loss closes the dialog.
// The NVR's registration list arrives after the search: the check box is offered, and once
// ticked the headers and the cells of each row show the record of the row's address; a row
// the list does not hold and an unticked box show nothing.
TEST_F(AddDevWnd, TheRegistrationColumnsShowTheNvrsRecordOfEachRow) {
    ASSERT_EQ(sim->Control("registered 192.168.7.21@10.0.0.9@1 192.168.7.22@10.0.0.10@0 10.9.9.9@10.0.0.9@1"), "ok");
    Open();
    ASSERT_TRUE(PumpUntil([&] { return ua::IsEnabled(h, "IDC_CHECK_REGISTER_INFO"); })) << "no registration list";
    ASSERT_EQ(List("IDC_LIST_SEARCH_RESULTS_LIST")->GetCount(), 3);
    IListCallbackUI* cells = List("IDC_LIST_SEARCH_RESULTS_LIST")->GetTextCallback();
    ASSERT_NE(cells, nullptr);
    auto columns = [&] {
        std::string out;
        for (int i = 0; i < 3; i++) {
            // Each cell's text lasts until the next cell is asked for.
            const std::string address = cells->GetItemText(Row("IDC_LIST_SEARCH_RESULTS_LIST", i), i, 4);
            out += address + "|" + cells->GetItemText(Row("IDC_LIST_SEARCH_RESULTS_LIST", i), i, 5) + "; ";
        }
        return out;
    };
    EXPECT_EQ(columns(), "|; |; |; ") << "shown before the box was ticked";
    EXPECT_EQ(ua::GetText(h, "IDC_LIST_ITEM_REGISTER_IP"), "");

    ASSERT_TRUE(ua::Click(h, "IDC_CHECK_REGISTER_INFO"));
    ua::PumpMessages();
    EXPECT_EQ(ua::GetText(h, "IDC_LIST_ITEM_REGISTER_IP"), LangStr(10092));
    EXPECT_EQ(ua::GetText(h, "IDC_LIST_ITEM_REGISTER_STATE"), LangStr(10093));
    EXPECT_EQ(columns(), "10.0.0.9|" + std::string(LangStr(10096)) + "; 10.0.0.10|" + LangStr(10097) + "; |; ");
    // A click on the registration address's header sorts the rows by the address shown.
    ASSERT_TRUE(ua::Click(h, "IDC_LIST_ITEM_REGISTER_IP"));
    ua::PumpMessages();
    EXPECT_EQ(columns(), "|; 10.0.0.10|" + std::string(LangStr(10097)) + "; 10.0.0.9|" + LangStr(10096) + "; ");

    ASSERT_TRUE(ua::Click(h, "IDC_CHECK_REGISTER_INFO"));
    ua::PumpMessages();
    EXPECT_EQ(ua::GetText(h, "IDC_LIST_ITEM_REGISTER_IP"), "");
    EXPECT_EQ(columns(), "|; |; |; ");
}

TEST_F(AddDevWnd, TheRegistrationAddressGoesWithTheDevicesAddressAndIdentity) {
    IManagerDisp* manager = Cfg()->m_pcManager;
    CSetDvsRegIpDlg dlg([manager] { return manager; });
    std::memcpy(&dlg.m_tDevInfo, FoundRecord("gate", {192, 168, 7, 21}).data(), sizeof(TDevInfo));
    dlg.m_byNvrInsId = uint8_t(ins);
    h = dlg.Create(nullptr, "setdvsregip", WS_POPUP | WS_VISIBLE, 0, 0, 0, 0, 0);
    ASSERT_NE(h, nullptr);
    ua::PumpMessages();
    EXPECT_EQ(ua::GetText(h, "IDC_STATIC_DVS_ALIAS1"), "gate");
    auto* shown = dynamic_cast<CDuiIPAddress*>(ua::FindControl(h, "IDC_IPADDRESS_DVS_IP"));
    EXPECT_STREQ(shown->GetIPText().GetData(), "192.168.7.21");

    ::PostMessage(h, WM_NCLIB_DISC_OSP_NTY, WPARAM(ins + 1) << 16, 0);
    ua::PumpMessages();
    ASSERT_TRUE(::IsWindow(h)) << "another NVR's loss closed the dialog";
    ASSERT_TRUE(ua::Click(h, "IDC_IPADDRESS_DVS_REG_IP"));
    ua::TypeText("10.1.2.3");
    const size_t before = Logged(NC_NVR_SET_REGISTERIP_REQ).size();
    ASSERT_TRUE(ua::Click(h, "IDOK_SetRegIp"));
    ua::PumpMessages();
    EXPECT_FALSE(::IsWindow(h)) << "OK leaves the dialog open";
    h = nullptr;
    ASSERT_TRUE(PumpUntil([&] { return Logged(NC_NVR_SET_REGISTERIP_REQ).size() == before + 1; })) << "nothing sent";
    Bytes want(42, 0);
    const uint8_t device[] = {192, 168, 7, 21}, reg[] = {10, 1, 2, 3};
    std::memcpy(&want[0], device, 4);
    std::memcpy(&want[4], "found-gate", 10);
    std::memcpy(&want[37], reg, 4);
    EXPECT_EQ(Logged(NC_NVR_SET_REGISTERIP_REQ).back().body, want);
}

}  // namespace
