// The base page in its dialog on the headless back end, against an NVR that keeps its
// blocks in memory: which rows the version and type show, what a load shows, the merging
// time's check, and which blocks a save sends in which order.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "client/nvrmgmt/sysmgr/sys_mgr.h"
#include "client/nvrmgmt/sysmgr/sys_mgr_base.h"
#include "client/uikit/data_exchange.h"
#include "client/uikit/lang_str.h"
#include "client/uikit/tests/uikit_test_support.h"
#include "compat/uitk/uitk_automation.h"

namespace {

namespace ua = corvane::uitk;

// An NVR whose blocks are byte strings; every set is noted with its type and bytes.
class CBlockNvr : public IUikitNvr {
public:
    void SetWnd(HWND) override {}
    void UnSetWnd(HWND) override {}
    // A type with no block answers 2 and isn't noted in reads. A buffer larger than the block is
    // filled only as far as the block goes and its rest stays untouched; a smaller one gets the
    // block's first bytes.
    uint16_t GetSystemParam(uint32_t type, void* buf, uint32_t size) override {
        auto it = blocks.find(type);
        if (it == blocks.end()) return 2;
        reads.push_back(type);
        std::memcpy(buf, it->second.data(), std::min<size_t>(size, it->second.size()));
        return 0;
    }
    // The set is noted before the refusal is looked at, so a test also sees the attempts that were
    // refused. Only an accepted set replaces the stored block, and it takes the new length too.
    uint16_t SetSystemParam(uint32_t type, const void* buf, uint32_t len) override {
        const auto* p = static_cast<const uint8_t*>(buf);
        sets.push_back({type, std::vector<uint8_t>(p, p + len)});
        if (refuse) return refuse;
        blocks[type].assign(p, p + len);
        return 0;
    }
    uint16_t Reboot() override { return 0; }
    uint16_t GetCmsiExtparam(void*) override { return 0; }
    uint16_t SetCmsiExtparam(void*) override { return 0; }
    uint32_t GetNvrVersion() const override { return version; }
    int GetNvrType() const override { return type; }
    int GetMaxChnNum() const override { return 64; }

    std::map<uint32_t, std::vector<uint8_t>> blocks;
    // Types that were found and read, in order and with repeats; the row test clears it before
    // each opening.
    std::vector<uint32_t> reads;
    std::vector<std::pair<uint32_t, std::vector<uint8_t>>> sets;
    uint32_t version = 12840;
    int type = 190;
    // Any value but 0 is returned for every set, whatever its type, until a test puts 0 back.
    uint16_t refuse = 0;
};

class CBaseHost : public CNcSysMgr {
public:
    using CNcSysMgr::CNcSysMgr;
    // Does nothing, as the fixture's unique_ptr owns the dialog object and frees it after its
    // window is gone.
    void OnDialogGone(HWND) override {}
};

class SysMgrBasePage : public uikittest::UikitTest {
protected:
    void SetUp() override {
        UikitTest::SetUp();
        // CORVANE_BINARY_DIR must be set in the environment, since a null pointer can't be made
        // into a string.
        const std::string skin = std::string(std::getenv("CORVANE_BINARY_DIR")) + "/bin/skin/";
        CPaintManagerUI::SetResourcePath(skin.c_str());
        // The language is chosen before its strings are loaded, and both come before any dialog is
        // built. The expected width of 210 in the row test depends on this choice.
        CPaintManagerUI::SetLanguage(3);
        ASSERT_TRUE(CPaintManagerUI::LoadLangStrings());
        // The blocks must stand before Open, because the page asks for them while it loads and a
        // missing type is answered with an error.
        nvr.blocks[0] = std::vector<uint8_t>(119, 0);
        const char name[] = "North";
        // sizeof takes the closing zero along: six bytes, at offsets 9 to 14.
        std::memcpy(&nvr.blocks[0][9], name, sizeof name);
        nvr.blocks[0][118] = 0x02;
        nvr.blocks[1] = std::vector<uint8_t>(352, 0);
        nvr.blocks[2] = std::vector<uint8_t>(971, 0);  // speed 0: shown as the first radio
        // Byte 1 is the merging time: the page shows this 10, and a save of 30 is looked for in
        // the same byte.
        nvr.blocks[53] = {1, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
        nvr.blocks[54] = std::vector<uint8_t>(1042, 0);
        nvr.blocks[60] = {1};
        nvr.blocks[62] = {0};
        nvr.blocks[63] = {0};
        TUikitHost host;
        // Only index 3 yields the NVR, the number that Open gives the dialog.
        host.nvr = [this](int i) -> IUikitNvr* { return i == 3 ? &nvr : nullptr; };
        host.errorText = [](uint32_t code) { return "refused " + std::to_string(code); };
        SetUikitHost(host);
    }
    void Open() {
        dlg = std::make_unique<CBaseHost>(3);
        h = dlg->Create(nullptr, "SysMgrDialog", WS_POPUP | WS_VISIBLE, 0, 0, 0, 0, 0);
        ASSERT_NE(h, nullptr);
        ua::PumpMessages();
        // The page reads its blocks away from the window thread; the answer comes as a message.
        const auto* page = static_cast<CNcSysMgrBase*>(dlg->Page("baseparam"));
        ASSERT_NE(page, nullptr);
        // Ends the wait after 20 seconds, so a load that never finishes fails at the check below
        // instead of hanging the test.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (page->Loading() && std::chrono::steady_clock::now() < end) ua::PumpMessages();
        ASSERT_FALSE(page->Loading());
    }
    void TearDown() override {
        // The window goes first, then the waiting messages are handled while the dialog object
        // still exists, and only then is the object freed. A null handle means that no window is
        // open.
        if (h) ::DestroyWindow(h);
        ua::PumpMessages();
        dlg.reset();
        UikitTest::TearDown();
    }
    void Retype(const char* edit, const std::string& text) {
        // TypeText names no control, so the click has to put the focus into the edit first.
        ASSERT_TRUE(ua::Click(h, edit)) << edit;
        ua::EraseText(h, edit);
        ua::TypeText(text);
        ua::PumpMessages();
    }
    // A control that is missing or is no check button reads as unchecked.
    bool Checked(const char* name) const {
        CControlUI* c = ua::FindControl(h, name);
        auto* box = c ? static_cast<CCheckButtonUI*>(c->GetInterface("CheckButton")) : nullptr;
        return box && box->GetCheck();
    }
    std::vector<uint32_t> SetTypes() const {
        std::vector<uint32_t> out;
        for (const auto& s : nvr.sets) out.push_back(s.first);
        return out;
    }

    CBlockNvr nvr;
    std::unique_ptr<CBaseHost> dlg;
    HWND h = nullptr;
};

TEST_F(SysMgrBasePage, RowsFollowTheVersionAndType) {
    // The flags are the rows expected for a version and type. Between 12838 and 12840, type 190
    // differs only in the SSH row.
    const struct {
        uint32_t version;
        int type;
        bool speed, merge, beep, ssh, telnet;
    } cases[] = {
        {12810, 40, false, false, false, false, false}, {12820, 40, true, false, false, false, false},
        {12840, 190, true, true, true, true, false},   // group A2
        {12840, 105, true, true, true, false, true},   // group B
        {12838, 190, true, true, true, false, false},  // below the shell services
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.version) + "/" + std::to_string(c.type));
        nvr.version = c.version;
        nvr.type = c.type;
        nvr.reads.clear();
        Open();
        EXPECT_EQ(ua::IsVisible(h, "baserds"), c.speed);
        EXPECT_EQ(ua::IsVisible(h, "basehoralarm"), c.merge);
        EXPECT_EQ(ua::IsVisible(h, "basehorbeep"), c.beep);
        EXPECT_EQ(ua::IsVisible(h, "horSSH"), c.ssh);
        EXPECT_EQ(ua::IsVisible(h, "horTELNET"), c.telnet);
        // Its width follows the client's language (English here) from the first view on.
        EXPECT_EQ(ua::FindControl(h, "baseonvif64support")->GetFixedWidth(), 210);
        // Tells whether this opening fetched a block: the speed and merging blocks are to be read
        // only where their rows are shown.
        const auto read = [&](uint32_t t) { return std::count(nvr.reads.begin(), nvr.reads.end(), t) > 0; };
        EXPECT_EQ(read(2), c.speed);
        EXPECT_EQ(read(53), c.merge);
        ::DestroyWindow(h);
        // Keeps TearDown from destroying this window a second time. The next Open replaces the old
        // dialog object.
        h = nullptr;
        ua::PumpMessages();
    }
}

TEST_F(SysMgrBasePage, LoadShowsTheBlocksAndASaveSendsTheChangedOnesInOrder) {
    Open();
    EXPECT_EQ(ua::GetText(h, "dvsname"), "North");
    EXPECT_EQ(ua::GetText(h, "baserecinfo"), "2");
    EXPECT_TRUE(ua::IsSelected(h, "baserecrds1"));  // a loaded speed of 0 reads as 1
    EXPECT_EQ(ua::GetText(h, "baseeditmergealarm"), "10");

    // Typing 300 into the NVR number leaves "0".
    Retype("basenvrid", "300");
    EXPECT_EQ(ua::GetText(h, "basenvrid"), "0");

    Retype("dvsname", "South");
    ASSERT_TRUE(ua::Click(h, "checkBtnSSH"));
    ASSERT_TRUE(ua::Click(h, "baserecrds3"));
    Retype("baseeditmergealarm", "30");
    ASSERT_TRUE(ua::Click(h, "sysmgrsave"));
    ua::PumpMessages();
    // Block 0, then 2 (the speed; the loaded 0 read as 1 already differs), 53, 62.
    EXPECT_EQ(SetTypes(), (std::vector<uint32_t>{0, 2, 53, 62}));
    // The speed byte holds a value and not the radio's position: the third radio stores 4.
    EXPECT_EQ(nvr.blocks[2][968], 4);
    EXPECT_EQ(nvr.blocks[53][1], 30);
    EXPECT_EQ(nvr.blocks[62][0], 1);
    EXPECT_TRUE(ua::IsVisible(h, "Animate_success_tip"));

    // Nothing changed since: nothing is sent.
    nvr.sets.clear();
    ASSERT_TRUE(ua::Click(h, "sysmgrsave"));
    ua::PumpMessages();
    EXPECT_TRUE(nvr.sets.empty());
}

TEST_F(SysMgrBasePage, TheMergingTimeIsCheckedOnlyWhileMergingIsOn) {
    Open();
    // The range includes both ends: 1 and 60 pass, 0 and 61 are refused.
    const struct {
        const char* typed;
        bool on;
        bool refused;
    } cases[] = {{"0", true, true}, {"61", true, true}, {"60", true, false}, {"1", true, false}, {"0", false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + (c.on ? " on" : " off"));
        // A click toggles the box, so it is made only when the state differs. The dialog stays
        // open over all cases, and each starts from what the one before left.
        if (Checked("basecheckmergealarm") != c.on) {
            ASSERT_TRUE(ua::Click(h, "basecheckmergealarm"));
        }
        if (c.on) Retype("baseeditmergealarm", c.typed);
        nvr.sets.clear();
        ASSERT_TRUE(ua::Click(h, "sysmgrsave"));
        ua::PumpMessages();
        // The text is compared too, since a visible balloon alone could be showing some other
        // error.
        const bool refused =
            ua::IsVisible(h, "Animate_tip") && ua::GetText(h, "Animate_tip").find(LangStr(28062)) != std::string::npos;
        EXPECT_EQ(refused, c.refused);
        if (c.refused) {
            EXPECT_TRUE(nvr.sets.empty());
        }
        // Hidden by hand so that an old refusal isn't taken for a new one: the balloon from 61
        // could otherwise still be up when 60 is judged.
        if (CControlUI* tip = ua::FindControl(h, "Animate_tip")) tip->SetVisible(false);
    }
}

TEST_F(SysMgrBasePage, ARefusedBlockKeepsItsLoadedCopyAndIsSentAgain) {
    Open();
    Retype("dvsname", "East");
    nvr.refuse = 42167;
    ASSERT_TRUE(ua::Click(h, "sysmgrsave"));
    ua::PumpMessages();
    // One entry, although the NVR took nothing: the fake notes a set before refusing it.
    EXPECT_EQ(SetTypes(), std::vector<uint32_t>{0});
    EXPECT_NE(ua::GetText(h, "Animate_tip").find(FormatLangInt(LangStr(29105), 256)), std::string::npos);
    EXPECT_FALSE(ua::IsVisible(h, "Animate_success_tip"));
    nvr.refuse = 0;
    nvr.sets.clear();
    // Nothing is typed between the two saves, so block 0 can go out again only because the page
    // still counts it as changed.
    ASSERT_TRUE(ua::Click(h, "sysmgrsave"));
    ua::PumpMessages();
    EXPECT_EQ(SetTypes(), std::vector<uint32_t>{0});
}

}  // namespace
