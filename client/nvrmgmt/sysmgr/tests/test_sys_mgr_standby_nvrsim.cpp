// The hot-standby page against nvrsim, driven by clicks and typing: block 52 shows as the
// working or the standby machine's settings and the list of guarded NVRs; the range and
// address checks refuse before anything is sent; a save writes the block byte for byte as
// laid out below; the connection-state and master-list notices reach the page.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "client/nvrmgmt/sysmgr/sys_mgr_standby.h"
#include "client/nvrmgmt/sysmgr/tests/sys_mgr_nvrsim_fixture.h"
#include "client/uikit/lang_str.h"
#include "compat/uitk/ip_address.h"
#include "compat/uitk/list.h"
#include "nvrlink/core/nvr_events.h"

namespace {

using namespace sysmgr_test;

// A hot-standby capable NVR: group A2 from version 12833.
const auto* g_env = ::testing::AddGlobalTestEnvironment(
    new corvane_test::CNvrSimEnv({.args = {"--nvr-version", "12840", "--type-code", "135"}}));

constexpr size_t kLen = 4648, kBacker = 272, kMasters = kBacker + 8, kItem = 116;

void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (8 * i));
}
void PutText(std::vector<uint8_t>& b, size_t at, const std::string& s) { std::memcpy(&b[at], s.data(), s.size()); }

// Block 52 written by hand from its layout: switch, role, number, standby address (first
// octet highest), user at 13, password at 78, state at 207; reserved bytes 208-271 and the
// unused tail 4520-4647 carry marks that must come back unchanged.
std::vector<uint8_t> Block52(uint8_t on, uint32_t role, uint32_t number, uint32_t ip, const std::string& password,
                             uint8_t state, uint32_t interval, uint32_t times) {
    std::vector<uint8_t> b(kLen, 0);
    b[0] = on;
    Put32(b, 1, role);
    Put32(b, 5, number);
    Put32(b, 9, ip);
    PutText(b, 13, "admin");
    PutText(b, 78, password);
    b[207] = state;
    for (size_t i = 208; i < 272; ++i) b[i] = 0x5A;
    Put32(b, kBacker, interval);
    Put32(b, kBacker + 4, times);
    for (size_t i = 4520; i < kLen; ++i) b[i] = 0xC3;
    return b;
}
// One guarded NVR in entry `slot`.
void PutMaster(std::vector<uint8_t>& b, int slot, const std::string& name, uint32_t number, uint32_t ip,
               uint32_t seconds, uint8_t state) {
    const size_t at = kMasters + size_t(slot) * kItem;
    PutText(b, at, name);
    Put32(b, at + 33, number);
    const uint8_t mac[6] = {0x00, 0x1a, 0x2b, 0x3c, 0x4d, 0x5e};
    std::memcpy(&b[at + 37], mac, 6);
    Put32(b, at + 43, ip);
    Put32(b, at + 47, seconds);
    b[at + 51] = state;
}

const uint32_t kStandbyIp = 0xC0A8010A;  // 192.168.1.10

class SysMgrStandby : public SysMgrNvrsim {
protected:
    void SeedMore() override { ASSERT_EQ(env->Control("item 52 " + Hex(m_vSeed)), "ok"); }
    void SetUp() override {
        SysMgrNvrsim::SetUp();
        if (HasFatalFailure()) return;
        OpenPage();
    }
    void OpenPage() {
        CountPageWaits();
        ShowPage("hotstandbyfunc", 900, 800);
        page = static_cast<CNcSysMgrStandby*>(dlg->Page("hotstandbyparam"));
        ASSERT_NE(page, nullptr);
    }
    void Reopen(const std::vector<uint8_t>& block) {
        ASSERT_EQ(env->Control("item 52 " + Hex(block)), "ok");
        Recreate(900, 800);
        OpenPage();
    }
    void PickRole(int item) {
        ASSERT_TRUE(ua::Click(h, "ModeComboHotstandby"));
        ua::PumpMessages();
        ua::PressKey(item == 1 ? VK_DOWN : VK_UP);
        ua::PressKey(VK_RETURN);
        ua::PumpMessages();
    }
    void TypeIp(const char* name, const std::string& text) {
        CControlUI* c = ua::FindControl(h, name);
        ASSERT_NE(c, nullptr) << name;
        const RECT rc = c->GetPos();
        ASSERT_TRUE(ua::ClickAt(h, POINT{rc.left + 6, (rc.top + rc.bottom) / 2}));
        ua::TypeText(text);
        ua::PumpMessages();
    }
    // The one block 52 sent since the mark, without its type and length.
    std::vector<uint8_t> Written(size_t mark) {
        const auto sets = SetsSince(mark);
        if (sets.size() != 1 || sets[0].body.size() != kLen + 3) return {};
        return std::vector<uint8_t>(sets[0].body.begin() + 3, sets[0].body.end());
    }
    std::string Cell(int row, int column) {
        auto* list = static_cast<CListUI*>(ua::FindControl(h, "BackerMasterInfoList"));
        if (!list || row >= list->GetCount()) return "(no row)";
        return static_cast<CListTextElementUI*>(list->GetItemAt(row))->GetText(column);
    }
    int Rows() {
        auto* list = static_cast<CListUI*>(ua::FindControl(h, "BackerMasterInfoList"));
        return list ? list->GetCount() : -1;
    }

    std::vector<uint8_t> m_vSeed = Block52(1, 1, 7, kStandbyIp, "s3cret", 2, 10, 3);
    CNcSysMgrStandby* page = nullptr;
};

TEST_F(SysMgrStandby, AWorkingMachineShowsItsSettingsAndTheStandbyLoginIsMasked) {
    ExpectNoPageWait();
    EXPECT_TRUE(ua::IsSelected(h, "EnableModeCheckHotstandby"));
    EXPECT_EQ(ua::GetText(h, "ModeComboHotstandby"), LangStr(20718));
    EXPECT_TRUE(ua::IsVisible(h, "MasterInfoVer"));
    EXPECT_FALSE(ua::IsVisible(h, "BackerInfoVer"));
    EXPECT_EQ(ua::GetText(h, "MasterIDEdit"), "7");
    auto* ip = static_cast<CDuiIPAddress*>(ua::FindControl(h, "MasterBackIpAdress")->GetInterface("DuiIpAddress"));
    EXPECT_EQ(std::string(ip->GetIPText().GetData()), "192.168.1.10");
    EXPECT_EQ(ua::GetText(h, "MasterLoginBackUserLable"), "admin");
    EXPECT_EQ(ua::GetText(h, "MasterConnectBackStateLable"), LangStr(20721));
    CControlUI* pw = ua::FindControl(h, "MasterLoginBackPasswordEdit");
    ASSERT_NE(pw, nullptr);
    EXPECT_NE(pw->GetInterface("Edit"), nullptr);
    EXPECT_TRUE(static_cast<CEditUI*>(pw->GetInterface("Edit"))->IsPasswordMode());
    EXPECT_FALSE(page->IsModified(nullptr));
    // The switch off disables every setting.
    Reopen(Block52(0, 1, 7, kStandbyIp, "s3cret", 2, 10, 3));
    EXPECT_FALSE(ua::IsSelected(h, "EnableModeCheckHotstandby"));
    for (const char* c : {"ModeComboHotstandby", "MasterIDEdit", "MasterBackIpAdress", "MasterLoginBackPasswordEdit"})
        EXPECT_FALSE(ua::IsEnabled(h, c)) << c;
}

TEST_F(SysMgrStandby, AStandbyMachineListsItsGuardedNvrsAndCountsTheirConnectionTime) {
    std::vector<uint8_t> b = Block52(1, 2, 0, 0, "", 0, 30, 5);
    PutMaster(b, 0, "Hall A", 3, 0x0A000003, 3599, 2);
    PutMaster(b, 1, "Gone", 4, 0x0A000004, 100, 1);  // state 1: not listed
    PutMaster(b, 5, "Hall B", 9, 0x0A000009, 7260, 3);
    Reopen(b);
    EXPECT_EQ(ua::GetText(h, "ModeComboHotstandby"), LangStr(20719));
    EXPECT_FALSE(ua::IsVisible(h, "MasterInfoVer"));
    EXPECT_TRUE(ua::IsVisible(h, "BackerInfoVer"));
    EXPECT_EQ(ua::GetText(h, "BackerIntervalEdit"), "30");
    EXPECT_EQ(ua::GetText(h, "BackerTimesEdit"), "5");
    ASSERT_EQ(Rows(), 2);
    const std::vector<std::string> first = {"Hall A",     "3",           "10.0.0.3", "00:1a:2b:3c:4d:5e",
                                            "0 h 59 min", LangStr(20728)};
    for (int col = 0; col < 6; ++col) EXPECT_EQ(Cell(0, col), first[size_t(col)]) << col;
    EXPECT_EQ(Cell(1, 0), "Hall B");
    EXPECT_EQ(Cell(1, 4), "2 h 1 min");
    EXPECT_EQ(Cell(1, 5), LangStr(20729));
    // A minute on, only the connected one (state 2) counts on.
    ua::AdvanceClock(60000);
    ASSERT_TRUE(PumpUntil([&] { return Cell(0, 4) == "1 h 0 min"; }, 5000));
    EXPECT_EQ(Cell(1, 4), "2 h 1 min");
    EXPECT_FALSE(page->IsModified(nullptr));
}

TEST_F(SysMgrStandby, OutOfRangeValuesAreRefusedBesideTheirFieldAndNothingIsSent) {
    const struct {
        int role;  // item of the role list
        const char* edit;
        const char* text;
        bool ok;
    } kCases[] = {
        {0, "MasterIDEdit", "37", false},        {0, "MasterIDEdit", "0", false},
        {0, "MasterIDEdit", "36", true},         {1, "BackerIntervalEdit", "0", false},
        {1, "BackerIntervalEdit", "256", false}, {1, "BackerIntervalEdit", "255", true},
        {1, "BackerTimesEdit", "0", false},      {1, "BackerTimesEdit", "1", true},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::string(c.edit) + " " + c.text);
        Reopen(m_vSeed);
        if (c.role == 1) PickRole(1);
        Retype(c.edit, c.text);
        const size_t mark = env->Requests().size();
        Save();
        EXPECT_EQ(SetsSince(mark).size(), c.ok ? 1u : 0u);
        if (!c.ok) {
            EXPECT_TRUE(ua::IsVisible(h, "Animate_tip"));
            const int high = std::string(c.edit) == "MasterIDEdit" ? 36 : 255;
            char want[128];
            std::snprintf(want, sizeof want, LangStr(238), 1, high);
            EXPECT_NE(Bare(ua::GetText(h, "Animate_tip")).find(Bare(want)), std::string::npos);
        }
    }
    // A standby address of 0.0.0.0 is refused with the address text.
    Reopen(m_vSeed);
    TypeIp("MasterBackIpAdress", "0.0.0.0");
    const size_t mark = env->Requests().size();
    Save();
    EXPECT_TRUE(SetsSince(mark).empty());
    char want[256];
    std::snprintf(want, sizeof want, LangStr(29017), LangStr(61198), 1);
    EXPECT_NE(Bare(ua::GetText(h, "Animate_tip")).find(Bare(want)), std::string::npos);
}

// A block the NVR did not give is not written back with zeros in the fields never shown:
// the save is refused and says why.
TEST_F(SysMgrStandby, APageWhoseBlockWasNotReadRefusesItsSave) {
    ASSERT_EQ(env->Control("fault " + std::to_string(NC_NVR_GET_CONFIG_REQ) + " nack 42101"), "ok");
    Recreate(900, 800);
    OpenPage();
    ASSERT_EQ(env->Control("clear all"), "ok");
    ASSERT_TRUE(ua::Click(h, "EnableModeCheckHotstandby"));
    ua::PumpMessages();
    ASSERT_TRUE(page->IsModified(nullptr));
    const size_t mark = env->Requests().size();
    Save();
    EXPECT_TRUE(SetsSince(mark).empty());
    EXPECT_TRUE(ErrorSays(LangStr(65102))) << ua::GetText(h, "Animate_tip");
    // Read again, the page saves.
    ASSERT_TRUE(ua::Click(h, "sysmgrrefresh"));
    ua::PumpMessages();
    WaitLoaded();
    Retype("MasterIDEdit", "12");
    Save();
    EXPECT_EQ(SetsSince(mark).size(), 1u);
}

TEST_F(SysMgrStandby, ASaveWritesTheBlockAsLaidOutAndAnUnchangedPageSendsNothing) {
    size_t mark = env->Requests().size();
    Save();
    EXPECT_TRUE(SetsSince(mark).empty());
    // The same number typed again: nothing goes out, yet the page says it is saved.
    Retype("MasterIDEdit", "7");
    mark = env->Requests().size();
    Save();
    EXPECT_TRUE(SetsSince(mark).empty());
    EXPECT_NE(ua::GetText(h, "Animate_success_tip").find(LangStr(29112)), std::string::npos);
    // New number, address and password.
    Retype("MasterIDEdit", "12");
    TypeIp("MasterBackIpAdress", "10.1.2.3");
    Retype("MasterLoginBackPasswordEdit", "n3wpass");
    EXPECT_TRUE(page->IsModified(nullptr));
    mark = env->Requests().size();
    Save();
    std::vector<uint8_t> want = Block52(1, 1, 12, 0x0A010203, "n3wpass", 2, 10, 3);
    EXPECT_EQ(Hex(Written(mark)), Hex(want));
    EXPECT_FALSE(page->IsModified(nullptr));
    // Switching to the standby role writes role 2 with the standby settings.
    PickRole(1);
    Retype("BackerIntervalEdit", "60");
    mark = env->Requests().size();
    Save();
    want[1] = 2;
    Put32(want, kBacker, 60);
    EXPECT_EQ(Hex(Written(mark)), Hex(want));
}

TEST_F(SysMgrStandby, NoticesShowTheConnectionStateAndRefreshTheList) {
    const struct {
        const char* state;
        int text;
    } kCases[] = {{"03", 20722}, {"09", 20722}, {"08", 20727}, {"00", 20727}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.state);
        ASSERT_EQ(env->Control(std::string("notify ") + std::to_string(NVR_NC_REDUN_M_STATUS_NTY) + " " + c.state)
                      .rfind("ok", 0),
                  0u);
        ASSERT_TRUE(PumpUntil([&] { return ua::GetText(h, "MasterConnectBackStateLable") == LangStr(c.text); }, 5000));
    }
    // The NVR's new list of guarded machines replaces the page's list, nothing else.
    std::vector<uint8_t> b = m_vSeed;
    PutMaster(b, 2, "Hall C", 11, 0x0A00000B, 120, 4);
    ASSERT_EQ(env->Control("item 52 " + Hex(b)), "ok");
    CountPageWaits();
    ASSERT_EQ(env->Control("notify " + std::to_string(NVR_NC_MASTERLIST_NTY) + " 01").rfind("ok", 0), 0u);
    ASSERT_TRUE(PumpUntil([&] { return Rows() == 1; }, 5000));
    ExpectNoPageWait();  // the list is read afresh away from the window thread
    EXPECT_EQ(Cell(0, 0), "Hall C");
    EXPECT_EQ(Cell(0, 5), LangStr(20730));
    EXPECT_EQ(ua::GetText(h, "MasterIDEdit"), "7");
    // The list came from the NVR, not from an edit: it counts as a change until saved.
    EXPECT_TRUE(page->IsModified(nullptr));
}

// A save meeting a read of the same NVR away from the window thread (the list a notice asks
// for, its answer held back) takes its turn after it: the NVR gets the block, nothing is refused.
TEST_F(SysMgrStandby, ASaveMeetingAReadOfTheSameNvrWaitsItsTurn) {
    Retype("MasterIDEdit", "12");
    ASSERT_EQ(env->Control("fault " + std::to_string(NC_NVR_GET_CONFIG_REQ) + " delay 4000 1"), "ok");
    const size_t mark = env->Requests().size();
    ASSERT_EQ(env->Control("notify " + std::to_string(NVR_NC_MASTERLIST_NTY) + " 01").rfind("ok", 0), 0u);
    ASSERT_TRUE(PumpUntil([&] { return !SentSince(mark, NC_NVR_GET_CONFIG_REQ).empty(); }, 10000));
    Save();
    EXPECT_EQ(SetsSince(mark).size(), 1u);
    EXPECT_FALSE(ua::IsVisible(h, "Animate_tip")) << ua::GetText(h, "Animate_tip");
    EXPECT_TRUE(ua::IsVisible(h, "Animate_success_tip"));
}

}  // namespace
