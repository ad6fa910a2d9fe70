// The playback page's window and the time tip over a pane's time scale: the scales report to
// the page's window (or its detached copy), which passes the tip notifications on to the
// page, which shows the tip (with the snapshot of a synopsis motion object under the mouse
// while the tab shows motion objects).
#include <cstdio>
#include <cstring>
#include <string>

#include "client/playback/playback_main_host.h"
#include "client/playback/playback_main_page.h"
#include "base/byte_order.h"
#include "client/core/nc_global.h"
#include "client/core/nc_local_data_center.h"
#include "client/core/nc_nvr_data.h"
#include "nvrlink/core/dispatch/disp_interfaces.h"
#include "client/playback/playback_fullscreen_wnd.h"
#include "client/playback/playback_page_wnd.h"
#include "client/playback/rec_scale_tip_wnd.h"

namespace {

CPlaybackPageWnd* PageOf(CControlUI* host) {
    auto* h = dynamic_cast<CMainPlaybackHostUI*>(host);
    return h ? h->Page() : nullptr;
}

// The synopsis motion object of a pane's camera whose span holds a time, or null.
const TSummaryMotionObj* MotionObjectAt(const TPlaybackContext& ctx, const TNcRecPlayView& pane, uint32_t t) {
    for (const TSummaryMotionObj& o : ctx.m_vecMotionObj)
        if (o.m_byNvrId == pane.wInsId && o.m_byChnType == pane.byChnType && o.m_byChnId == pane.byChn &&
            o.m_dwStartTime <= t && t <= o.m_dwEndTime)
            return &o;
    return nullptr;
}

// The tip beside the time under the mouse: the plain one, or the larger one with a motion
// object's snapshot.
constexpr int kTipWidth = 76, kTipHeight = 20, kTipLeft = 33;
constexpr int kShotWidth = 170, kShotHeight = 120, kShotLeft = 80;

}  // namespace

CPlaybackPageWnd* CPlaybackPage::PageWnd() { return PageOf(m_pHost); }

CControlUI* CPlaybackPage::CreateHost() {
    auto* host = new CMainPlaybackHostUI();
    host->m_fnPageMade = [this](CPlaybackPageWnd* page) { BindPlaybackPage(page); };
    return host;
}

void CPlaybackPage::CreatePageWnd(CControlUI* host) {
    m_pHost = host;
    // The pane toolbars' pin as the profile keeps it, before the page lays them out.
    if (CNcDataProfile* profile = g_pNcGlobal ? g_pNcGlobal->Profile() : nullptr)
        m_pPlaybackTab->ReadToolbarFloat(*profile);
    if (auto* h = dynamic_cast<CMainPlaybackHostUI*>(m_pHost))
        h->CreatePage(m_pFrame->PlaybackHostWnd(), m_pPlaybackTab.get());
}

void CPlaybackPage::BindPlaybackPage(CPlaybackPageWnd* page) {
    if (!page || !m_pPlaybackTab) return;
    if (CNcDataProfile* profile = g_pNcGlobal ? g_pNcGlobal->Profile() : nullptr) page->SetProfile(*profile);
    // The scales report to the page (or to its detached copy while that is open), which
    // passes the tip notifications on; the time tip over them is the page's.
    page->m_fnScaleTimeTip = [this](bool show, uint32_t t, int paneNo) {
        if (show)
            OnScaleTimeTipShow(t, paneNo);
        else
            OnScaleTimeTipHide();
    };
    page->m_fnLibOf = [this](uint8_t nvr) { return PlaybackLibOf(nvr); };
    page->m_fnExpandWndOpened = [this] { OnPlaybackExpandWndOpened(); };
    page->m_fnExpandWndClosed = [this] { OnPlaybackExpandWndClosed(); };
    page->m_fnShowDownloadMgr = [this] { ShowPlaybackDownloadMgr(); };
    BindPaneDisplays();
    m_pPlaybackTab->m_fnObjectSnapshot = [this](uint16_t nvr, const uint8_t* entry) {
        if (m_pScaleTip && ::IsWindow(m_pScaleTip->GetHWND()))
            m_pScaleTip->UpdateMotionObject(ReadMotionObj(static_cast<uint8_t>(nvr), entry));
    };
    CreateScaleTip(page);
}

void CPlaybackPage::BindPaneDisplays() {
    // A pane's picture is placed where it shows: in the full-screen window while that is
    // up, else in the detached window while it is open, else on the page.
    m_pPlaybackTab->m_fnRelayoutPane = [this](int index) {
        CPlaybackPageWnd* page = PageWnd();
        if (!page) return;
        for (CPlaybackPageWnd* p : {page, page->Front()})
            if (CPlaybackFullScreenWnd* full = p->FullScreenWnd(); full && ::IsWindow(full->GetHWND())) {
                char name[40];
                std::snprintf(name, sizeof name, "playbackfullscreenpane%d", index + 1);
                if (auto* pane = dynamic_cast<CPlaybackFullScreenPaneUI*>(full->m_PaintManager.FindControl(name)))
                    pane->PlaceMediaWnd();
                return;
            }
        page->Front()->PlaceMediaWnd(index);
    };
    m_pPlaybackTab->m_fnExpandedPane = [this] {
        CPlaybackPageWnd* twin = PageWnd() ? PageWnd()->Twin() : nullptr;
        return twin && ::IsWindowVisible(twin->GetHWND()) ? m_pPlaybackTab->Context().nSelPane : 0;
    };
    m_pPlaybackTab->m_fnRefreshExpanded = [this](int pane) {
        CPlaybackPageWnd* twin = PageWnd() ? PageWnd()->Twin() : nullptr;
        if (!twin || !::IsWindow(twin->GetHWND())) return;
        for (int i = 0; i < CPlaybackTab::kPanes; ++i)
            if (pane == 0 || pane == i + 1) twin->RefreshPaneCtrls(i);
    };
}

void CPlaybackPage::CreateScaleTip(CPlaybackPageWnd* page) {
    m_pScaleTip = std::make_unique<CRecScaleTimeTipWnd>();
    if (!m_pScaleTip->Create(page->GetHWND(), "RecScaleTipWnd", WS_CHILD, 0, 0, 0, 76, 20)) m_pScaleTip.reset();
}

void CPlaybackPage::OnScaleTimeTipShow(uint32_t t, int paneNo) {
    // The scales show in the detached window while it is open, and the tip is its child then.
    CPlaybackPageWnd* page = PageWnd() ? PageWnd()->Front() : nullptr;
    if (!m_pScaleTip || !::IsWindow(m_pScaleTip->GetHWND()) || !page || paneNo < 1 || paneNo > CPlaybackTab::kPanes ||
        !t)
        return;
    char name[32];
    std::snprintf(name, sizeof name, "scale%d", paneNo);
    CControlUI* scale = page->m_PaintManager.FindControl(name);
    if (!scale) return;
    // Beside the time under the mouse, above the scale, in plain local time as the scale's
    // labels.
    const int x = m_pPlaybackTab->Scale(paneNo - 1).XOfTime(t);
    const int top = scale->GetPos().top;
    // While the scale is dragged the tip names the time play starts from once it is let go
    // (the next record's start for a time without a record), at the time dragged to.
    uint32_t shown = t;
    if (m_pPlaybackTab->Scale(paneNo - 1).IsDragging() && m_pPlaybackTab->Records().m_nPlayMode != 1)
        if (const uint32_t from = m_pPlaybackTab->SeekStartTime(paneNo - 1, t)) shown = from;
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    m_pPlaybackTab->SplitNvrTime(shown, 0, &y, &mo, &d, &h, &mi, &s);
    char text[16];
    std::snprintf(text, sizeof text, "%.2d:%.2d:%.2d", h, mi, s);
    HWND tip = m_pScaleTip->GetHWND();
    const TPlaybackContext& ctx = m_pPlaybackTab->Records();
    const TSummaryMotionObj* obj =
        ctx.m_bMotionObjMode == 1 ? MotionObjectAt(ctx, m_pPlaybackTab->View(paneNo - 1), t) : nullptr;
    CControlUI* shot = m_pScaleTip->m_PaintManager.FindControl("playbacksummaryshotwnd");
    if (obj && !ShowMotionObjectTip(*obj, m_pPlaybackTab->View(paneNo - 1).wInsId)) return;
    if (shot) shot->SetVisible(obj != nullptr);
    if (CControlUI* label = m_pScaleTip->m_PaintManager.FindControl("playbacktimetip")) label->SetText(text);
    if (!IsWindowVisible(tip)) ::ShowWindow(tip, SW_SHOWNOACTIVATE);
    if (obj)
        ::MoveWindow(tip, x - kShotLeft, top - kShotHeight, kShotWidth, kShotHeight, TRUE);
    else
        ::MoveWindow(tip, x - kTipLeft, top - kTipHeight, kTipWidth, kTipHeight, TRUE);
}

bool CPlaybackPage::ShowMotionObjectTip(const TSummaryMotionObj& obj, uint16_t insId) {
    // Without the NVR the tip stays as it is.
    CNcNvrData* nvr = m_pFrame->PlaybackDataCenter() && insId >= 1 && insId <= 128
                          ? m_pFrame->PlaybackDataCenter()->GetNvrData(insId)
                          : nullptr;
    IManagerDisp* disp = nvr ? nvr->GetManagerDisp() : nullptr;
    INVRRecord* record = disp ? disp->GetNVRRecord() : nullptr;
    if (!record) return false;
    ::SetWindowPos(m_pScaleTip->GetHWND(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // The object the tip already shows keeps what the NVR sent about it: asked once, not at
    // every mouse move over it.
    const TMotionObjTip& shown = m_pScaleTip->MotionObject();
    const bool same = shown.byNvrId == obj.m_byNvrId && shown.byChnType == obj.m_byChnType &&
                      shown.byChnId == obj.m_byChnId && shown.dwValue == obj.m_dwKey1 && shown.dwKey == obj.m_dwKey2;
    if (same && (obj.m_strFolder.empty() || shown.strFolder == obj.m_strFolder)) return true;
    // An object whose snapshot's folder or name the NVR has not sent yet is asked about; the
    // answer reaches the tip through the tab.
    if (obj.m_strFolder.empty() || obj.m_strPicName.empty()) {
        uint8_t req[531] = {obj.m_byChnType, obj.m_byChnId};
        StoreLe32(req + 2, obj.m_dwKey1);
        StoreLe32(req + 6, obj.m_dwKey2);
        record->GetSingleMontionObj(req);
    }
    TMotionObjTip tip;
    tip.byNvrId = obj.m_byNvrId;
    tip.byChnType = obj.m_byChnType;
    tip.byChnId = obj.m_byChnId;
    tip.dwValue = obj.m_dwKey1;
    tip.dwKey = obj.m_dwKey2;
    tip.strFolder = obj.m_strFolder;
    tip.strPicName = obj.m_strPicName;
    // The NVR's share at its remote address, or at its address when it has no remote one (an
    // NVR on the LAN), as the synopsis view reaches it.
    std::string remote(nvr->NvrAddrRemote, strnlen(nvr->NvrAddrRemote, sizeof nvr->NvrAddrRemote));
    if (remote.empty()) remote.assign(nvr->NvrAddr, strnlen(nvr->NvrAddr, sizeof nvr->NvrAddr));
    m_pScaleTip->SetRemoteAddress(remote);
    m_pScaleTip->SetMotionObject(tip);
    return true;
}

void CPlaybackPage::OnScaleTimeTipHide() {
    if (m_pScaleTip && ::IsWindow(m_pScaleTip->GetHWND()) && IsWindowVisible(m_pScaleTip->GetHWND()))
        ::ShowWindow(m_pScaleTip->GetHWND(), SW_HIDE);
}
