// Video-synopsis task messages: the NVR's task lists, finished and failed tasks, opening a
// finished synopsis from the NVR's share, the synopsis disk's space and its unmounting.
#include <string>

#include "client/core/nclib_msg_record.h"
#include "client/core/nclib_msg_record_bytes.h"
#include "client/core/nc_path_check.h"
#include "nvrlink/core/debug/nclib_log.h"
#include "nvrlink/core/nclib_wm.h"

using namespace ncrec;

namespace {

constexpr int kTaskSize = 721;
constexpr int kTaskList = 0;
constexpr int kInProgressList = 1;

// A zero-terminated text of a fixed-size field.
std::string Field(const uint8_t* p, size_t size) {
    size_t n = 0;
    while (n < size && p[n]) ++n;
    return std::string(reinterpret_cast<const char*>(p), n);
}

}  // namespace

int CNclibMsgNVRRecordHandle::OnQueryExtractTaskNty(WPARAM wParam, const uint8_t* rec) {
    INcPlaybackTab* tab = Tab();
    INcSummaryView* view = tab ? tab->SummaryView() : nullptr;
    if (!view) return 0;
    const uint16_t ins = InsOf(wParam);
    const bool inProgress = (rec[18] & 4) != 0;
    const uint32_t listStart = LoadLe32(rec + 22);
    const bool more = LoadLe32(rec + 34) != LoadLe32(rec + 26);
    const uint32_t n = LoadLe32(rec + 30);
    const uint8_t* entries = rec + 38;
    if (n == 0) {
        if (inProgress) {
            view->SetMorePages(kInProgressList, false);
            view->ShowListEnd(true);
        } else if (listStart == 0 || view->SelectCurrentNvr(ins, kTaskList)) {
            view->ClearTaskList(kTaskList);
        }
        return 0;
    }
    if (inProgress) {
        if (listStart != n && !view->SelectCurrentNvr(ins, kInProgressList)) return 0;
        view->SetMorePages(kInProgressList, more);
        view->ShowListEnd(!more);
        for (uint32_t i = 0; i < n; ++i) view->AppendTask(kInProgressList, entries + i * kTaskSize);
        view->FillTaskList(kInProgressList);
        return 0;
    }
    if (!view->SelectCurrentNvr(ins, kTaskList)) return 0;
    view->SetMorePages(kTaskList, more);
    if (listStart == n) {
        view->SaveCheckedTasks();
        view->ClearTaskList(kTaskList);
    }
    for (uint32_t i = 0; i < n; ++i) view->AppendTask(kTaskList, entries + i * kTaskSize);
    view->SortTasks();
    view->FillTaskList(kTaskList);
    return 0;
}

// The finished task's id comes as the message value, not as a record.
int CNclibMsgNVRRecordHandle::OnTaskFinishedNty(WPARAM wParam, LPARAM taskId) {
    INcPlaybackTab* tab = Tab();
    INcSummaryView* view = tab ? tab->SummaryView() : nullptr;
    if (!view) return 0;
    const uint16_t ins = InsOf(wParam);
    view->SelectCurrentNvr(ins, kInProgressList);
    if (!view->SelectCurrentNvr(ins, kTaskList)) return 0;
    view->RemoveTask(static_cast<uint32_t>(taskId), kTaskList);
    view->FillTaskList(kTaskList);
    return 0;
}

int CNclibMsgNVRRecordHandle::OnTaskFinishFailedNty(WPARAM wParam, const uint8_t* rec) {
    INcPlaybackTab* tab = Tab();
    INcSummaryView* view = tab ? tab->SummaryView() : nullptr;
    if (!view || !view->SelectCurrentNvr(InsOf(wParam), kTaskList)) return 0;
    if (LoadLe16(rec + 183) == 2 && LoadLe32(rec + kTaskSize) == 0)
        view->RemoveTask(LoadLe32(rec), kTaskList);
    else
        view->UpdateTask(rec);
    view->FillTaskList(kTaskList);
    return 0;
}

// Opens a finished synopsis: the file lies on the NVR's "share1" share below the task's
// path, whose disk part "/MTQ6142/disk/" the share does not show. The synopsis page forms its
// share paths with the same disk part (summary_task.cpp) and the NVR writes its task folders
// under it, so one disk part serves both; another disk name would leave every synopsis
// unopened here while the page still opens it.
int CNclibMsgNVRRecordHandle::OnGetExtractTask(WPARAM wParam, const uint8_t* rec) {
    static const std::string kDiskPart = "/MTQ6142/disk/";
    INcPlaybackTab* tab = Tab();
    INcSummaryView* view = tab ? tab->SummaryView() : nullptr;
    if (!view) return 0;
    const uint16_t ins = InsOf(wParam);
    const std::string taskPath = Field(rec + 205, 250);
    const std::string fileName = Field(rec + 455, kTaskSize - 455);
    std::string path = "\\\\" + m_pLink->NvrAddrText(ins) + "\\share1\\" + taskPath;
    const size_t disk = path.find(kDiskPart);
    if (disk == std::string::npos) return 0;
    if (!NcPathStaysInside(taskPath) || !NcIsPlainFileName(fileName)) {
        NcLogError("synopsis file refused: path or name leaves the share");
        return 0;
    }
    path.erase(disk, kDiskPart.size());
    if (size_t slash = path.find('/'); slash != std::string::npos) path[slash] = '\\';
    path += fileName;
    const uint32_t start = LoadLe32(rec + 22);
    const uint32_t end = LoadLe32(rec + 26);
    view->SetTaskPaths(taskPath, path);
    // The task's camera: its device at byte 6, its channel at byte 11.
    tab->SetSummaryScale(ins, rec[6], rec[11], start, end);
    view->SetCurrentNvr(ins);
    view->ShowSnapshotInfo(start, end, rec[6], rec[11]);
    view->OpenSynopsisFile(path);
    return 0;
}

int CNclibMsgNVRRecordHandle::OnObtainExt4Size(WPARAM wParam, const uint8_t* rec, UINT msg) {
    INcPlaybackTab* tab = Tab();
    INcSummaryView* view = tab ? tab->SummaryView() : nullptr;
    if (!view || !view->SelectCurrentNvr(InsOf(wParam), kTaskList)) return 0;
    view->ShowSpaceInfo(LoadLe32(rec), LoadLe32(rec + 4), LoadLe32(rec + 8));
    if (msg == WM_NCLIB_START_PLUGIN_OUT_NTY && view->PlugOutVisible()) view->BeginPlugOut();
    if (msg == WM_NCLIB_FINISH_PLUGIN_OUT_NTY && view->PlugOutVisible()) view->HidePlugOut();
    return 0;
}

int CNclibMsgNVRRecordHandle::OnUnmountExt4DiskNty(WPARAM wParam, LPARAM value) {
    const uint16_t code = static_cast<uint16_t>(value);
    const std::string text = code == 1 ? NcFormatLangText(TextNo(60083), {}) : ErrorText(code);
    m_pMainFrame->ShowInfoTips(m_pLink->NvrName(InsOf(wParam)) + text, true);
    return 0;
}
