// The automatic record download: at fixed minutes of the hour the first NVR of the playback
// device list is asked for the records of one camera in one slot (the previous hour, or the
// newest free hour of the last week). The record handler downloads what the query finds
// (user data 1300) and notes the slot.
#include "client/playback/playback_auto_download.h"

#include <ctime>
#include <functional>
#include <list>
#include <vector>

#include "base/byte_order.h"
#include "client/core/nc_data.h"
#include "client/core/nc_local_data_center.h"
#include "client/core/nc_nvr_data.h"
#include "client/playback/playback_device_list.h"
#include "client/playback/playback_main_page.h"
#include "client/playback/playback_tab.h"
#include "compat/uitk/tree.h"
#include "nvrlink/core/data/nclib_data.h"
#include "nvrlink/core/dispatch/disp_interfaces.h"
#include "nvrlink/core/dispatch/manager_disp.h"

namespace {

constexpr uint16_t kAutoDownloadUserData = 1300;
constexpr uint32_t kWeekSeconds = 604800;
constexpr int kFailedTask = 5;

bool SameSlot(uint32_t ins, uint32_t dev, uint32_t start, uint32_t end, uint32_t ins2, uint32_t dev2, uint32_t start2,
              uint32_t end2) {
    return ins == ins2 && dev == dev2 && start == start2 && end == end2;
}

}  // namespace

void CPlaybackAutoDownload::AutoDownloadRecords() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    AutoDownloadRecordsAt(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min);
}

int AutoDownloadChannel(int minute, int interval, bool* weekScan) {
    *weekScan = false;
    switch (interval > 0 ? minute % interval : -1) {
        case 11: return 1;
        case 19: return 2;
        case 29:
        case 49: *weekScan = true; return 1;
        case 39:
        case 59: *weekScan = true; return 2;
        default: return 0;
    }
}

uint32_t AutoDownloadSlot(bool weekScan, uint32_t hourStart, uint32_t span,
                          const std::function<bool(uint32_t)>& taken) {
    if (!weekScan) return taken(hourStart - span) ? 0 : hourStart - span;
    for (uint32_t step = 3600; step <= kWeekSeconds; step += 3600)
        if (!taken(hourStart - step)) return hourStart - step;
    return 0;
}

// The device number of the k-th encoder channel (1-based) of the NVR, by channel number.
static bool KthChannelDevice(CNCLibData* lib, int k, uint8_t* dev) {
    const int capacity = lib->GetMaxChnNum();
    for (int no = 0, found = 0; no < capacity && no < 256; ++no) {
        uint8_t rec[NCLIB_ENCCHN_ITEM] = {};
        if (lib->GetEncChnByNo(uint8_t(no), rec) != 1 || ++found < k) continue;
        *dev = rec[0];
        return true;
    }
    return false;
}

bool CPlaybackAutoDownload::AutoDownloadRecordsAt(int year, int month, int day, int hour, int minute) {
    CPlaybackTab* tab = m_pPage->Tab();
    CNcLocalDataCenter* center = m_fnDataCenter();
    if (!tab || !center || !tab->AutoDownloadSwitch()) return false;
    bool week = false;
    const int channel = AutoDownloadChannel(minute, m_nAutoDownloadMinutes, &week);
    CPlaybackListUI* list = channel ? m_pPage->PlaybackList() : nullptr;
    if (!list || list->GetRoot()->children.empty()) return false;
    const uint32_t ins = (list->GetRoot()->children[0]->userValue >> 16) & 0xFF;
    CNcNvrData* nvr = ins >= 1 && ins <= 128 ? center->GetNvrData(uint16_t(ins)) : nullptr;
    CNCLibData* lib = nvr ? nvr->GetLibData() : nullptr;
    uint8_t dev = 0;
    if (!lib || !KthChannelDevice(lib, channel, &dev)) return false;
    const uint32_t hourStart = tab->MakeNvrTime(year, month, day, hour, 0, 0, uint8_t(ins));
    const uint32_t span = uint32_t(m_nAutoDownloadMinutes) * 60;
    tab->AdoptAutoDownloads();
    const std::vector<TRecDownloadTask>& tasks = tab->Records().m_vecDownloadTask;
    std::vector<TRecAutoDownload> done;
    if (week) NcDataQueryRecAutoDownload(&done, hourStart - kWeekSeconds, hourStart);
    const uint32_t start = AutoDownloadSlot(week, hourStart, span, [&](uint32_t s) {
        // The previous interval is taken by any task of the slot, a failed one too: its failure
        // was shown once, and the same records are not fetched again. The week's scan gives a
        // failed slot another try.
        for (const TRecDownloadTask& t : tasks)
            if ((!week || t.m_nState != kFailedTask) &&
                SameSlot(t.m_byNvrId, t.m_byChnType, t.m_dwStartTime, t.m_dwEndTime, ins, dev, s, s + span - 1))
                return true;
        for (const TRecAutoDownload& d : done)
            if (SameSlot(d.NvrID, d.DevID, d.dwStartTime, d.dwEndTime, ins, dev, s, s + span - 1)) return true;
        return false;
    });
    IManagerDisp* disp = start ? nvr->GetManagerDisp() : nullptr;
    INVRRecord* record = disp ? disp->GetNVRRecord() : nullptr;
    if (!record) return false;
    const uint32_t end = start + span - 1;
    // Device, channel 0, record kinds 0, the range, a 16-bit 0 and the 16-bit value 0x0200.
    uint8_t query[15] = {dev};
    StoreLe32(query + 3, start);
    StoreLe32(query + 7, end);
    StoreLe16(query + 13, 0x0200);
    return record->QueryDvsEvent30(query, kAutoDownloadUserData) == 0;
}
