// The detached window's device list: its NVR menu (show or hide the deleted devices) and
// its find-next search, which work on this window's own list and search field.
#include <cstring>

#include "client/playback/playback_anim.h"
#include "client/playback/playback_device_list.h"
#include "client/playback/playback_single_expand_wnd.h"
#include "client/uikit/nvr_message_box.h"
#include "client/uikit/lang_str.h"
#include "compat/uitk/menu.h"
#include "compat/uitk/tree.h"
#include "compat/win32/win32_window.h"

namespace {

constexpr int kNvrMenuRes = 527;
constexpr char kCheckMark[] = "res='511' restype='png' ";
constexpr int kNotFoundText = 38321, kNotFoundCaption = 168;

}  // namespace

CMenuWnd* CPlaybackSingleExpandWnd::OnListItemRClick(CControlUI* sender) {
    TreeNode* node = ListNode(PlaybackList(), sender);
    if (!node || node->level != 0) return nullptr;
    POINT pt{};
    ::GetCursorPos(&pt);
    g_hMenuOwner = m_hWnd;
    g_lMenuOwnerParam = static_cast<LPARAM>(node->userValue);
    auto* menu = new CMenuWnd(m_hWnd);
    menu->Init("xml", nullptr, MAKEINTRESOURCEA(kNvrMenuRes), pt.x, pt.y);
    // The tick while the NVR's deleted devices are shown.
    if (CPaintManagerUI* pm = menu->GetManager(); pm && (node->userValue >> 8 & 0xFF) == 0x81)
        if (CControlUI* mark = pm->FindControl("IconLabel_deleted")) mark->SetBkImage(kCheckMark);
    return menu;
}

LRESULT CPlaybackSingleExpandWnd::OnMenuCommand(UINT, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    bHandled = TRUE;
    auto* param = reinterpret_cast<ContextMenuParam*>(wParam);
    if (!param) return 0;
    const bool toggle = std::strcmp(param->szItemName, "playback_list_show_deleteddev") == 0;
    delete param;
    if (!toggle) return 0;
    CPlaybackListUI* list = PlaybackList();
    const uint8_t nvr = TogglePlaybackListDeletedDevs(list, static_cast<uint32_t>(lParam));
    if (nvr)
        RefreshPlaybackList(list, nvr, m_pMain->m_fnLibOf ? m_pMain->m_fnLibOf(nvr) : nullptr,
                            [this] { RefreshListPlayMarks(); });
    return 0;
}

LRESULT CPlaybackSingleExpandWnd::OnMenuNotify(UINT, WPARAM wParam, LPARAM, BOOL& bHandled) {
    bHandled = TRUE;
    delete reinterpret_cast<ContextMenuParam*>(wParam);
    return 0;
}

void CPlaybackSingleExpandWnd::OnPlaybackSearchEditExpand() {
    CControlUI* edit = m_PaintManager.FindControl("playback_search_edit");
    CPlaybackListUI* list = PlaybackList();
    if (!edit || !list) return;
    const std::string text = edit->GetText().GetData();
    if (text.empty()) return;
    // A row's name as the tab's environment knows it; none while the NVR, its cache or the
    // channel is missing.
    IPlaybackTabEnv* env = m_pTab->Env();
    auto nameOf = [env](uint32_t id, std::string* name) {
        const uint8_t nvr = uint8_t(id >> 16);
        *name = id >> 24 == 0x12 ? env->NvrName(nvr) : env->CameraName(nvr, uint8_t(id >> 8), uint8_t(id));
        return !name->empty();
    };
    const TPlaybackListFind found = FindNextInPlaybackList(list, text, nameOf);
    if (found.result == TPlaybackListFind::kSelected) {
        if (CControlUI* row = list->GetItemAt(found.row)) PlayPlaybackFlyIn(&m_PaintManager, row->GetPos());
    } else if (found.result == TPlaybackListFind::kUnfolded) {
        m_PaintManager.KillTimer(edit, kSearchRetryTimer);
        m_PaintManager.SetTimer(edit, kSearchRetryTimer, kSearchRetryMs);
    } else {
        ShowNvrMessageBox(m_hWnd, 255, LangStr(kNotFoundText), LangStr(kNotFoundCaption), MB_TASKMODAL);
    }
}

// Return in the search field searches the list; every other key (Escape too) is left alone,
// so Escape does not close the window.
LRESULT CPlaybackSingleExpandWnd::ResponseDefaultKeyEvent(WPARAM wParam) {
    CControlUI* edit = m_PaintManager.FindControl("playback_search_edit");
    if (wParam != VK_RETURN || !edit || m_PaintManager.GetFocus() != edit) return 0;
    OnPlaybackSearchEditExpand();
    return 1;
}
