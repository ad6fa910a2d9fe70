// The main window as a monitor window: its device tree of areas, NVRs and cameras, its
// live-view panes, and the operations the result handlers ask of the monitor windows.
#include <algorithm>
#include <cstring>
#include <iterator>

#include "client/app/main_frame.h"
#include "client/app/main_screen_lock.h"
#include "client/app/main_split_wnds.h"
#include "client/app/page_containers.h"
#include "client/tvwall/tv_wall_page.h"
#include "client/monitor/monitor_wnds_fanout.h"
#include "client/app/main_group_tree.h"
#include "client/emap/emap_ui.h"
#include "client/playback/playback_anim.h"
#include "client/monitor/main_live_page.h"
#include "client/core/nc_data_profile.h"
#include "client/core/nc_global.h"
#include "client/core/nc_local_data_center.h"
#include "client/core/nc_nvr_data.h"
#include "client/liveview/ptz_bar.h"
#include "client/monitor/connect_nty.h"
#include "client/monitor/dev_tree_order.h"
#include "client/monitor/enc_list_build.h"
#include "client/monitor/enc_list_order.h"
#include "client/monitor/monitor_full_scr.h"
#include "client/monitor/monitor_list.h"
#include "client/monitor/monitor_local_user.h"
#include "client/monitor/monitor_wnds_panes.h"
#include "client/monitor/nvr_tree_items.h"
#include "client/monitor/tool_launchers.h"
#include "client/intelligent/chart/chart_windows.h"
#include "client/monitor/nvr_connect_item.h"
#include "client/playback/playback_device_list.h"
#include "client/playback/playback_tab.h"
#include "compat/uitk/tree.h"
#include "client/uikit/nvr_message_box.h"
#include "nvrlink/core/data/nclib_data.h"
#include "nvrlink/core/debug/nclib_log.h"

namespace {

constexpr int kConnReady = 4;
// The local login window of a change of user.
constexpr BYTE kLoginLogOutMode = 1;
constexpr BYTE kAllNvrs = 255;
constexpr char kDisconnectFailed[] = "IDS_NVR_PARAM_MAGANER_DISCONNECT_FAIL";

// What the connect fan-out of the monitor windows asks of the main window.
class CMainConnectHooks : public IMonitorMainHooks {
public:
    explicit CMainConnectHooks(CMainFrame* f) : m_pFrame(f) {}
    void ShowInfoTips(const std::string& text) override { m_pFrame->ShowInfoTips(text, true); }
    // The reconnect list watches the NVRs marked for automatic connection: a failed or
    // dropped connect waits there for its next try, an NVR the operator lets go rejoins it.
    int DefaultPwdWatchFlag(const CNcNvrData* nvr) override { return nvr ? nvr->IsAutoConnect : 0; }
    void SetDefaultPwdCheckState(const CNcNvrData* nvr, int state) override {
        if (nvr) m_pFrame->SetDefaultPwdCheckState(nvr->m_byInsId, state);
    }
    int GetLanguage() override { return CPaintManagerUI::GetLanguage(); }
    void ShowLoginProperty(CNcNvrData* nvr) override {
        if (nvr) RunToolCommand(m_pFrame, kToolLoginProperty, {nvr, nvr->m_byInsId, 0, 0});
    }
    void AddDefaultPwdCheck(const CNcNvrData* nvr) override {
        if (nvr) m_pFrame->AutoConnect()->AddAutoConnect(nvr->m_byInsId);
    }
    void RemoveDefaultPwdCheck(const CNcNvrData* nvr) override {
        if (nvr) m_pFrame->RemoveDefaultPwdCheck(nvr->m_byInsId);
    }
    // Over every NVR, with no caption.
    void ShowDisconnectFailed() override {
        ShowNvrMessageBox(m_pFrame->GetHWND(), kAllNvrs, kDisconnectFailed, "", MB_OK | MB_TASKMODAL);
    }
    void OnDesktopSchemeRolled(uint8_t id) override {
        if (m_pFrame->LivePage()) m_pFrame->LivePage()->OnDesktopSchemeRolled(id);
    }
    void UpdateSplitWndButtons(int registered) override { m_pFrame->SplitWnds()->UpdateSplitWndButtons(registered); }
    void InitSplitMonitorWnd(CMonitorWndBase* wnd) override { m_pFrame->SplitWnds()->CopyNvrTreeToWnd(wnd); }
    bool CreateSplitMonitorWnds(int count) override {
        m_pFrame->SplitWnds()->CreateSplitMonitorWnds(count);
        return true;
    }
    void ResetPendingCallWnds(bool tell) override { m_pFrame->LivePage()->PopCallPane(tell); }
    bool HasPendingCallWnds() override { return m_pFrame->LivePage()->HasCallPanes(); }
    void AddPendingCallWnd(void* call) override { m_pFrame->LivePage()->AddCallPane(call); }
    bool HasPendingBroadcast() override { return m_pFrame->LivePage()->HasBroadcastEntries(); }
    void AddPendingBroadcast(void* wnd, CNcNvrData* nvr) override { m_pFrame->LivePage()->AddBroadcastEntry(wnd, nvr); }
    void OpenSystemSetting() override { m_pFrame->OpenSystemSetting(); }
    void OnSplitWndClosed() override { m_pFrame->SplitWnds()->OnSplitWndClosed(); }
    void OnLocalUserApplied() override { m_pFrame->OnLocalUserApplied(); }
    void OnNvrDisconnect(uint16_t insId) override { m_pFrame->OnNvrDisconnect(insId); }
    void OnAllNvrsClosed() override { m_pFrame->OnAllNvrsClosed(); }
    void ShowLiveAndRebuildTrees(std::vector<uint16_t> insIds) override {
        m_pFrame->ShowLiveAndRebuildTrees(std::move(insIds));
    }
    int RunScreenLock(HWND owner, std::function<void()> unlocked) override {
        return m_pFrame->ScreenLock()->RunLockPaneOver(owner, std::move(unlocked));
    }
    int RunLocalLogin() override { return m_pFrame->ShowLocalLoginWnd(kLoginLogOutMode); }
    void PrepareQuit() override { m_pFrame->PrepareQuit(); }

private:
    CMainFrame* m_pFrame;
};

// The rows of the main window's tree show their names in the body text colour of the
// house style on the list's white panel.
TDevTreeNode* Styled(TDevTreeNode* node) {
    if (CMonitorListItemUI* item = CMonitorListUI::ItemOfNode(node)) item->SetTextColor(0xFF1E2630);
    return node;
}

CNcNvrData* NvrOfRow(CControlUI* row) {
    TDevTreeNode* node = CMonitorListUI::NodeOfRow(row);
    return node && node->type == DEVTREE_NODE_NVR ? reinterpret_cast<CNcNvrData*>(node->key) : nullptr;
}

// The rows of the main window's tree get the house text colour.
void StyleRows(CMonitorListUI* tree) {
    for (int i = 0; tree && i < tree->GetCount(); ++i) Styled(CMonitorListUI::NodeOfRow(tree->GetItemAt(i)));
}

EEncOrder OrderOf(INcMainFrame::ESortBy by) {
    return by == INcMainFrame::SORT_BY_NAME    ? EEncOrder::Name
           : by == INcMainFrame::SORT_BY_DEVID ? EEncOrder::DevId
                                               : EEncOrder::ChnNo;
}

EEncOrder CurrentEncOrder() { return EncOrderFromSortType(g_pNcGlobal ? g_pNcGlobal->GetDevSortType() : 0); }

}  // namespace

CControlUI* CMainFrame::CreateControl(const char* pstrClass) {
    if (pstrClass && std::strcmp(pstrClass, kMonitorPageClass) == 0) return new CMonitorUI(&m_PaintManager, this);
    if (pstrClass && std::strcmp(pstrClass, kTvWallPageClass) == 0) return new CTvWallUI(&m_PaintManager, this);
    if (pstrClass && std::strcmp(pstrClass, "MonitorBody") == 0 && m_pLivePage && !m_pLivePage->Body())
        return m_pLivePage->CreateBody();
    if (pstrClass && std::strcmp(pstrClass, "PlaybackHost") == 0) return m_pPlaybackPage->CreateHost();
    if (pstrClass && std::strcmp(pstrClass, "PlaybackList") == 0) return new CPlaybackListUI();
    if (pstrClass && std::strcmp(pstrClass, "MonitorPtz") == 0 && !m_ptz.Panel())
        return m_ptz.CreatePanel(&m_PaintManager);
    if (pstrClass && std::strcmp(pstrClass, "MonitorPtzBar") == 0) return new CMonitorPtzBar();
    if (CControlUI* c = pstrClass ? m_pTvWallPage->CreateTvWallControl(pstrClass) : nullptr) return c;
    if (pstrClass && std::strcmp(pstrClass, "EMap") == 0 && !m_pEMap->EMapPage()) return m_pEMap->CreateEMapPage();
    if (CControlUI* c = pstrClass ? m_pFace->CreateFaceControl(pstrClass) : nullptr) return c;
    if (CControlUI* c = pstrClass ? m_pTracking->CreateTrackingControl(pstrClass) : nullptr) return c;
    if (CControlUI* c = pstrClass ? m_pSynopsis->CreateSynopsisControl(pstrClass) : nullptr) return c;
    return CMonitorWndBase::CreateControl(pstrClass);
}

void CMainFrame::InitWindow() {
    CMonitorWndBase::InitWindow();
    m_pMainHooks = std::make_unique<CMainConnectHooks>(this);
    m_pServicesEnv = std::make_unique<TMonitorConnectEnv>(ConnectEnv(m_pMainHooks.get()));
    m_pServices = m_pServicesEnv.get();
    m_pKeyOwner = std::make_unique<CMonitorKeyOwner>(m_pServices, m_pKeyboards.get(), GetDevTree());
    MonitorWndsAdd(m_pRegistry, this);
    InstallChartWindows();
    BindCoreHooks();
    m_pDrop->RegisterDropTarget();
    if (CMonitorListUI* tree = GetDevTree()) {
        tree->SetNvrLookup([this](uint8_t nvrByte, bool isGroup) {
            return isGroup || (m_pDataCenter && m_pDataCenter->GetNvrData(nvrByte));
        });
        // An ONVIF device that waits for its login gets the icon that asks for it.
        tree->SetOnvifCheck([this](uint8_t nvrByte, bool isGroup, uint8_t devId, bool checkModel) {
            CNcNvrData* nvr = !isGroup && m_pDataCenter ? m_pDataCenter->GetNvrData(nvrByte) : nullptr;
            return nvr && IsOnvifDevice(nvr->m_byInsId, devId, checkModel);
        });
    }
    m_pLivePage->Attach();
    m_pPlaybackPage->Attach();
}

LRESULT CMainFrame::ResponseDefaultKeyEvent(WPARAM wParam) {
    if (wParam == VK_RETURN) {
        // The e-map page takes Return while it is shown (its device list's search).
        CControlUI* emap = PageControl(2);
        if (emap && emap->IsVisible() && emap->IsEnabled() && m_pEMap->EMapPage()) {
            m_pEMap->EMapPage()->OnKeyDown(VK_RETURN);
            return TRUE;
        }
        // Return in the playback page's search edit finds the next match.
        CControlUI* page = PageControl(1);
        CControlUI* edit = m_PaintManager.FindControl("playback_search_edit");
        if (page && page->IsVisible() && page->IsEnabled() && edit && m_PaintManager.GetFocus() == edit) {
            m_pPlaybackPage->OnPlaybackSearchEdit();
            return TRUE;
        }
        // Return in the device tree's search edit searches the tree; the edit lets the focus go.
        CControlUI* live = PageControl(0);
        CControlUI* focus = m_PaintManager.GetFocus();
        if (live && live->IsVisible() && live->IsEnabled() && focus && focus->GetName() == "monitor_search_edit") {
            DoDevTreeSearch();
            if (CControlUI* parent = focus->GetParent()) parent->SetFocus();
            return TRUE;
        }
        return FALSE;
    }
    if (wParam == VK_ESCAPE) {
        // A start in full screen leaves it by Escape, also while the main window has the keys.
        CNcDataProfile* profile = g_pNcGlobal ? g_pNcGlobal->Profile() : nullptr;
        CWndMulMonitorFullScr* full = m_pMulFullScr;
        if (profile && profile->GetStartFullScreen() != 0 && full && IsWindow(full->GetHWND()) &&
            IsWindowVisible(full->GetHWND()))
            full->ResponseDefaultKeyEvent(VK_ESCAPE);
        return TRUE;
    }
    return FALSE;
}

std::vector<CMonitorListUI*> CMainFrame::MonitorTrees() {
    std::vector<CMonitorListUI*> trees;
    for (CMonitorWndBase* w : m_pRegistry->monitorWnds)
        if (CMonitorListUI* t = w->GetDevTree()) trees.push_back(t);
    if (trees.empty())
        if (CMonitorListUI* t = GetDevTree()) trees.push_back(t);
    return trees;
}

void CMainFrame::BuildDevTree() {
    CMonitorWndBase::BuildDevTree();
    CMonitorListUI* tree = GetDevTree();
    for (TDevTreeNode* node : m_vecNvrNodes)
        if (CNcNvrData* nvr = reinterpret_cast<CNcNvrData*>(node->key)) {
            BuildEncoderList(tree, m_pDataCenter, nvr->m_byInsId, CurrentEncOrder());
        }
    StyleRows(tree);
}

void CMainFrame::OnLocalUserApplied() {
    m_pAutoConnect->StartAutoConnect();
    InvalidateRect(m_hWnd, nullptr, FALSE);
    if (m_pLivePage) m_pLivePage->SetBrowsePageMode(g_pNcGlobal && g_pNcGlobal->GetBrowsePage());
}

void CMainFrame::ApplyLoggedInUser() {
    ApplyLoadedLocalUser(m_pRegistry, ConnectEnv(m_pMainHooks.get()));
    StyleRows(GetDevTree());
    StyleRows(GetGroupTree());
}

std::vector<uint16_t> CMainFrame::GetLoggedInNvrs() {
    std::vector<uint16_t> out;
    CMonitorListUI* tree = GetDevTree();
    for (int i = 0; tree && i < tree->GetCount(); ++i) {
        CNcNvrData* nvr = NvrOfRow(tree->GetItemAt(i));
        CNCLibData* lib = nvr ? nvr->GetLibData() : nullptr;
        if (lib && lib->GetConnState() == kConnReady) out.push_back(nvr->m_byInsId);
    }
    return out;
}

CNcNvrData* CMainFrame::FindNvrTreeItem(uint16_t insId) {
    CNcNvrData* nvr = nullptr;
    return ::FindNvrTreeItem(GetDevTree(), insId, &nvr, nullptr) ? nvr : nullptr;
}

void CMainFrame::MonitorWndsSetNvrItemText(uint16_t insId, const std::string& text) {
    for (CMonitorListUI* tree : MonitorTrees()) {
        CControlUI* row = nullptr;
        if (!::FindNvrTreeItem(tree, insId, nullptr, &row)) continue;
        if (CMonitorListItemUI* item = CMonitorListUI::ItemOfNode(CMonitorListUI::NodeOfRow(row)))
            item->SetDisplayName(text);
    }
}

void CMainFrame::MonitorWndsRebuildNvrTree(uint16_t insId) { RebuildNvrLevel(insId, CurrentEncOrder()); }

void CMainFrame::RebuildNvrLevel(uint16_t insId, EEncOrder order) {
    for (CMonitorListUI* tree : MonitorTrees()) {
        CNcNvrData* nvr = nullptr;
        CControlUI* row = nullptr;
        if (!::FindNvrTreeItem(tree, insId, &nvr, &row)) continue;
        TDevTreeNode* node = CMonitorListUI::NodeOfRow(row);
        const bool unfolded = node->expanded != 0;
        tree->RemoveChildItems(node);
        BuildEncoderList(tree, m_pDataCenter, insId, order);
        // The level built again keeps its row as the operator left it, unfolded or folded.
        if (unfolded && node->hasExpandIcon) tree->SetItemExpanded(node, true);
        StyleRows(tree);
    }
}

void CMainFrame::MonitorWndsSortEncOnSync(ESortBy by, uint16_t insId) {
    if (insId == 0 || insId == 255) return;
    // The NVR's device level in every monitor window, in the order picked.
    using TBuild = void (*)(const TMonitorWndRegistry*, CNcLocalDataCenter*, uint16_t);
    static const TBuild kBuilds[] = {::MonitorWndsBuildEncoderListByName, ::MonitorWndsBuildEncoderListById,
                                     ::MonitorWndsBuildEncoderListByDevId};
    if (unsigned(by) >= std::size(kBuilds)) return;
    kBuilds[by](m_pRegistry, m_pDataCenter, insId);
    for (CMonitorListUI* tree : MonitorTrees()) StyleRows(tree);
    // The main window's other lists of the NVR's cameras: the TV wall's tree, the open
    // channel-group window, and in channel-number order the group tree's rows too.
    if (m_pTvWallPage) m_pTvWallPage->RebuildTvWallNvrTree(insId);
    if (m_pGroups) m_pGroups->RepaintGroupSettingDevList();
    if (by == SORT_BY_ID) {
        RefreshGroupTreeNvr(insId);
        StyleRows(GetGroupTree());
    }
}

void CMainFrame::MonitorWndsSortEnc(ESortBy by, uint16_t insId) {
    // Every monitor window's tree, the main window's own among them: the NVR's level is built
    // again from the cache.
    // The panes keep their browse: the device results that ask for it queue their own re-sort.
    using TResort = void (*)(const TMonitorWndRegistry*, CNcLocalDataCenter*, uint16_t, bool);
    static const TResort kResorts[] = {::MonitorWndsSortEncByName, ::MonitorWndsSortEncById,
                                       ::MonitorWndsSortEncByDevId};
    constexpr bool kRefresh = false;
    if (unsigned(by) >= std::size(kResorts)) return;
    if (m_pRegistry->monitorWnds.empty()) {
        ::MonitorWndSortEnc(this, m_pDataCenter, insId, OrderOf(by), kRefresh);
    } else {
        kResorts[by](m_pRegistry, m_pDataCenter, insId, kRefresh);
    }
    StyleRows(GetDevTree());
}

void CMainFrame::MonitorWndsRebrowseNvrPanes(uint16_t insId) { ::MonitorWndsRebrowseNvrPanes(m_pRegistry, insId); }

void CMainFrame::MonitorWndsOnUserInfoChanged(WPARAM wParam) {
    MonitorWndsRebuildNvrTree(uint16_t((wParam >> 16) & 0xFF));
}

void CMainFrame::ConnectWebModeNvr() {
    CMonitorListUI* tree = GetDevTree();
    CNcNvrData* nvr = tree && tree->GetCount() > 0 ? NvrOfRow(tree->GetItemAt(0)) : nullptr;
    if (!nvr) return;
    // What the operator did not ask to keep is asked for again.
    if (!nvr->IsSavNvrUserName) std::memset(nvr->NvrUserName, 0, sizeof nvr->NvrUserName);
    if (!nvr->IsSavNvrPwd) std::memset(nvr->NvrPwd, 0, sizeof nvr->NvrPwd);
    CMainConnectHooks hooks(this);
    if (!nvr->NvrUserName[0] || !nvr->NvrPwd[0]) {
        hooks.ShowLoginProperty(nvr);
        return;
    }
    if (nvr->IsAutoConnect) MonitorWndsConnectNvr(ConnectEnv(&hooks), nvr);
}

TMonitorConnectEnv CMainFrame::ConnectEnv(IMonitorMainHooks* hooks) {
    TMonitorConnectEnv env;
    env.center = m_pDataCenter;
    env.global = g_pNcGlobal;
    env.mainWnd = m_hWnd;
    env.main = hooks;
    env.trees = MonitorTrees();
    env.webMode = m_tWebTarget.bWebMode;
    if (g_pNcGlobal) env.ddnsDomain = g_pNcGlobal->GetDdnsDomain();
    return env;
}

void CMainFrame::MonitorWndsToggleNvrConnection(uint16_t insId) {
    CMainConnectHooks hooks(this);
    TMonitorConnectEnv env = ConnectEnv(&hooks);
    ::MonitorWndsToggleNvrConnection(env, GetDevTree(), insId);
}

void CMainFrame::OnConnectNvrNty(WPARAM wParam, LPARAM lParam) {
    CMainConnectHooks hooks(this);
    TMonitorConnectEnv env = ConnectEnv(&hooks);
    const uint16_t insId = uint16_t((wParam >> 16) & 0xFF);
    const int code = int(wParam & 0xFFFF);
    MonitorWndsOnConnectNvrNty(env, int(lParam), insId, code);
    // An attempt that failed leaves the NVR's auto-connect entry to be tried again. The face
    // page takes the NVR once its lists are synchronised (its cameras are not known before).
    if (code != NVR_CONNECT_OK) m_pAutoConnect->SetAutoConnectState(insId, 0);
    // The tracking page lists an NVR by its model and version, which the login thread writes
    // after this notice: the page completes its lists when it is shown.
}

int CMainFrame::NvrMessageBox(const std::string& text, const std::string& caption, uint32_t style, bool overMain,
                              bool single) {
    // Over the main window: the box placed in the window's rectangle (a guarded box is refused
    // while another guarded one is up). Otherwise the main window's box, placed as the global
    // object places every box of its owner; while a guarded one is up a second guarded one is
    // refused with 0, other boxes leave the guard.
    if (overMain && g_pNcGlobal) {
        RECT r{};
        GetWindowRect(m_hWnd, &r);
        return g_pNcGlobal->NvrMessageBox(false, m_hWnd, text, caption, style, 0, false, single, r.left, r.top, r.right,
                                          r.bottom);
    }
    static bool s_bSingleUp = false;
    if (single) {
        if (s_bSingleUp) return 0;
        s_bSingleUp = true;
    }
    const int rc = g_pNcGlobal ? g_pNcGlobal->NvrMessageBox(m_hWnd, 255, text, caption, style, false, 0, false)
                               : ShowNvrMessageBox(m_hWnd, 255, text.c_str(), caption.c_str(), style);
    if (single) s_bSingleUp = false;
    return rc;
}

void CMainFrame::ShowInfoTips(const std::string& text, bool show, bool longTip) {
    // The notice in the status bar (the playback code's: red text, tooltip, icon, the tip
    // animation, control timer 2014 that hides it again); an empty text hides it, and the
    // label shows only while it holds a notice.
    const bool on = show && !text.empty();
    ::ShowInfoTips(&m_PaintManager, on ? text : std::string(), on, longTip);
    if (CControlUI* tip = m_PaintManager.FindControl("mainframe_info_tips")) tip->SetVisible(on);
    if (show && !text.empty()) NcLogInfo("%s\n", text.c_str());
}

void CMainFrame::OnDevTreeItemActivate(CControlUI* row) {
    TDevTreeNode* node = CMonitorListUI::NodeOfRow(row);
    if (!node) return;
    // The TV-wall tree's NVR rows share the node kind; their double click only picks the
    // wall's NVR (the item's own notification).
    CMonitorListUI* wallTree = m_pTvWallPage ? m_pTvWallPage->TvWallTree() : nullptr;
    if (wallTree && wallTree->GetItemIndex(row) >= 0) return;
    if (node->type == DEVTREE_NODE_NVR) {
        if (auto* nvr = reinterpret_cast<CNcNvrData*>(node->key)) MonitorWndsToggleNvrConnection(nvr->m_byInsId);
        return;
    }
    // A camera row's double click (which its item reports besides): the first idle pane.
    if (node->type == DEVTREE_NODE_ENC) BrowseEncRowInIdlePane(row);
}

std::vector<uint32_t> CMainFrame::NvrTreeChannels(uintptr_t nvrKey) { return NvrRowChannels(nvrKey); }

std::string NcEncChnName(CNCLibData* lib, uint8_t dev, uint8_t chn) {
    // The channel name stands at bytes 26..61 of the channel record; a channel without a
    // name shows its device's alias.
    constexpr size_t kNameAt = 26, kNameLen = 36;
    uint8_t rec[NCLIB_ENCCHN_ITEM] = {};
    if (lib && lib->GetEncChnInfo(chn, dev, rec)) {
        const char* name = reinterpret_cast<const char*>(rec + kNameAt);
        if (*name) return std::string(name, strnlen(name, kNameLen));
    }
    TDevInfo info;
    if (!lib || !lib->GetDvsBaseInfo(dev, &info)) return std::string();
    std::string alias(info.achAlias, strnlen(info.achAlias, sizeof info.achAlias));
    if (lib->CountEncChnOfDev(dev) > 1) alias += "-" + std::to_string(chn + 1);
    return alias;
}
