// The radio buttons of the virtual channel's windows sit as those of the other settings pages:
// their state picture and text start at the same place in the control.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/uikit/wnd_base.h"
#include "compat/uitk/uitk_automation.h"
#include "compat/win32/win32_automation.h"
#include "testing/support/window_skins.h"

namespace {

namespace ua = corvane::uitk;

class CSkinWnd : public CWndBase {
public:
    explicit CSkinWnd(std::string skin) : m_skin(std::move(skin)) {}
    const char* GetWindowClassName() const override { return "SkinRadiosTest"; }
    LPCSTR GetSkinFile() override { return m_skin.c_str(); }
    void Notify(TNotifyUI&) override {}

private:
    std::string m_skin;
};

void CollectRadios(CControlUI* c, std::vector<CRaidoButtonUI*>* out) {
    if (!c) return;
    if (auto* radio = static_cast<CRaidoButtonUI*>(c->GetInterface("RadioButton"))) out->push_back(radio);
    if (auto* box = static_cast<IContainerUI*>(c->GetInterface("IContainer")))
        for (int i = 0; i < box->GetCount(); ++i) CollectRadios(box->GetItemAt(i), out);
}

// The left text padding of every radio button the skin builds, and of its default.
std::vector<std::pair<std::string, long>> RadioPaddings(const char* skin) {
    CSkinWnd wnd(skin);
    std::vector<std::pair<std::string, long>> out;
    if (!wnd.Create(nullptr, "radios", WS_POPUP, 0, 0, 800, 600)) return out;
    ua::PumpMessages();
    std::vector<CRaidoButtonUI*> radios;
    CollectRadios(wnd.m_PaintManager.GetRoot(), &radios);
    for (CRaidoButtonUI* r : radios) out.emplace_back(r->GetName().Str(), r->GetTextPadding().left);
    // What a radio button added to the window later would get.
    CRaidoButtonUI added;
    if (const char* defaults = wnd.m_PaintManager.GetDefaultAttributeList("RadioButton"))
        added.ApplyAttributeList(defaults);
    out.emplace_back("(the skin's default)", added.GetTextPadding().left);
    ::DestroyWindow(wnd.GetHWND());
    ua::PumpMessages();
    return out;
}

TEST(SkinRadios, TheVirtualChannelWindowsPadTheirRadiosAsTheGeneralPage) {
    corvane::win32::SelectBackend("headless");
    ASSERT_TRUE(corvane_test::UseBuiltSkins());
    const auto general = RadioPaddings("NvrSystemSetting.xml");
    ASSERT_FALSE(general.empty());
    const long expected = general.front().second;
    for (const char* skin : {"virtualChannel.xml", "pipcustomnamed.xml", "pipsetting.xml", "videopixelmosaic.xml"}) {
        const auto radios = RadioPaddings(skin);
        for (const auto& [name, left] : radios) EXPECT_EQ(left, expected) << skin << " radio " << name;
    }
}

}  // namespace
