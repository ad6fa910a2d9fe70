// The scheme name dialog against a scripted scheme manager: which names it takes, for a new
// scheme and for a rename, when it stays open, and how it ends without a name.
#include <gtest/gtest.h>

#include <cstring>

#include "client/liveview/monitor_wnd_desktop_new_scheme.h"
#include "client/liveview/tests/headless_skin.h"
#include "compat/uitk/uitk_automation.h"

namespace {

namespace ua = corvane::uitk;

struct SchemeOwner : IDesktopSchemeNameOwner {
    TSchemeInfo slots[65] = {};
    std::vector<std::string> added, renamed, asked;
    std::vector<uint32_t> infos;
    bool answer = false;
    int gone = 0;
    void Use(int slot, const char* name) {
        slots[slot].SchemeId = (uint8_t)slot;
        slots[slot].SchemeStyle = 4;
        strncpy(slots[slot].SchemeName, name, sizeof slots[slot].SchemeName - 1);
    }
    const TSchemeInfo* SchemeSlot(int slot) override { return slot >= 1 && slot <= 64 ? &slots[slot] : nullptr; }
    void AddScheme(const std::string& n) override { added.push_back(n); }
    void RenameScheme(const std::string& n) override { renamed.push_back(n); }
    void ShowInfo(HWND, CTextNo text) override { infos.push_back(uint32_t(text.Number())); }
    bool AskYesNo(HWND, const std::string& text) override {
        asked.push_back(text);
        return answer;
    }
    void OnNameDialogGone(bool) override { gone++; }
};

// The dialog deletes itself: the result it closed with goes to the test's variable.
class CClosingNewScheme : public CMonitorWndDesktopNewScheme {
public:
    CClosingNewScheme(bool newMode, IDesktopSchemeNameOwner* owner, int* result)
        : CMonitorWndDesktopNewScheme(newMode, owner), m_pResult(result) {}
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override {
        if (uMsg == WM_CLOSE) *m_pResult = int(wParam);
        return CMonitorWndDesktopNewScheme::HandleMessage(uMsg, wParam, lParam);
    }

private:
    int* m_pResult;
};

class DesktopNewScheme : public ::testing::Test {
protected:
    void SetUp() override { UseHeadlessSkin(); }
    void TearDown() override {
        ua::PumpMessages();
        CPaintManagerUI::FreeLangStrings();
    }
    // Opens the dialog, types `name` and presses "Ok"; true when the dialog closed.
    bool Enter(bool newMode, const char* name) {
        auto* dlg = new CMonitorWndDesktopNewScheme(newMode, &owner);
        EXPECT_TRUE(dlg->Create(nullptr, "MonitorWndDesktopNewScheme", WS_POPUP | WS_VISIBLE, 0, 0, 0, 0, 0));
        ua::PumpMessages();
        HWND h = dlg->GetHWND();
        const int before = owner.gone;
        CControlUI* edit = dlg->m_PaintManager.FindControl("SchemeName");
        if (!edit) {
            ADD_FAILURE() << "skin 372 without \"SchemeName\"";
            DestroyWindow(h);
            return false;
        }
        edit->SetText(name);
        EXPECT_TRUE(ua::Click(h, "Ok"));
        ua::PumpMessages();
        const bool closed = owner.gone > before;
        if (!closed) {
            DestroyWindow(h);
            ua::PumpMessages();
        }
        return closed;
    }
    SchemeOwner owner;
};

TEST_F(DesktopNewScheme, NamesOfANewScheme) {
    owner.Use(1, "Lobby");
    EXPECT_FALSE(Enter(true, ""));
    EXPECT_EQ(owner.infos, std::vector<uint32_t>{190});
    EXPECT_TRUE(Enter(true, "lobby"));  // only the case differs: another name
    EXPECT_EQ(owner.added, std::vector<std::string>{"lobby"});
    // A used name asks, with the name in the text; No keeps the dialog, Yes closes it unsaved.
    EXPECT_FALSE(Enter(true, "Lobby"));
    ASSERT_EQ(owner.asked.size(), 1u);
    EXPECT_NE(owner.asked[0].find("\"Lobby\""), std::string::npos) << owner.asked[0];
    owner.answer = true;
    EXPECT_TRUE(Enter(true, "Lobby"));
    EXPECT_EQ(owner.added.size(), 1u);
    // A name that holds a format is only text.
    EXPECT_TRUE(Enter(true, "%s%n%d"));
    EXPECT_EQ(owner.added.back(), "%s%n%d");
    // Sixty-four schemes: no more.
    for (int s = 2; s <= 64; s++) owner.Use(s, ("S" + std::to_string(s)).c_str());
    owner.infos.clear();
    EXPECT_FALSE(Enter(true, "Another"));
    EXPECT_EQ(owner.infos, std::vector<uint32_t>{188});
}

TEST_F(DesktopNewScheme, RenameRefusesEveryUsedName) {
    owner.Use(1, "Lobby");
    owner.Use(2, "Gate");
    DesktopSchemeName() = "Gate";
    auto* dlg = new CMonitorWndDesktopNewScheme(false, &owner);
    ASSERT_TRUE(dlg->Create(nullptr, "MonitorWndDesktopNewScheme", WS_POPUP | WS_VISIBLE, 0, 0, 0, 0, 0));
    ua::PumpMessages();
    EXPECT_EQ(ua::GetText(dlg->GetHWND(), "SchemeName"), "Gate");  // filled with the name to change
    DestroyWindow(dlg->GetHWND());
    ua::PumpMessages();
    EXPECT_FALSE(Enter(false, "Gate"));  // its own name too
    EXPECT_FALSE(Enter(false, "Lobby"));
    EXPECT_EQ(owner.infos, (std::vector<uint32_t>{189, 189}));
    EXPECT_TRUE(Enter(false, "Yard"));
    EXPECT_EQ(owner.renamed, std::vector<std::string>{"Yard"});
}

// Its close and cancel buttons end it with 2, Escape with 1 as every window's base gives it;
// none of them adds or renames a scheme, and the owner hears each time that it is gone.
TEST_F(DesktopNewScheme, CloseCancelAndEscapeEndItWithoutAScheme) {
    const struct {
        const char* button;  // null: Escape
        int result;
    } cases[] = {{"closebtn", 2}, {"Cancel", 2}, {nullptr, 1}};
    for (const auto& c : cases) {
        const char* what = c.button ? c.button : "Escape";
        int result = -1;
        auto* dlg = new CClosingNewScheme(true, &owner, &result);
        ASSERT_TRUE(dlg->Create(nullptr, "MonitorWndDesktopNewScheme", WS_POPUP | WS_VISIBLE, 0, 0, 0, 0, 0));
        ua::PumpMessages();
        const HWND h = dlg->GetHWND();
        const int before = owner.gone;
        if (c.button) {
            ASSERT_TRUE(ua::Click(h, c.button)) << what;
        } else {
            ::SetFocus(h);
            ua::PressKey(VK_ESCAPE);
        }
        ua::PumpMessages();
        EXPECT_FALSE(::IsWindow(h)) << what;
        EXPECT_EQ(result, c.result) << what;
        EXPECT_EQ(owner.gone, before + 1) << what;
    }
    EXPECT_TRUE(owner.added.empty());
    EXPECT_TRUE(owner.renamed.empty());
}

}  // namespace
