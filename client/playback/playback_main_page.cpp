// The playback page's tab: made over the data centre, its share of the window's messages
// (the record-query results whose caller is one of the tab's panes, the tab's download start
// replies, and the download reports of the tab's record receivers, message 6201), its hooks
// into the window, the download manager and the tab's release.
#include <algorithm>

#include "client/core/nclib_msg_record_bytes.h"
#include "client/playback/playback_main_host.h"
#include "client/playback/playback_main_page.h"
#include "client/playback/playback_page_wnd.h"
#include "client/core/nc_global.h"
#include "client/core/nc_local_data_center.h"
#include "client/core/nc_nvr_data.h"
#include "nvrlink/core/data/nclib_data.h"
#include "client/playback/playback_anim.h"
#include "client/playback/playback_dc_env.h"
#include "client/playback/playback_device_list.h"
#include "client/playback/rec_scale_tip_wnd.h"
#include "client/playback/playback_tab.h"
#include "client/playback/rec_download_mgr_wnd.h"
#include "client/uikit/nvr_message_box.h"
#include "client/uikit/lang_str.h"
#include "client/playback/rec_query_msgs.h"
#include "nvrlink/core/nclib_wm.h"

namespace {

using namespace rec_query_msgs;

// The caption of the playback tab's error boxes.
constexpr int kErrorCaption = 10732;
// The question asked before a download when the record folder's drive is short of space.
constexpr int kLowSpaceQuestion = 50227;
constexpr const char* kLowSpaceCaption = "NVR";
// A box over every NVR's windows.
constexpr uint8_t kAllNvrs = 255;

// A day query's batch: item count, the 19-byte page head, the items and the caller value;
// the library puts at most 512 items into one record.
constexpr uint32_t kBatchHead = 4 + 19;
constexpr uint32_t kBatchMaxItems = 512;

uint32_t BatchLength(const uint8_t* rec, uint32_t itemSize) {
    return kBatchHead + std::min(LoadLe32(rec), kBatchMaxItems) * itemSize + 2;
}

// The data centre's environment with the NVR's device type, which the tab's lock and
// reverse-play offers depend on.
class CMainPlaybackEnv : public CPlaybackDataCenterEnv {
public:
    CMainPlaybackEnv(CNcLocalDataCenter* dc, TPlaybackEnvHooks hooks)
        : CPlaybackDataCenterEnv(dc, std::move(hooks)), m_pDc(dc) {}
    int NvrDeviceType(uint8_t nvr) override {
        CNcNvrData* d = m_pDc ? m_pDc->GetNvrData(nvr) : nullptr;
        CNCLibData* lib = d ? d->GetLibData() : nullptr;
        return lib ? lib->GetNvrType() : 0;
    }

private:
    CNcLocalDataCenter* m_pDc;
};

}  // namespace

bool IsRecordQueryMsg(UINT msg) { return (msg >= kMonthListRes && msg <= kDayTagsNty) || msg == kDownloadStartRes; }

uint32_t RecordQueryLength(UINT msg, uint16_t result, const uint8_t* rec) {
    if (!rec || !IsRecordQueryMsg(msg)) return 0;
    // Refusals and time-outs that carry a record: the error code and the caller value.
    if (result != 0) return 4;
    switch (msg) {
        case kMonthListRes: return 14;
        case kDayQueryRes: return 17;
        case kDayRecordsNty: return BatchLength(rec, 42);
        case kDayAlarmsNty: return BatchLength(rec, 18);
        case kDayTagsNty: return BatchLength(rec, 39);
        default:
            // The download start reply: the 74-byte head, one record item and the caller value.
            return 118;
    }
}

int PaneOfCaller(uint16_t caller) {
    if (caller >= 1 && caller <= CPlaybackTab::kPanes) return caller - 1;
    if (caller >= 1001 && caller <= 1000 + CPlaybackTab::kPanes) return caller - 1001;
    return -1;
}

bool IsPlaybackTabCaller(UINT msg, uint16_t caller) {
    // Download start replies name the tab's own download tasks.
    if (msg == kDownloadStartRes) return true;
    // The month and day queries of a batch download task carry the task's id.
    if (caller >= CPlaybackTab::kFirstDownloadId &&
        (msg == kMonthListRes || msg == kDayQueryRes || msg == kDayRecordsNty))
        return true;
    // A pane's own queries (1..16) and its background day refreshes (1001..1016). TV-wall
    // outputs go on to the TV-wall page; the alarm and synopsis panes and the automatic
    // downloads stay with the record handler.
    return (caller >= 1 && caller <= CPlaybackTab::kPanes) || (caller >= 1001 && caller <= 1000 + CPlaybackTab::kPanes);
}

CPlaybackPage::CPlaybackPage(IPlaybackPageFrame* frame)
    : m_pFrame(frame),
      m_msgReg({{WM_NC_RECDOWNLOAD_EVENT, [this](UINT, WPARAM w, LPARAM l) { OnRecDownloadEvent(w, l); }}}) {
    m_pPlaybackEnv = CreateMainPlaybackEnv(m_pFrame->PlaybackDataCenter(), PlaybackEnvHooks());
    m_pPlaybackTab = std::make_unique<CPlaybackTab>(m_pPlaybackEnv.get());
    // The settings window's choices (event marks, play at once, fast play) as the client
    // profile keeps them from the last run.
    if (CNcDataProfile* profile = g_pNcGlobal ? g_pNcGlobal->Profile() : nullptr)
        m_pPlaybackTab->ReadPlaybackSettings(*profile);
    // Snapshots of the panes that play without the page (the alarm-record pane) show their
    // folder too; the page window gives the same opener while it is there.
    m_pPlaybackTab->m_fnOpenPicFolder = [](const std::string& folder) { SpawnWithArguments("xdg-open", {folder}); };
}

CPlaybackPage::~CPlaybackPage() {
    m_sinkReg.Clear();
    ReleasePlaybackTab();
}

INcPlaybackTab* CPlaybackPage::PlaybackTab() { return m_pPlaybackTab.get(); }

void CPlaybackPage::Attach() {
    // The tab's record receivers report to the window (message 6201).
    m_pPlaybackTab->DownloadTool().m_hNotifyWnd = m_pFrame->PlaybackHostWnd();
    BindPlaybackBadge();
    m_pPlaybackTab->m_fnRemoveListNvr = [this](uint8_t nvr) {
        RemovePlaybackListNvr(PlaybackList(), nvr);
        if (CPlaybackListUI* twin = ExpandPlaybackList()) RemovePlaybackListNvr(twin, nvr);
    };
    BindPlaybackHooks();
}

bool CPlaybackPage::OnRecordQueryMsg(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (!m_pPlaybackTab || !IsRecordQueryMsg(msg)) return false;
    const auto* rec = reinterpret_cast<const uint8_t*>(lParam);
    const uint16_t result = ncrec::ResultOf(wParam);
    const uint32_t len = RecordQueryLength(msg, result, rec);
    if (len < 2) return false;
    const uint16_t caller = LoadLe16(rec + len - 2);
    if (!IsPlaybackTabCaller(msg, caller)) return false;
    const int pane = msg == kDownloadStartRes ? -1 : PaneOfCaller(caller);
    if (pane >= 0) {
        // A refused or timed-out query of a pane is the record handler's: it ends the pane's
        // wait and shows the NVR's error text on the pane.
        if (result != 0) return false;
        // An answer for a pane that shows another NVR's camera by now is dropped.
        if (m_pPlaybackTab->View(pane).wInsId != ncrec::InsOf(wParam)) return true;
    }
    return m_pPlaybackTab->OnRecordQueryMsg(static_cast<uint16_t>(msg), result, rec, len) != 0;
}

void CPlaybackPage::OnRecDownloadEvent(WPARAM wParam, LPARAM lParam) {
    if (m_pPlaybackTab)
        m_pPlaybackTab->OnRecDownloadEvent(static_cast<uint32_t>(wParam), static_cast<uint32_t>(lParam));
}

std::unique_ptr<IPlaybackTabEnv> CreateMainPlaybackEnv(CNcLocalDataCenter* dc, TPlaybackEnvHooks hooks) {
    return std::make_unique<CMainPlaybackEnv>(dc, std::move(hooks));
}

TPlaybackEnvHooks CPlaybackPage::PlaybackEnvHooks() {
    TPlaybackEnvHooks h;
    h.fnShowMessage = [this](const std::string& text) {
        const char* caption = LangStr(168);
        ShowNvrMessageBox(m_pFrame->PlaybackHostWnd(), 255, text.c_str(), caption ? caption : "", MB_TASKMODAL);
    };
    h.fnShowMessageBox = [this](const std::string& text, const std::string& caption) {
        ShowNvrMessageBox(m_pFrame->PlaybackHostWnd(), 255, text.c_str(), caption.c_str(), MB_TASKMODAL);
    };
    h.fnShowErrorBox = [this](const std::string& text) {
        // The box shows its error icon for these flags alone (OK and the icon, no others).
        const char* caption = LangStr(kErrorCaption);
        ShowNvrMessageBox(m_pFrame->PlaybackHostWnd(), 255, text.c_str(), caption ? caption : "", MB_ICONERROR);
    };
    h.fnAskQuestion = [this](const std::string& text, const std::string& caption) {
        return ShowNvrMessageBox(m_pFrame->PlaybackHostWnd(), 255, text.c_str(), caption.c_str(),
                                 MB_YESNO | MB_ICONQUESTION | MB_TASKMODAL) == IDYES;
    };
    // Only Yes goes on with the download.
    h.fnAskLowSpace = [this] {
        const char* text = LangStr(kLowSpaceQuestion);
        return ShowNvrMessageBox(m_pFrame->PlaybackHostWnd(), kAllNvrs, text ? text : "", kLowSpaceCaption,
                                 MB_YESNO | MB_ICONQUESTION | MB_TASKMODAL) == IDYES;
    };
    h.fnResultText = [](uint32_t code) { return g_pNcGlobal ? g_pNcGlobal->GetTxtResource(code) : std::string(); };
    return h;
}

namespace {

// The badge beside the download button of one window, with the count; false when the window
// has neither.
bool PlaceDownloadBadge(CPaintManagerUI* pm, int count) {
    CControlUI* badge = pm ? pm->FindControl("playback_recdownload_count") : nullptr;
    CControlUI* button = pm ? pm->FindControl("playbacktoolbarbtndonwload") : nullptr;
    if (!badge || !button) return false;
    // Before the window's first layout the badge keeps the place its skin gives it.
    if (const RECT at = button->GetPos(); at.right > at.left) {
        const RECT rc = RecDownloadCountRect(at);
        // A floating control keeps its place inside its parent across layouts.
        const RECT parent = badge->GetParent() ? badge->GetParent()->GetPos() : RECT{};
        badge->SetFixedXY(SIZE{rc.left - parent.left, rc.top - parent.top});
        badge->SetFixedWidth(rc.right - rc.left);
        badge->SetFixedHeight(rc.bottom - rc.top);
        badge->SetPos(rc);
    }
    badge->SetText(std::to_string(count).c_str());
    badge->SetVisible(true);
    return true;
}

void HideDownloadBadge(CPaintManagerUI* pm) {
    if (CControlUI* badge = pm ? pm->FindControl("playback_recdownload_count") : nullptr) badge->SetVisible(false);
}

}  // namespace

CPaintManagerUI* CPlaybackPage::ExpandPaintManager() {
    CPlaybackPageWnd* page = PageWnd();
    return IsPlaybackFullScreenWnd() ? &page->Twin()->m_PaintManager : nullptr;
}

// The badge shows in the main window and in the detached window while that is open; a new
// commit flies in where the operator sees the page.
void CPlaybackPage::BindPlaybackBadge() {
    m_pPlaybackTab->m_fnShowDownloadCount = [this](int count, bool animate) {
        CPaintManagerUI* main = m_pFrame->PlaybackPaintManager();
        CPaintManagerUI* twin = ExpandPaintManager();
        const bool shownMain = PlaceDownloadBadge(main, count);
        const bool shownTwin = PlaceDownloadBadge(twin, count);
        if (!animate) return;
        CPaintManagerUI* front = twin ? (shownTwin ? twin : nullptr) : (shownMain ? main : nullptr);
        if (CControlUI* badge = front ? front->FindControl("playback_recdownload_count") : nullptr)
            PlayPlaybackFlyIn(front, badge->GetPos());
    };
    m_pPlaybackTab->m_fnHideDownloadCount = [this] {
        HideDownloadBadge(m_pFrame->PlaybackPaintManager());
        HideDownloadBadge(ExpandPaintManager());
    };
}

void CPlaybackPage::ShowPlaybackDownloadMgr() {
    if (!m_pPlaybackTab) return;
    m_pPlaybackTab->Records().m_nNewTaskCount = 0;
    m_pPlaybackTab->HideRecDownloadCount();
    if (m_pDownloadMgr && IsWindow(m_pDownloadMgr->GetHWND())) {
        if (IsWindowVisible(m_pDownloadMgr->GetHWND())) return;
        m_pDownloadMgr->OnDownloadProgress(0);
        m_pDownloadMgr->ShowWindow(true);
        return;
    }
    // The first use, or the window was closed: a new one over the detached window while that
    // is open, else over the main window.
    const HWND owner = IsPlaybackFullScreenWnd() ? PageWnd()->Twin()->GetHWND() : m_pFrame->PlaybackHostWnd();
    m_pDownloadMgr = std::make_unique<CRecPlaybackDownloadMgrWnd>(m_pPlaybackTab.get());
    if (!m_pDownloadMgr->Create(owner, "PlaybackDownloadMgrWnd", WS_POPUP | WS_VISIBLE | WS_BORDER, 0, 0, 0, 0, 0)) {
        m_pDownloadMgr.reset();
        return;
    }
    CenterWindowOnOwner(m_pDownloadMgr.get(), owner);
    m_pDownloadMgr->ShowWindow(true);
}

void CPlaybackPage::BindPlaybackHooks() {
    // The tracking group's cameras go to the batch download window, opened or shown first.
    m_pPlaybackTab->m_fnDownloadITRecord = [this](uint8_t nvr, const uint8_t types[4], uint32_t t) {
        ShowPlaybackDownloadMgr();
        if (!m_pDownloadMgr) return;
        if (CControlUI* tips = m_pDownloadMgr->m_PaintManager.FindControl("playbackdownloadbatchtips"))
            tips->SetVisible(false);
        if (nvr != 0) m_pDownloadMgr->AddTrackingCameras(nvr, types, t);
    };
    // A committed task counts in the download manager's badge while the manager is open.
    m_pPlaybackTab->m_fnDownloadMgrCount = [this] {
        const int count = m_pPlaybackTab->Records().m_nNewTaskCount;
        if (count > 0 && m_pDownloadMgr && IsWindow(m_pDownloadMgr->GetHWND())) m_pDownloadMgr->UpdateTaskCount(count);
    };
    m_pPlaybackTab->m_fnUpdateListPlayMarks = [this] {
        CPlaybackListUI* list = PlaybackList();
        if (!list) return;
        UpdatePlaybackListPlayMarks(
            list, [this](uint8_t n, uint8_t d, uint8_t c) { return m_pPlaybackTab->PanePlaysCamera(n, d, c); },
            [this](uint8_t n) { return PlaybackLibOf(n); });
    };
}

void CPlaybackPage::PausePlaybackAudio() {
    for (int i = 0; m_pPlaybackTab && i < CPlaybackTab::kPanes; ++i)
        if (m_pPlaybackTab->Decoder(i).HasCodec()) m_pPlaybackTab->Decoder(i).PauseAudio();
}

void CPlaybackPage::ReleasePlaybackTab() {
    // The time tip is a child of the page.
    if (m_pScaleTip && IsWindow(m_pScaleTip->GetHWND())) DestroyWindow(m_pScaleTip->GetHWND());
    m_pScaleTip.reset();
    // The download manager's rows are views of the tab's tasks.
    if (m_pDownloadMgr && IsWindow(m_pDownloadMgr->GetHWND())) DestroyWindow(m_pDownloadMgr->GetHWND());
    m_pDownloadMgr.reset();
    if (auto* host = dynamic_cast<CMainPlaybackHostUI*>(m_pHost)) host->DestroyPage();
    m_pPlaybackTab.reset();
    m_pPlaybackEnv.reset();
}
