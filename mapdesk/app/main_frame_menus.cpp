// The main frame's pop-ups: the language menu and what its items do, and the skin chooser.
#include <string>

#include "client/uikit/player_profile.h"
#include "client/uikit/skin_cfg_wnd.h"
#include "client/uikit/uikit_host.h"
#include "compat/uitk/menu.h"
#include "compat/win32/win32.h"
#include "mapdesk/app/main_frame.h"

namespace mapdesk {
namespace {

constexpr char kPlayerSection[] = "nvrplayer";
constexpr char kMenuType[] = "xml";
constexpr int kMenuLanguages = 143, kMenuEnglishOnly = 148;
// The skin chooser opens this far left of the skin button.
constexpr int kSkinPopupLeft = 80;

// A language item, its toolkit language and the name the profile keeps.
struct TLanguageItem {
    const char* item;
    int language;
    const char* profileName;
};
constexpr TLanguageItem kLanguageItems[] = {
    {"Lang_CN", 1, "Chinese"}, {"Lang_TW", 2, "Chinese.cht"}, {"Lang_EN", 3, "English.en"}};

}  // namespace

void CMainFrame::ShowLanguageMenu(TNotifyUI& msg) {
    POINT at = msg.ptMouse;
    ClientToScreen(m_hWnd, &at);
    auto* menu = new CMenuWnd(m_hWnd);
    g_hMenuOwner = m_hWnd;
    g_lMenuOwnerParam = 0;
    const int resource =
        localplayer::EditionSwitchSet(m_strInstancePath + "cfg.ini") ? kMenuEnglishOnly : kMenuLanguages;
    menu->Init(kMenuType, nullptr, MAKEINTRESOURCEA(resource), at.x, at.y);
}

void CMainFrame::ShowSkinChooser(TNotifyUI& msg) {
    RECT wnd{};
    GetWindowRect(m_hWnd, &wnd);
    const RECT clicked = msg.pSender ? msg.pSender->GetPos() : RECT{};
    int x = clicked.left + wnd.left;
    if (CControlUI* skin = m_PaintManager.FindControl("nvrskinbtn")) {
        POINT pt{skin->GetPos().left, 0};
        ClientToScreen(m_hWnd, &pt);
        x = pt.x - kSkinPopupLeft;
    }
    // The chooser keeps the choice in the profile shared with the local player.
    TUikitHost host = UikitHost();
    const localplayer::CNcDataProfile* profile = m_pProfile;
    host.writeProfile = [profile](const char* section, const char* key, const char* value) {
        if (profile) profile->SetString(section, key, value);
    };
    SetUikitHost(host);
    TSkinCfgStyle style;
    style.corner = "4,4,4,4";
    style.section = kPlayerSection;
    new CWndSkinCfg(x, clicked.bottom + wnd.top, style);
}

LRESULT CMainFrame::OnMenuCommand(UINT, WPARAM wParam, LPARAM, BOOL& bHandled) {
    bHandled = TRUE;
    auto* item = reinterpret_cast<ContextMenuParam*>(wParam);
    if (!item) return 0;
    const std::string name = item->szItemName;
    delete item;
    for (const TLanguageItem& l : kLanguageItems) {
        if (name != l.item) continue;
        if (CPaintManagerUI::GetLanguage() == l.language) return 0;
        CPaintManagerUI::SetLanguage(l.language);
        if (m_pProfile) m_pProfile->SetString(kPlayerSection, "language", l.profileName);
        return 0;
    }
    return 0;
}

LRESULT CMainFrame::OnMenuNotify(UINT, WPARAM wParam, LPARAM, BOOL& bHandled) {
    bHandled = TRUE;
    delete reinterpret_cast<ContextMenuParam*>(wParam);
    return 0;
}

}  // namespace mapdesk
