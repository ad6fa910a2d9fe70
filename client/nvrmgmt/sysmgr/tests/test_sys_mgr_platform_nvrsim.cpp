// The platform access page against nvrsim, driven by clicks and typing: block 1 and the
// extension word show as read; the ID goes out in its 32-character form whatever form is
// shown; a save with the switch off sends no address; balance forcing sets the port; the
// advanced settings window reads and writes the access record of the kind chosen.
#include <cstring>
#include <string>
#include <vector>

#include "client/nvrmgmt/sysmgr/dlg_nvr_platform_advance_cfg.h"
#include "client/nvrmgmt/sysmgr/sys_mgr_platform.h"
#include "client/nvrmgmt/sysmgr/tests/sys_mgr_nvrsim_fixture.h"
#include "client/uikit/lang_str.h"
#include "nvrlink/core/nvr_events.h"
#include "testing/support/nclib_timings_scope.h"
#include "testing/support/test_support.h"

namespace {

using namespace sysmgr_test;

// An NVR of group A from the version that shows every switch and the advanced settings.
const auto* g_env = ::testing::AddGlobalTestEnvironment(
    new corvane_test::CNvrSimEnv({.args = {"--nvr-version", "12840", "--type-code", "135"}}));

constexpr size_t kLen = 352;
constexpr char kLongId[] = "34020000001320000001ABCDEFGH1234";

// Block 1 by hand: NVR number 5 at 0, port 2 (little-endian), address 4 (network order),
// address mode 19, domain 20, ID 275, type 341, second address 342, second port 346,
// balance 348, switch 349, registered 351.
std::vector<uint8_t> Block1(uint8_t on, uint8_t type, const char* id) {
    std::vector<uint8_t> b(kLen, 0);
    b[0] = 5;
    b[2] = 0x86, b[3] = 0x15;  // 5510
    const uint8_t ip[] = {10, 1, 2, 3};
    std::memcpy(&b[4], ip, 4);
    std::memcpy(&b[20], "cms.example.test", 16);
    std::memcpy(&b[275], id, std::strlen(id));
    b[341] = type;
    const uint8_t ip2[] = {10, 1, 2, 4};
    std::memcpy(&b[342], ip2, 4);
    b[346] = 0x88, b[347] = 0x13;  // 5000
    b[349] = on;
    return b;
}

std::vector<uint8_t> Tail(const std::vector<uint8_t>& body, size_t n) {
    return body.size() >= n ? std::vector<uint8_t>(body.end() - long(n), body.end()) : std::vector<uint8_t>();
}

class SysMgrPlatform : public SysMgrNvrsim {
protected:
    void SeedMore() override {
        ASSERT_EQ(env->Control("item 1 " + Hex(Block1(1, 2, kLongId))), "ok");
        ASSERT_EQ(env->Control("platform-ext 01000000"), "ok");
        // Alarm merging off, so that the base page saves too.
        ASSERT_EQ(env->Control("item 53 " + Hex(std::vector<uint8_t>(17, 0))), "ok");
    }
    void SetUp() override {
        SysMgrNvrsim::SetUp();
        if (HasFatalFailure()) return;
        OpenPage();
    }
    void OpenPage() {
        CountPageWaits();
        ShowPage("platformmgrfunc", 1000, 800);
        page = static_cast<CNcSysMgrPlatform*>(dlg->Page("platformparam"));
        ASSERT_NE(page, nullptr);
    }
    void Reopen() {
        Recreate(1000, 800);
        OpenPage();
    }
    std::vector<std::vector<uint8_t>> BlocksSentSince(size_t mark) {
        std::vector<std::vector<uint8_t>> out;
        for (const auto& r : SetsSince(mark))
            if (!r.body.empty() && r.body[0] == 1) out.push_back(Tail(r.body, kLen));
        return out;
    }

    CNcSysMgrPlatform* page = nullptr;
};

TEST(PlatformIds, TheShortFormIsTheLongOneWithoutItsPadding) {
    const struct {
        const char* in;
        const char* expanded;
        const char* shrunk;
    } kCases[] = {
        {"340200123456789012", "34020000000000000012345678901200", "340200123456789012"},
        {kLongId, kLongId, "34020001ABCDEFGH12"},
        {"3402001234567890123", "3402001234567890123", "340200123456789012"},  // 19: cut when shrunk
        {"12345", "12345", "12345"},
        {"", "", ""},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(CNcSysMgrPlatform::ExpandId(c.in), c.expanded);
        EXPECT_EQ(CNcSysMgrPlatform::ShrinkId(c.in), c.shrunk);
    }
    EXPECT_EQ(CNcSysMgrPlatform::ShrinkId(CNcSysMgrPlatform::ExpandId("340200123456789012")), "340200123456789012");
}

TEST(PlatformIds, TheLockByteDecidesWhetherTheTypeCanBeChosen) {
    const struct {
        uint8_t lock;
        uint32_t version;
        bool allowed;
    } kCases[] = {{0, 12840, true}, {1, 12840, true}, {3, 12840, false}, {6, 12840, false},
                  {7, 12840, true}, {6, 7682, true},  {5, 7682, false}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(int(c.lock));
        EXPECT_EQ(sysmgr_platform::TypeChoiceAllowed(c.lock, c.version), c.allowed);
    }
}

TEST_F(SysMgrPlatform, TheBlockAndTheExtensionWordShowAsRead) {
    ExpectNoPageWait();
    EXPECT_TRUE(ua::IsSelected(h, "enjoyplatform"));
    EXPECT_EQ(ua::GetText(h, "platformtype"), "Solvard");
    EXPECT_TRUE(ua::IsEnabled(h, "platformtype"));
    EXPECT_EQ(ua::GetText(h, "labelplatformstatus"), LangStr(20166));
    EXPECT_EQ(ua::GetText(h, "platformport"), "5510");
    EXPECT_EQ(ua::GetText(h, "radiodns"), "cms.example.test");
    EXPECT_FALSE(ua::IsEnabled(h, "radiodns"));
    EXPECT_TRUE(ua::IsSelected(h, "idtype32"));
    EXPECT_EQ(ua::GetText(h, "platformid"), kLongId);
    EXPECT_EQ(ua::GetText(h, "netsysport"), "5000");
    EXPECT_TRUE(ua::IsSelected(h, "reportsecstream"));
    EXPECT_FALSE(ua::IsSelected(h, "reportcameranum"));
    EXPECT_TRUE(ua::IsVisible(h, "advconfigbtn"));
    EXPECT_TRUE(ua::IsEnabled(h, "platforminfo"));
    EXPECT_FALSE(page->IsModified(nullptr));
    Shot("sys_mgr_platform_page");
    // The NVR's registration notice changes the state.
    ASSERT_EQ(env->Control("notify " + std::to_string(NVR_NC_REG_CMS_STATE_NTY) + " 01"), "ok 1");
    ASSERT_TRUE(corvane_test::WaitUntil([&] {
        ua::PumpMessages();
        return ua::GetText(h, "labelplatformstatus") == LangStr(20173);
    }));
    EXPECT_FALSE(page->IsModified(nullptr));
    // The versions panel follows the button.
    ASSERT_TRUE(ua::Click(h, "platforminfo"));
    ua::PumpMessages();
    EXPECT_TRUE(ua::IsVisible(h, "platforminfodetail"));
    EXPECT_EQ(ua::GetText(h, "platforminfonote"), LangStr(20179));
    EXPECT_EQ(ua::GetText(h, "platformver2"), "V1.0 - V1.5");
    EXPECT_FALSE(ua::IsVisible(h, "platformver3"));
    Shot("sys_mgr_platform_versions");
    ASSERT_TRUE(ua::Click(h, "platforminfo"));
    ua::PumpMessages();
    EXPECT_FALSE(ua::IsVisible(h, "platforminfodetail"));
    // A lock byte of 3 leaves the type as it is.
    nvr->platformLock = 3;
    Reopen();
    EXPECT_FALSE(ua::IsEnabled(h, "platformtype"));
}

TEST_F(SysMgrPlatform, AnIdGoesOutInItsLongFormAndMustMatchTheFormChosen) {
    // Twenty characters in the long form are refused where they were typed.
    Retype("platformid", "34020000001320000001");
    EXPECT_TRUE(page->IsModified(nullptr));
    size_t mark = env->Requests().size();
    EXPECT_EQ(SaveAnswering("IDCANCEL"), "");
    EXPECT_TRUE(ErrorSays(LangStr(29056)));
    EXPECT_TRUE(BlocksSentSince(mark).empty());
    // Eighteen in the short form: the NVR gets the long form, and is offered a restart.
    ASSERT_TRUE(ua::Click(h, "idtype18"));
    ua::PumpMessages();
    Retype("platformid", "340200123456789012");
    mark = env->Requests().size();
    EXPECT_EQ(SaveAnswering("IDCANCEL"), LangStr(9356));
    auto blocks = BlocksSentSince(mark);
    ASSERT_EQ(blocks.size(), 1u);
    std::vector<uint8_t> want = Block1(1, 2, "34020000000000000012345678901200");
    EXPECT_EQ(Hex(blocks[0]), Hex(want));
    // The form is the extension word's byte 2, written beside the block.
    auto ext = SentSince(mark, NC_NVR40_SET_CMSI_EXTPARMA_REQ);
    ASSERT_EQ(ext.size(), 1u);
    EXPECT_EQ(Hex(ext[0].body), "01000100");
    EXPECT_FALSE(page->IsModified(nullptr));
    // Read again, the short form shows the same eighteen characters.
    Reopen();
    EXPECT_TRUE(ua::IsSelected(h, "idtype18"));
    EXPECT_EQ(ua::GetText(h, "platformid"), "340200123456789012");
    // Eighteen typed in the long form are also taken in the long form.
    ASSERT_TRUE(ua::Click(h, "idtype32"));
    ua::PumpMessages();
    Retype("platformid", "340200999999999999");
    mark = env->Requests().size();
    SaveAnswering("IDCANCEL");
    blocks = BlocksSentSince(mark);
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&blocks[0][275])), "34020000000000000099999999999900");
}

TEST_F(SysMgrPlatform, WithTheSwitchOffTheAddressStaysOnScreenButIsNotSent) {
    ASSERT_TRUE(ua::Click(h, "enjoyplatform"));
    ua::PumpMessages();
    EXPECT_FALSE(ua::IsEnabled(h, "platformtype"));
    EXPECT_FALSE(ua::IsEnabled(h, "platformid"));
    size_t mark = env->Requests().size();
    EXPECT_EQ(SaveAnswering("IDCANCEL"), "");  // no restart offered
    auto blocks = BlocksSentSince(mark);
    ASSERT_EQ(blocks.size(), 1u);
    std::vector<uint8_t> want = Block1(0, 2, kLongId);
    std::memset(&want[4], 0, 4);
    EXPECT_EQ(Hex(blocks[0]), Hex(want));
    EXPECT_TRUE(SentSince(mark, NC_NVR40_SET_CMSI_EXTPARMA_REQ).empty());
    EXPECT_FALSE(page->IsModified(nullptr));
    EXPECT_EQ(page->Block().dwIp, 0x0302010Au);
}

// Block 1 not given by the NVR is not written back with zeros over the NVR number and the
// platform fields: the save is refused with its reason; read again, it goes out.
TEST_F(SysMgrPlatform, APageWhoseBlockWasNotReadRefusesItsSave) {
    ASSERT_EQ(env->Control("fault " + std::to_string(NC_NVR_GET_CONFIG_REQ) + " nack 42101"), "ok");
    Reopen();
    ASSERT_EQ(env->Control("clear all"), "ok");
    ASSERT_TRUE(ua::Click(h, "enjoyplatform"));
    ua::PumpMessages();
    const size_t mark = env->Requests().size();
    SaveAnswering("IDCANCEL");
    EXPECT_TRUE(BlocksSentSince(mark).empty());
    EXPECT_TRUE(ErrorSays(LangStr(65102))) << ua::GetText(h, "Animate_tip");
    ASSERT_TRUE(ua::Click(h, "sysmgrrefresh"));
    ua::PumpMessages();
    WaitLoaded();
    ASSERT_TRUE(ua::Click(h, "enjoyplatform"));
    ua::PumpMessages();
    SaveAnswering("IDCANCEL");
    const auto blocks = BlocksSentSince(mark);
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks[0][0], 5) << "the NVR number as read";
}

TEST_F(SysMgrPlatform, BalanceForcingSetsThePortAndTypeOneSavesItOff) {
    ASSERT_TRUE(ua::Click(h, "balanceforce"));
    ua::PumpMessages();
    EXPECT_EQ(ua::GetText(h, "platformport"), "5511");
    EXPECT_EQ(page->Block().wPort, 5511);
    ASSERT_TRUE(ua::Click(h, "balanceforce"));
    ua::PumpMessages();
    EXPECT_EQ(ua::GetText(h, "platformport"), "5510");
    ASSERT_TRUE(ua::Click(h, "balanceforce"));
    ua::PumpMessages();
    // Platform type 1 (the second item) takes no balance forcing.
    Pick("platformtype", 1);
    EXPECT_FALSE(ua::IsEnabled(h, "balanceforce"));
    EXPECT_FALSE(ua::IsSelected(h, "balanceforce"));
    const size_t mark = env->Requests().size();
    EXPECT_EQ(SaveAnswering("IDCANCEL"), LangStr(9356));
    auto blocks = BlocksSentSince(mark);
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks[0][341], 1);
    EXPECT_EQ(blocks[0][348], 0);
    EXPECT_EQ(blocks[0][2] | blocks[0][3] << 8, 5511);
    ExpectNoPageWait();
}

// Block 1 holds the base page's NVR number and this page's fields. A page whose block could
// not be read again when it came into view still writes what the other page saved.
TEST_F(SysMgrPlatform, EachPageKeepsWhatTheOtherSavedInTheSharedBlock) {
    const std::string kNack = "fault " + std::to_string(NC_NVR_GET_CONFIG_REQ) + " nack 1";
    const std::string kClear = "clear " + std::to_string(NC_NVR_GET_CONFIG_REQ);
    std::vector<uint8_t> want = Block1(1, 2, kLongId);
    // The NVR number saved on the base page.
    ASSERT_TRUE(ua::Click(h, "basemgrfunc"));
    ua::PumpMessages();
    WaitLoaded();
    Retype("basenvrid", "9");
    size_t mark = env->Requests().size();
    SaveAnswering("IDCANCEL");
    ASSERT_TRUE(PumpUntil([&] { return !BlocksSentSince(mark).empty(); }));
    auto blocks = BlocksSentSince(mark);
    ASSERT_EQ(blocks.size(), 1u);
    want[0] = 9;
    EXPECT_EQ(Hex(blocks[0]), Hex(want));
    // A new port saved here, the block not read again: the number stays 9.
    ASSERT_EQ(env->Control(kNack), "ok");
    ASSERT_TRUE(ua::Click(h, "platformmgrfunc"));
    ua::PumpMessages();
    WaitLoaded();
    ASSERT_EQ(env->Control(kClear), "ok");
    Retype("platformport", "6000");
    mark = env->Requests().size();
    SaveAnswering("IDCANCEL");
    ASSERT_TRUE(PumpUntil([&] { return !BlocksSentSince(mark).empty(); }));
    blocks = BlocksSentSince(mark);
    ASSERT_EQ(blocks.size(), 1u);
    want[2] = 0x70, want[3] = 0x17;  // 6000
    EXPECT_EQ(Hex(blocks[0]), Hex(want));
    EXPECT_FALSE(page->IsModified(nullptr));
    // And the other way: the base page, not read again, sends the new port with its number.
    ASSERT_EQ(env->Control(kNack), "ok");
    ASSERT_TRUE(ua::Click(h, "basemgrfunc"));
    ua::PumpMessages();
    WaitLoaded();
    ASSERT_EQ(env->Control(kClear), "ok");
    Retype("basenvrid", "7");
    mark = env->Requests().size();
    SaveAnswering("IDCANCEL");
    ASSERT_TRUE(PumpUntil([&] { return !BlocksSentSince(mark).empty(); }));
    blocks = BlocksSentSince(mark);
    ASSERT_EQ(blocks.size(), 1u);
    want[0] = 7;
    EXPECT_EQ(Hex(blocks[0]), Hex(want));
}

// The reads and the save of the advanced window go out in the NVR's lane: its window takes
// no input while one is out and the answer shows when it comes; nothing waits on the window
// thread, not the read of a kind chosen in the open drop-down either.
TEST_F(SysMgrPlatform, TheAdvancedWindowReadsAndWritesTheKindChosen) {
    struct {
        bool paramsAtOpen = true, paramsOnKindOne = false, answered = false, saved = false;
        std::string listen, nat;
        bool openAfterSave = false;
    } seen;
    size_t mark = env->Requests().size();
    ASSERT_TRUE(ClickIntoModal("advconfigbtn", "DlgNvrPlatformAdvanceCfg", [&](HWND w) {
        if (!PumpUntil([&] { return ::IsWindowEnabled(w); })) return;
        seen.paramsAtOpen = ua::IsVisible(w, "VerCfgParms");
        ua::Click(w, "codeformtype");
        ua::PressKey(VK_DOWN);
        ua::PressKey(VK_RETURN);
        seen.answered =
            PumpUntil([&] { return ::IsWindowEnabled(w) && ua::GetText(w, "PlatformListenPortEdit") == "7101"; });
        seen.paramsOnKindOne = ua::IsVisible(w, "VerCfgParms");
        seen.listen = ua::GetText(w, "PlatformListenPortEdit");
        seen.nat = ua::GetText(w, "PlatformNATPortEdit");
        Shot("sys_mgr_platform_advanced", w);
        ua::Click(w, "PlatformNATPortEdit");
        ua::PressKey(VK_END);
        for (int i = 0; i < 8; ++i) ua::PressKey(VK_BACK);
        ua::TypeText("70000");
        ua::Click(w, "PlatformPlayDelayEdit");
        ua::PressKey(VK_END);
        for (int i = 0; i < 8; ++i) ua::PressKey(VK_BACK);
        ua::TypeText("x5");
        ua::Click(w, "advancecfgsave");
        seen.saved =
            PumpUntil([&] { return !SentSince(mark, NC_NVR_SET_KWTPCONF_REQ).empty() && ::IsWindowEnabled(w); });
        seen.openAfterSave = ::IsWindowVisible(w);
        uikittest::QueueClick(w, "advancecfgquit");
    }));
    EXPECT_FALSE(seen.paramsAtOpen);
    EXPECT_TRUE(seen.answered);
    EXPECT_TRUE(seen.paramsOnKindOne);
    EXPECT_EQ(seen.listen, "7101");
    EXPECT_EQ(seen.nat, "17101");
    EXPECT_TRUE(seen.saved);
    EXPECT_TRUE(seen.openAfterSave);
    ExpectNoPageWait();
    const auto reads = SentSince(mark, NC_NVR_GET_KWTPCONF_REQ);
    ASSERT_GE(reads.size(), 2u);
    EXPECT_EQ(reads.front().body[0], 0);
    EXPECT_EQ(reads.back().body[0], 1);
    const auto writes = SentSince(mark, NC_NVR_SET_KWTPCONF_REQ);
    ASSERT_EQ(writes.size(), 1u);
    // Kind 1, port 7101, delay "x5" as 0, 800, 4 links, 2048, NAT 70000 cut to 4464, the
    // NVR's tail as it came.
    std::vector<uint8_t> want = {1,    0, 0, 0, 0xBD, 0x1B, 0, 0,    0,    0, 0, 0,    0x20,
                                 0x03, 0, 0, 4, 0,    0,    0, 0x00, 0x08, 0, 0, 0x70, 0x11};
    for (int i = 26; i < 88; ++i) want.push_back(uint8_t(0xC0 + (i & 0x0F)));
    EXPECT_EQ(Hex(writes[0].body), Hex(want));
}

class SysMgrPlatformSilent : public SysMgrPlatform {
protected:
    const corvane_test::CNcLibTimingsScope shortWaits{[](TNcLibTimings& t) {
        t.dwWaitSteps = 2;
        t.dwWaitStepMs = 1500;
    }};
};

// The NVR does not answer the read of the kind chosen: the window takes no input (a key
// typed reaches no edit) until the read gives up, keeps what it showed, and can then be
// closed by its button.
TEST_F(SysMgrPlatformSilent, AnUnansweredKindReadKeepsTheWindowDeafThenLetsItGo) {
    struct {
        bool opened = false, deaf = false, back = false, closed = false;
        std::string listen, typed;
    } seen;
    const size_t mark = env->Requests().size();
    const HWND owner = h;
    ASSERT_TRUE(ClickIntoModal("advconfigbtn", "DlgNvrPlatformAdvanceCfg", [&](HWND w) {
        seen.opened = PumpUntil([&] { return ::IsWindowEnabled(w); });
        ASSERT_EQ(env->Control("fault " + std::to_string(NC_NVR_GET_KWTPCONF_REQ) + " silent"), "ok");
        seen.listen = ua::GetText(w, "PlatformListenPortEdit");
        ua::Click(w, "codeformtype");
        ua::PressKey(VK_DOWN);
        ua::PressKey(VK_RETURN);
        ua::PumpMessages();
        seen.deaf = !::IsWindowEnabled(w) && !::IsWindowEnabled(owner);
        ua::Click(w, "PlatformListenPortEdit");
        ua::TypeText("9");
        seen.typed = ua::GetText(w, "PlatformListenPortEdit");
        seen.back = PumpUntil([&] { return ::IsWindowEnabled(w); });
        ua::Click(w, "advancecfgquit");
        seen.closed = PumpUntil([&] { return !::IsWindow(w); });
    }));
    EXPECT_TRUE(seen.opened);
    EXPECT_TRUE(seen.deaf);
    EXPECT_EQ(seen.typed, seen.listen);
    EXPECT_TRUE(seen.back);
    EXPECT_TRUE(seen.closed);
    const auto reads = SentSince(mark, NC_NVR_GET_KWTPCONF_REQ);
    ASSERT_GE(reads.size(), 2u);
    EXPECT_EQ(reads.back().body[0], 1);
    ExpectNoPageWait();
}

}  // namespace

namespace {

using namespace sysmgr_test;

// The NVR goes while the advanced window is open: the dialog's window ends under the page's
// handler, and the dialog is let go only once that handler has returned.
TEST_F(SysMgrPlatform, TheDialogEndsAfterThePagesHandlerWhenItsWindowGoesFirst) {
    int goneInside = -1;
    bool ownerGone = false;
    ASSERT_TRUE(ClickIntoModal("advconfigbtn", "DlgNvrPlatformAdvanceCfg", [&](HWND w) {
        ::DestroyWindow(h);
        ownerGone = !::IsWindow(h);
        goneInside = dlg->gone;
        if (::IsWindow(w)) uikittest::QueueClick(w, "advancecfgquit");
    }));
    h = nullptr;
    EXPECT_TRUE(ownerGone);
    EXPECT_EQ(goneInside, 0);
    EXPECT_EQ(dlg->gone, 1);
}

}  // namespace
