// Local recording of a pane: the play window forwards the received stream to the pane's
// loopback ports, a recorder there writes the ASF file, and a new file is begun every
// 70 minutes and when the recorder reports a format change, time error or file switch.
#include <arpa/inet.h>

#include <cstring>
#include <ctime>

#include "client/liveview/monitor_body_pane.h"
#include "client/liveview/monitor_local_recorder.h"
#include "client/liveview/pane_ports.h"
#include "client/liveview/safe_file_name.h"
#include "media/recorder/rp_types.h"
#include "nvrlink/core/debug/nclib_log.h"

namespace {

// Base of the timer ids: the pane index is added, so pane index 2 uses 5007 and panes do not stop
// each other's timers.
constexpr uint32_t kTimerNewFile = 5005;
constexpr uint32_t kNewFileMs = 4200000;  // 70 minutes
constexpr int kMaxRecordings = 16;
constexpr uint64_t kLowDiskMb = 100;
// Compared with width times height, so an upright 1440 x 2560 picture counts as large too.
constexpr uint32_t kLargePicture = 2560u * 1440u;
constexpr int kFolderInvalid = RPERR_PATH_CREATE;  // 2053
// The message of a recording ended by a write error (a full or failing record disk).
constexpr uint32_t kTextRecordingStoppedOnWriteError = 65000;

}  // namespace

bool CMonitorBodyPaneUI::IsLocalRecording() const { return Recorder() && Recorder()->IsRecording(); }

// Each window has a block of 8 ports: window 4 gets base + 520 and window 67 base + 1024. The sum
// is cut to 16 bits, so the base must not exceed 64511 if the last block is not to wrap.
uint16_t LocalRecordPort(uint16_t mediaPortBase, int wndId) {
    // A window id outside the panes' counts as 3: the first block.
    if (wndId < 4 || wndId > 67) wndId = 3;
    return (uint16_t)(mediaPortBase + 512 + (wndId - 3) * 8);
}

// Builds channel name, date and time, such as "Gate-2024_03_05 14_07_09v.asf"; if that name is in
// use, pane index 2 gets "Gate-2024_03_05 14_07_09_3v.asf". On false, `name` is left as it was.
bool CMonitorBodyPaneUI::RecordFileName(std::string* name) {
    if (!m_pInfo) return false;
    uint8_t rec[16] = {};
    if (!m_pEnv->GetEncChnInfo(m_pInfo->wNvrInsId, m_pInfo->byDevId, m_pInfo->byChnId, rec)) return false;
    const std::string chn = SafeFileNamePart(m_pEnv->ChnName(m_pInfo->wNvrInsId, m_pInfo->byDevId, m_pInfo->byChnId));
    const time_t now = time(nullptr);
    struct tm t {};
    // These values stay when the local time can't be had; the name then reads 0000_00_00 -1_-1_-1.
    int y = 0, mo = 0, d = 0, h = -1, mi = -1, s = -1;
    if (localtime_r(&now, &t)) {
        y = t.tm_year + 1900, mo = t.tm_mon + 1, d = t.tm_mday, h = t.tm_hour, mi = t.tm_min, s = t.tm_sec;
    }
    char buf[512];
    snprintf(buf, sizeof buf, "%s-%.4d_%02d_%02d %02d_%02d_%02dv.asf", chn.c_str(), y, mo, d, h, mi, s);
    *name = buf;
    // Two panes recording one channel in the same second would write one file: the later
    // one carries its pane number before the ending.
    if (CMonitorLoaclRecoder::IsNameInUse(m_pEnv->RecordFolder(), *name)) {
        snprintf(buf, sizeof buf, "%s-%.4d_%02d_%02d %02d_%02d_%02d_%dv.asf", chn.c_str(), y, mo, d, h, mi, s,
                 m_nPaneIndex + 1);
        *name = buf;
    }
    return true;
}

// Returns 1 when recording has begun, 0 when a precondition, the port or the forwarding fails,
// kFolderInvalid for a path error, and otherwise the recorder's own code. Callers must therefore
// compare with 1 and not test for nonzero.
int CMonitorBodyPaneUI::StartLocalRec(const std::string& name, const std::string& folder, uint16_t port) {
    if (!m_pPlayWnd || !Recorder() || !m_pPlayWnd->HasDecoder() || name.empty() || !m_pPlayWnd->IsPlaying()) return 0;
    // A transfer that already runs is reused, and the port is then neither probed nor opened
    // again.
    if (!m_pPlayWnd->IsTransferring()) {
        if (m_pEnv->ProbeVideoPort(port) != 1) {
            NcLogError("[CMonitorBodyPaneUI] StartLocalRec failed, 端口被占用\n");
            return 0;
        }
        if (!m_pPlayWnd->StartTransfer(port)) {
            NcLogError("[CMonitorBodyPaneUI] StartLocalRec failed, 转发码流失败,录像失败\n");
            return 0;
        }
    }
    NcLogInfo("Pane %d, StartLocalRec, StartRec, name = %s, dir = %s, IP = %s, Port = %d\n", m_nPaneIndex, name.c_str(),
              folder.c_str(), "127.0.0.1", port);
    uint32_t w = 0, h = 0;
    m_pPlayWnd->DecoderSize(&w, &h);
    // The width is widened to 64 bits first, or the product of two large 32-bit sizes could wrap
    // and look small.
    const bool large = (uint64_t)w * h >= kLargePicture;
    // The recorder must get the port the play window forwards to, and the loopback address goes in
    // network byte order.
    int rc =
        Recorder()->StartRec(folder, name, htonl(INADDR_LOOPBACK), port, m_nPaneIndex, large, (uint32_t)time(nullptr));
    if (rc != 0) {
        NcLogError("[CMonitorBodyPaneUI] StartLocalRec failed, 开始录像失败,Error Code:%d\n", rc);
        // Forwarding ends with the failed start, or the play window would go on sending to a port
        // where nothing records.
        m_pPlayWnd->StopTransfer();
        return rc == RET_LOCALREC_ERR_PATH ? kFolderInvalid : rc;
    }
    NcLogInfo("Pane %d, StartLocalRec, SetTimer\n", m_nPaneIndex);
    // Armed only after a successful start; StopLocalRec kills it under the same id.
    SetPaneTimer(kTimerNewFile + (uint32_t)m_nPaneIndex, kNewFileMs);
    return 1;
}

// Can be called when nothing records: the recorder and the transfer are each stopped only if
// running. The recorder goes first, so it is not left waiting on a stream that has already ended.
void CMonitorBodyPaneUI::StopLocalRec() {
    NcLogInfo("Pane = %d, StopLocalRec Call, kill TIMER_MONITOR_ID_RECORD_NEW_FILE\n", m_nPaneIndex);
    KillPaneTimer(kTimerNewFile + (uint32_t)m_nPaneIndex);
    if (IsLocalRecording()) Recorder()->StopRec();
    if (m_pPlayWnd && m_pPlayWnd->IsTransferring()) m_pPlayWnd->StopTransfer();
}

// Works as a toggle. The button is refreshed on both paths, also when the start was refused, so
// that it shows the real state.
void CMonitorBodyPaneUI::OnStartLocalRec() {
    if (IsLocalRecording()) {
        StopLocalRec();
        if (m_pPlayWnd) m_pPlayWnd->SetRecordMark(false);
        RefreshLocalRecordButton();
        return;
    }
    StartLocalRecByButton();
    RefreshLocalRecordButton();
}

// The operator's way to start: refusals such as the limit, a bad folder or a failed start are
// shown in a message, while StartNewLocalRecordFile only logs them.
void CMonitorBodyPaneUI::StartLocalRecByButton() {
    if (m_pEnv->LocalRecordCount() >= kMaxRecordings) {
        m_pEnv->ShowMessage(TextNo(180));
        return;
    }
    if (!m_pInfo || !m_pEnv->NvrExists(m_pInfo->wNvrInsId)) return;
    const std::string folder = m_pEnv->RecordFolder();
    m_pEnv->CreateDirs(folder);
    // The folder is created before its free space is read. Below 100 MB the operator decides; at
    // exactly 100 there is no question.
    if (m_pEnv->FreeMegabytes(folder) < kLowDiskMb && !m_pEnv->AskYesNo(TextNo(336))) return;
    std::string name;
    if (!RecordFileName(&name)) return;
    const int rc = StartLocalRec(name, folder, LocalRecordPort(m_pEnv->MediaPortBase(), m_pInfo->nWndId));
    if (rc == kFolderInvalid) {
        m_pEnv->ShowMessage(TextNo(182));
        return;
    }
    if (rc != 1) {
        // Any recorder error is a failed start, not only 0: nothing records.
        m_pEnv->ShowMessage(TextNo(181));
        return;
    }
    // Asked for once the recorder runs, because video can be decoded only from a key frame on;
    // earlier, the frame could pass before the file is open.
    SendKeyFrame("OnStartLocalRec");
    if (m_pPlayWnd) m_pPlayWnd->SetRecordMark(true);
}

// Both pointers are checked here because the steps below use the pane info for the file name and
// the port.
void CMonitorBodyPaneUI::ReBuildLocalRecordDownload() {
    if (!Recorder() || !m_pInfo) {
        NcLogInfo("ReBuildLocalRecordDownload return at 1\n");
        return;
    }
    StartNewLocalRecordFile();
    RefreshLocalRecordButton();
}

// The old recording is stopped before the limit is checked, so a pane that is one of the 16 is not
// refused on account of itself. If a later step fails, the pane stays without a recording and its
// mark stays off.
void CMonitorBodyPaneUI::StartNewLocalRecordFile() {
    if (IsLocalRecording()) {
        StopLocalRec();
        if (m_pPlayWnd) m_pPlayWnd->SetRecordMark(false);
    }
    if (m_pEnv->LocalRecordCount() > kMaxRecordings - 1) {
        NcLogInfo("ReBuildLocalRecordDownload IDS_MONITOR_PANE_RECORD_MAX_COUNT\n");
        return;
    }
    const std::string folder = m_pEnv->RecordFolder();
    m_pEnv->CreateDirs(folder);
    std::string name;
    if (!RecordFileName(&name)) return;
    const int rc = StartLocalRec(name, folder, LocalRecordPort(m_pEnv->MediaPortBase(), m_pInfo->nWndId));
    if (rc == kFolderInvalid) {
        NcLogInfo("ReBuildLocalRecordDownload IDS_MONITOR_PANE_RECORD_FOLD_INVALID\n");
        return;
    }
    if (rc != 1) {
        NcLogInfo("ReBuildLocalRecordDownload IDS_MONITOR_PANE_START_RECORD_FAILD\n");
        return;
    }
    SendKeyFrame("ReBuildLocalRecordDownload");
    if (m_pPlayWnd) m_pPlayWnd->SetRecordMark(true);
}

// Only packs the report and posts it; the reaction follows in RecorderStateCallBack. The recorder
// id travels along so that a report overtaken by a newer recorder can be told apart there.
void CMonitorBodyPaneUI::OnRecorderState(uint32_t state, uint16_t reason, uint32_t recorderId) {
    if (!CMonitorLoaclRecoder::IsPostedState(state)) return;
    TPaneRecorderState rec;
    rec.wReason = reason;
    rec.dwRecorderId = recorderId;
    rec.dwState = state;
    rec.nPane = m_nPaneIndex;
    m_pEnv->PostRecorderState(rec);
}

// The id is compared only when a recorder exists and its id is not negative; otherwise the report
// is taken as it is.
void CMonitorBodyPaneUI::RecorderStateCallBack(const TPaneRecorderState& st) {
    // A record of an earlier recorder of this pane is stale.
    if (Recorder() && Recorder()->RecorderId() >= 0 && (uint32_t)Recorder()->RecorderId() != st.dwRecorderId) return;
    switch (st.dwState) {
        // Just two stop reasons lead to action: a format change begins a new file and a write
        // error ends the recording. Other reasons change nothing, so an ordinary stop does not
        // start a recording again.
        case RECORDER_REC_STOP:
            if (st.wReason == STOPREASON_FORMAT_CHG) {
                NcLogInfo("RecorderStateCallBack received STOPREASON_FORMAT_CHG\n");
                ReBuildLocalRecordDownload();
            } else if (st.wReason == STOPREASON_WRITE_ERROR) {
                NcLogInfo("RecorderStateCallBack received STOPREASON_WRITE_ERROR\n");
                // Once the recording has been stopped, a second report of the same error brings up
                // no further message.
                if (IsLocalRecording()) {
                    // The disk is full or failing: an error of the installation, kept in the log.
                    NcLogError("Pane %d, local recording stopped, recorder %u state %u reason %u (write error)\n",
                               m_nPaneIndex, st.dwRecorderId, st.dwState, (unsigned)st.wReason);
                    StopLocalRec();
                    if (m_pPlayWnd) m_pPlayWnd->SetRecordMark(false);
                    RefreshLocalRecordButton();
                    // A recording that ends by itself says why, or the operator takes it
                    // for one that goes on.
                    m_pEnv->ShowMessage(TextNo(kTextRecordingStoppedOnWriteError));
                }
            }
            break;
        case RECORDER_REC_TIME_ERROR:
            NcLogInfo("RecorderStateCallBack received RECORDER_REC_TIME_ERROR\n");
            ReBuildLocalRecordDownload();
            break;
        case RECORDER_REC_FILE_SWITCH:
            NcLogInfo("RecorderStateCallBack received RECORDER_REC_FILE_SWITCH\n");
            ReBuildLocalRecordDownload();
            break;
        default: break;
    }
}
