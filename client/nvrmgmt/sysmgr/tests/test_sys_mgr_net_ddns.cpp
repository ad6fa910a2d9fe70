// The DDNS window on the headless back end: the providers by the NVR's type and version, the
// account checks, the addresses to publish, the provider switch, the state notices kept per
// NVR, OK's check (also on the title-bar close) and the sign-up page opened from a setting.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "client/nvrmgmt/sysmgr/sys_mgr_net_ddns.h"
#include "client/uikit/lang_str.h"
#include "client/uikit/tests/uikit_test_support.h"
#include "compat/uitk/uitk_automation.h"
#include "nvrlink/core/nclib_wm.h"
#include "testing/support/test_support.h"
#include "testing/support/window_skins.h"

namespace {

namespace ua = corvane::uitk;
using namespace sysmgr_ddns;

// Stands in for the NVR behind the window. It refuses reads by default and answers just the NAT
// block, so what the window shows comes from the records a test fills in plus this one address.
class CDdnsNvr : public uikittest::FakeNvr {
public:
    int GetNvrType() const override { return type; }
    uint16_t GetSystemParam(uint32_t t, void* buf, uint32_t size) override {
        requests.push_back("get " + std::to_string(t) + " " + std::to_string(size));
        // A return of 1 leaves the buffer untouched. With natBehind off the NAT read fails as
        // well, and the list of addresses to publish loses that entry.
        if (t != kNatBlock || !natBehind) return 1;
        auto* b = static_cast<uint8_t*>(buf);
        // A flag byte comes first, then the four octets with the first octet first, so the bytes
        // 1, 10, 0, 0, 9 show as 10.0.0.9.
        b[0] = 1;
        const uint8_t nat[4] = {10, 0, 0, 9};
        std::memcpy(b + 1, nat, 4);
        return 0;
    }
    int type = 10;
    bool natBehind = true;
};

std::vector<std::string> Entries(HWND h, const char* name) {
    std::vector<std::string> out;
    auto* combo = static_cast<CComboUI*>(ua::FindControl(h, name));
    for (int i = 0; combo && i < combo->GetCount(); ++i)
        out.push_back(std::string(combo->GetItemAt(i)->GetText().GetData()) + " " +
                      std::to_string(combo->GetItemAt(i)->GetTag()));
    return out;
}

// Open fills the records, creates the window and waits for its reads; Close may be called inside a
// test to open a second window, and TearDown calls it again without harm.
class SysMgrNetDdns : public uikittest::UikitTest {
protected:
    void SetUp() override {
        UikitTest::SetUp();
        ASSERT_TRUE(corvane_test::UseBuiltSkins(3));
        uikittest::InstallHost(&nvr);
        // At this version the default type 10 lists five providers: Oray, DynDNS, No-IP, DynPoint,
        // ChangeIP. The steps passed to MoveProvider count on that order.
        nvr.version = 0x3218;
        // The states are kept by NVR number outside the window, so they outlast it. Without the
        // clearing, a state stored by one test would show in the next one.
        std::memset(StoredState(5), 0, kStateLen);
        std::memset(StoredState(7), 0, kStateLen);
    }
    void TearDown() override {
        // The window goes before the base class tears down, while the fake NVR it reads from is
        // still installed.
        Close();
        UikitTest::TearDown();
    }
    // NVR 5 with DDNS on and DynDNS chosen: first address 192.168.1.20, the PPPoE address
    // published, Oray account "orayuser"/"oraypw", DynDNS account "dyn"/"dynpw".
    void Fill(CNcSysMgrNetDdnsCfg* w, uint8_t provider = kDynDns, uint8_t select = 4) {
        const uint8_t ip[4] = {192, 168, 1, 20};
        std::memcpy(w->m_tNetParam, ip, 4);
        // The lengths here leave out the closing zero, so a text ends where the record already
        // holds a zero byte. A longer text written over a shorter one is fine; a shorter one would
        // keep the old tail.
        std::memcpy(w->m_tNetParam + kDomainAt, "home.ddns.test", 14);
        std::memcpy(w->m_tNetParam + kUserAt, "orayuser", 8);
        std::memcpy(w->m_tNetParam + kPasswordAt, "oraypw", 6);
        w->m_tNetParam[kTypeAt] = provider;
        w->m_tNetParam[kIpSelectAt] = select;
        w->m_tNetParam[kSwitchAt] = 1;
        // The DynDNS account lives in a record of its own, while Oray's sits in the network block.
        // The two differ on purpose, so a test can tell which record a shown or typed name belongs
        // to.
        std::memcpy(w->m_tDdnsCfg + kCfgUserAt, "dyn", 3);
        std::memcpy(w->m_tDdnsCfg + kCfgPasswordAt, "dynpw", 5);
        std::memcpy(w->m_tDynPointCfg + kDpServerAt, "dp.test", 7);
        std::memcpy(w->m_tDynPointCfg + kDpDeviceAt, "cam01", 5);
    }
    void Open(uint8_t provider = kDynDns, uint8_t select = 4) {
        wnd = std::make_unique<CNcSysMgrNetDdnsCfg>(5);
        // The records are filled before Create, because the window builds its lists and edits from
        // them as it opens.
        Fill(wnd.get(), provider, select);
        h = wnd->Create(nullptr, "SysMgrNetDdnsCfg", WS_POPUP | WS_VISIBLE, 0, 0, 0, 600, 520);
        ASSERT_NE(h, nullptr);
        // The NVR's state and NAT address are read away from the window thread.
        ASSERT_TRUE(corvane_test::WaitUntil([&] {
            ua::PumpMessages();
            // Both conditions are needed before a test clicks: while the reads run the window is
            // disabled and input would be lost.
            return !wnd->Busy() && ::IsWindowEnabled(h);
        }));
    }
    void Close() {
        // The window is destroyed and its remaining messages are pumped while the object still
        // exists; only then is the object released.
        if (h && ::IsWindow(h)) ::DestroyWindow(h);
        h = nullptr;
        ua::PumpMessages();
        wnd.reset();
    }
    // Moves the provider list by n entries (negative: up) with the keyboard.
    void MoveProvider(int n) {
        ASSERT_TRUE(ua::Click(h, "netddnstype"));
        ua::PumpMessages();
        // The arrow keys step through the open list and Return takes the entry. From DynDNS, -1
        // gives Oray; from Oray, 3 passes DynDNS and No-IP and gives DynPoint.
        for (int i = 0; i < (n < 0 ? -n : n); ++i) ua::PressKey(n < 0 ? VK_UP : VK_DOWN);
        ua::PressKey(VK_RETURN);
        ua::PumpMessages();
    }
    static std::string Text(const uint8_t* rec, size_t at) { return reinterpret_cast<const char*>(rec + at); }
    // Declared before the window, so it is destroyed after it; the host keeps a pointer to this
    // object.
    CDdnsNvr nvr;
    std::unique_ptr<CNcSysMgrNetDdnsCfg> wnd;
    HWND h = nullptr;
};

TEST_F(SysMgrNetDdns, TheProvidersFollowTheNvrsFamilyAndVersion) {
    const std::string oray = std::string(LangStr(20238)) + " 2";
    // The rows sit on both sides of a step: type 10 gains DynDNS between 0x3212 and 0x3213, type
    // 95 gains four providers between 0x320F and 0x3210.
    const struct {
        int type;
        uint16_t version;
        std::vector<std::string> list;
    } kCases[] = {
        {10, 0x3212, {oray}},
        {10, 0x3213, {oray, "DynDNS 3"}},
        {10, 0x3215, {oray, "DynDNS 3", "DynPoint 5"}},
        {10, 0x3218, {oray, "DynDNS 3", "No-IP 4", "DynPoint 5", "ChangeIP 7"}},
        {111, 0x3210, {oray, "DynDNS 3", "No-IP 4", "DynPoint 5", "sixth.test 6", "ChangeIP 7"}},  // group K
        {95, 0x3210, {oray, "DynDNS 3", "No-IP 4", "DynPoint 5", "ChangeIP 7"}},                   // A, not K
        {95, 0x320F, {oray}},
    };
    for (const auto& c : kCases) {
        std::vector<std::string> got;
        // The last argument is the text of the entry with tag 6, which appears just in the row of
        // type 111.
        for (const auto& [text, tag] : ProviderList(c.type, c.version, "sixth.test"))
            got.push_back(text + " " + std::to_string(tag));
        EXPECT_EQ(got, c.list) << c.type << " " << c.version;
    }
    // The families that know the Oray provider alone end with it selected.
    nvr.type = 40;
    Open(kDynDns);
    EXPECT_EQ(Entries(h, "netddnstype"), std::vector<std::string>{oray});
    EXPECT_EQ(static_cast<CComboUI*>(ua::FindControl(h, "netddnstype"))->GetCurSel(), 0);
    // The stored DynDNS is not in the list, so Oray takes its place. That is flagged as a changed
    // provider, yet not as an edit by the user.
    EXPECT_FALSE(wnd->m_bChanged);
    EXPECT_TRUE(wnd->m_bProviderChanged);
}

TEST_F(SysMgrNetDdns, AccountNamesAndDeviceNamesAreChecked) {
    // The last column is the number of the message, 0 when the input passes. The 17-letter Oray
    // name shows the effect of atThreshold: accepted with it, refused with 29083 without it.
    // DynPoint device names of 3 and 21 letters are both refused with 61120, while one of 5
    // passes.
    const struct {
        uint8_t provider;
        bool atThreshold;
        const char *user, *password, *device;
        int text;
    } kCases[] = {
        {kOray, true, "", "p", "", 29081},
        {kOray, true, "abc", "p", "", 29082},
        {kOray, true, "-abcd", "p", "", 29084},
        {kOray, true, "ab--cd", "p", "", 29085},
        {kOray, true, "abcd-", "p", "", 29085},
        {kOray, true, "ab_cd", "p", "", 29086},
        {kOray, true, "123456", "p", "", 29087},
        {kOray, true, "cam-01x", "p", "", 0},
        {kOray, true, "cam-01x", "", "", 29088},
        {kOray, true, "abcdefghijklmnopq", "p", "", 0},
        {kOray, false, "abcdefghijklmnopq", "p", "", 29083},
        {kDynPoint, true, "", "", "abc", 61120},
        {kDynPoint, true, "", "", "ab-cd", 29106},
        {kDynPoint, true, "", "", "abcdefghijklmnopqrstu", 61120},
        {kDynPoint, true, "", "", "cam01", 0},
        {kDynPoint, false, "", "p", "x", 29089},
        {kDynDns, true, "", "p", "", 29081},
        {kDynDns, true, "u", "", "", 29088},
        {kNoIp, false, "", "p", "", 29089},
    };
    for (const auto& c : kCases) {
        // Both start false, so a true below can come only from the call. They tell which field the
        // message is about.
        bool device = false, password = false;
        EXPECT_EQ(
            CheckInputValues(c.provider, c.atThreshold, c.user, c.password, c.device, &device, &password).Number(),
            c.text)
            << int(c.provider) << " '" << c.user << "' '" << c.device << "'";
        if (c.text == 29088) {
            EXPECT_TRUE(password);
        }
        if (c.text == 61120 || c.text == 29106) {
            EXPECT_TRUE(device);
        }
    }
}

TEST_F(SysMgrNetDdns, OpeningShowsTheRecordsAndTheAddressesToPublish) {
    Open(kDynDns, 4);
    EXPECT_EQ(Entries(h, "netddnscmbdomainip"),
              (std::vector<std::string>{"NVR_IP1:192.168.1.20 0", "NVR_NATIP:10.0.0.9 3", "NVR_PPPoEIP:0.0.0.0 4",
                                        LangStr(9330) + std::string(" 5")}));
    // The record stores the entry's tag, not its position: tag 4, the PPPoE address, is the third
    // entry and so has index 2.
    EXPECT_EQ(static_cast<CComboUI*>(ua::FindControl(h, "netddnscmbdomainip"))->GetCurSel(), 2);
    EXPECT_EQ(ua::GetText(h, "netddnsname"), "dyn");
    EXPECT_TRUE(static_cast<CEditUI*>(ua::FindControl(h, "netddnspwd"))->IsPasswordMode());
    EXPECT_TRUE(ua::IsVisible(h, "netddnshorserverinfo"));
    EXPECT_FALSE(ua::IsVisible(h, "hordynpointserver"));
    EXPECT_FALSE(wnd->m_bChanged);
    Close();
    // A stored choice of the third interface, which has no address, selects nothing.
    nvr.natBehind = false;
    Open(kDynDns, 2);
    EXPECT_EQ(Entries(h, "netddnscmbdomainip").size(), 3u);
    EXPECT_EQ(static_cast<CComboUI*>(ua::FindControl(h, "netddnscmbdomainip"))->GetCurSel(), -1);
}

TEST_F(SysMgrNetDdns, ChoosingOrayEmptiesTheDomainAndTypingGoesToItsAccount) {
    Open(kDynDns, 4);
    MoveProvider(-1);
    EXPECT_EQ(wnd->m_tNetParam[kTypeAt], kOray);
    // The provider switch itself clears the domain and sets the address choice back to 0, although
    // Fill had stored "home.ddns.test" and 4.
    EXPECT_EQ(Text(wnd->m_tNetParam, kDomainAt), "");
    EXPECT_EQ(wnd->m_tNetParam[kIpSelectAt], 0);
    EXPECT_EQ(ua::GetText(h, "netddnsname"), "orayuser");
    EXPECT_EQ(ua::GetText(h, "netddnslabeloraystat"), LangStr(20231));  // no state reported yet
    EXPECT_FALSE(ua::IsVisible(h, "netddnshorserverinfo"));
    EXPECT_TRUE(ua::IsVisible(h, "horddnsoray"));
    ASSERT_TRUE(ua::Click(h, "netddnsname"));
    ua::PressKey(VK_END);
    ua::TypeText("2");
    ua::PumpMessages();
    EXPECT_EQ(Text(wnd->m_tNetParam, kUserAt), "orayuser2");
    EXPECT_EQ(Text(wnd->m_tDdnsCfg, kCfgUserAt), "dyn");
    EXPECT_TRUE(wnd->m_bChanged);
    // DynPoint shows its rows and its state.
    MoveProvider(3);
    EXPECT_EQ(wnd->m_tNetParam[kTypeAt], kDynPoint);
    EXPECT_TRUE(ua::IsVisible(h, "hordynpointserver"));
    EXPECT_EQ(ua::GetText(h, "netdynpointalldomainlabel"), "dp.test/cam01");
    EXPECT_EQ(ua::GetText(h, "netdynpointstatelabel"), LangStr(20231));
}

TEST_F(SysMgrNetDdns, StateNoticesAreKeptPerNvrAndDynPointNoticesOfTheirLength) {
    Open(kOray, 0);
    std::vector<uint8_t> states(2 * kStateLen, 0);
    for (size_t i = 0; i < 2; ++i) {
        uint8_t* rec = states.data() + i * kStateLen;
        // Spaces separate the domains. The word after the second one is not a domain, and the list
        // below must hold two rows, not three.
        const char account[] = "one.ddns.test  two.ddns.test 更新中";
        std::memcpy(rec, account, sizeof account - 1);
        std::memcpy(rec + kStatusAt, "Update Ok", 9);
    }
    // Another NVR's state goes to its slot and leaves this window's status as it was.
    ::SendMessage(h, WM_NCLIB_DDNS_STATE_NTY, WPARAM(7) << 16, LPARAM(states.data()));
    // The high word of the first parameter is the NVR's number and the low word the result, where
    // anything but 0 is a refusal. So 7 << 16 is a good notice for NVR 7.
    EXPECT_EQ(Text(StoredState(7), kStatusAt), "Update Ok");
    EXPECT_EQ(ua::GetText(h, "netddnslabeloraystat"), LangStr(20231));
    // A refused notice changes nothing; this NVR's state shows with its domains.
    ::SendMessage(h, WM_NCLIB_DDNS_STATE_NTY, WPARAM(5) << 16 | 1, LPARAM(states.data()));
    EXPECT_EQ(Text(StoredState(5), kStatusAt), "");
    ::SendMessage(h, WM_NCLIB_DDNS_STATE_NTY, WPARAM(5) << 16, LPARAM(states.data()));
    EXPECT_EQ(ua::GetText(h, "netddnslabeloraystat"), LangStr(20232));
    auto* list = static_cast<CListUI*>(ua::FindControl(h, "netddnsinfo"));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetCount(), 2);
    EXPECT_STREQ(static_cast<CListTextElementUI*>(list->GetItemAt(1))->GetText(0), "two.ddns.test");

    std::vector<uint8_t> rec(3 + kDynPointLen, 0);
    // The notice has a head of three bytes: the block's type, then its length with the low byte
    // first. 712 is 0x02C8 and goes in as C8 02; as it is not the block's length, the notice must
    // be ignored.
    rec[0] = kDynPointBlock;
    rec[1] = uint8_t(712 & 0xFF);
    rec[2] = uint8_t(712 >> 8);
    std::memcpy(rec.data() + 3, "new.test", 8);
    rec[3 + kDpStateAt] = 1;
    ::SendMessage(h, WM_NCLIB_NVR_PAR_CHA_NTY, 0, LPARAM(rec.data()));
    EXPECT_EQ(Text(wnd->m_tDynPointCfg, kDpServerAt), "dp.test");
    rec[1] = uint8_t(kDynPointLen & 0xFF);
    rec[2] = uint8_t(kDynPointLen >> 8);
    ::SendMessage(h, WM_NCLIB_NVR_PAR_CHA_NTY, 0, LPARAM(rec.data()));
    EXPECT_EQ(Text(wnd->m_tDynPointCfg, kDpServerAt), "new.test");
    EXPECT_EQ(ua::GetText(h, "netdynpointstatelabel"), LangStr(20232));
}

TEST_F(SysMgrNetDdns, OkAndTheTitleBarCloseCheckTheInputAndTheSwitchOffPassesIt) {
    Open(kOray, 0);
    ASSERT_TRUE(ua::Click(h, "netddnsname"));
    ua::PressKey(VK_END);
    // Eight steps back remove "orayuser" whole, so the name becomes just "abc", one of the names
    // refused as too short.
    for (int i = 0; i < 8; ++i) ua::PressKey(VK_BACK);
    ua::TypeText("abc");
    ua::PumpMessages();
    for (const char* button : {"idok", "netddnsclosebtn"}) {
        ASSERT_TRUE(ua::Click(h, button));
        ua::PumpMessages();
        ASSERT_TRUE(::IsWindow(h)) << button;
        EXPECT_TRUE(ua::IsVisible(h, "Animate_tip")) << button;
        std::string tip = ua::GetText(h, "Animate_tip");
        tip.erase(std::remove(tip.begin(), tip.end(), '\n'), tip.end());  // the balloon wraps its text
        EXPECT_NE(tip.find(LangStr(29082)), std::string::npos) << tip;
    }
    ASSERT_TRUE(ua::Click(h, "netddnscheckddns"));
    // The switch is held in two records, and both must follow the click.
    EXPECT_EQ(wnd->m_tNetParam[kSwitchAt], 0);
    EXPECT_EQ(wnd->m_tDdnsCfg[kCfgSwitchAt], 0);
    EXPECT_FALSE(ua::IsEnabled(h, "netddnsname"));
    Close();

    const struct {
        const char* button;
        UINT result;
    } kCases[] = {{"idok", 1}, {"netddnsclosebtn", 1}, {"idcancel", 2}};
    Open();
    HWND owner = h;
    for (const auto& c : kCases) {
        // A fresh window for each button, filled with valid DynDNS data. The name "dyn" has three
        // letters like "abc" above, but passes here because that length rule is Oray's.
        CNcSysMgrNetDdnsCfg modal(5);
        Fill(&modal);
        auto done = std::make_shared<bool>(false);
        std::function<void()> soon;
        // Run does not return until the window closes, so the click has to be arranged beforehand.
        // This step queues itself again until the window is visible and no longer busy, then
        // clicks once and stops the chain.
        soon = [&, done] {
            uikittest::RunSoon(owner, [&, done] {
                if (*done) return;
                if (modal.GetHWND() && ::IsWindowVisible(modal.GetHWND()) && !modal.Busy()) {
                    uikittest::QueueClick(modal.GetHWND(), c.button);
                    *done = true;
                    return;
                }
                soon();
            });
        };
        soon();
        EXPECT_EQ(modal.Run(owner), c.result) << c.button;
    }
}

TEST_F(SysMgrNetDdns, TheSignUpLinkOpensThePageOfTheSetting) {
    Open(kOray, 0);
    std::vector<std::string> opened;
    wnd->m_strOrayApplyPage = "https://signup.ddns.test/";
    // Takes the place of the real opener, so no browser starts, and reports success. Comparing the
    // whole list also proves that one click opens the page once.
    wnd->m_fnOpenPage = [&](const std::string& page) {
        opened.push_back(page);
        return true;
    };
    ASSERT_TRUE(ua::Click(h, "netddnslinkorayapplylink"));
    EXPECT_EQ(opened, std::vector<std::string>{"https://signup.ddns.test/"});
}

}  // namespace
