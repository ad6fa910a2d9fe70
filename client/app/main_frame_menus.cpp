// The caption's language menu and system menu. Which menu resource opens depends on the
// current language and the edition switches of "cfg.ini"; the current language is marked
// in the system menu. Item clicks reach the main window as menu commands.
#include <cstring>

#include "client/app/desk_startup.h"
#include "client/app/main_frame.h"
#include "compat/uitk/menu.h"

namespace {

// The icon labels of the system menu's language items, by language number 1..10.
const char* const kLanguageIconLabels[] = {
    "Lang_CN_IconLabel",      "Lang_TW_IconLabel",     "Lang_EN_IconLabel",   "Lang_HE_IconLabel",
    "Lang_EKU_IconLabel",     "Lang_TUR_IconLabel",    "Lang_THAI_IconLabel", "Lang_Czechia_IconLabel",
    "Lang_Russian_IconLabel", "Lang_Franch_IconLabel",
};
constexpr char kCheckMark[] = "res='511' restype='png'";

CMenuWnd* OpenMenu(HWND owner, int resource, int x, int y) {
    auto* menu = new CMenuWnd(owner);
    g_hMenuOwner = owner;
    g_lMenuOwnerParam = 0;
    menu->Init("xml", nullptr, MAKEINTRESOURCEA(resource), x, y);
    return menu;
}

}  // namespace

int LanguageMenuResource(int language) { return language >= 3 && language <= 5 ? 509 : 183; }

int SystemMenuResource(const TEditionSwitches& sw, bool webMode) {
    if (sw.a) return 657;
    if (sw.c) return 661;
    if (sw.b) return 660;
    if (sw.d) return webMode ? 662 : 664;
    return 393;
}

int SystemMenuOffset(int language) {
    switch (language) {
        case 3: return -155;
        case 8: return -145;
        case 9: return -170;
        default: return -102;
    }
}

void ShowLanguageMenu(HWND owner, const TNotifyUI& msg) {
    if (!msg.pSender) return;
    RECT rc = msg.pSender->GetPos();
    POINT pt{rc.left, rc.bottom};
    ClientToScreen(owner, &pt);
    OpenMenu(owner, LanguageMenuResource(CPaintManagerUI::GetLanguage()), pt.x, pt.y);
}

CMenuWnd* ShowSystemMenu(HWND owner, bool webMode) {
    RECT wnd{};
    GetWindowRect(owner, &wnd);
    const int language = CPaintManagerUI::GetLanguage();
    const int resource = SystemMenuResource(ReadEditionSwitches(DeskCfgIniPath()), webMode);
    CMenuWnd* menu = OpenMenu(owner, resource, wnd.right + SystemMenuOffset(language), wnd.top + 23);
    CPaintManagerUI* pm = menu->GetManager();
    if (pm && language >= 1 && language <= 10)
        if (CControlUI* label = pm->FindControl(kLanguageIconLabels[language - 1]))
            if (std::strcmp(label->GetBkImage(), kCheckMark) != 0) label->SetBkImage(kCheckMark);
    return menu;
}

LRESULT CMainFrame::OnMenuCommand(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    auto* param = reinterpret_cast<ContextMenuParam*>(wParam);
    if (!param || !m_pPlaybackPage->OnPlaybackListMenuCommand(param->szItemName, lParam))
        return CMonitorWndBase::OnMenuCommand(uMsg, wParam, lParam, bHandled);
    bHandled = TRUE;
    delete param;
    return 0;
}
