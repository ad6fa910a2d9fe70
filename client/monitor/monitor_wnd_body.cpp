// The pane side of a monitor window: its pane container "MonitorBody", the range of global
// panes it shows with the pool's play windows, the layout of the range, the picture style
// and the focus pane's play info.
#include <cstring>
#include <iterator>
#include <vector>

#include "client/core/nc_global.h"
#include "client/core/nc_local_data_center.h"
#include "client/liveview/monitor_wnd_pane_play.h"
#include "client/liveview/monitor_wnd_stream_info.h"
#include "client/liveview/nc_pane_env.h"
#include "client/liveview/pane_layout.h"
#include "client/core/nc_nvr_data.h"
#include "nvrlink/core/data/nclib_data_if.h"
#include "client/monitor/connect_nty.h"
#include "client/monitor/monitor_chart.h"
#include "client/monitor/monitor_list.h"
#include "client/monitor/monitor_wnd_base.h"
#include "client/monitor/tool_launchers.h"

#include "client/monitor/monitor_chn_roll_host.h"
#include "client/monitor/monitor_wnd_registry.h"
#include "client/monitor/monitor_wnds_panes.h"
#include "client/monitor/nvr_tree_items.h"
#include "nvrlink/core/debug/nclib_log.h"

namespace {

// Null when the window has no services or they hold no data centre. A window may run that way, so
// each caller here tests the result before using it.
CNcLocalDataCenter* Center(const CMonitorWndBase* wnd) { return wnd->m_pServices ? wnd->m_pServices->center : nullptr; }
CNcGlobal* Global(const CMonitorWndBase* wnd) { return wnd->m_pServices ? wnd->m_pServices->global : nullptr; }

// The three picture-style buttons of the monitor tool bar, by style.
constexpr const char* kStyleButtons[] = {"MonitorPaneLayoutStyleFill", "MonitorPaneLayoutStyleOriginRate",
                                         "MonitorPaneLayoutStyleOriginSize"};

}  // namespace

// ---- what the container asks of its window ----

int CMonitorWndBodyOwner::ProfileSetInt(const char* key) { return m_pWnd->PaneEnv()->ProfileSetInt(key); }

bool CMonitorWndBodyOwner::IsSingleFullScreen() const { return m_pWnd->m_bSingleFullScreen; }

// The container passes the pane count first, while the layout chooser's link passes the variant
// first. Both end in the window's ChangeLayout(count, variant), so the two ints must not be
// swapped when either interface is touched.
void CMonitorWndBodyOwner::ChangeLayout(int count, int variant) { m_pWnd->ChangeLayout(count, variant); }

// Page() counts from 0, so the first of three pages reads "1/3". Without a container or without
// the label in the skin nothing is written.
void CMonitorWndBodyOwner::UpdatePageLabel() {
    CMonitorBodyUI* body = m_pWnd->GetMonitorBody();
    CControlUI* label = m_pWnd->m_PaintManager.FindControl("CurPageLabel");
    if (body && label)
        label->SetText((std::to_string(body->Page() + 1) + "/" + std::to_string(body->PageCount())).c_str());
}

void CMonitorWndBodyOwner::PostPtzRefresh() {
    // The handle is tested because PostMessageA with a null window would put the message into the
    // calling thread's own queue. Posting rather than sending lets the pane code that asked finish
    // before the panel refreshes.
    if (m_pWnd->GetHWND()) ::PostMessageA(m_pWnd->GetHWND(), WM_MONITOR_PTZ_REFRESH, 0, 0);
}

void CMonitorWndBodyOwner::StartDelayBrowseTimer() { m_pWnd->StartDelayBrowseTimer(); }

void CMonitorWndBodyOwner::ShowPaneTitleBars() {
    CMonitorBodyUI* body = m_pWnd->GetMonitorBody();
    if (!body) return;
    // Pane(i) takes a position inside the window's range, starting at 0, not a global pane number.
    // The whole range is walked, not just the panes of the current layout.
    for (int i = 0; i < body->RangeSize(); ++i)
        if (CMonitorBodyPaneUI* pane = body->Pane(i)) pane->ShowTitleBars(m_pWnd->m_bFloatingBars);
}

bool CMonitorWndBodyOwner::IsDevInAlarm(uint16_t ins, uint8_t dev) {
    CNcLocalDataCenter* center = Center(m_pWnd);
    return center && center->GetAlarmItem(ins, dev, nullptr);
}

void CMonitorWndBodyOwner::ShowChnRollVisit(CMonitorBodyPaneUI* pane) { MonitorWndsShowChnRollVisit(m_pWnd, pane); }

void CMonitorWndBodyOwner::ShowStreamInfo(CMonitorBodyPaneUI* pane) { MonitorWndsShowStreamInfo(m_pWnd, pane); }

void CMonitorWndBodyOwner::ShowChart(CMonitorBodyPaneUI* pane) { MonitorWndsShowChart(m_pWnd, pane); }

void CMonitorWndBodyOwner::ShowDvsCfgForChannel(CMonitorBodyPaneUI* pane) {
    MonitorWndShowDvsCfgForChannel(m_pWnd, pane);
}

bool CMonitorWndBodyOwner::SchemeRollFlag() {
    CNcLocalDataCenter* center = Center(m_pWnd);
    return center ? center->m_dwCycleRunning != 0 : m_bSchemeRoll;
}

// The window's own flag is written even when a data centre exists, but it is read only without
// one. A change made directly in the data centre therefore does not show in the own flag.
void CMonitorWndBodyOwner::SetSchemeRollFlag(bool on) {
    m_bSchemeRoll = on;
    if (CNcLocalDataCenter* center = Center(m_pWnd)) center->m_dwCycleRunning = on ? 1 : 0;
}

// A saved scheme slot in use (a layout for screen 0) with its roll mark.
bool CMonitorWndBodyOwner::IsRollScheme(int slot) {
    CNcLocalDataCenter* center = Center(m_pWnd);
    // Slots 1 to 64 are the saved schemes. Slot 0 is the current view, which the roll must not
    // pick, so it is refused together with numbers past the end.
    const TSchemeInfo* s = center && slot >= 1 && slot <= 64 ? center->GetViewSchemeByIndex(slot) : nullptr;
    return s && s->SchemeStyle != 0 && s->IsDefault != 0;
}

// The roll's step: every pane stops, the scheme becomes the current view, and the main
// window applies it.
void CMonitorWndBodyOwner::SelectScheme(int slot) {
    CNcLocalDataCenter* center = Center(m_pWnd);
    const TSchemeInfo* s = center && slot >= 1 && slot <= 64 ? center->GetViewSchemeByIndex(slot) : nullptr;
    if (!s) return;
    // The id is copied out first, so the steps below do not depend on the data centre's entry
    // while the selection changes the current view.
    const uint8_t id = s->SchemeId;
    // While the multi-pane full-screen window shows the panes, the scheme goes there.
    CMonitorWndBase* full = m_pWnd->FilledMulFullScr();
    (full ? full : m_pWnd)->StopAllBrowse();
    // The panes are stopped before the selection, so nothing from the old view still plays when
    // the new one is loaded. When the selection fails, neither the full-screen window nor the main
    // window is told to load anything.
    if (!center->SelectViewScheme(id)) return;
    if (full) full->LoadCurrentScheme();
    if (m_pWnd->m_pServices && m_pWnd->m_pServices->main) m_pWnd->m_pServices->main->OnDesktopSchemeRolled(id);
}

void CMonitorWndBodyOwner::ShowMessage(const std::string& text) {
    // Text number 0 goes with ready-made words in the last argument. The message hook in PaneEnv()
    // does the opposite and passes a table number without words.
    MonitorBox(m_pWnd->TreeEnv(), 0, TextNo(168), MB_OK | MB_TASKMODAL, text);
}

std::string CMonitorWndBodyOwner::LangText(CTextNo text) { return LangStrOf(text); }

// The timer belongs to the container control, so its ticks go to the container and not to the
// window's own OnTimer. KillBodyTimer has to name the same control and id to end it.
void CMonitorWndBodyOwner::SetBodyTimer(UINT id, UINT ms) {
    if (CMonitorBodyUI* body = m_pWnd->GetMonitorBody()) m_pWnd->m_PaintManager.SetTimer(body, id, ms);
}

void CMonitorWndBodyOwner::KillBodyTimer(UINT id) {
    if (CMonitorBodyUI* body = m_pWnd->GetMonitorBody()) m_pWnd->m_PaintManager.KillTimer(body, id);
}

// ---- the layout chooser and the stream information ----

void CMonitorWndLayoutLink::ChangeLayout(int variant, int count) { m_pWnd->ChangeLayout(count, variant); }

int CMonitorWndLayoutLink::PaneRangeSize() const {
    // Both ends of the range count: panes 0 to 15 give 16. The test for an unset range is needed
    // because -1 to -1 would otherwise give 1 instead of 0.
    return m_pWnd->m_nFirstPane >= 0 ? m_pWnd->m_nLastPane - m_pWnd->m_nFirstPane + 1 : 0;
}

// The slot is emptied so that the next ShowLayoutStyleWnd makes a new chooser instead of reaching
// for one that is gone.
void CMonitorWndLayoutLink::OnLayoutStyleWndClosed() { MonitorToolSlot(m_pWnd, EMonitorTool::LayoutStyle) = nullptr; }

// The stream window clears this window's member when it is gone.
using CMonitorStreamInfoWnd = CMonitorSlotWnd<CMonitroWndStreamInfo, EMonitorTool::StreamInfo>;

void CMonitorWndBase::ShowLayoutStyleWnd() {
    CWindowWnd*& slot = MonitorToolSlot(this, EMonitorTool::LayoutStyle);
    auto* wnd = static_cast<CMonitorWndLayoutStyle*>(slot);
    // Noted before ShowOnce, which may fill `wnd`. A chooser that was already open gets its
    // buttons set by the last callback, a new one by the call at the end, after the slot holds it.
    const bool made = !wnd;
    CDialogBase::ShowOnce(
        wnd, {m_hWnd, "MonitorLayoutStyleWnd", WS_POPUP | WS_VISIBLE | WS_DLGFRAME, true},
        [this] { return new CMonitorWndLayoutStyle(&m_layoutLink); },
        [](CMonitorWndLayoutStyle* open) { open->InitButtons(); });
    slot = wnd;
    if (made && wnd) wnd->InitButtons();
}

void CMonitorWndBase::ShowStreamInfo(CMonitorBodyPaneUI* pane) {
    // The pane's global number indexes the registry's play windows. No pane gives -1, which is
    // refused along with a number beyond the pool.
    const int n = pane ? pane->PaneIndex() : -1;
    if (!m_pRegistry || n < 0 || n >= int(m_pRegistry->panePlays.size())) return;
    CMonitorWndPanePlay* play = m_pRegistry->panePlays[n];
    CWindowWnd*& slot = MonitorToolSlot(this, EMonitorTool::StreamInfo);
    auto* wnd = static_cast<CMonitroWndStreamInfo*>(slot);
    CDialogBase::ShowOnce(
        wnd, {m_hWnd, "MonitroWndStreamInfo", WS_POPUP | WS_VISIBLE | WS_DLGFRAME},
        [this, play] { return new CMonitorStreamInfoWnd(this, play, nullptr); },
        [play](CMonitroWndStreamInfo* open) {
            // An open window is pointed at the new pane's play window before it refreshes; the
            // other order would show the previous pane's figures once more. A newly made window
            // gets the play window through its constructor.
            open->SetPlayWnd(play);
            open->Refresh();
        });
    slot = wnd;
}

void MonitorWndsShowStreamInfo(CMonitorWndBase* asking, CMonitorBodyPaneUI* pane) {
    if (!asking || !pane) return;
    // The information opens in the window that shows the pane now, which need not be the one that
    // asked. The other registered windows lose theirs first, so just one remains among them; the
    // asking window serves when no window shows the pane.
    CMonitorWndBase* shows = MonitorWndsFindByPaneIndex(pane->PaneIndex(), asking->m_pRegistry);
    if (!shows) shows = asking;
    if (TMonitorWndRegistry* reg = shows->m_pRegistry)
        for (CMonitorWndBase* w : reg->monitorWnds)
            if (w != shows) MonitorToolDestroy(w, EMonitorTool::StreamInfo);
    shows->ShowStreamInfo(pane);
}

void CMonitorWndBase::OnEncoderListBuilt(uint16_t insId) {
    CMonitorBodyUI* body = GetMonitorBody();
    CNcLocalDataCenter* center = Center(this);
    // Index 0 is the current view. A window whose device tree has no row for this NVR is left out,
    // so the tree must be built before this call for its panes to browse again.
    const TSchemeInfo* current = center ? center->GetViewSchemeByIndex(0) : nullptr;
    if (!body || !current || !FindNvrTreeItem(GetDevTree(), insId, nullptr, nullptr)) return;
    // A copy: each pane takes its entry out of the table and writes it back.
    std::vector<TPaneViewInfo> views(std::begin(current->atPane), std::end(current->atPane));
    body->OnSyncDataSucceed(insId, views.data(), int(views.size()));
}

void MonitorWndsRebrowseNvrPanes(const TMonitorWndRegistry* reg, uint16_t insId) {
    // NVR instances run from 1 to 254, so 0 and 255 name no NVR and rebrowse nothing.
    if (!reg || insId == 0 || insId == 255) return;
    for (CMonitorWndBase* w : reg->monitorWnds) w->OnEncoderListBuilt(insId);
}

// ---- the window's pane side ----

void CMonitorWndBase::HookDelayedBrowse(CNcPaneEnv& env) {
    // A pane drop queues its browse in the window that shows the pane.
    env.m_tHooks.queueBrowse = [this](int pane, uint16_t ins, uint8_t dev, uint8_t chn, bool major, bool changeAlways) {
        // The window is looked up at each call, not when the hook is installed, because a pane can
        // move to another window in between. The request must land in the queue of the window
        // whose timer will serve it.
        CMonitorWndBase* wnd = m_pRegistry ? MonitorWndsFindByPaneIndex(pane, m_pRegistry) : this;
        CMonitorBodyPaneUI* target = wnd ? wnd->GetPaneByIndex(pane) : nullptr;
        // False tells the caller that nothing was queued, as no window shows this pane at the
        // moment.
        if (!target) return false;
        TDelayBrowse req;
        req.pane = target;
        req.insId = ins;
        req.devId = dev;
        req.chn = chn;
        // Byte 0 holds the major-stream flag and byte 1 the change-always flag: both set give
        // 0x101, change-always alone 0x100.
        req.flags = (major ? 1u : 0u) | (changeAlways ? 1u << 8 : 0u);
        wnd->m_vecDelayBrowse.push_back(req);
        return true;
    };
    // It repeats the lookup of queueBrowse, so the timer starts in the window that holds the
    // request. Starting this window's timer instead would leave another window's queue waiting.
    env.m_tHooks.startDelayBrowseTimer = [this](int pane) {
        CMonitorWndBase* wnd = m_pRegistry ? MonitorWndsFindByPaneIndex(pane, m_pRegistry) : this;
        if (wnd) wnd->StartDelayBrowseTimer();
    };
}

IPaneEnv* CMonitorWndBase::PaneEnv() {
    // A world set by the owner takes precedence, and then none of the hooks below are installed.
    // The window's own world is made once, on first use, and is owned by the window, whose pointer
    // the hooks capture.
    if (m_pPaneEnv) return m_pPaneEnv;
    if (!m_pOwnPaneEnv) {
        // The global object and the data centre are taken as they are at this first call, so the
        // services must be set before anything asks for the pane world.
        m_pOwnPaneEnv = std::make_unique<CNcPaneEnv>(Global(this), Center(this));
        HookDelayedBrowse(*m_pOwnPaneEnv);
        m_pOwnPaneEnv->m_tHooks.postPaneRefresh = [this](int pane) {
            CMonitorWndBase* wnd = m_pRegistry ? MonitorWndsFindByPaneIndex(pane, m_pRegistry) : this;
            if (wnd && wnd->GetHWND()) ::PostMessageA(wnd->GetHWND(), WM_MONITOR_PTZ_REFRESH, 0, 0);
        };
        m_pOwnPaneEnv->m_tHooks.localRecordCount = [this] { return GetCurLocalRecordCount(m_pRegistry); };
        // A drop of many channels: the largest standard layout the showing window's range holds.
        m_pOwnPaneEnv->m_tHooks.fitPaneCount = [this](int pane, int count, int* variant) {
            CMonitorWndBase* wnd = m_pRegistry ? MonitorWndsFindByPaneIndex(pane, m_pRegistry) : this;
            // Without a known range the wish itself serves as the limit. For panes 0 to 15 a drop
            // of 20 channels is cut to 16 before the layout is fitted; a drop of 5 stays 5 going
            // in.
            const int range = wnd && wnd->m_nFirstPane >= 0 ? wnd->m_nLastPane - wnd->m_nFirstPane + 1 : count;
            int fitted = count;
            FitPaneCountToLayout(variant, count < range ? count : range, &fitted);
            return fitted;
        };
        // The panes ask by the number of a table text.
        m_pOwnPaneEnv->m_tHooks.messageBox = [this](CTextNo text, bool question) {
            const int rc = MonitorBox(TreeEnv(), text, TextNo(168), (question ? MB_YESNO : MB_OK) | MB_TASKMODAL);
            // OK and Yes both count as 1, so one hook serves plain messages and questions; No or a
            // closed question gives 0.
            return rc == IDOK || rc == IDYES ? 1 : 0;
        };
        m_pOwnPaneEnv->m_tHooks.langText = [](CTextNo text) { return std::string(LangStrOf(text)); };
        // An NVR dropped on a pane fills the panes with the cameras under its row in the
        // device tree of the window that shows the pane.
        m_pOwnPaneEnv->m_tHooks.nvrTreeChannels = [this](int pane, uintptr_t nvr) {
            CMonitorWndBase* wnd = m_pRegistry ? MonitorWndsFindByPaneIndex(pane, m_pRegistry) : this;
            return (wnd ? wnd : this)->NvrRowChannels(nvr);
        };
    }
    return m_pOwnPaneEnv.get();
}

std::vector<uint32_t> CMonitorWndBase::NvrRowChannels(uintptr_t nvrKey) {
    std::vector<uint32_t> keys;
    // The key is the address of the NVR's data object, not its instance number, so that object
    // must still exist here. Key 0 gives an empty list.
    if (nvrKey) DeviceTreeGetNvrAllChildNodeData(reinterpret_cast<const CNcNvrData*>(nvrKey)->m_byInsId, &keys);
    return keys;
}

CMonitorBodyUI* CMonitorWndBase::GetMonitorBody() {
    CControlUI* c = m_PaintManager.FindControl("MonitorBody");
    // The name alone does not prove the control's class, so the interface is asked for before the
    // cast. The lookup is made anew on each call and gives null until the skin is loaded.
    return c ? static_cast<CMonitorBodyUI*>(c->GetInterface("MonitorBody")) : nullptr;
}

CMonitorBodyPaneUI* CMonitorWndBase::GetPaneByIndex(int i) {
    CMonitorBodyUI* body = GetMonitorBody();
    // The container counts from the start of the range: with panes 16 to 31, global pane 20 is its
    // pane 4.
    if (!body || m_nFirstPane < 0 || i < m_nFirstPane || i > m_nLastPane) return nullptr;
    return body->Pane(i - m_nFirstPane);
}

void CMonitorWndBase::ReleasePanePlayWnds(const TMonitorWndRegistry* reg) {
    if (!reg) reg = m_pRegistry;
    if (CMonitorBodyUI* body = GetMonitorBody()) {
        // A play window another window shows already stays bound to that window's pane.
        for (int i = 0; i < body->RangeSize(); ++i) {
            CMonitorBodyPaneUI* pane = body->Pane(i);
            const int g = pane ? pane->PaneIndex() : -1;
            if (g < 0) continue;
            // This must run before the range is emptied below, since it needs each pane's global
            // number to find who shows it. `reg` may differ from the window's own registry, and it
            // decides the ownership here.
            CMonitorWndBase* shower = reg ? MonitorWndsFindByPaneIndex(g, reg) : nullptr;
            if (shower && shower != this)
                pane->AttachPlayWnd(nullptr, nullptr);
            else
                pane->DetachPlayWnd();
        }
        body->AttachRange(-1, -1, nullptr, nullptr);
    }
    // Only the list of handles is dropped; the play windows themselves belong to the pool.
    m_vecHostedPlayWnds.clear();
}

void CMonitorWndBase::ApplySchemeLayout(CMonitorBodyUI* body, int refresh) {
    CNcLocalDataCenter* center = Center(this);
    uint8_t variant = 0;
    uint32_t count = 0;
    // Styles are kept for screens 0 to 4. For another screen, or when no style can be read, the
    // container keeps the layout it has.
    if (!center || m_nScreenIndex < 0 || m_nScreenIndex > 4 ||
        !center->GetSchemeStyle(m_nScreenIndex, 0, &variant, &count))
        return;
    int v = variant, n = int(count);
    const int range = m_nLastPane - m_nFirstPane + 1;
    // A stored layout can be larger than the range, for example 16 panes on a window given only 9.
    // It is reduced to fit and written back, so the stored style agrees with what is shown. The
    // range members must already be set when this runs.
    if (range < n) {
        FitPaneCountToLayout(&v, range, &n);
        center->SetSchemeStyle(0, uint32_t(n), m_nScreenIndex, uint8_t(v));
    }
    body->SetLayout(v, n, refresh != 0, true);
}

void CMonitorWndBase::LoadCurrentScheme() {
    CMonitorBodyUI* body = GetMonitorBody();
    CNcLocalDataCenter* center = Center(this);
    if (!body || !center) return;
    // The float title and tool bar are hidden before the layout moves the panes beneath them. The
    // layout comes before the browses so that the panes are in place when they start, and the
    // titles come last so that they reflect the new cameras.
    HideFloatTitle();
    HideFloatToolbar();
    ApplySchemeLayout(body, 1);
    if (const TSchemeInfo* current = center->GetViewSchemeByIndex(0)) {
        // A copy: each pane takes its entry out of the table and writes it back.
        std::vector<TPaneViewInfo> views(std::begin(current->atPane), std::end(current->atPane));
        body->UpdatePanePlayStatus(views.data(), int(views.size()));
    }
    body->SetFocusPane(0);
    body->UpdateAllPaneTitles();
}

void CMonitorWndBase::ResetPaneRange(int first, int last, int refresh, int keepFocus) {
    m_vecHostedPlayWnds.clear();
    if (!m_pRegistry) return;
    CMonitorBodyUI* body = GetMonitorBody();
    // The panes let go of the old range before the play windows change parents, so no pane stays
    // bound to a play window that is leaving its range.
    if (body) body->AttachRange(-1, -1, nullptr, nullptr);
    // A negative `first` hosts nothing, which is how a range is cleared, and a `last` beyond the
    // pool stops at the pool's end.
    for (int c = first; c >= 0 && c <= last && c < int(m_pRegistry->panePlayWnds.size()); ++c) {
        HWND play = m_pRegistry->panePlayWnds[c];
        if (!play || !IsWindow(play)) continue;
        SetParent(play, m_hWnd);
        // Keys pressed over the play window (it holds the focus after a zoom or PTZ drag)
        // come back to this window.
        if (c < int(m_pRegistry->panePlays.size()) && m_pRegistry->panePlays[c])
            m_pRegistry->panePlays[c]->SetKeyTarget(this);
        m_vecHostedPlayWnds.push_back(play);
    }
    // Set before the container is attached, because ApplySchemeLayout below computes the size of
    // the range from these two members.
    m_nFirstPane = first;
    m_nLastPane = last;
    if (body) {
        // The whole pool is passed, not a pointer to pane `first`: the range bounds are global
        // numbers.
        body->AttachRange(first, last, m_pRegistry->panePlayIf.data(), m_pRegistry->paneInfos);
        ApplySchemeLayout(body, refresh);
        // A nonzero keepFocus moves the focus to the first pane of the range; zero leaves the
        // focus as the steps above left it.
        if (keepFocus) body->SetFocusPane(0);
        body->UpdateAllPaneTitles();
    }
    // The tool bar offers the other of the two bar modes.
    if (m_nKind == MONITOR_WND_MAIN || m_nKind == MONITOR_WND_SPLIT) {
        if (CControlUI* fix = m_PaintManager.FindControl("toolbar_fix")) fix->SetVisible(!m_bFloatingBars);
        if (CControlUI* flt = m_PaintManager.FindControl("toolbar_float")) flt->SetVisible(m_bFloatingBars);
    }
}

// The four arguments are ignored; the window keeps its present range.
void CMonitorWndBase::RefreshPanes(int, int, int, int) {
    CMonitorBodyUI* body = GetMonitorBody();
    if (!body) return;
    if (CNcLocalDataCenter* center = Center(this)) {
        // The layout on screen has to be stored first, because ResetPaneRange reads the stored
        // style back and applies it. In the other order the older stored layout would replace what
        // the user sees.
        center->SetSchemeStyle(0, uint32_t(body->Count()), m_nScreenIndex, uint8_t(body->Variant()));
        ResetPaneRange(m_nFirstPane, m_nLastPane, 1, 0);
    }
    CNcGlobal* global = Global(this);
    if (global && global->GetBrowsePage()) {
        body->RestorePage();
        body->SetPos(body->GetPos(), true);
    }
}

void CMonitorWndBase::ChangeLayout(int count, int variant) {
    CMonitorBodyUI* body = GetMonitorBody();
    if (!body) return;
    // The container keeps the panes as they are when nothing changes; otherwise it pages
    // back, lays out, and pauses and resumes the panes that hid and showed.
    body->SetLayout(variant, count, false, true);
    if (CNcLocalDataCenter* center = Center(this))
        center->SetSchemeStyle(0, uint32_t(count), m_nScreenIndex, uint8_t(variant));
}

// Choosing the present style again returns early. Otherwise the play windows get their display
// mode first and are then laid out, so the new placement already follows the new style.
void CMonitorWndBase::SetPaneLayoutStyle(int style) {
    CMonitorBodyUI* body = GetMonitorBody();
    if (!body) return;
    if (style == m_nPaneLayoutStyle) return;
    m_nPaneLayoutStyle = style;
    if (m_pRegistry)
        for (int g = m_nFirstPane; g >= 0 && g <= m_nLastPane && g < int(m_pRegistry->panePlays.size()); ++g)
            if (CMonitorWndPanePlay* play = m_pRegistry->panePlays[g]) play->SetDisplayMode(style);
    // The play windows take their new rectangles from the container's layout.
    body->SetPos(body->GetPos(), true);
    for (int k = 0; k < 3; ++k) {
        CControlUI* btn = m_PaintManager.FindControl(kStyleButtons[k]);
        if (!btn) continue;
        // Styles count from 1 and the buttons from 0, so style 2 marks the button at index 1. The
        // unmarked buttons are reset in the same pass.
        const bool on = k + 1 == style;
        btn->SetAttribute("bkcolor", on ? "#FF1DB2E3" : "#00000000");
        btn->SetAttribute("bkcolor2", on ? "#FF308DFF" : "#00000000");
        btn->SetAttribute("borderround", on ? "2,2" : "0,0");
        btn->Invalidate();
    }
}

bool CMonitorWndBase::GetFocusPanePlayInfo(uint16_t* ins, uint8_t* dev, uint8_t* chn, int* playing) {
    CMonitorBodyUI* body = GetMonitorBody();
    CMonitorBodyPaneUI* pane = body ? body->GetFocusPane() : nullptr;
    // The pane number is checked against the fixed pane count here and against the pool's real
    // size below, which can be smaller.
    if (!pane || pane->PaneIndex() < 0 || pane->PaneIndex() >= MONITOR_PANE_NUM || !pane->IsVisible() ||
        !pane->PlayWnd())
        return false;
    auto* play = m_pRegistry && pane->PaneIndex() < int(m_pRegistry->panePlays.size())
                     ? m_pRegistry->panePlays[pane->PaneIndex()]
                     : nullptr;
    // The pool's play window must be the one the pane is bound to; otherwise the answer would
    // describe a camera this pane does not show. On false the outputs are untouched, and callers
    // may pass null for values they do not need.
    if (!play || play != pane->PlayWnd()) return false;
    if (ins) *ins = play->m_wNvrInsId;
    if (dev) *dev = play->m_byDevId;
    if (chn) *chn = play->m_byChnId;
    if (playing) *playing = play->IsPlaying() ? 1 : 0;
    return true;
}

void CMonitorWndBase::HideAllPanePlayWnds() {
    // Hiding goes by the hosted handles, so it also reaches play windows whose panes are not
    // visible. A handle may have died since it was stored, hence the IsWindow test.
    for (HWND play : m_vecHostedPlayWnds)
        if (IsWindow(play)) ::ShowWindow(play, SW_HIDE);
}

void CMonitorWndBase::ShowAllPanePlayWnds() {
    CMonitorBodyUI* body = GetMonitorBody();
    if (!body) return;
    for (int i = 0; i < body->RangeSize(); ++i) {
        CMonitorBodyPaneUI* pane = body->Pane(i);
        // Showing goes by the panes instead, since only those visible in the layout may reappear,
        // each at its present play region. The second argument of Place is true only for a layout
        // of four with no pane enlarged.
        if (pane && pane->IsVisible() && pane->PlayWnd()) {
            const RECT rc = pane->PlayRegion();
            pane->PlayWnd()->Place(&rc, body->MaxPane() < 0 && body->Count() == 4);
        }
    }
}

void CMonitorWndBase::StopAllBrowse() {
    // The queue is emptied before the panes stop, or the next timer tick would start a queued
    // browse in a pane that was just stopped.
    m_vecDelayBrowse.clear();
    if (CMonitorBodyUI* body = GetMonitorBody()) body->StopAllBrowse(false, false);
}

bool CMonitorWndBase::OnNtyMonitorListEncItemDbClick(const TNotifyUI& msg) {
    // The notification comes from a control two levels below the row, so the row is its parent's
    // parent; a missing level gives null, which the next call refuses.
    CControlUI* row = msg.pSender && msg.pSender->GetParent() ? msg.pSender->GetParent()->GetParent() : nullptr;
    return BrowseEncRowInIdlePane(row);
}

bool CMonitorWndBase::BrowseEncRowInIdlePane(CControlUI* row) {
    CMonitorListUI* tree = GetDevTree();
    if (!tree || !row || tree->GetItemIndex(row) < 0) return false;
    TDevTreeNode* node = CMonitorListUI::NodeOfRow(row);
    CNcLocalDataCenter* center = Center(this);
    if (!node || node->type != DEVTREE_NODE_ENC || !center) return false;
    // The row's key packs the instance, device and channel: 0x00030205 is instance 3, device 2,
    // channel 5.
    const auto key = uint32_t(node->key);
    const auto ins = uint16_t(key >> 16 & 0xFF);
    const auto dev = uint8_t(key >> 8), chn = uint8_t(key);
    if (!center->GetNvrData(ins)) return false;
    INCLibData* cache = NcGetLibData(ins);
    TDevFullInfo info{};
    // An offline camera still counts as handled: true means that the row was a device row, not
    // that something plays. The same holds when no idle pane is found or the browse fails.
    if (!cache || cache->GetDvsInfo(dev, &info) != 1 || !info.bOnline) return true;
    CMonitorBodyUI* body = GetMonitorBody();
    bool hidden = false;
    const int idle = body ? body->FirstIdlePane(&hidden) : -1;
    CMonitorBodyPaneUI* pane = idle >= 0 ? body->Pane(idle) : nullptr;
    if (!pane) return true;
    // The second state icon asks for the minor stream; the pane's stream rule has the last word.
    bool major = !CMonitorListUI::IsCursorOnEncSecondIcon(row);
    // Passed by pointer, so the pane may replace the stream the click asked for before the browse
    // uses it.
    pane->SelectStreamMode(&major);
    const uint16_t rc = pane->BrowseEncoder(ins, dev, chn, major, true, false, false, false);
    if (rc != 0) {
        NcLogInfo(
            "OnNtyMonitorListEncItemDbClick BrowseEncoder failed, Err = %d, Ins = %d, Dev = %d, Chn = %d, bMajor = "
            "%d\n",
            int(rc), int(ins), int(dev), int(chn), major ? 1 : 0);
        // Results 26 (deferred) and 24 (already viewing) leave the picture alone, as the pane
        // still has or will get one. Other errors clear it.
        if (rc != 26 && rc != 24) pane->StopRendering();
        return true;
    }
    if (!hidden) return true;
    // The camera went to a pane beyond the layout: the next larger standard layout shows it.
    CMonitorWndBase* shower = m_pRegistry ? MonitorWndsFindByPaneIndex(pane->PaneIndex(), m_pRegistry) : this;
    if (!shower) return true;
    const int visible = body->VisiblePaneCount();
    for (int count : {1, 4, 9, 16, 25, 36, 49, 64}) {
        // With 4 panes visible the first larger size is 9, and a range of 16 holds it, so the
        // layout becomes 9. Only this next size is tried: when the range is too small for it, the
        // layout stays and the camera plays in the hidden pane.
        if (count <= visible) continue;
        if (shower->m_nLastPane - shower->m_nFirstPane + 1 >= count) shower->ChangeLayout(count, 1);
        break;
    }
    return true;
}
