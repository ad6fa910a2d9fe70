// Record downloads: the NVR's reply to a download start, and the automatic download that a
// record search of the download schedule (owner 1300) turns into a queued task.
#include <cstdio>
#include <string>

#include "client/core/nc_data.h"
#include "client/core/nclib_msg_record.h"
#include "client/core/nclib_msg_record_bytes.h"

using namespace ncrec;

namespace {

// Less free space than this on the download drive queues no automatic download.
constexpr uint32_t kAutoDownloadMinFreeMb = 3072;

}  // namespace

std::string NcSafeFileName(const std::string& name) {
    std::string out = name;
    for (char& c : out)
        if (c == '/' || c == '\\') c = '_';
    if (!out.empty() && out.find_first_not_of('.') == std::string::npos) out = "_";
    return out;
}

int CNclibMsgNVRRecordHandle::OnBeginLoadRecRes(WPARAM wParam, const uint8_t* rec) {
    INcPlaybackTab* tab = Tab();
    if (!tab) return 0;
    TNcPlaybackContext& ctx = tab->Context();
    const uint16_t result = ResultOf(wParam);
    if (result == 0) {
        const uint16_t id = LoadLe16(rec + 116);
        TNcRecDownloadTask* t = IsTaskOwner(id) ? ctx.FindDownloadTask(id) : nullptr;
        if (!t) return 0;
        t->byState = 2;
        ctx.dwDownloadingTask = id;
        if (tab->DownloadToolIdle()) tab->StartFtpUdpDownload(*t);
        return 0;
    }
    if (result != kTimeout && result != kRefused) return 0;
    const uint16_t id = LoadLe16(rec + 2);
    if (!IsTaskOwner(id)) return 0;
    const std::string text = result == kTimeout ? NcFormatLangText(TextNo(9328), {}) : ErrorText(LoadLe16(rec));
    TNcRecDownloadTask* t = ctx.FindDownloadTask(id);
    if (!t) return 0;
    t->byState = 5;
    t->SetStatusText(text);
    tab->StartNextRecDownload(0);
    return 0;
}

void CNclibMsgNVRRecordHandle::AutoDownload(uint16_t ins, const uint8_t* query, const uint8_t* items, uint32_t count) {
    INcPlaybackTab* tab = Tab();
    TNcPlaybackContext& ctx = tab->Context();
    // The automatic download's query names the device in its first byte and channel 0 in its
    // second; a finished slot is noted under the device, as the hourly scan looks it up.
    const uint8_t chnType = query[0];
    const uint8_t chn = query[1];
    const uint32_t start = LoadLe32(query + 3);
    const uint32_t end = LoadLe32(query + 7);
    if (count == 0) {
        if (tab->AutoDownloadSwitch()) m_pLink->AddRecAutoDownload(ins, chnType, start, end, 1);
        return;
    }
    TNcRecDownloadTask task;
    task.dwTaskId = ctx.dwNextDownloadId++;
    task.wInsId = ins;
    task.byChnType = chnType;
    task.byChn = chn;
    task.dwStart = start;
    task.dwEnd = end;
    task.bAuto = true;
    uint32_t secondsOfDay = 0;
    task.tDate = tab->SplitNvrTime(start, &secondsOfDay);
    char text[16];
    std::snprintf(text, sizeof(text), "%.4d-%.2d-%.2d", task.tDate.wYear, task.tDate.byMonth, task.tDate.byDay);
    task.strDate = text;
    std::snprintf(text, sizeof(text), "%.2d", static_cast<int>(secondsOfDay / 3600));
    task.strHour = text;
    task.strCamName = NcSafeFileName(m_pLink->CameraName(ins, chnType, chn));
    ctx.lstDownload.push_back(task);
    TNcRecDownloadTask& t = ctx.lstDownload.back();
    tab->AddDayItems(static_cast<int>(t.dwTaskId), 0, t.tDate, items, count, true);
    if (tab->RecDownloadFreeSpace() < kAutoDownloadMinFreeMb) {
        t.byState = 5;
        m_pMainFrame->ShowInfoTips(NcFormatLangText(TextNo(50460), {}), true);
        return;
    }
    if (tab->DownloadTaskTotalSize(t) == 0) return;
    t.byState = 1;
    if (tab->AutoDownloadSwitch()) m_pLink->AddRecAutoDownload(ins, chnType, start, end, 0);
    tab->StartNextRecDownload(0);
}
