// The pane as a control, its audio and title, and the stream choice, stream switches and
// re-browses after changes of the NVR, its data or the user's rights.
#include <cstring>

#include "client/liveview/monitor_body.h"
#include "client/liveview/monitor_body_pane.h"
#include "client/liveview/monitor_pane_float.h"
#include "compat/uitk/paint_manager.h"
#include "nvrlink/core/debug/nclib_log.h"

namespace {

// SwitchStreamType returns at this version or below, so 12828 is the first one that switches a
// running view.
constexpr uint16_t kSwitchVersion = 12827;  // SwitchMonitor needs a later NVR
// NVRs below this version make OnUserBaseInfoChangedNotify pass true as the fourth argument of its
// rights check.
constexpr uint16_t kOwnRightsVersion = 5120;
// Base of the channel-roll timer ids. The pane index is added, so pane 2 listens for 3002 and
// panes sharing one paint manager don't take each other's ticks.
constexpr uint32_t kTimerRoll = 3000;
// Base of the new-record-file timer ids, built the same way: pane 2 listens for 5007. The two
// ranges stay apart as long as pane indexes are below 2005.
constexpr uint32_t kTimerNewFile = 5005;

// Both ends are included; 0 and 129 are refused. The callers test this before they use the
// instance number to ask the environment about an NVR.
bool ValidIns(uint16_t ins) { return ins >= 1 && ins <= 128; }

}  // namespace

// The control base kills the pane's timers with the pane.
CMonitorBodyPaneUI::~CMonitorBodyPaneUI() {
    // The float windows hold a pointer back to their pane, so both links are cut before the pane's
    // memory goes away.
    DetachFloatTitle();
    DetachFloatToolbar();
}

LPVOID CMonitorBodyPaneUI::GetInterface(const char* name) {
    if (name && strcmp(name, "MonitorBodyPane") == 0) return this;
    return CContainerUI::GetInterface(name);
}

// The id is recorded even when there is no paint manager yet; in that case no timer is started
// here. KillPaneTimer is the counterpart and takes the id out again.
void CMonitorBodyPaneUI::SetPaneTimer(uint32_t id, uint32_t ms) {
    m_setTimers.insert(id);
    if (m_pManager) m_pManager->SetTimer(this, id, ms);
}

void CMonitorBodyPaneUI::KillPaneTimer(uint32_t id) {
    m_setTimers.erase(id);
    if (m_pManager) m_pManager->KillTimer(this, id);
}

// Takes the pane's own two timers and hands everything else to the base. A pane without an index
// (negative) owns no timer ids, so its timer events go straight to the base.
void CMonitorBodyPaneUI::DoEvent(TEventUI& event) {
    if (event.Type == UIEVENT_TIMER && m_nPaneIndex >= 0) {
        if (event.wParam == kTimerRoll + (uint32_t)m_nPaneIndex) {
            // A tick that arrives after rolling has ended is swallowed without changing the
            // channel.
            if (IsChnRolling()) RollChn();
            return;
        }
        if (event.wParam == kTimerNewFile + (uint32_t)m_nPaneIndex) {
            NcLogInfo("TIMER_MONITOR_ID_RECORD_NEW_FILE call ReBuildLocalRecordDownload,Pane = %d\n", m_nPaneIndex);
            ReBuildLocalRecordDownload();
            return;
        }
    }
    CContainerUI::DoEvent(event);
}

// Gives the rectangle in which PlacePlayWnd puts the video window. The const_cast is there because
// FindPaneControl is not const; nothing is changed.
RECT CMonitorBodyPaneUI::PlayRegion() const {
    // The play region control once the pane is laid out; before that the pane inside its border.
    if (auto* rgn = const_cast<CMonitorBodyPaneUI*>(this)->FindPaneControl("MonitorBodyPanePlayRgn")) {
        const RECT& p = rgn->GetPos();
        // An empty rectangle means the control exists but has no layout yet, so the inset pane
        // rectangle is used instead.
        if (p.right > p.left && p.bottom > p.top) return p;
    }
    const RECT& r = m_rcItem;
    return RECT{r.left + m_rcInset.left, r.top + m_rcInset.top, r.right - m_rcInset.right, r.bottom - m_rcInset.bottom};
}

// Audio is switched by muting and unmuting the play window; without a window the call does
// nothing.
void CMonitorBodyPaneUI::StartAudioDec() {
    if (m_pPlayWnd) m_pPlayWnd->SetAudioMute(false);
}

void CMonitorBodyPaneUI::StopAudioDec() {
    if (m_pPlayWnd) m_pPlayWnd->SetAudioMute(true);
}

// Reads the local id again for the instance the pane is bound to. When the NVR does not exist the
// old local id stays, and UpdateTitle can still use it to look up a name.
void CMonitorBodyPaneUI::RefreshLocalId() {
    if (m_pInfo && ValidIns(m_pInfo->wNvrInsId) && m_pEnv->NvrExists(m_pInfo->wNvrInsId))
        m_pInfo->wNvrLocalId = m_pEnv->NvrLocalId(m_pInfo->wNvrInsId);
    RefreshTitle();
}

void CMonitorBodyPaneUI::RefreshTitle() {
    // A device over its view limit keeps the text stored with that result.
    const bool overLimit = m_pInfo && m_pInfo->wResult == BROWSE_DEVICE_OVER_LIMIT;
    // Null makes UpdateTitle compose the title from the current NVR, channel and result.
    UpdateTitle(overLimit ? m_pInfo->strText.c_str() : nullptr);
}

void CMonitorBodyPaneUI::ReloadLangText() {
    CContainerUI::ReloadLangText();
    // The over-limit text was stored with its "(424)" part when the browse was refused.
    RefreshTitle();
}

// Writes the choice through the pointer only for modes 1 to 6. With another mode the caller's
// value stays, so it must be set before the call. With mode 4 the limit is 4 panes: 4 visible
// panes give major, 5 give minor. A pane without a body counts as one visible pane.
void CMonitorBodyPaneUI::SelectStreamMode(bool* major) {
    const int n = m_pBody ? m_pBody->VisiblePaneCount() : 1;
    const int mode = m_pEnv->ProfileSetInt("StreamSelect");
    // The largest number of visible panes for which modes 3..6 still ask for the major stream.
    static const int kMajorUpTo[] = {1, 4, 9, 16};
    if (mode == 1)
        *major = true;
    else if (mode == 2)
        *major = false;
    else if (mode >= 3 && mode <= 6)
        *major = n <= kMajorUpTo[mode - 3];
    NcLogInfo("SelectStreamMode call: PaneCount = %d, Mode = %d, bMajor = %d\n", n, mode, *major);
}

// Switches a running view between major and minor without a new browse. A temporary switch passes
// restoreSaved false, which remembers the stream shown now; a later call with restoreSaved true
// goes back to it. The title, the view table (only with saveView) and the stream index are updated
// before the request is sent.
void CMonitorBodyPaneUI::SwitchStreamType(bool major, bool restoreSaved, bool saveView) {
    TPaneBrowseInfo* info = m_pInfo;
    if (!info || info->nState != PANE_VIEWING || !ValidIns(info->wNvrInsId)) return;
    const uint16_t ins = info->wNvrInsId;
    if (!m_pEnv->NvrExists(ins) || m_pEnv->NvrVersion(ins) <= kSwitchVersion) return;
    if (restoreSaved) {
        // 0 means nothing is remembered, and then the caller's major applies; 1 stands for major,
        // 2 for minor. The value is cleared once used, so it is restored one time only.
        if (info->bySavedStream) {
            major = info->bySavedStream == 1;
            info->bySavedStream = 0;
        }
    } else {
        info->bySavedStream = info->byMinor ? 2 : 1;
    }
    std::string name;
    if (!major && !m_pEnv->DvsHasMinorStream(ins, info->byDevId, &name)) {
        NcLogInfo("Device %s don't support minor stream.\n", name.c_str());
        // A device without a minor stream is kept on major. If the pane already shows major, the
        // next test ends the call and nothing is sent.
        major = true;
    }
    // This comes after the remembered stream and the fallback are settled, since either can turn
    // the request into the stream already shown.
    if (major == (info->byMinor == 0)) return;
    info->byMinor = major ? 0 : 1;
    RefreshTitle();
    if (saveView) {
        TPaneViewInfo v{};
        v.byPaneNo = (uint8_t)m_nPaneIndex;
        v.byNvrId = (uint8_t)info->wNvrLocalId;
        v.byDevId = info->byDevId;
        v.byChnId = info->byChnId;
        v.IsChnMain = major;
        m_pEnv->SetPaneViewInfo(v, true);
    }
    // The stream index numbers the streams as the start request did: channel + 1 is the
    // minor stream of the channel.
    info->tParam.tSrc.ChnIdx = (uint8_t)(info->byChnId + (major ? 0 : 1));
    int rc = m_pEnv->SwitchMonitor(ins, info->tParam);
    if (rc != 0) NcLogError("SwitchMonitor failed, Err = %d\n", rc);
}

// Only logs the outcome of the request; the stream the pane shows is settled by OnSwitchViewNty.
// The result is the low word of wParam and the error code the high word of lParam, so lParam
// 0x00120000 logs code 18.
void CMonitorBodyPaneUI::OnSwitchViewRes(uint32_t wParam, uint32_t lParam) {
    const uint16_t result = (uint16_t)(wParam & 0xFFFF);
    if (result == 1)
        NcLogInfo("OnSwitchViewRes: Pane%2d Time out !!\n", m_nPaneIndex);
    else if (result == 51)
        NcLogInfo("OnSwitchViewRes: Pane%2d %s(%d) \n", m_nPaneIndex, m_pEnv->ErrorText(lParam >> 16).c_str(),
                  (int)(lParam >> 16));
}

// Brings the pane in line with the stream named in the reply. Results 0 and 51 both go on to the
// comparison, so the pane takes over the reply's stream in either case; other results are ignored.
void CMonitorBodyPaneUI::OnSwitchViewNty(const TBrowseParam& reply, uint16_t result) {
    if (result == 0)
        NcLogInfo("Pane%d OnSwitchViewNty Succeed\n", m_nPaneIndex);
    else if (result == 51)
        NcLogInfo("Pane%d OnSwitchViewNty Failed, ErrCode = %d\n", m_nPaneIndex, result);
    else
        return;
    TPaneBrowseInfo* info = m_pInfo;
    // The reply may come after the view has ended, and then there is no stream state to correct.
    if (!info || info->nState != PANE_VIEWING) return;
    const uint8_t idx = reply.tSrc.ChnIdx;
    if (idx != info->byChnId && idx != info->byChnId + 1) return;  // a stream of another channel
    // With channel 4, index 4 gives 0 (major) and index 5 gives 1 (minor).
    const uint8_t minor = idx != info->byChnId;
    // SwitchStreamType has already set byMinor, so a reply that confirms its request ends here and
    // the view table is not written again.
    if (info->byMinor == minor) return;
    info->byMinor = minor;
    info->tParam.tSrc.ChnIdx = idx;
    RefreshTitle();
    TPaneViewInfo v{};
    v.byPaneNo = (uint8_t)m_nPaneIndex;
    v.byNvrId = (uint8_t)info->wNvrLocalId;
    v.byDevId = info->byDevId;
    v.byChnId = info->byChnId;
    v.IsChnMain = !minor;
    m_pEnv->SetPaneViewInfo(v, true);
}

// Shared tail of the re-browse paths: starts the browse and, if the result counts as a failure,
// logs it under the caller's name and stops rendering.
void CMonitorBodyPaneUI::ReBrowse(const char* who, uint16_t ins, uint8_t dev, uint8_t chn, bool major,
                                  bool changeAlways, bool delayActive, bool keepWantedStream) {
    uint16_t rc = BrowseEncoder(ins, dev, chn, major, changeAlways, delayActive, false, keepWantedStream);
    if (!BrowseResultIsFailure(rc)) return;
    NcLogInfo("%s BrowseEncoder failed, Err = %d, Ins = %d, Dev = %d, Chn = %d, bMajor = %d\n", who, rc, ins, dev, chn,
              major);
    StopRendering();
}

int CMonitorBodyPaneUI::NvrInsOfLocalId(uint16_t localId) const { return m_pEnv->NvrInsOfLocalId(localId); }

namespace {

// The view-table entry of a pane, or null.
const TPaneViewInfo* EntryOf(const TPaneViewInfo* views, int count, int pane) {
    // Entries without a device or with NVR id 0 count as empty, so a slot cleared by
    // SetPaneViewInfo is not taken for a view. A null table or a count of 0 gives null.
    for (int i = 0; views && i < count; i++)
        if (views[i].byPaneNo == pane && views[i].byDevId != PANE_NO_DEVICE && views[i].byNvrId != 0) return &views[i];
    return nullptr;
}

}  // namespace

// Starts the pane's stored view once the data of its NVR has arrived. The order is fixed: copy the
// entry, clear it in the table, stop what runs, browse, then book the entry again. Panes whose
// entry belongs to another NVR are left alone.
void CMonitorBodyPaneUI::OnSyncDataSucceed(uint16_t ins, const TPaneViewInfo* views, int count) {
    if (!m_pInfo || !ValidIns(ins) || !m_pEnv->NvrExists(ins)) return;
    const TPaneViewInfo* e = EntryOf(views, count, m_nPaneIndex);
    if (!e || e->byNvrId != m_pEnv->NvrLocalId(ins)) return;
    // Copied by value, so the values survive even if clearing the entry below writes to the same
    // table that e points into.
    const TPaneViewInfo saved = *e;
    TPaneViewInfo empty{};
    empty.byPaneNo = (uint8_t)m_nPaneIndex;
    // The entry has to be empty before the browse, because a browse that finds its entry unchanged
    // is refused.
    m_pEnv->SetPaneViewInfo(empty, true);
    if (m_pInfo->nState != PANE_IDLE) {
        // A browse of this NVR's session already runs here (started while the NVR's data was
        // still on its way): the NVR is told to stop it before the pane starts again.
        StopBrowse(false, false);
    } else {
        if (m_pPlayWnd) {
            m_pPlayWnd->ReleaseDecoder();
            m_pPlayWnd->Repaint();
        }
        // An idle pane has no session to stop, but an old picture, decoder or browse data may
        // remain and is dropped first.
        ClearBrowse();
    }
    uint16_t rc = BrowseEncoder(ins, saved.byDevId, saved.byChnId, saved.IsChnMain != 0, false, true, false, false);
    if (BrowseResultIsFailure(rc)) {
        NcLogInfo("OnSyncDataSucceed BrowseEncoder failed, Err = %d, Ins = %d, Dev = %d, Chn = %d, bMajor = %d\n", rc,
                  ins, saved.byDevId, saved.byChnId, saved.IsChnMain);
        StopRendering();
        return;
    }
    // A queued browse books the entry itself once its turn comes; booked now, that browse
    // would find its entry unchanged and be refused.
    if (rc != BROWSE_DEFERRED) m_pEnv->SetPaneViewInfo(saved, true);
}

// Books a view in the table for a pane that has no entry there. An existing entry is left as it
// is, so the call can be repeated without overwriting it.
void CMonitorBodyPaneUI::KeepQueuedView(uint16_t ins, uint8_t dev, uint8_t chn, bool major) {
    if (!m_pInfo || m_nPaneIndex < 0 || !ValidIns(ins) || !m_pEnv->NvrExists(ins)) return;
    TPaneViewInfo booked{};
    booked.byPaneNo = (uint8_t)m_nPaneIndex;
    bool useMinor = false;
    if (m_pEnv->GetPaneViewInfo(&booked, &useMinor)) return;  // the pane's view is in the table
    TPaneViewInfo kept{};
    kept.byPaneNo = (uint8_t)m_nPaneIndex;
    kept.byNvrId = (uint8_t)m_pEnv->NvrLocalId(ins);
    kept.byDevId = dev;
    kept.byChnId = chn;
    kept.IsChnMain = major ? 1 : 0;
    m_pEnv->SetPaneViewInfo(kept, true);
}

// Brings the pane in line with its table entry: a view whose NVR no longer resolves to an instance
// is stopped, otherwise the entry is browsed again. Panes without an entry are not touched.
void CMonitorBodyPaneUI::UpdatePanePlayStatus(const TPaneViewInfo* views, int count) {
    if (!m_pInfo) return;
    const TPaneViewInfo* e = EntryOf(views, count, m_nPaneIndex);
    if (!e) return;
    const int ins = NvrInsOfLocalId(e->byNvrId);
    // A negative instance means that no NVR with this local id was found.
    if (ins < 0) {
        if (m_pInfo->nState == PANE_VIEWING) {
            StopBrowse(false, false);
            m_pInfo->nState = PANE_IDLE;
        }
        return;
    }
    // Only connection state 4 goes on to the browse; in other states the entry stays in the table
    // untouched.
    if (m_pEnv->ConnectState((uint16_t)ins) != 4) return;
    const TPaneViewInfo saved = *e;
    TPaneViewInfo empty{};
    empty.byPaneNo = (uint8_t)m_nPaneIndex;
    // Cleared after the copy for the same reason as in OnSyncDataSucceed: the new browse must not
    // meet its own entry.
    m_pEnv->SetPaneViewInfo(empty, true);
    ReBrowse("UpdatePanePlayStatus", (uint16_t)ins, saved.byDevId, saved.byChnId, saved.IsChnMain != 0, true, true,
             false);
}

// Browses the pane's present channel again on the same NVR. Panes bound to another instance, or
// without a device or channel, return early.
void CMonitorBodyPaneUI::UpdateBrowser(uint16_t ins) {
    TPaneBrowseInfo* info = m_pInfo;
    if (!info || info->wNvrInsId < 1 || info->wNvrInsId > 254 || info->wNvrInsId != ins ||
        info->byDevId == PANE_NO_DEVICE || info->byChnId == PANE_NO_CHANNEL)
        return;
    // The stream is taken from the view entry, not from byMinor, so the choice in the entry counts
    // even if the pane shows the other stream now.
    const bool major = info->tView.IsChnMain != 0;
    NcLogInfo("UpdateBrowser call:Ins = %d, nDevID = %d, Major = %d\n", ins, info->byDevId, major);
    ReBrowse("UpdateBrowser", ins, info->byDevId, info->byChnId, major, true, false, true);
}

// Applies changed user rights to the pane. A running view is stopped if the right is gone and
// otherwise left running; a pane that is not viewing tries its channel again. The instance is in
// bits 16 to 23 of wParam, so 0x00050000 means instance 5.
void CMonitorBodyPaneUI::OnUserBaseInfoChangedNotify(uint32_t wParam) {
    TPaneBrowseInfo* info = m_pInfo;
    const uint16_t ins = (uint16_t)((wParam >> 16) & 0xFF);
    if (!info || info->wNvrInsId != ins || !m_pEnv->NvrExists(ins)) return;
    const bool oldNvr = m_pEnv->NvrVersion(ins) < kOwnRightsVersion;
    const bool right = m_pEnv->CheckChnRight(ins, info->byDevId, info->byChnId, oldNvr, false);
    if (info->nState == PANE_VIEWING) {
        if (!right) {
            StopView(false);
            // Set before the title is refreshed, because UpdateTitle takes the added text from
            // this result.
            info->wResult = BROWSE_NO_RIGHT;
            RefreshTitle();
        }
        return;
    }
    if (info->byDevId != PANE_NO_DEVICE && info->byChnId != PANE_NO_CHANNEL)
        ReBrowse("OnUserBaseInfoChangedNotify", ins, info->byDevId, info->byChnId, info->byMinor == 0, true, false,
                 false);
}

// Hands the NVR's margins to a viewing pane. If they can't be read, the play window keeps the ones
// it has.
void CMonitorBodyPaneUI::RefreshShowMargins(uint32_t wParam) {
    TPaneBrowseInfo* info = m_pInfo;
    const uint16_t ins = (uint16_t)((wParam >> 16) & 0xFF);
    if (!info || !m_pPlayWnd || info->nState != PANE_VIEWING || info->wNvrInsId != ins) return;
    TShowMargins margins;
    if (m_pEnv->GetShowMargins(ins, &margins)) m_pPlayWnd->SetShowMargins(margins);
}

// Ends the view of a replaced device. Both the instance and the device number must match, since
// device numbers repeat from one NVR to the next.
void CMonitorBodyPaneUI::OnNtyDvsReplaced(uint32_t wParam, uint8_t dev) {
    TPaneBrowseInfo* info = m_pInfo;
    const uint16_t ins = (uint16_t)((wParam >> 16) & 0xFF);
    if (!info || ins < 1 || ins > 254 || info->wNvrInsId != ins || info->byDevId != dev) return;
    NcLogInfo("OnNtyDvsReplaced Received\n");
    StopView(true);
    RefreshTitle();
}
