// The change-address dialog, driven by clicks and typing: the NVR's own addresses offered
// for registration, the request's two parts byte for byte, and the input and send errors
// that keep it open.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "client/devicecfg/dvs_modify_ip_dlg.h"
#include "client/uikit/lang_str.h"
#include "client/uikit/tests/uikit_test_support.h"
#include "compat/uitk/uitk_automation.h"
#include "compat/win32/win32_automation.h"
#include "testing/support/window_skins.h"

namespace {

namespace ua = corvane::uitk;

// The NVR as the dialog sees it: its network block and extra Ethernet block, and the
// requests it was given.
struct TFakeNvr {
    // The fake answers a read only when the caller's size equals the block's, so these two lengths
    // are part of what the tests check: a dialog asking for any other size gets an error.
    std::vector<uint8_t> net = std::vector<uint8_t>(971, 0);
    std::vector<uint8_t> ethEx = std::vector<uint8_t>(60, 0);
    bool netReadable = true, six = false, extra = false;
    uint32_t version = 13000;
    int sendResult = 0;
    std::vector<std::pair<std::vector<uint8_t>, std::vector<uint8_t>>> sent;
    // Writes the four octets of an address in reading order at a byte offset. The caller must pass
    // at least four octets and an offset that leaves room for them, as nothing here checks either.
    void SetEntry(std::vector<uint8_t>& block, size_t at, std::vector<uint8_t> addr) {
        std::memcpy(&block[at], addr.data(), 4);
    }
};

// The callbacks hold the fake by reference, so it must outlive the dialog. Changes a test makes to
// it after Open(), such as a new sendResult, take effect at the next call.
TDvsModifyIpEnv EnvOf(TFakeNvr& nvr) {
    TDvsModifyIpEnv env;
    env.getSystemParam = [&nvr](uint8_t, uint32_t type, void* buf, uint32_t size) {
        // Type 2 with netReadable off matches neither case and ends as a null block, which is
        // answered with 1, the failure result.
        const std::vector<uint8_t>* block = type == 2 && nvr.netReadable ? &nvr.net : type == 18 ? &nvr.ethEx : nullptr;
        if (!block || size != block->size()) return 1;
        std::memcpy(buf, block->data(), size);
        return 0;
    };
    env.sixAddressModel = [&nvr](uint8_t) { return nvr.six; };
    env.extraEthernet = [&nvr](uint8_t) { return nvr.extra; };
    env.nvrVersion = [&nvr](uint8_t) { return nvr.version; };
    // Only instance 1 counts as ready, which is the one Open() gives the dialog.
    env.nvrReady = [](uint8_t ins) { return ins == 1; };
    env.setDvsIp = [&nvr](uint8_t, const uint8_t addr[22], const uint8_t reg[42]) {
        // The array sizes in the parameter list are not enforced by the language, so exactly 22
        // and 42 bytes are copied here. The request is recorded before the result is returned, so
        // a failed send is counted in sent too.
        nvr.sent.emplace_back(std::vector<uint8_t>(addr, addr + 22), std::vector<uint8_t>(reg, reg + 42));
        return nvr.sendResult;
    };
    return env;
}

class DvsModifyIp : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        corvane::win32::SelectBackend("headless");
        corvane::win32::UseTestClock();
        ASSERT_TRUE(corvane_test::UseBuiltSkins());
    }
    void SetUp() override {
        // The NVR's first address; the found device at 192.168.1.64.
        nvr.SetEntry(nvr.net, 0, {192, 168, 1, 2});
    }
    void Open() {
        dlg = new CDvsModifyIpDlg(EnvOf(nvr));
        dlg->m_byInsId = 1;
        dlg->m_dwDvsIp = 0xC0A80140;
        h = dlg->Create(nullptr, "dvsmodifyip", WS_POPUP | WS_VISIBLE, 0, 0, 0, 0, 0);
        ASSERT_NE(h, nullptr);
        ua::PumpMessages();
    }
    void TearDown() override {
        // A test whose OK or Cancel closed the dialog arrives here with a dead handle, so the
        // window is destroyed only if it still exists. Messages are pumped before the delete,
        // while the dialog object they may reach is still there.
        if (h && ::IsWindow(h)) DestroyWindow(h);
        ua::PumpMessages();
        delete dlg;
    }
    void Tick(const char* box) {
        ASSERT_TRUE(ua::Click(h, box));
        ua::PumpMessages();
    }
    void TypeAddress(const char* name, const char* text) {
        ASSERT_TRUE(ua::Click(h, name));
        ua::TypeText(text);
        ua::PumpMessages();
    }
    // The list's texts in order; a missing combo gives an empty list, just as an empty combo does.
    std::vector<std::string> Entries() {
        std::vector<std::string> out;
        auto* combo = dynamic_cast<CComboUI*>(ua::FindControl(h, "IDC_COMBO_REGIP"));
        for (int i = 0; combo && i < combo->GetCount(); ++i) out.push_back(combo->GetItemAt(i)->GetText().GetData());
        return out;
    }
    bool Checked(const char* name) {
        auto* box = dynamic_cast<CCheckButtonUI*>(ua::FindControl(h, name));
        return box && box->GetCheck();
    }
    // Clicks OK with a message box expected; true when one came and was closed.
    bool OkRefused() {
        // The click goes in as input first: the box's modal loop must be running when the
        // check for it comes.
        EXPECT_TRUE(uikittest::QueueClick(h, "IDOK_MODIFYIP"));
        uikittest::CBoxAnswerer box(h, {"IDOK_ONE"});
        box.Looks(1);
        ua::PumpMessages();
        return box.Answered();
    }
    // The text must take a number and then an address, in that order. The PPPoE text takes an
    // address alone and is therefore formatted separately.
    std::string Fmt(int no, int n, const char* addr) {
        char text[160];
        std::snprintf(text, sizeof text, LangStr(no), n, addr);
        return text;
    }
    TFakeNvr nvr;
    CDvsModifyIpDlg* dlg = nullptr;
    HWND h = nullptr;
};

TEST_F(DvsModifyIp, OffersTheNvrsOwnAddressesNumberedAsListed) {
    char pppoe[80];
    std::snprintf(pppoe, sizeof pppoe, LangStr(10112), "10.0.0.9");
    const struct {
        const char* name;
        std::function<void(TFakeNvr&)> setup;
        std::vector<std::string> want;
    } rows[] = {
        {"entries 1 and 3",
         [](TFakeNvr& n) {
             // Entries of the network block lie 20 bytes apart, so offset 40 is the third. The
             // second, at 20, stays zero and is left out, which is why the third is shown with
             // number 2.
             n.SetEntry(n.net, 40, {192, 168, 3, 2});
         },
         {Fmt(10111, 1, "192.168.1.2"), Fmt(10111, 2, "192.168.3.2")}},
        {"PPPoE only",
         [](TFakeNvr& n) {
             // SetUp() has already written the first address, so it must be cleared for the PPPoE
             // address to be the sole entry.
             n.SetEntry(n.net, 0, {0, 0, 0, 0});
             n.SetEntry(n.net, 525, {10, 0, 0, 9});
         },
         {pppoe}},
        {"sixth entry of a six-address model",
         [](TFakeNvr& n) {
             // The sixth entry starts at 5 * 20 = 100.
             n.six = true;
             n.SetEntry(n.net, 100, {192, 168, 6, 2});
         },
         {Fmt(10111, 1, "192.168.1.2"), Fmt(10111, 2, "192.168.6.2")}},
        {"sixth entry of a three-address model",
         [](TFakeNvr& n) {
             // The same bytes as in the row before, but with six left false the entry must not be
             // offered.
             n.SetEntry(n.net, 100, {192, 168, 6, 2});
         },
         {Fmt(10111, 1, "192.168.1.2")}},
        {"extra Ethernet numbered on",
         [](TFakeNvr& n) {
             n.extra = true;
             n.SetEntry(n.ethEx, 20, {172, 16, 0, 2});
         },
         {Fmt(10111, 1, "192.168.1.2"), Fmt(10111, 2, "172.16.0.2")}},
        {"extra Ethernet of an old NVR",
         [](TFakeNvr& n) {
             n.extra = true;
             // The extra block is filled and reported as present; only the version differs from
             // the row above, so it alone keeps the address out.
             n.version = 10241;
             n.SetEntry(n.ethEx, 20, {172, 16, 0, 2});
         },
         {Fmt(10111, 1, "192.168.1.2")}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        // The fake is assigned over, not replaced, so references to it stay valid. SetUp() must
        // follow to restore the first address, and the row's own changes come last.
        nvr = TFakeNvr();
        SetUp();
        r.setup(nvr);
        Open();
        EXPECT_EQ(Entries(), r.want);
        EXPECT_EQ(ua::GetText(h, "IDC_COMBO_REGIP"), r.want[0]);
        EXPECT_FALSE(Checked("IDC_CHECK_EDIT"));
        TearDown();
        // The fixture's TearDown() runs once more after the test; without these resets it would
        // delete the last row's dialog a second time.
        dlg = nullptr;
        h = nullptr;
    }
}

TEST_F(DvsModifyIp, UnreadableNetworkBlockLeavesOnlyTypingAndControlsFollowTheirBoxes) {
    nvr.netReadable = false;
    Open();
    EXPECT_TRUE(Entries().empty());
    EXPECT_TRUE(Checked("IDC_CHECK_EDIT"));
    auto* old = dynamic_cast<CDuiIPAddress*>(ua::FindControl(h, "IDC_IPADDRESS_OLD_IP"));
    ASSERT_NE(old, nullptr);
    EXPECT_EQ(std::string(old->GetIPText().GetData()), "192.168.1.64");
    EXPECT_FALSE(ua::IsEnabled(h, "IDC_IPADDRESS_OLD_IP"));
    // The typing box is ticked yet disabled here: it follows the registration box, which is still
    // unticked.
    for (const char* off : {"IDC_IPADDRESS_NEW_IP", "IDC_IPADDRESS_MASK", "IDC_IPADDRESS_GATEWAY", "IDC_CHECK_EDIT",
                            "IDC_COMBO_REGIP", "IDC_IPADDRESS_DVS_REG_IP2"})
        EXPECT_FALSE(ua::IsEnabled(h, off)) << off;
    Tick("IDC_CHECK_MODIFY_IP");
    for (const char* on : {"IDC_IPADDRESS_NEW_IP", "IDC_IPADDRESS_MASK", "IDC_IPADDRESS_GATEWAY"})
        EXPECT_TRUE(ua::IsEnabled(h, on)) << on;
    Tick("IDC_CHECK_MODIFY_REGADDR");
    EXPECT_TRUE(ua::IsEnabled(h, "IDC_CHECK_EDIT"));
    EXPECT_TRUE(ua::IsEnabled(h, "IDC_IPADDRESS_DVS_REG_IP2"));
    EXPECT_FALSE(ua::IsEnabled(h, "IDC_COMBO_REGIP"));
    // Unticking swaps the two sources, so the combo becomes enabled even though its list is empty.
    Tick("IDC_CHECK_EDIT");
    EXPECT_FALSE(ua::IsEnabled(h, "IDC_IPADDRESS_DVS_REG_IP2"));
    EXPECT_TRUE(ua::IsEnabled(h, "IDC_COMBO_REGIP"));
}

TEST_F(DvsModifyIp, NothingTickedSendsBothPartsZeroAndCloses) {
    Open();
    Tick("IDOK_MODIFYIP");
    ASSERT_EQ(nvr.sent.size(), 1u);
    EXPECT_EQ(nvr.sent[0].first, std::vector<uint8_t>(22, 0));
    EXPECT_EQ(nvr.sent[0].second, std::vector<uint8_t>(42, 0));
    EXPECT_FALSE(::IsWindow(h));
}

TEST_F(DvsModifyIp, NewAddressAndComboRegistrationGoOutInNetworkOrder) {
    Open();
    Tick("IDC_CHECK_MODIFY_IP");
    TypeAddress("IDC_IPADDRESS_NEW_IP", "192.168.2.70");
    TypeAddress("IDC_IPADDRESS_MASK", "255.255.255.0");
    TypeAddress("IDC_IPADDRESS_GATEWAY", "192.168.2.1");
    // Nothing is picked in the combo, so the registration address is its preselected first entry,
    // 192.168.1.2.
    Tick("IDC_CHECK_MODIFY_REGADDR");
    // CORVANE_UPDATE_SCREENS=1 keeps the filled dialog as the fixture screenshot.
    if (std::getenv("CORVANE_UPDATE_SCREENS")) {
        // The picture has to be taken before OK, which closes the window.
        EXPECT_TRUE(ua::Snapshot(h, std::string(DEVICECFG_SCREENS_DIR) + "/modify_ip_filled.png"));
    }
    Tick("IDOK_MODIFYIP");
    ASSERT_EQ(nvr.sent.size(), 1u);
    // After six leading bytes that come from no field follow four addresses of four bytes: the
    // current one at 6, the new one at 10, the mask at 14 and the gateway at 18, 22 bytes in all.
    const std::vector<uint8_t> addr = {224, 16, 32, 1,   0x86, 0x15, 192, 168, 1,   64, 192,
                                       168, 2,  70, 255, 255,  255,  0,   192, 168, 2,  1};
    std::vector<uint8_t> reg(42, 0);
    const uint8_t current[] = {192, 168, 1, 64}, nvrAddr[] = {192, 168, 1, 2};
    std::memcpy(&reg[0], current, 4);
    // The registration address takes bytes 37 to 40; byte 41 and everything between the two
    // addresses stay zero.
    std::memcpy(&reg[37], nvrAddr, 4);
    EXPECT_EQ(nvr.sent[0].first, addr);
    EXPECT_EQ(nvr.sent[0].second, reg);
    EXPECT_FALSE(::IsWindow(h));
}

TEST_F(DvsModifyIp, TypedRegistrationAloneLeavesTheAddressPartZero) {
    Open();
    Tick("IDC_CHECK_MODIFY_REGADDR");
    Tick("IDC_CHECK_EDIT");
    TypeAddress("IDC_IPADDRESS_DVS_REG_IP2", "10.1.2.3");
    Tick("IDOK_MODIFYIP");
    ASSERT_EQ(nvr.sent.size(), 1u);
    EXPECT_EQ(nvr.sent[0].first, std::vector<uint8_t>(22, 0));
    std::vector<uint8_t> reg(42, 0);
    const uint8_t current[] = {192, 168, 1, 64}, typed[] = {10, 1, 2, 3};
    std::memcpy(&reg[0], current, 4);
    std::memcpy(&reg[37], typed, 4);
    EXPECT_EQ(nvr.sent[0].second, reg);
}

TEST_F(DvsModifyIp, BadAddressesAndAFailedSendKeepTheDialogOpen) {
    Open();
    Tick("IDC_CHECK_MODIFY_IP");
    TypeAddress("IDC_IPADDRESS_NEW_IP", "192.168.2.70");
    // The ones of this mask are not contiguous, which is what gets the input refused; the other
    // two addresses are valid.
    TypeAddress("IDC_IPADDRESS_MASK", "255.0.255.0");
    TypeAddress("IDC_IPADDRESS_GATEWAY", "192.168.2.1");
    EXPECT_TRUE(OkRefused());
    EXPECT_TRUE(nvr.sent.empty());
    ASSERT_TRUE(::IsWindow(h));
    Tick("IDC_CHECK_MODIFY_IP");
    Tick("IDC_CHECK_MODIFY_REGADDR");
    Tick("IDC_CHECK_EDIT");
    TypeAddress("IDC_IPADDRESS_DVS_REG_IP2", "230.1.1.1");
    EXPECT_TRUE(OkRefused());
    EXPECT_TRUE(nvr.sent.empty());
    TypeAddress("IDC_IPADDRESS_DVS_REG_IP2", "10.1.1.1");
    // The input is now valid, so this refusal comes from the send itself: the request reaches the
    // fake, making one in sent, and the retry below makes two.
    nvr.sendResult = 5;
    EXPECT_TRUE(OkRefused());
    EXPECT_EQ(nvr.sent.size(), 1u);
    EXPECT_TRUE(::IsWindow(h));
    nvr.sendResult = 0;
    Tick("IDOK_MODIFYIP");
    EXPECT_EQ(nvr.sent.size(), 2u);
    EXPECT_FALSE(::IsWindow(h));
}

TEST_F(DvsModifyIp, CancelAndCloseSendNothing) {
    for (const char* button : {"IDCANCEL_MODIFYIP", "close11"}) {
        Open();
        Tick(button);
        EXPECT_FALSE(::IsWindow(h)) << button;
        TearDown();
        dlg = nullptr;
        h = nullptr;
    }
    // The fake is not reset between the two rounds, so this one check covers both buttons.
    EXPECT_TRUE(nvr.sent.empty());
}

}  // namespace
