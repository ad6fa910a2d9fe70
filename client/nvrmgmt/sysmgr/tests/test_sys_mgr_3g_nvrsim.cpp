// The 3G page against nvrsim, driven by clicks and typing: block 39 shows as the switch and
// the three texts; a save sends the whole block with its white list as it was read, and
// only when something changed; a refused write keeps the page changed.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "client/nvrmgmt/sysmgr/sys_mgr_3g.h"
#include "client/nvrmgmt/sysmgr/tests/sys_mgr_nvrsim_fixture.h"
#include "client/uikit/lang_str.h"
#include "compat/uitk/edit.h"
#include "nvrlink/core/nvr_events.h"

namespace {

using namespace sysmgr_test;

// A 3G NVR: group C from version 12816.
const auto* g_env = ::testing::AddGlobalTestEnvironment(
    new corvane_test::CNvrSimEnv({.args = {"--nvr-version", "12820", "--type-code", "93"}}));

constexpr size_t kLen = 644;

// Block 39 by hand: APN at 0, user at 33, password at 66 (33 bytes each), the switch at 99,
// then 32 white-list entries of 17 bytes, here marked so that they must come back as sent.
std::vector<uint8_t> Block39(const std::string& apn, const std::string& user, const std::string& pw, uint8_t on) {
    std::vector<uint8_t> b(kLen, 0);
    std::memcpy(&b[0], apn.data(), apn.size());
    std::memcpy(&b[33], user.data(), user.size());
    std::memcpy(&b[66], pw.data(), pw.size());
    b[99] = on;
    for (size_t i = 100; i < kLen; ++i) b[i] = uint8_t(i * 7);
    return b;
}

class SysMgr3G : public SysMgrNvrsim {
protected:
    void SeedMore() override { ASSERT_EQ(env->Control("item 39 " + Hex(m_vSeed)), "ok"); }
    void SetUp() override {
        SysMgrNvrsim::SetUp();
        if (HasFatalFailure()) return;
        OpenPage();
    }
    void OpenPage() {
        CountPageWaits();
        ShowPage("3gmgrfunc", 900, 700);
        page = static_cast<CNcSysMgr3G*>(dlg->Page("3gparam"));
        ASSERT_NE(page, nullptr);
    }
    void Reopen(const std::vector<uint8_t>& block) {
        ASSERT_EQ(env->Control("item 39 " + Hex(block)), "ok");
        Recreate(900, 700);
        OpenPage();
    }
    std::string Written(size_t mark) {
        const auto sets = SetsSince(mark);
        if (sets.size() != 1 || sets[0].body.size() < kLen) return "sent " + std::to_string(sets.size());
        return Hex(std::vector<uint8_t>(sets[0].body.end() - long(kLen), sets[0].body.end()));
    }

    std::vector<uint8_t> m_vSeed = Block39("cmnet", "dial", "s3cret", 1);
    CNcSysMgr3G* page = nullptr;
};

TEST_F(SysMgr3G, TheBlockShowsAndThePasswordIsMasked) {
    ExpectNoPageWait();
    EXPECT_TRUE(ua::IsSelected(h, "3gmgrcheck"));
    EXPECT_EQ(ua::GetText(h, "3gmgreditapn"), "cmnet");
    EXPECT_EQ(ua::GetText(h, "3gmgreditname"), "dial");
    EXPECT_EQ(ua::GetText(h, "3gmgreditpassword"), "s3cret");
    EXPECT_TRUE(static_cast<CEditUI*>(ua::FindControl(h, "3gmgreditpassword")->GetInterface("Edit"))->IsPasswordMode());
    EXPECT_FALSE(page->IsModified(nullptr));
    // A switch byte of 2 shows checked and is sent as 1 at the next save.
    Reopen(Block39("cmnet", "dial", "s3cret", 2));
    EXPECT_TRUE(ua::IsSelected(h, "3gmgrcheck"));
    EXPECT_TRUE(page->IsModified(nullptr));
    const size_t mark = env->Requests().size();
    Save();
    EXPECT_EQ(Written(mark), Hex(Block39("cmnet", "dial", "s3cret", 1)));
}

TEST_F(SysMgr3G, ASaveSendsTheEditsWithTheWhiteListAsRead) {
    size_t mark = env->Requests().size();
    Save();
    EXPECT_TRUE(SetsSince(mark).empty());
    EXPECT_FALSE(ua::IsVisible(h, "Animate_success_tip"));
    // Switched off the edits are disabled but keep their texts, which still go out; a text
    // of 32 characters fills its field and keeps the zero in the 33rd byte.
    const std::string apn32(32, 'a');
    Retype("3gmgreditapn", apn32);
    ASSERT_TRUE(ua::Click(h, "3gmgrcheck"));
    ua::PumpMessages();
    EXPECT_FALSE(ua::IsEnabled(h, "3gmgreditapn"));
    EXPECT_EQ(ua::GetText(h, "3gmgreditapn"), apn32);
    EXPECT_TRUE(page->IsModified(nullptr));
    mark = env->Requests().size();
    Save();
    EXPECT_EQ(Written(mark), Hex(Block39(apn32, "dial", "s3cret", 0)));
    EXPECT_NE(ua::GetText(h, "Animate_success_tip").find(LangStr(29112)), std::string::npos);
    EXPECT_FALSE(page->IsModified(nullptr));
}

TEST_F(SysMgr3G, ARefusedWriteKeepsThePageChanged) {
    ASSERT_EQ(env->Control("fault " + std::to_string(NC_NVR_SET_CONFIG_REQ) + " nack 42101"), "ok");
    Retype("3gmgreditname", "other");
    Save();
    EXPECT_TRUE(ua::IsVisible(h, "Animate_tip"));
    EXPECT_NE(ua::GetText(h, "Animate_tip").find("42101"), std::string::npos);
    EXPECT_TRUE(page->IsModified(nullptr));
    ASSERT_EQ(env->Control("clear all"), "ok");
    const size_t mark = env->Requests().size();
    Save();
    EXPECT_EQ(Written(mark), Hex(Block39("cmnet", "other", "s3cret", 1)));
}

// A block the NVR did not give is not written back with zeros over its white list: the
// save is refused and says why; read again, the page saves.
TEST_F(SysMgr3G, APageWhoseBlockWasNotReadRefusesItsSave) {
    ASSERT_EQ(env->Control("fault " + std::to_string(NC_NVR_GET_CONFIG_REQ) + " nack 42101"), "ok");
    Recreate(900, 700);
    OpenPage();
    ASSERT_EQ(env->Control("clear all"), "ok");
    EXPECT_EQ(ua::GetText(h, "3gmgreditapn"), "");
    ASSERT_TRUE(ua::Click(h, "3gmgrcheck"));
    ua::PumpMessages();
    Retype("3gmgreditapn", "typed");
    ASSERT_TRUE(page->IsModified(nullptr));
    const size_t mark = env->Requests().size();
    Save();
    EXPECT_TRUE(SetsSince(mark).empty());
    EXPECT_TRUE(ErrorSays(LangStr(65102))) << ua::GetText(h, "Animate_tip");
    ASSERT_TRUE(ua::Click(h, "sysmgrrefresh"));
    ua::PumpMessages();
    WaitLoaded();
    EXPECT_EQ(ua::GetText(h, "3gmgreditapn"), "cmnet");
    Retype("3gmgreditname", "other");
    Save();
    EXPECT_EQ(Written(mark), Hex(Block39("cmnet", "other", "s3cret", 1)));
}

}  // namespace

namespace {

// The white list of the block, ten rows to a page: the NVR's own numbers, unchangeable, and
// the same block goes back on a save.
TEST_F(SysMgr3G, TheWhiteListShowsTheNvrsNumbersTenToAPage) {
    std::vector<uint8_t> b = Block39("cmnet", "dial", "s3cret", 1);
    for (int i = 0; i < 32; ++i) {
        const std::string number = "1380000" + std::to_string(1000 + i);
        std::fill(b.begin() + 100 + 17 * i, b.begin() + 117 + 17 * i, 0);
        std::memcpy(&b[100 + 17 * i], number.data(), number.size());
    }
    Reopen(b);
    struct TSeen {
        std::string row1, label1, page4row2;
        bool row3OnPage4 = true, firstEnabled = true, nextOnLast = true, readOnly = false;
        int goSeven = 0, goText = 0;
    } seen;
    ASSERT_TRUE(ClickIntoModal("3gmgrbtnwhitelist", "SysMgr3GWhiteList", [&](HWND w) {
        Shot("sys_mgr_3g_white_list", w);
        seen.row1 = ua::GetText(w, "3gmgrinfoedit1");
        seen.label1 = ua::GetText(w, "3gmgrinfolabel1");
        seen.firstEnabled = ua::IsEnabled(w, "3gmgrinfobtnbegin");
        auto* edit = static_cast<CEditUI*>(ua::FindControl(w, "3gmgrinfoedit1")->GetInterface("Edit"));
        seen.readOnly = edit && edit->IsReadOnly();
        ua::Click(w, "3gmgrinfobtnend");
        seen.page4row2 = ua::GetText(w, "3gmgrinfoedit2");
        seen.row3OnPage4 = ua::IsVisible(w, "3gmgrinfoedit3");
        seen.nextOnLast = ua::IsEnabled(w, "3gmgrinfobtnnext");
        Shot("sys_mgr_3g_white_list_last", w);
        const struct {
            const char* typed;
            int* page;
        } kGo[] = {{"7", &seen.goSeven}, {"x2", &seen.goText}};
        for (const auto& g : kGo) {
            ua::FindControl(w, "3gmgrinfopage")->SetText(g.typed);
            ua::Click(w, "3gmgrinfobtngo");
            *g.page = std::atoi(ua::GetText(w, "3gmgrinfolabelcurpage").c_str());
        }
        uikittest::QueueClick(w, "closebtn");
    }));
    EXPECT_EQ(seen.row1, "13800001000");
    char label[64];
    std::snprintf(label, sizeof label, LangStr(20605), 1);
    EXPECT_EQ(seen.label1, label);
    EXPECT_TRUE(seen.readOnly);
    EXPECT_FALSE(seen.firstEnabled);
    EXPECT_EQ(seen.page4row2, "13800001031");
    EXPECT_FALSE(seen.row3OnPage4);
    EXPECT_FALSE(seen.nextOnLast);
    EXPECT_EQ(seen.goSeven, 4);
    EXPECT_EQ(seen.goText, 1);
    EXPECT_FALSE(page->IsModified(nullptr));
}

}  // namespace
