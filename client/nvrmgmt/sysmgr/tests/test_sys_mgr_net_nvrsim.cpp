// The network page against nvrsim as an NVR of version 12840 with two interfaces (type 131),
// driven by clicks and typing: the page shows the NVR's addresses and ports; a save right
// after the load sends nothing; a changed web port goes out as one block 2 with only that
// port changed, after the time server and the mobile port, and the restart is asked; bad
// ports, a port used twice and two interfaces in one subnet are refused before anything is
// sent; a refused block shows its text; the search port that the NAT page edits goes back as
// the NVR holds it.
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "client/nvrmgmt/sysmgr/sys_mgr_net.h"
#include "client/nvrmgmt/sysmgr/tests/sys_mgr_nvrsim_fixture.h"
#include "client/uikit/lang_str.h"
#include "client/uikit/tests/uikit_test_support.h"

namespace {

using namespace sysmgr_test;

constexpr int kVersion = 12840, kTwoInterfaces = 131;

const auto* g_env = ::testing::AddGlobalTestEnvironment(new corvane_test::CNvrSimEnv(
    {.args = {"--nvr-version", std::to_string(kVersion), "--type-code", std::to_string(kTwoInterfaces)}}));

void PutIp(std::vector<uint8_t>& b, size_t at, std::vector<uint8_t> ip) {
    std::copy(ip.begin(), ip.end(), b.begin() + at);
}

// Block 2 as the NVR holds it: interface 1 at 192.168.1.20/24, interface 2 at 10.0.0.20/8,
// DNS and gateway 192.168.1.1, web port 80, download speed x1 and a byte the page carries.
std::vector<uint8_t> NetBlock() {
    std::vector<uint8_t> b(971, 0);
    PutIp(b, 0, {192, 168, 1, 20});
    PutIp(b, 4, {255, 255, 255, 0});
    PutIp(b, 60, {10, 0, 0, 20});
    PutIp(b, 64, {255, 0, 0, 0});
    PutIp(b, 134, {192, 168, 1, 1});
    PutIp(b, 541, {192, 168, 1, 1});
    b[539] = 80;
    b[600] = 0x5A;
    b[968] = 1;
    return b;
}

// Two routes: 10.1.0.0/16 and 10.3.0.0/16, both through 192.168.1.1.
std::vector<uint8_t> RouteTable() {
    std::vector<uint8_t> t(96, 0);
    for (uint8_t second : {1, 3}) {
        const size_t at = second == 1 ? 0 : 12;
        PutIp(t, at, {10, second, 0, 0});
        PutIp(t, at + 4, {255, 255, 0, 0});
        PutIp(t, at + 8, {192, 168, 1, 1});
    }
    return t;
}

std::string IpText(HWND h, const char* name) {
    CControlUI* c = ua::FindControl(h, name);
    auto* ip = c ? static_cast<CDuiIPAddress*>(c->GetInterface("DuiIpAddress")) : nullptr;
    return ip ? std::string(ip->GetIPText().GetData()) : std::string();
}

class SysMgrNet : public SysMgrNvrsim {
protected:
    void SeedMore() override {
        ASSERT_EQ(env->Control("item 2 " + Hex(NetBlock())), "ok");
        ASSERT_EQ(env->Control("item 13 " + Hex(std::vector<uint8_t>(16, 0))), "ok");
        ASSERT_EQ(env->Control("item 15 " + Hex(RouteTable())), "ok");
        // The port record (connect 8000, search 3000, resend 8001), retransmission on and
        // the time server given by its address, as the NVR keeps them.
        INVRDisp* disp = Cfg()->m_pcManager->GetNVRDisp();
        const uint8_t ports[6] = {0x40, 0x1F, 0xB8, 0x0B, 0x41, 0x1F};
        ASSERT_EQ(disp->SetNcConPortInfo30(ports), 0);
        ASSERT_EQ(disp->SetRetransport(1), 0);
        uint8_t sntp[256] = {};
        ASSERT_EQ(disp->SetSntpDns(sntp, 1), 0);
    }
    void SetUp() override {
        SysMgrNvrsim::SetUp();
        if (HasFatalFailure()) return;
        // The whole page in view, so that every row takes clicks.
        ::MoveWindow(h, 0, 0, 900, 800, TRUE);
        ua::PumpMessages();
        ASSERT_TRUE(ua::Click(h, "netmgrfunc"));
        ua::PumpMessages();
        WaitLoaded();
        ASSERT_EQ(dlg->CurrentPage(), SYSMGR_NET);
    }
    // Types a dotted address into an IP address control from its first field.
    void TypeIp(const char* name, const std::string& text) {
        CControlUI* c = ua::FindControl(h, name);
        ASSERT_NE(c, nullptr) << name;
        const RECT rc = c->GetPos();
        ASSERT_TRUE(ua::ClickAt(h, POINT{rc.left + 6, (rc.top + rc.bottom) / 2}));
        ua::TypeText(text);
        ua::PumpMessages();
    }
    // Every request of the page that writes something, since a mark.
    std::vector<uint16_t> WritesSince(size_t mark) {
        std::vector<uint16_t> out;
        const auto all = env->Requests();
        for (size_t i = mark; i < all.size(); ++i)
            for (uint16_t e : {NC_NVR_SET_CONFIG_REQ, NC_NVR30_SET_SNTPDOMAIN_REQ, NC_NVR30_SET_WMS_PORT_REQ,
                               NC_NVR30_SET_NCPORT_INFO_REQ, NC_NVR_SET_RETRANSPORT_REQ, NC_NVR_SET_ETH_PRAMA_REQ,
                               NC_NVR_SET_RXFLOW_REQ})
                if (all[i].wEvent == e) out.push_back(e);
        return out;
    }
    bool ErrorSays(const std::string& text) {
        const auto bare = [](std::string t) {
            t.erase(std::remove_if(t.begin(), t.end(), [](unsigned char c) { return std::isspace(c); }), t.end());
            return t;
        };
        return ua::IsVisible(h, "Animate_tip") && !bare(text).empty() &&
               bare(ua::GetText(h, "Animate_tip")).find(bare(text)) != std::string::npos;
    }
};

TEST_F(SysMgrNet, ShowsTheNvrsNetworkAndSendsNothingUnchanged) {
    const std::string network = LangStr(20266);
    EXPECT_EQ(ua::GetText(h, "net1"), network + " 1");
    EXPECT_EQ(ua::GetText(h, "net2"), network + " 2");
    EXPECT_TRUE(ua::IsVisible(h, "net2"));
    EXPECT_FALSE(ua::IsVisible(h, "net3"));
    EXPECT_EQ(IpText(h, "netipaddress1"), "192.168.1.20");
    EXPECT_EQ(IpText(h, "netmask1"), "255.255.255.0");
    EXPECT_EQ(IpText(h, "netgateway"), "192.168.1.1");
    EXPECT_EQ(ua::GetText(h, "netncconnectport"), "8000");
    EXPECT_EQ(ua::GetText(h, "netncresendport"), "8001");
    EXPECT_EQ(ua::GetText(h, "netwebport"), "80");
    EXPECT_EQ(ua::GetText(h, "netsntpserver"), "0.0.0.0");
    EXPECT_FALSE(ua::IsVisible(h, "netdownloadport"));  // the NVR has no download port
    EXPECT_EQ(ua::GetText(h, "netspeed"), LangStr(20044));
    ASSERT_TRUE(ua::Click(h, "net2"));
    EXPECT_EQ(IpText(h, "netipaddress1"), "10.0.0.20");
    EXPECT_EQ(IpText(h, "netmask1"), "255.0.0.0");

    const size_t mark = env->Requests().size();
    EXPECT_EQ(SaveAnswering(), "");
    EXPECT_TRUE(WritesSince(mark).empty());
    EXPECT_FALSE(ua::IsVisible(h, "Animate_success_tip"));
}

TEST_F(SysMgrNet, AChangedWebPortGoesOutInBlockTwoAndTheRestartIsAsked) {
    Retype("netwebport", "8080");
    const size_t mark = env->Requests().size();
    EXPECT_EQ(SaveAnswering("IDCANCEL"), LangStr(29045));
    ASSERT_TRUE(PumpUntil([&] { return !SetsSince(mark).empty(); }));
    // The time server goes at every save, the mobile port at every save of this family,
    // then the one block that changed.
    EXPECT_EQ(WritesSince(mark),
              (std::vector<uint16_t>{NC_NVR30_SET_SNTPDOMAIN_REQ, NC_NVR30_SET_WMS_PORT_REQ, NC_NVR_SET_CONFIG_REQ}));
    std::vector<uint8_t> golden = {0x02, 0xCB, 0x03};
    std::vector<uint8_t> block = NetBlock();
    block[539] = 0x90;
    block[540] = 0x1F;
    golden.insert(golden.end(), block.begin(), block.end());
    const auto sets = SetsSince(mark);
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(Hex(sets[0].body), Hex(golden));
    EXPECT_TRUE(ua::IsVisible(h, "Animate_success_tip"));
    EXPECT_FALSE(dlg->Page("netparam")->IsModified(nullptr));
}

TEST_F(SysMgrNet, BadPortsAndAPortUsedTwiceAreRefusedBeforeAnythingIsSent) {
    const struct {
        const char* edit;
        const char* text;
        int message;
    } kCases[] = {
        {"netwebport", "443", 29022},      {"netwebport", "1024", 29022},
        {"netncconnectport", "80", 29008},  // the same text as the web port
        {"netncresendport", "80", 29006},  {"netncconnectport", "8001", 29005},
    };
    for (const auto& c : kCases) {
        ASSERT_NO_FATAL_FAILURE(Retype(c.edit, c.text));
        const size_t mark = env->Requests().size();
        EXPECT_EQ(SaveAnswering(), "") << c.edit << " " << c.text;
        EXPECT_TRUE(ErrorSays(LangStr(c.message))) << c.edit << " " << c.text << ": " << ua::GetText(h, "Animate_tip");
        EXPECT_TRUE(WritesSince(mark).empty()) << c.edit << " " << c.text;
        ASSERT_TRUE(ua::Click(h, "sysmgrrefresh"));
        ua::PumpMessages();
        WaitLoaded();
    }
    // A port above its largest value snaps back while it is typed.
    Retype("netncresendport", "65151");
    EXPECT_EQ(ua::GetText(h, "netncresendport"), "65150");
    Retype("netncconnectport", "70000");
    EXPECT_EQ(ua::GetText(h, "netncconnectport"), "65535");
}

// A first address of 0.0.0.0 is refused beside Save by its plain text, and nothing is sent.
TEST_F(SysMgrNet, AFirstAddressOfZeroIsRefusedBesideSave) {
    TypeIp("netipaddress1", "0.0.0.0");
    const size_t mark = env->Requests().size();
    EXPECT_EQ(SaveAnswering(), "");
    EXPECT_TRUE(ErrorSays(LangStr(29026))) << ua::GetText(h, "Animate_tip");
    EXPECT_TRUE(WritesSince(mark).empty());
}

TEST_F(SysMgrNet, TwoInterfacesInOneSubnetAreRefusedAndANewAddressIsSent) {
    ASSERT_TRUE(ua::Click(h, "net2"));
    TypeIp("netipaddress1", "192.168.1.30");
    TypeIp("netmask1", "255.255.255.0");
    size_t mark = env->Requests().size();
    EXPECT_EQ(SaveAnswering(), "");
    char line[512];
    const std::string network = LangStr(20266);
    std::snprintf(line, sizeof line, LangStr(29025), (network + " 1").c_str(), 1, (network + " 2").c_str(), 1);
    EXPECT_TRUE(ErrorSays(line)) << ua::GetText(h, "Animate_tip");
    EXPECT_TRUE(WritesSince(mark).empty());

    TypeIp("netipaddress1", "10.0.0.30");
    TypeIp("netmask1", "255.0.0.0");
    mark = env->Requests().size();
    // An address change on this NVR needs no restart.
    EXPECT_EQ(SaveAnswering(), "");
    ASSERT_TRUE(PumpUntil([&] { return !SetsSince(mark).empty(); }));
    const auto sets = SetsSince(mark);
    ASSERT_EQ(sets.size(), 1u);
    std::vector<uint8_t> block = NetBlock();
    PutIp(block, 60, {10, 0, 0, 30});  // network order, first octet first
    EXPECT_EQ(Hex(std::vector<uint8_t>(sets[0].body.begin() + 3, sets[0].body.end())), Hex(block));
}

TEST_F(SysMgrNet, ARefusedBlockShowsItsTextAndTheNextSaveSendsItAgain) {
    ASSERT_EQ(env->Control("fault " + std::to_string(NC_NVR_SET_CONFIG_REQ) + " nack 42101"), "ok");
    Retype("netwebport", "8090");
    size_t mark = env->Requests().size();
    SaveAnswering();
    ASSERT_TRUE(PumpUntil([&] { return ua::IsVisible(h, "Animate_tip"); }));
    EXPECT_TRUE(ErrorSays("refused 42101"));
    EXPECT_FALSE(ua::IsVisible(h, "Animate_success_tip"));
    EXPECT_EQ(SetsSince(mark).size(), 1u);
    ASSERT_EQ(env->Control("clear all"), "ok");
    mark = env->Requests().size();
    SaveAnswering();
    ASSERT_TRUE(PumpUntil([&] { return SetsSince(mark).size() == 1; }));
    EXPECT_TRUE(ua::IsVisible(h, "Animate_success_tip"));
}

TEST_F(SysMgrNet, ARouteDeletedInTheRouteWindowGoesOutWithTheSave) {
    // In the route list: delete the first route, then OK.
    auto done = std::make_shared<bool>(false);
    std::function<void()> drive;
    drive = [&, done] {
        uikittest::RunSoon(h, [&, done] {
            if (*done) return;
            HWND w = ua::FindWindowByClassOrTitle("SysMgrNetRoute", nullptr);
            if (!w) return drive();
            *done = true;
            uikittest::QueueClick(w, "netroutedel");
            uikittest::QueueClick(w, "netrouteok");
        });
    };
    drive();
    ASSERT_TRUE(ua::Click(h, "netroutecfg"));
    ua::PumpMessages();
    ASSERT_TRUE(*done);
    // The page counts as changed, so that leaving it asks first.
    EXPECT_TRUE(dlg->Page("netparam")->IsModified(nullptr));
    const size_t mark = env->Requests().size();
    SaveAnswering();
    ASSERT_TRUE(PumpUntil([&] { return !SetsSince(mark).empty(); }));
    const auto sets = SetsSince(mark);
    ASSERT_EQ(sets.size(), 1u);
    std::vector<uint8_t> table = RouteTable();
    std::copy(table.begin() + 12, table.end(), table.begin());
    std::fill(table.end() - 12, table.end(), 0);
    std::vector<uint8_t> golden = {15, 96, 0};
    golden.insert(golden.end(), table.begin(), table.end());
    EXPECT_EQ(Hex(sets[0].body), Hex(golden));
}

// The NVR's link drops while the route list and its editor over it are open: both close as
// cancelled, and the list hands no edited table back to the page.
TEST_F(SysMgrNet, TheRouteListAndItsEditorCloseWhenTheNvrsLinkDrops) {
    auto step = std::make_shared<int>(0);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    std::function<void()> drive;
    drive = [&, step] {
        uikittest::RunSoon(h, [&, step] {
            HWND list = ua::FindWindowByClassOrTitle("SysMgrNetRoute", nullptr);
            HWND editor = ua::FindWindowByClassOrTitle("SysMgrNetAddRoute", nullptr);
            if (*step == 0 && list) {
                // An edit in the list, then its editor for a new route.
                uikittest::QueueClick(list, "netroutedel");
                uikittest::QueueClick(list, "netrouteadd");
                *step = 1;
            } else if (*step == 1 && editor) {
                // The next request of the NVR ends its link.
                ASSERT_EQ(env->Control("fault " + std::to_string(NC_NVR_GET_CONFIG_REQ) + " drop 1"), "ok");
                uint8_t block[16];
                nvr->GetSystemParam(0, block, sizeof block);
                *step = 2;
            } else if (*step >= 2 && !list && !editor) {
                return;
            } else if (std::chrono::steady_clock::now() > deadline) {
                // Still open: closed by hand so that the test can end.
                *step = 3;
                if (editor) uikittest::QueueClick(editor, "netaddroutecancel");
                if (list) uikittest::QueueClick(list, "netrouteok");
            }
            drive();
        });
    };
    drive();
    ASSERT_TRUE(ua::Click(h, "netroutecfg"));
    ua::PumpMessages();
    EXPECT_EQ(*step, 2) << "the windows stayed open after the link dropped";
    EXPECT_FALSE(dlg->Page("netparam")->IsModified(nullptr));
}

TEST_F(SysMgrNet, PppoeSwitchedOnInItsWindowGoesOutInBlockTwo) {
    auto done = std::make_shared<bool>(false);
    std::function<void()> drive;
    drive = [&, done] {
        uikittest::RunSoon(h, [&, done] {
            if (*done) return;
            HWND w = ua::FindWindowByClassOrTitle("SysMgrNetPppoeCfg", nullptr);
            if (!w) return drive();
            *done = true;
            uikittest::QueueClick(w, "netpppoecheckpppoe");
            uikittest::QueueClick(w, "idok");
        });
    };
    drive();
    ASSERT_TRUE(ua::Click(h, "netpppoecfg"));
    ua::PumpMessages();
    ASSERT_TRUE(*done);
    const size_t mark = env->Requests().size();
    // A changed dial-up needs the NVR to restart.
    EXPECT_EQ(SaveAnswering("IDCANCEL"), LangStr(29045));
    ASSERT_TRUE(PumpUntil([&] { return !SetsSince(mark).empty(); }));
    const auto sets = SetsSince(mark);
    ASSERT_EQ(sets.size(), 1u);
    std::vector<uint8_t> block = NetBlock();
    block[804] = 1;
    EXPECT_EQ(Hex(std::vector<uint8_t>(sets[0].body.begin() + 3, sets[0].body.end())), Hex(block));
}

// The DDNS records as the NVR holds them: DDNS on with the given provider; the generic
// provider's block with its copy of the switch on and a pattern in its other bytes.
class SysMgrNetDdnsSim : public SysMgrNet {
protected:
    static std::vector<uint8_t> DdnsNetBlock(uint8_t provider) {
        std::vector<uint8_t> b = NetBlock();
        b[522] = provider;
        b[966] = 1;
        return b;
    }
    static std::vector<uint8_t> DdnsBlock() {
        std::vector<uint8_t> b(456, 0);
        for (size_t i = 0; i < b.size(); ++i) b[i] = uint8_t(i * 5 + 1);
        b[391] = 1;
        return b;
    }
    void SeedMore() override {
        SysMgrNet::SeedMore();
        ASSERT_EQ(env->Control("item 2 " + Hex(DdnsNetBlock(provider))), "ok");
        ASSERT_EQ(env->Control("item 41 " + Hex(DdnsBlock())), "ok");
    }
    // Opens the DDNS window and runs `step` on it from its loop until it returns true; only
    // once the window takes input (its reads answered) unless `busyToo`.
    void InDdnsWindow(std::function<bool(HWND)> step, bool busyToo = false) {
        auto done = std::make_shared<bool>(false);
        std::function<void()> drive;
        drive = [&, done] {
            uikittest::RunSoon(h, [&, done] {
                if (*done) return;
                HWND w = ua::FindWindowByClassOrTitle("SysMgrNetDdnsCfg", nullptr);
                if (w && (busyToo || ::IsWindowEnabled(w)) && step(w)) {
                    *done = true;
                    return;
                }
                drive();
            });
        };
        drive();
        ASSERT_TRUE(ua::Click(h, "netddnscfg"));
        ua::PumpMessages();
        ASSERT_TRUE(*done);
    }
    uint8_t provider = 3;
};

class SysMgrNetOray : public SysMgrNetDdnsSim {
protected:
    SysMgrNetOray() { provider = 2; }
};

TEST_F(SysMgrNetOray, TheDdnsWindowShowsTheStateTheNvrReports) {
    std::string status;
    size_t domains = 0;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    CountPageWaits();
    InDdnsWindow([&](HWND w) {
        status = ua::GetText(w, "netddnslabeloraystat");
        auto* list = static_cast<CListUI*>(ua::FindControl(w, "netddnsinfo"));
        domains = list ? size_t(list->GetCount()) : 0;
        if (status != LangStr(20232) && std::chrono::steady_clock::now() < until) return false;
        uikittest::QueueClick(w, "idcancel");
        return true;
    });
    EXPECT_EQ(status, LangStr(20232));
    EXPECT_EQ(domains, 2u);
    ExpectNoPageWait();
    // Cancelled: nothing to save.
    const size_t mark = env->Requests().size();
    EXPECT_EQ(SaveAnswering(), "");
    EXPECT_TRUE(SetsSince(mark).empty());
}

// The NVR holds its answer to the state request: the window opens at once with its records,
// takes no input (a click on the switch does not take) until the answer, then shows the
// state the NVR reports.
TEST_F(SysMgrNetOray, WhileTheStateRequestIsHeldTheWindowTakesNoInputThenShowsTheState) {
    ASSERT_EQ(env->Control("fault " + std::to_string(NC_NVR_GET_DDNSSTATE_REQ) + " delay 2000 1"), "ok");
    CountPageWaits();
    struct {
        bool looked = false, deaf = false, switchKept = false, answered = false;
        std::string user, status;
    } seen;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    InDdnsWindow(
        [&](HWND w) {
            if (!seen.looked) {
                seen.looked = true;
                seen.deaf = !::IsWindowEnabled(w);
                seen.user = ua::GetText(w, "netddnstype");
                const bool on = ua::IsSelected(w, "netddnscheckddns");
                ua::Click(w, "netddnscheckddns");
                ua::PumpMessages();
                seen.switchKept = ua::IsSelected(w, "netddnscheckddns") == on;
                return false;
            }
            seen.status = ua::GetText(w, "netddnslabeloraystat");
            seen.answered = ::IsWindowEnabled(w) && seen.status == LangStr(20232);
            if (!seen.answered && std::chrono::steady_clock::now() < until) return false;
            uikittest::QueueClick(w, "idcancel");
            return true;
        },
        true);
    EXPECT_TRUE(seen.deaf);
    EXPECT_FALSE(seen.user.empty());
    EXPECT_TRUE(seen.switchKept);
    EXPECT_TRUE(seen.answered) << seen.status;
    ExpectNoPageWait();
}

TEST_F(SysMgrNetDdnsSim, TheDdnsSwitchTurnedOffGoesOutInBlocksTwoAndFortyOne) {
    InDdnsWindow([&](HWND w) {
        uikittest::QueueClick(w, "netddnscheckddns");
        uikittest::QueueClick(w, "idok");
        return true;
    });
    const size_t mark = env->Requests().size();
    SaveAnswering();
    ASSERT_TRUE(PumpUntil([&] { return SetsSince(mark).size() >= 2; }));
    const auto sets = SetsSince(mark);
    ASSERT_EQ(sets.size(), 2u);
    std::vector<uint8_t> net = {2, 0xCB, 0x03};
    std::vector<uint8_t> block = DdnsNetBlock(3);
    block[966] = 0;
    net.insert(net.end(), block.begin(), block.end());
    EXPECT_EQ(Hex(sets[0].body), Hex(net));
    std::vector<uint8_t> ddns = {41, 0xC8, 0x01};
    block = DdnsBlock();
    block[391] = 0;
    ddns.insert(ddns.end(), block.begin(), block.end());
    EXPECT_EQ(Hex(sets[1].body), Hex(ddns));
}

TEST_F(SysMgrNet, TheSearchPortGoesBackAsTheNvrHoldsIt) {
    // Another page (NAT) changes the search port to 4000 after this page was loaded.
    const uint8_t ports[6] = {0x40, 0x1F, 0xA0, 0x0F, 0x41, 0x1F};
    ASSERT_EQ(nvr->Disp()->SetNcConPortInfo30(ports), 0);
    Retype("netncconnectport", "8100");
    const size_t mark = env->Requests().size();
    SaveAnswering();
    ASSERT_TRUE(PumpUntil([&] { return !SentSince(mark, NC_NVR30_SET_NCPORT_INFO_REQ).empty(); }));
    EXPECT_EQ(Hex(SentSince(mark, NC_NVR30_SET_NCPORT_INFO_REQ)[0].body), "a41fa00f411f");
}

// The serial-port page of the same NVR, which has two ports: port 1 at 9600 bit/s, port 2
// at 115200 with the alarm card on its RS-485 port (or GPS, as a test asks).
std::vector<uint8_t> SerialPorts() {
    std::vector<uint8_t> b(46, 0);
    const uint8_t port1[] = {0, 2, 0x80, 0x25, 0, 0, 3, 0, 0, 0, 0x33};
    const uint8_t port2[] = {1, 2, 0x00, 0xC2, 0x01, 0, 3, 1, 2, 0, 0x33};
    std::copy(std::begin(port1), std::end(port1), b.begin());
    std::copy(std::begin(port2), std::end(port2), b.begin() + 23);
    b[15] = 0x77;  // carried unchanged
    b[23 + 15] = 0x78;
    return b;
}

class SysMgrSerial : public SysMgrNvrsim {
protected:
    virtual uint8_t UseByte() { return 0x02; }
    void SeedMore() override {
        ASSERT_EQ(env->Control("item 26 " + Hex(SerialPorts())), "ok");
        ASSERT_EQ(env->Control("item 25 " + Hex({UseByte()})), "ok");
    }
    void SetUp() override {
        SysMgrNvrsim::SetUp();
        if (HasFatalFailure()) return;
        CountPageWaits();
        ShowPage("serialportmgrfunc", 900, 800);
        ASSERT_EQ(dlg->CurrentPage(), SYSMGR_SERIAL);
    }
    bool Selected(const char* name) { return ua::IsSelected(h, name); }
};

TEST_F(SysMgrSerial, ShowsPortOneAndRefusesTheAlarmCardThePortTwoHas) {
    ExpectNoPageWait();
    EXPECT_EQ(ua::GetText(h, "baudrate"), "9600");
    EXPECT_EQ(ua::GetText(h, "databit"), "8");
    EXPECT_TRUE(ua::IsVisible(h, "serialport485"));
    EXPECT_FALSE(ua::IsVisible(h, "serialportalGPS"));  // not an NVR of group A2
    EXPECT_TRUE(Selected("serialportkeyboard"));
    ASSERT_TRUE(ua::Click(h, "serialportalarmcard"));
    EXPECT_TRUE(ua::IsVisible(h, "Animate_tip"));
    EXPECT_TRUE(Selected("serialportkeyboard"));
    EXPECT_FALSE(dlg->Page("serialportparam")->IsModified(nullptr));
    const size_t mark = env->Requests().size();
    EXPECT_EQ(SaveAnswering(), "");
    EXPECT_TRUE(SetsSince(mark).empty());
}

TEST_F(SysMgrSerial, TheDefaultsGoOutAsBothPortsWithTheCarriedBytes) {
    ASSERT_TRUE(ua::Click(h, "serialportreset"));
    EXPECT_EQ(ua::GetText(h, "baudrate"), "9600");
    const size_t mark = env->Requests().size();
    EXPECT_EQ(SaveAnswering(), "");
    ASSERT_TRUE(PumpUntil([&] { return !SetsSince(mark).empty(); }));
    const auto sets = SetsSince(mark);
    ASSERT_EQ(sets.size(), 1u);
    // Port 1 number 0 and port 2 number 1, both type 2, 9600 bit/s, index 3 of the data
    // bits, byte 10 cleared; the bytes after it as the NVR gave them.
    std::vector<uint8_t> golden = {26, 46, 0};
    std::vector<uint8_t> ports = SerialPorts();
    for (int p = 0; p < 2; ++p) {
        const uint8_t rec[] = {uint8_t(p), 2, 0x80, 0x25, 0, 0, 3, 0, 0, 0, 0};
        std::copy(std::begin(rec), std::end(rec), ports.begin() + 23 * p);
    }
    golden.insert(golden.end(), ports.begin(), ports.end());
    EXPECT_EQ(Hex(sets[0].body), Hex(golden));
    EXPECT_TRUE(ua::IsVisible(h, "Animate_success_tip"));
}

// Records the NVR did not give: a reset fills the fields the page shows, but the bytes
// after them were never read, so the save is refused with its reason; read again, it goes out.
class SysMgrSerialUnread : public SysMgrSerial {
protected:
    void SetUp() override {
        SysMgrNvrsim::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_EQ(env->Control("fault " + std::to_string(NC_NVR_GET_CONFIG_REQ) + " nack 42101"), "ok");
        ShowPage("serialportmgrfunc", 900, 800);
        ASSERT_EQ(env->Control("clear all"), "ok");
    }
};

TEST_F(SysMgrSerialUnread, ASaveOfRecordsNeverReadIsRefused) {
    ASSERT_TRUE(ua::Click(h, "serialportreset"));
    const size_t mark = env->Requests().size();
    EXPECT_EQ(SaveAnswering(), "");
    EXPECT_TRUE(SetsSince(mark).empty());
    EXPECT_TRUE(ErrorSays(LangStr(65102))) << ua::GetText(h, "Animate_tip");
    ASSERT_TRUE(ua::Click(h, "sysmgrrefresh"));
    ua::PumpMessages();
    WaitLoaded();
    EXPECT_EQ(ua::GetText(h, "baudrate"), "9600");
    ASSERT_TRUE(ua::Click(h, "serialportreset"));
    EXPECT_EQ(SaveAnswering(), "");
    ASSERT_TRUE(PumpUntil([&] { return !SetsSince(mark).empty(); }));
    ASSERT_EQ(SetsSince(mark).size(), 1u);
    EXPECT_EQ(SetsSince(mark)[0].body[0], 26);
}

class SysMgrSerialGps : public SysMgrSerial {
protected:
    uint8_t UseByte() override { return 0x08; }  // port 2 has GPS
};

TEST_F(SysMgrSerialGps, TheAlarmCardOnPortOneGoesOutAndTheRestartIsAsked) {
    ASSERT_TRUE(ua::Click(h, "serialportalarmcard"));
    EXPECT_TRUE(Selected("serialportalarmcard"));
    EXPECT_FALSE(ua::IsVisible(h, "Animate_tip"));
    const size_t mark = env->Requests().size();
    EXPECT_EQ(SaveAnswering("IDCANCEL"), LangStr(9356));
    const auto sets = SetsSince(mark);
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(Hex(sets[0].body), "19010009");  // type 25, one byte: port 1 alarm card, port 2 GPS
}

}  // namespace
