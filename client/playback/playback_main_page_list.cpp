// The playback page's device list: NVRs join it at the end of their
// synchronisation and leave it with their connection; its rows put cameras into the
// playback tab's panes by double click or by drag, and the find control searches it.
#include <cstring>

#include "client/playback/playback_main_page.h"
#include "client/core/nc_global.h"
#include "client/core/nc_local_data_center.h"
#include "client/core/nc_nvr_data.h"
#include "client/playback/playback_anim.h"
#include "client/playback/playback_device_list.h"
#include "client/playback/playback_tab.h"
#include "compat/uitk/data_object.h"
#include "compat/uitk/drop_source.h"
#include "compat/uitk/menu.h"
#include "compat/uitk/tree.h"
#include "nvrlink/core/data/nclib_data.h"
#include "client/uikit/lang_str.h"

namespace {

constexpr int kNvrMenuRes = 527;
constexpr char kCheckMark[] = "res='511' restype='png'";

bool IsNvrRow(const TreeNode* n) { return n->level == 0; }
bool IsCameraRow(const TreeNode* n) { return n->level == 1; }

}  // namespace

EPlaybackListClick PlaybackListClickAction(const TreeNode* node, SIZE expander, int x) {
    if (!node) return EPlaybackListClick::kNone;
    if (x >= expander.cx && x < expander.cy && IsNvrRow(node)) return EPlaybackListClick::kToggle;
    return IsCameraRow(node) ? EPlaybackListClick::kDrag : EPlaybackListClick::kNone;
}

CPlaybackListUI* CPlaybackPage::PlaybackList() {
    CControlUI* c = m_pFrame->PlaybackPaintManager()->FindControl("playbacklist");
    return c ? static_cast<CPlaybackListUI*>(c->GetInterface("PlaybackList")) : nullptr;
}

bool PlaybackListHolds(CPlaybackListUI* list, uint8_t nvr) {
    if (!list) return false;
    for (auto& top : list->GetRoot()->children)
        if ((top->userValue >> 16 & 0xFF) == nvr) return true;
    return false;
}

void CPlaybackPage::RefreshPlayback(uint16_t insId) {
    CNcNvrData* nvr = m_pFrame->PlaybackDataCenter() && insId >= 1 && insId <= 128
                          ? m_pFrame->PlaybackDataCenter()->GetNvrData(insId)
                          : nullptr;
    if (!nvr) return;
    // The first synchronisation of a login adds the NVR; later ones refresh its cameras. The
    // detached window's list, while it is open, follows the main window's.
    for (CPlaybackListUI* list : {PlaybackList(), ExpandPlaybackList()}) {
        if (!list) continue;
        if (PlaybackListHolds(list, uint8_t(insId)))
            ::RefreshPlaybackList(list, uint8_t(insId), nvr->GetLibData());
        else
            AddPlaybackListNvr(list, uint8_t(insId), nvr->NvrName, nvr->GetLibData());
    }
}

void CPlaybackPage::RenamePlaybackNvr(uint16_t insId, const std::string& name) {
    for (CPlaybackListUI* list : {PlaybackList(), ExpandPlaybackList()})
        RenamePlaybackListNvr(list, uint8_t(insId), name);
}

void CPlaybackPage::RefreshPlaybackList(uint16_t insId) {
    const INCLibData* lib = PlaybackLibOf(uint8_t(insId));
    ::RefreshPlaybackList(PlaybackList(), uint8_t(insId), lib);
    if (CPlaybackListUI* twin = ExpandPlaybackList()) ::RefreshPlaybackList(twin, uint8_t(insId), lib);
}

namespace {

// The node of a row of the main window's device list, or null for any other sender.
TreeNode* PlaybackListNode(CPlaybackListUI* list, CControlUI* sender) {
    if (!list || !sender || std::strcmp(sender->GetClass(), "ListLabelElementUI") != 0) return nullptr;
    if (list->GetItemIndex(sender) < 0) return nullptr;
    return reinterpret_cast<TreeNode*>(sender->GetTag());
}

}  // namespace

void CPlaybackPage::OnPlaybackListItemActivate(TNotifyUI& msg) {
    CPlaybackListUI* list = PlaybackList();
    TreeNode* node = PlaybackListNode(list, msg.pSender);
    if (!node || !m_pPlaybackTab) return;
    if (IsNvrRow(node)) {
        list->SetChildVisible(node, !node->expanded);
        return;
    }
    if (!IsCameraRow(node)) return;
    // The first pane without a camera: the tab keeps each pane's state in its view (the
    // context's pane records take it over only when a pane is searched).
    int pane = -1;
    for (int i = 0; i < CPlaybackTab::kPanes && pane < 0; ++i)
        if (m_pPlaybackTab->View(i).byState == 0 && !m_pPlaybackTab->View(i).HasCamera()) pane = i;
    if (pane < 0) return;
    // Synchronous playback uses the first four panes only; the tab refuses cameras of
    // another NVR and a second channel of one device with its pane tips.
    if (m_pPlaybackTab->Records().m_nPlayMode == 1 && pane >= 4) return;
    const uint32_t v = node->userValue;
    m_pPlaybackTab->PlacePaneCamera(pane, uint16_t(v >> 16 & 0xFF), uint8_t(v >> 8), uint8_t(v));
}

void CPlaybackPage::OnPlaybackListItemClick(TNotifyUI& msg) {
    CPlaybackListUI* list = PlaybackList();
    TreeNode* node = PlaybackListNode(list, msg.pSender);
    if (!node) return;
    const int x = msg.ptMouse.x - msg.pSender->GetPos().left;
    switch (PlaybackListClickAction(node, list->GetExpanderRect(node), x)) {
        case EPlaybackListClick::kToggle: list->SetChildVisible(node, !node->expanded); break;
        case EPlaybackListClick::kDrag: DragPlaybackListCamera(list, node->userValue); break;
        case EPlaybackListClick::kNone: break;
    }
}

CMenuWnd* CPlaybackPage::OnPlaybackListItemRClick(TNotifyUI& msg) {
    TreeNode* node = PlaybackListNode(PlaybackList(), msg.pSender);
    if (!node || !IsNvrRow(node)) return nullptr;
    POINT pt{};
    GetCursorPos(&pt);
    auto* menu = new CMenuWnd(m_pFrame->PlaybackHostWnd());
    g_hMenuOwner = m_pFrame->PlaybackHostWnd();
    g_lMenuOwnerParam = static_cast<LPARAM>(node->userValue);
    menu->Init("xml", nullptr, MAKEINTRESOURCEA(kNvrMenuRes), pt.x, pt.y);
    CPaintManagerUI* pm = menu->GetManager();
    if ((node->userValue >> 8 & 0xFF) == 0x81 && pm)
        if (CControlUI* mark = pm->FindControl("IconLabel_deleted")) mark->SetBkImage(kCheckMark);
    return menu;
}

bool CPlaybackPage::OnPlaybackListMenuCommand(const char* item, LPARAM lParam) {
    if (!item || std::strcmp(item, "playback_list_show_deleteddev") != 0) return false;
    const uint8_t nvr = TogglePlaybackListDeletedDevs(PlaybackList(), static_cast<uint32_t>(lParam));
    if (nvr) RefreshPlaybackList(nvr);
    return true;
}

void CPlaybackPage::OnPlaybackSearchEdit() {
    CControlUI* edit = m_pFrame->PlaybackPaintManager()->FindControl("playback_search_edit");
    CPlaybackListUI* list = PlaybackList();
    if (!edit || !list) return;
    const std::string text = edit->GetText().GetData();
    if (text.empty()) return;
    auto nameOf = [this](uint32_t id, std::string* name) {
        CNcNvrData* nvr = m_pFrame->PlaybackDataCenter()
                              ? m_pFrame->PlaybackDataCenter()->GetNvrData(uint16_t(id >> 16 & 0xFF))
                              : nullptr;
        if (!nvr) return false;
        if (id >> 24 == 0x12) {
            *name = nvr->NvrName;
            return true;
        }
        // A camera's name as its row shows it.
        CNCLibData* lib = nvr->GetLibData();
        uint8_t rec[NCLIB_ENCCHN_ITEM] = {};
        if (!lib || !lib->GetEncChnInfo(uint8_t(id), uint8_t(id >> 8), rec)) return false;
        *name = CNcGlobal::GetChnDisplayName(rec);
        return true;
    };
    const TPlaybackListFind found = FindNextInPlaybackList(list, text, nameOf);
    if (found.result == TPlaybackListFind::kUnfolded) {
        m_pFrame->PlaybackPaintManager()->KillTimer(edit, TIMER_PLAYBACK_SEARCH);
        m_pFrame->PlaybackPaintManager()->SetTimer(edit, TIMER_PLAYBACK_SEARCH, 100);
    } else if (found.result == TPlaybackListFind::kSelected) {
        // The found row flies in.
        if (CControlUI* row = list->GetItemAt(found.row))
            PlayPlaybackFlyIn(m_pFrame->PlaybackPaintManager(), row->GetPos());
    } else if (found.result == TPlaybackListFind::kNotFound && g_pNcGlobal) {
        const char* t = LangStr(38321);
        const char* caption = LangStr(168);
        g_pNcGlobal->NvrMessageBox(m_pFrame->PlaybackHostWnd(), 255, t ? t : "", caption ? caption : "", MB_TASKMODAL,
                                   false, -1, false);
    }
}
