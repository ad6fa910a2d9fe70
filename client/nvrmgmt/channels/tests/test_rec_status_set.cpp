// The record modes of an NVR's channels against a standalone nvrsim: the channels with their
// states and modes, changing one channel and all of them, and the one request Save sends,
// after asking when a channel's recording is turned off.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/nvrmgmt/channels/rec_status_set.h"
#include "compat/uitk/combo.h"
#include "compat/uitk/list.h"
#include "compat/uitk/uitk_automation.h"
#include "compat/win32/win32_automation.h"
#include "nvrlink/core/data/nclib_data.h"
#include "nvrlink/core/dispatch/disp_interfaces.h"
#include "nvrlink/core/dispatch/manager_disp.h"
#include "nvrlink/core/nclib_app.h"
#include "nvrlink/core/nvr_events.h"
#include "testing/support/nvrsim_env.h"
#include "testing/support/window_skins.h"

namespace {

namespace ua = corvane::uitk;

class RecStatusTest : public corvane_test::CNvrSimClientTest {
protected:
    void SetUp() override {
        ASSERT_EQ(corvane_test::CNvrSimEnv::Get()->Control("reset"), "ok");
        // Every channel scheduled, as the login reads it.
        for (int n = 1; n <= 4; ++n)
            ASSERT_EQ(corvane_test::CNvrSimEnv::Get()->Control("recmode " + std::to_string(n) + " 1"), "ok");
        CNvrSimClientTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(corvane_test::UseBuiltSkins());
    }
    void TearDown() override {
        if (h && ::IsWindow(h)) ::DestroyWindow(h);
        ua::PumpMessages();
        CNvrSimClientTest::TearDown();
    }
    void Open(uint8_t devId) {
        TRecStatusEnv env;
        const uint16_t i = ins;
        env.lib = [this]() { return Cfg() ? Cfg()->m_pcLibData : nullptr; };
        env.record = [i]() -> INVRRecord* {
            IManagerDisp* m = NcLibGetManagerDisp(i);
            return m ? m->GetNVRRecord() : nullptr;
        };
        env.errorText = [](uint32_t code) { return "error " + std::to_string(code); };
        env.closed = [this](CRecStatusSet*) { closed = true; };
        wnd = new CRecStatusSet(std::move(env));
        wnd->m_byNvrInsId = uint8_t(ins);
        wnd->m_byDevId = devId;
        h = wnd->Create(nullptr, "NVRRecStatusWnd", WS_POPUP | WS_VISIBLE | WS_BORDER, 0, 0, 0, 0, 0);
        ASSERT_NE(h, nullptr);
        ::ShowWindow(h, SW_SHOW);
        ua::PumpMessages();
        // The channels show once the NVR's answers are in.
        ASSERT_TRUE(PumpUntil([&] { return !wnd->Waiting(); }));
    }
    CComboUI* Combo(const char* name) {
        return static_cast<CComboUI*>(ua::FindControl(h, name)->GetInterface("Combo"));
    }
    CListUI* List() { return static_cast<CListUI*>(ua::FindControl(h, "nvr_rec_list_chn_info")->GetInterface("List")); }
    std::string Cell(int row, int column) {
        auto* r = dynamic_cast<CListTextElementUI*>(List()->GetItemAt(row));
        return r && r->GetText(column) ? r->GetText(column) : "";
    }
    // Picks an item of a combo with the keyboard, as the operator does.
    void Pick(const char* name, int item) {
        CComboUI* combo = Combo(name);
        const int from = combo->GetCurSel() < 0 ? 0 : combo->GetCurSel();
        ASSERT_TRUE(ua::Click(h, name)) << name;
        ua::PumpMessages();
        for (int i = from; i != item; i += item > from ? 1 : -1) ua::PressKey(item > from ? VK_DOWN : VK_UP);
        ua::PressKey(VK_RETURN);
        ua::PumpMessages();
    }
    // A click whose release runs inside the box it opens; the box is answered with Yes or No.
    void ClickAnswering(const char* button, bool yes) {
        POINT pt{};
        ASSERT_TRUE(ua::ControlCenter(h, ua::FindControl(h, button), &pt)) << button;
        corvane::win32::InjectMouseMove(pt.x, pt.y);
        corvane::win32::InjectMouseButton(pt.x, pt.y, 0, true);
        ua::PumpMessages();
        answered = false;
        // A one-button box keeps the hidden Yes of the two-button row.
        answerer = std::make_unique<uikittest::CBoxAnswerer>(
            h, std::vector<std::string>{yes ? uikittest::CBoxAnswerer::kShownOk : "IDCANCEL"}, 10000);
        answerer->OnAnswer([this](HWND, const std::string& text) {
            boxText = text;
            answered = true;
        });
        corvane::win32::InjectMouseButton(pt.x, pt.y, 0, false);
        ua::PumpMessages();
    }
    std::vector<corvane_test::TLoggedRequest> Sent(size_t mark) {
        std::vector<corvane_test::TLoggedRequest> out;
        const auto all = corvane_test::CNvrSimEnv::Get()->Requests();
        for (size_t k = mark; k < all.size(); ++k)
            if (all[k].wEvent == NC_NVR_SET_CHNRECMODE_REQ) out.push_back(all[k]);
        return out;
    }
    size_t Mark() { return corvane_test::CNvrSimEnv::Get()->Requests().size(); }

    CRecStatusSet* wnd = nullptr;
    HWND h = nullptr;
    bool closed = false;
    bool answered = false;
    std::string boxText;
    std::unique_ptr<uikittest::CBoxAnswerer> answerer;
};

TEST_F(RecStatusTest, ListsTheChannelsAndSavesTheChangedModesAfterAskingAboutTheOneTurnedOff) {
    Open(3);
    // Four channels, all scheduled; Gate's device is offline.
    ASSERT_EQ(List()->GetCount(), 4);
    const char* names[] = {"01 Lobby", "02 Gate", "03 Dock", "04 Yard"};
    for (int r = 0; r < 4; ++r) {
        EXPECT_EQ(Cell(r, 0), names[r]) << r;
        EXPECT_EQ(Cell(r, 1), LangStr(r == 1 ? 20231 : 20232)) << r;
        EXPECT_EQ(Cell(r, 2), LangStr(42007)) << r;
    }
    EXPECT_EQ(std::string(Combo("nvr_rec_set_combox_chn_num")->GetText().GetData()), "03 Dock");
    EXPECT_EQ(Combo("nvr_rec_set_combox_chn_type")->GetCurSel(), 1);
    EXPECT_EQ(std::string(Combo("nvr_rec_set_combox_chn_num")->GetItemAt(1)->GetText().GetData()),
              std::string("02 Gate(") + LangStr(20253) + ")");

    // Dock manual; then Lobby picked in the list, turned off.
    Pick("nvr_rec_set_combox_chn_type", 2);
    EXPECT_EQ(Cell(2, 2), LangStr(42009));
    ASSERT_TRUE(ua::Click(h, List()->GetItemAt(0)));
    ua::PumpMessages();
    EXPECT_EQ(std::string(Combo("nvr_rec_set_combox_chn_num")->GetText().GetData()), "01 Lobby");
    EXPECT_EQ(Combo("nvr_rec_set_combox_chn_type")->GetCurSel(), 1);
    Pick("nvr_rec_set_combox_chn_type", 0);
    EXPECT_EQ(Cell(0, 2), LangStr(42008));

    // No to the question sends nothing; Yes sends the map of the four channel numbers.
    size_t mark = Mark();
    ClickAnswering("nvr_rec_set_ok", false);
    ASSERT_TRUE(PumpUntil([&] { return answered; }));
    EXPECT_EQ(boxText, LangStr(42010));
    ua::PumpMessages();
    EXPECT_TRUE(Sent(mark).empty());
    EXPECT_FALSE(closed);
    ClickAnswering("nvr_rec_set_ok", true);
    ASSERT_TRUE(PumpUntil([&] { return closed; }));
    const auto sent = Sent(mark);
    ASSERT_EQ(sent.size(), 1u);
    std::vector<uint8_t> golden(32, 0xFF);
    golden[0] = 0xC6;  // 0 kept, 1 off, 2 scheduled, 3 manual
    golden[1] = 0x7F;  // 4 scheduled, 5 to 7 kept
    EXPECT_EQ(sent[0].body, golden);
}

// A channel list too long for its drop-down opens scrolled to the selected channel.
TEST_F(RecStatusTest, TheChannelListOpensAtTheSelectedChannel) {
    Open(4);
    CComboUI* combo = Combo("nvr_rec_set_combox_chn_num");
    ASSERT_EQ(std::string(combo->GetText().GetData()), "04 Yard");
    combo->SetAttribute("dropboxsize", "0,30");  // room for about one channel
    ASSERT_TRUE(ua::Click(h, "nvr_rec_set_combox_chn_num"));
    ua::PumpMessages();
    ua::AdvanceClock(60);
    ASSERT_TRUE(PumpUntil([&] {
        CComboWnd* drop = combo->GetDropWindow();
        auto* box = drop ? dynamic_cast<CContainerUI*>(drop->GetManager()->GetRoot()) : nullptr;
        return box && box->GetScrollPos().cy > 0;
    })) << "the list opens at its top";
    ua::PressKey(VK_ESCAPE);
    ua::PumpMessages();
}

TEST_F(RecStatusTest, ApplyToAllSetsEveryChannelAndARefusedSaveSaysWhyAndStaysOpen) {
    Open(1);
    Pick("nvr_rec_set_combox_chn_type", 2);
    ASSERT_TRUE(ua::Click(h, "nvr_rec_button_apply_all"));
    ua::PumpMessages();
    for (int r = 0; r < 4; ++r) EXPECT_EQ(Cell(r, 2), LangStr(42009)) << r;

    ASSERT_EQ(corvane_test::CNvrSimEnv::Get()->Control("fault 15080 nack 21012 1"), "ok");
    const size_t mark = Mark();
    ClickAnswering("nvr_rec_set_ok", true);
    ASSERT_TRUE(PumpUntil([&] { return answered; }));
    EXPECT_NE(boxText.find("21012"), std::string::npos) << boxText;
    EXPECT_FALSE(closed);
    std::vector<uint8_t> golden(32, 0xFF);
    golden[0] = 0xEA;  // channel numbers 1 to 3 manual
    golden[1] = 0xBF;  // 4 manual
    ASSERT_EQ(Sent(mark).size(), 1u);
    EXPECT_EQ(Sent(mark)[0].body, golden);
}

}  // namespace
