// Cameras put into panes (dropped from the device list or placed by the client), the
// refusals of synchronous mode, and the panes and downloads of an NVR that went away.
#include <cstdio>
#include <string>

#include "client/playback/playback_tab.h"
#include "compat/uitk/paint_manager.h"
#include "nvrlink/core/dispatch/disp_interfaces.h"
#include "nvrlink/core/debug/nclib_log.h"
#include "client/uikit/lang_str.h"

namespace {

constexpr int kTextOtherNvr = 9310, kTextSameDevice = 9309, kTextSyncRunning = 50055, kTextNvrGone = 9311;

bool Playing(const TNcRecPlayView& v) { return v.byState == 3 || v.byState == 4; }

}  // namespace

void CPlaybackTab::ResetPaneKeepDate(int index) {
    TNcRecPlayView& v = m_tCore.aPanes[index];
    const TNcRecDate shown = v.tShownDate;
    v.Reset();
    v.tShownDate = shown;
    m_tCtx.m_atPane[index].Reset();
    m_tCtx.m_atPane[index].m_nIndex = index;
}

void CPlaybackTab::StorePaneCamera(int index, uint16_t nvr, uint8_t dev, uint8_t chn, bool keepRecords) {
    TNcRecPlayView& v = m_tCore.aPanes[index];
    TPlaybackPlayerInfo& p = m_tCtx.m_atPane[index];
    // Another camera does not inherit the records of the one before; the same camera keeps
    // its month list and day groups, so a month change adds to them.
    if (!keepRecords && (v.wInsId != nvr || v.byChnType != dev || v.byChn != chn)) p.ResetRecords();
    v.wInsId = nvr, v.byChnType = dev, v.byChn = chn;
    p.m_byNvrId = static_cast<uint8_t>(nvr), p.m_byChnType = dev, p.m_byChnId = chn;
}

int CPlaybackTab::SyncPlacementRefusal(int index, uint16_t nvr, uint8_t dev) const {
    if (m_tCore.byMode != 1) return 0;
    int refusal = 0;
    for (int i = 0; i < kPanes && !refusal; ++i) {
        if (i == index) continue;
        const TNcRecPlayView& o = m_tCore.aPanes[i];
        if (o.wInsId != 0 && o.wInsId != nvr)
            refusal = 1;
        else if (o.byChnType != 0 && o.byChnType == dev)
            refusal = 2;
    }
    if (m_tCore.tSync.byState == 3 || m_tCore.tSync.byState == 4) refusal = 3;
    return refusal;
}

void CPlaybackTab::RefusePlacement(int index, int refusal, uint16_t nvr, uint8_t dev, uint8_t chn) {
    TNcRecPlayView& v = m_tCore.aPanes[index];
    if (v.byState <= 2) ResetPaneKeepDate(index);
    UpdatePlaybackPaneCtrls(index);
    std::string text;
    if (refusal == 1) {
        text = LangStr(kTextOtherNvr);
    } else if (refusal == 2) {
        const std::string name = ValidNvr(static_cast<uint8_t>(nvr)) && m_pEnv->Record(static_cast<uint8_t>(nvr))
                                     ? m_pEnv->CameraName(static_cast<uint8_t>(nvr), dev, chn)
                                     : std::string();
        const std::string format = LangStr(kTextSameDevice);
        char out[512];
        std::snprintf(out, sizeof out, format.c_str(), name.c_str());
        text = out;
    } else {
        text = LangStr(kTextSyncRunning);
        NcLogError("%s\n", text.c_str());
    }
    if (v.pMedia) v.pMedia->ShowTextTip(text);
}

void CPlaybackTab::CheckPlacementRight(int index, uint16_t nvr, uint8_t dev, uint8_t chn) {
    // A missing playback right does not stop the placement; the start checks it. It only
    // drops the pane's download range.
    TPlaybackPlayerInfo& p = m_tCtx.m_atPane[index];
    if (m_pEnv->HasChnRight(static_cast<uint8_t>(nvr), dev, chn) || !p.m_bRangeActive) return;
    p.m_bRangeActive = 0;
    p.m_nRangeKind = 0;
    UpdatePlaybackPaneCtrls(index);
}

bool CPlaybackTab::AskPaneMonthList(int index) {
    TNcRecPlayView& v = m_tCore.aPanes[index];
    const uint8_t nvr = static_cast<uint8_t>(v.wInsId);
    if (!ValidNvr(nvr) || !m_pEnv->Record(nvr)) return false;
    if (v.tShownDate.wYear == 0) {
        int y, mo, d;
        SplitNvrTime(m_pEnv->Now(), nvr, &y, &mo, &d, nullptr, nullptr, nullptr);
        SetPaneDate(index, y, mo, d);
    }
    GetMonthList(v, static_cast<uint16_t>(index + 1));
    return true;
}

void CPlaybackTab::DropCameraToPlaybackPane(int index, uint32_t packed) {
    if (index < 0 || index >= kPanes) return;
    const uint16_t nvr = static_cast<uint16_t>(packed >> 16 & 0xFF);
    const uint8_t dev = static_cast<uint8_t>(packed >> 8), chn = static_cast<uint8_t>(packed);
    CheckPlacementRight(index, nvr, dev, chn);
    if (const int refusal = SyncPlacementRefusal(index, nvr, dev)) {
        RefusePlacement(index, refusal, nvr, dev, chn);
        RedrawPlaybackScale(index + 1);
        return;
    }
    SelectPlaybackPane(index + 1);
    TNcRecPlayView& v = m_tCore.aPanes[index];
    if (v.byPending != 0) return;
    if (v.byState <= 2) {
        ResetPaneKeepDate(index);
        StorePaneCamera(index, nvr, dev, chn);
        v.byState = 1;
        AskPaneMonthList(index);
    } else if (Playing(v)) {
        const uint8_t cur = static_cast<uint8_t>(v.wInsId);
        INVRRecord* rec = cur >= 1 && cur <= 254 ? m_pEnv->Record(cur) : nullptr;
        if (!rec) return;
        if (v.TaskId() != 0) {
            // The pane plays on until the NVR confirms the stop; the stop reply asks for the
            // new camera's month list.
            const uint32_t task = v.TaskId();
            StorePaneCamera(index, nvr, dev, chn, true);
            v.byPending = 4;
            rec->StopPlayRec30(task, static_cast<uint16_t>(index + 1));
        } else {
            ResetPaneKeepDate(index);
            StorePaneCamera(index, nvr, dev, chn);
            v.byState = 1;
            AskPaneMonthList(index);
        }
    }
    UpdatePlaybackPaneCtrls(index);
    RedrawPlaybackScale(index + 1);
}

int CPlaybackTab::PlacePaneCamera(int index, uint16_t nvr, uint8_t dev, uint8_t chn) {
    if (index < 0 || index >= kPanes) return 0;
    CheckPlacementRight(index, nvr, dev, chn);
    if (const int refusal = SyncPlacementRefusal(index, nvr, dev)) {
        RefusePlacement(index, refusal, nvr, dev, chn);
        return 0;
    }
    // The pane must be on the screen: the body steps up one layout when it shows fewer.
    if (m_fnPaneCount && m_fnSetPaneCount) {
        const int shown = m_fnPaneCount();
        if (shown < index + 1) m_fnSetPaneCount(shown <= 1 ? 4 : shown <= 4 ? 9 : 16);
    }
    SelectPlaybackPane(index + 1);
    TNcRecPlayView& v = m_tCore.aPanes[index];
    if (v.byPending != 0) {
        if (m_tCore.byMode == 0) return 0;
        v.byPending = 0;
    }
    StorePaneCamera(index, nvr, dev, chn);
    if (!Playing(v)) v.byState = 1;
    return AskPaneMonthList(index) ? 1 : 0;
}

// The action a stop of the synchronous group was waiting for, carried out when the group's NVR
// went before it answered: a switch to independent mode leaves synchronous mode, and closing
// all panes or one pane empties them.
void CPlaybackTab::FinishLostGroupAction(uint8_t action) {
    if (action == kGroupCloseAll || action == kGroupLeaveSync) {
        for (int p = 1; p <= kPanes; ++p) {
            if (INcRecMediaWnd* media = m_tCore.aPanes[p - 1].pMedia) media->HideErrorTag();
            ResetPlaybackPane(p);
        }
        if (action == kGroupLeaveSync) {
            SetPlayMode(0);
            UpdateRecDownloadCount();
        }
    } else if (action >= kGroupClosePane && action < kGroupClosePane + kPanes) {
        ClearPane(action - kGroupClosePane, true);
    }
}

void CPlaybackTab::OnPlaybackNvrDisconnect(uint8_t nvr) {
    if (m_fnRemoveListNvr) m_fnRemoveListNvr(nvr);
    // What the group's stop was to finish: no stop reply comes from an NVR that went.
    uint8_t groupAction = 0;
    if (m_tCore.byMode == 1 && m_tCore.tSync.byState != 0) {
        for (const TNcRecPlayView& v : m_tCore.aPanes) {
            if (!v.HasCamera()) continue;
            if (v.wInsId == nvr) {
                groupAction = m_tCore.tSync.byPending;
                m_tCore.tSync = TNcRecGroup();
            }
            break;
        }
    }
    auto quiet = [](CRecPlaybackDecoder& dec) {
        dec.StopDecoding();
        dec.m_nPicWidth = 352, dec.m_nPicHeight = 288;
        dec.m_bReversePlay = 0;
        dec.SetMuteFlag(1);
        dec.SetVolumeByte(255);
        dec.PauseAudio();
    };
    for (int i = 0; i < kPanes; ++i) {
        TNcRecPlayView& v = m_tCore.aPanes[i];
        if (!v.HasCamera() || v.wInsId != nvr) continue;
        ResetPaneKeepDate(i);
        UpdatePlaybackDateIndex(i);
        UpdatePlaybackPaneCtrls(i);
        RedrawPlaybackScale(i + 1);
        quiet(*m_apDecoder[i]);
    }
    // The alarm-record pane too: a month query or a stop left unanswered by the NVR that went
    // would keep it waiting, and it would refuse every later alarm's camera.
    if (TNcRecPlayView& a = m_tCore.tAlarm; a.HasCamera() && a.wInsId == nvr) {
        a.Reset();
        m_tCtx.m_tAlarmPane.Reset();
        quiet(*m_pAlarmDecoder);
        if (INcRecAlarmWnd* w = AlarmWnd()) w->UpdateRecPlayWnd();
    }
    // The tracking panes of its group stop too: an outstanding start or stop would keep every
    // later tracking hit waiting.
    ResetITPanesForNvr(nvr);
    FinishLostGroupAction(groupAction);
    bool wasDownloading = false;
    for (TRecDownloadTask& t : m_tCtx.m_vecDownloadTask) {
        if (t.m_byNvrId != nvr || (t.m_nState != 1 && t.m_nState != 2)) continue;
        wasDownloading |= t.m_nState == 2;
        t.m_nState = 5;
        t.m_strFailText = "StrNum='" + std::to_string(kTextNvrGone) + "'";
        if (m_dwStartPending == t.m_dwTaskId) m_dwStartPending = 0;
    }
    if (wasDownloading) m_cDownloadTool.StopFtpUdpDownload();
    if (m_fnDownloadProgress) m_fnDownloadProgress(0);
    StartNextRecDownload(0);
}
