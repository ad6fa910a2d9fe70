// The automatic record download in the tab's queue: the client core makes a task of what
// the hourly search found; the tab takes it over with its records, sizes it, and runs it
// like any other download into the camera's, date's and hour's folders.
#include <algorithm>
#include <cstring>

#include "client/playback/playback_tab.h"

TRecDownloadTask* CPlaybackTab::AutoDownloadTask(uint32_t coreTaskId) {
    auto core = std::find_if(m_tCore.lstDownload.begin(), m_tCore.lstDownload.end(),
                             [&](const TNcRecDownloadTask& t) { return t.dwTaskId == coreTaskId && t.bAuto; });
    if (core == m_tCore.lstDownload.end()) return nullptr;
    if (TRecDownloadTask* held = m_tCtx.FindDownloadTask(coreTaskId)) return held->m_bAutoDownload ? held : nullptr;
    // One numbering for both: the core's task takes the tab's next id.
    TRecDownloadTask& t = m_tCtx.m_vecDownloadTask.emplace_back();
    t.m_dwTaskId = std::max(m_tCtx.m_dwNextDownloadId++, kFirstDownloadId);
    m_tCore.dwNextDownloadId = std::max(m_tCore.dwNextDownloadId, m_tCtx.m_dwNextDownloadId);
    core->dwTaskId = t.m_dwTaskId;
    t.m_byNvrId = static_cast<uint8_t>(core->wInsId);
    t.m_byChnType = core->byChnType;
    t.m_byChnId = core->byChn;
    t.m_dwStartTime = core->dwStart;
    t.m_dwEndTime = core->dwEnd;
    t.m_nYear = core->tDate.wYear;
    t.m_nMonth = core->tDate.byMonth;
    t.m_nDay = core->tDate.byDay;
    t.m_bAutoDownload = 1;
    t.m_bKeepRange = 1;
    t.m_strCameraName = core->strCamName;
    t.m_strDateDir = core->strDate;
    t.m_strSubDir = core->strHour;
    return &t;
}

void CPlaybackTab::AdoptAutoDownloads() {
    for (auto it = m_tCore.lstDownload.begin(); it != m_tCore.lstDownload.end();) {
        TRecDownloadTask* t = it->bAuto ? m_tCtx.FindDownloadTask(it->dwTaskId) : nullptr;
        if (!t || !t->m_bAutoDownload) {
            ++it;
            continue;
        }
        // Waiting, or failed for want of space; one the core left unsized holds no data.
        if (t->m_nState == 0) t->m_nState = it->byState == 1 || it->byState == 5 ? it->byState : 4;
        if (t->m_nState == 5 && t->m_strFailText.empty()) t->m_strFailText = "StrNum='50460'";
        it = m_tCore.lstDownload.erase(it);
    }
}

uint32_t CPlaybackTab::RecDownloadFreeSpace() {
    uint32_t free = 0;
    return m_pEnv->FreeSpaceMb(m_pEnv->RecPath(), &free) ? free : 0;
}

uint32_t CPlaybackTab::DownloadTaskTotalSize(const TNcRecDownloadTask& task) {
    const TRecDownloadTask* t = m_tCtx.FindDownloadTask(task.dwTaskId);
    if (!t || !t->m_bAutoDownload) return 0;
    return static_cast<uint32_t>(std::min<uint64_t>(t->GetTotalSize(t->m_dwStartTime, t->m_dwEndTime), UINT32_MAX));
}
