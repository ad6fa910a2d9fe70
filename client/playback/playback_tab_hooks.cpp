// What the client core's record handler asks of the tab beyond the panes' play: a pane's
// day asked for again, the transfer of a download whose start the NVR accepted, the
// motion objects of a camera and the end of a stopped pane's synopsis selection.
#include <algorithm>

#include "client/playback/playback_tab.h"

namespace {

bool Playing(const TNcRecPlayView& v) { return v.byState == 3 || v.byState == 4; }

}  // namespace

void CPlaybackTab::RefreshPaneDayRecords(int pane, uint32_t t) {
    if (pane < 1 || pane > kPanes) return;
    const int index = pane - 1;
    const uint8_t nvr = static_cast<uint8_t>(m_tCore.aPanes[index].wInsId);
    if (!ValidNvr(nvr)) return;
    int y, mo, d;
    SplitNvrTime(t, nvr, &y, &mo, &d, nullptr, nullptr, nullptr);
    SendDayQuery(index, MakeNvrTime(y, mo, d, 0, 0, 0, nvr), static_cast<uint16_t>(1000 + pane));
}

void CPlaybackTab::StartFtpUdpDownload(TNcRecDownloadTask& core) {
    TRecDownloadTask* task = m_tCtx.FindDownloadTask(core.dwTaskId);
    if (!task || m_tCtx.HasDownloadingTask()) return;
    if (m_dwStartPending == task->m_dwTaskId) m_dwStartPending = 0;
    StartTaskTransfer(task);
    if (m_fnDownloadProgress) m_fnDownloadProgress(task->m_dwTaskId);
}

bool CPlaybackTab::FindCameraSegment(uint32_t t, uint16_t nvr, uint8_t chnType, uint8_t chn) {
    return nvr <= 0xFF && m_tCtx.FindCameraSegment(t, static_cast<uint8_t>(nvr), chnType, chn) != nullptr;
}

// The next motion object after the play position of the pane that plays the camera there,
// among the records of that pane's days.
uint32_t CPlaybackTab::NextCameraSegmentStart(uint32_t t, uint16_t nvr, uint8_t chnType, uint8_t chn) {
    int index = -1;
    for (int i = 0; i < kPanes; ++i) {
        const TNcRecPlayView& v = m_tCore.aPanes[i];
        if (!Playing(v) || v.wInsId != nvr || v.byChnType != chnType || v.byChn != chn) continue;
        if (index < 0 || PlayTime(i) == t) index = i;
    }
    if (index < 0) return 0;
    SyncPaneRecord(index);
    m_tCtx.m_atPane[index].m_tPlayStatus.m_dwPlayTime = t;
    return m_tCtx.m_atPane[index].NextMotionObjStart(m_tCtx);
}

// The scale draws its marks from the tab's synopsis lists each time it paints.
void CPlaybackTab::RefreshScaleSummaryMarks(int pane) { RedrawPlaybackScale(pane); }

void CPlaybackTab::EndPaneSummarySelection(int index) {
    TPlaybackPlayerInfo& p = m_tCtx.m_atPane[index];
    if (!p.m_bSummarySelect) return;
    p.SetSummaryMode(0, 1);
    m_apDecoder[index]->SetDrawContext(nullptr);
    if (m_fnClearSummaryAreas) m_fnClearSummaryAreas(index);
    ShowPaneSummarySelRect(index, 0);
}
