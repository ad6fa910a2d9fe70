// The TV-wall page's record playback on an output: the page's sixteen record-play tasks, the playback window it opens for a pane's task, and the stop of a task's playback.
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "client/core/nc_nvr_data.h"
#include "client/playback/playback_tab.h"
#include "client/tvwall/tv_wall_page.h"
#include "client/tvwall/tv_wall_playback_wnd.h"
#include "nvrlink/core/data/nclib_data.h"

namespace {
// The scale's marks without the playback tab's setting: every event kind.
constexpr uint32_t kAllEventKinds = 15;
}  // namespace
#include "nvrlink/core/dispatch/manager_disp.h"

namespace {

constexpr DWORD kPlaybackWndStyle = WS_POPUPWINDOW | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;

// Device number, channel index within the device, name and channel number within the NVR of
// an encoder channel record (68 bytes).
constexpr size_t kChnDevAt = 0, kChnIdxAt = 5, kChnNameAt = 26, kChnNameLen = 32, kChnNoAt = 62;

// The name field has no guaranteed terminator, so the length is bounded by the field: a name that
// fills its 32 bytes ends at byte 58 of the record and is not read past it.
std::string ChnName(const uint8_t* rec) {
    const char* n = reinterpret_cast<const char*>(rec + kChnNameAt);
    return std::string(n, strnlen(n, kChnNameLen));
}

}  // namespace

// Walks the channel numbers up to the library's capacity and keeps those that have a record, so a
// number without one leaves no gap in the result. The walk ends at 256 because the number is
// passed as a byte: 256 would wrap to 0 and list channel 0 again.
std::vector<TTvWallCamera> TvWallCamerasOf(const CNCLibData& lib) {
    std::vector<TTvWallCamera> out;
    const int capacity = lib.GetMaxChnNum();
    for (int no = 0; no < capacity && no < 256; ++no) {
        uint8_t rec[NCLIB_ENCCHN_ITEM] = {};
        if (lib.GetEncChnByNo(uint8_t(no), rec) != 1) continue;
        // Preset to 0, so a device for which the library writes no state is listed as offline.
        uint32_t online = 0;
        lib.GetDvsOnline(rec[kChnDevAt], &online);
        out.push_back({rec[kChnNoAt], rec[kChnDevAt], rec[kChnIdxAt], online != 0, ChnName(rec)});
    }
    return out;
}

// Returns the play task of a pane, or null outside the table. The table is made whole on the first
// valid call and held by a shared pointer, so panes that never played still have an idle entry.
TRecPlayTaskInfo* CTvWallPage::TvWallPlayTask(int task) {
    if (task < 0 || task >= kTvWallPlayTasks) return nullptr;
    if (!m_pTvWallPlayTasks) m_pTvWallPlayTasks = std::make_shared<std::vector<TRecPlayTaskInfo>>(kTvWallPlayTasks);
    return &(*m_pTvWallPlayTasks)[size_t(task)];
}

// Asking for task 0 also creates the table, and the search can then walk on from that address
// because the vector keeps its tasks in one block.
int CTvWallPage::FreeRecPlayTask() { return FindFreeRecPlayTask(TvWallPlayTask(0), kTvWallPlayTasks); }

// Looks a camera up in the NVR's cache by device and channel. On failure the target string is left
// untouched, which lets UpdateTvWallPlayTitle keep the old title and fnChnName return an empty
// one.
bool CTvWallPage::TvWallCameraName(uint8_t nvr, uint8_t dev, uint8_t chn, std::string* name) {
    CNcNvrData* d = m_pFrame->TvWallNvrData(nvr);
    CNCLibData* lib = d ? d->GetLibData() : nullptr;
    uint8_t rec[NCLIB_ENCCHN_ITEM] = {};
    if (!lib || lib->GetEncChnInfo(chn, dev, rec) != 1) return false;
    *name = ChnName(rec);
    return true;
}

// Builds the callbacks through which the playback window, and the reply handler that takes the
// play part, reach the page. The NVR lookups run again at each call, so an NVR that has gone gives
// null or an empty result. The callbacks hold the page itself, which therefore has to outlive
// their users.
TTvWallPlaybackEnv CTvWallPage::TvWallPlaybackEnv() {
    TTvWallPlaybackEnv e;
    auto nvrData = [this](uint8_t nvr) -> CNcNvrData* { return m_pFrame->TvWallNvrData(nvr); };
    e.play.fnRecord = [nvrData](uint8_t nvr) -> INVRRecord* {
        CNcNvrData* d = nvrData(nvr);
        IManagerDisp* m = d ? d->GetManagerDisp() : nullptr;
        return m ? m->GetNVRRecord() : nullptr;
    };
    e.play.fnTask = [this](int i) { return TvWallPlayTask(i); };
    e.play.fnMakeNvrTime = [this](int y, int mo, int d, int h, int mi, int s, uint8_t nvr) {
        if (CPlaybackTab* tab = m_pFrame->TvWallPlaybackTab()) return tab->MakeNvrTime(y, mo, d, h, mi, s, nvr);
        // Without the playback tab the time is taken in this computer's time zone. The tm fields
        // count years from 1900 and months from 0, so March 2024 becomes 124 and 2, and -1 leaves
        // daylight saving for mktime to decide.
        std::tm tm{};
        tm.tm_year = y - 1900, tm.tm_mon = mo - 1, tm.tm_mday = d;
        tm.tm_hour = h, tm.tm_min = mi, tm.tm_sec = s, tm.tm_isdst = -1;
        return uint32_t(std::mktime(&tm));
    };
    // The reverse of fnMakeNvrTime, with the same two ways; both have to use the same zone or a
    // time would shift on its way there and back.
    e.play.fnSplitNvrTime = [this](uint32_t t, uint8_t nvr, int v[6]) {
        if (CPlaybackTab* tab = m_pFrame->TvWallPlaybackTab()) {
            tab->SplitNvrTime(t, nvr, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]);
            return;
        }
        const std::time_t tt = t;
        std::tm tm{};
        localtime_r(&tt, &tm);
        const int out[6] = {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
        std::memcpy(v, out, sizeof out);
    };
    e.play.fnToday = TvWallToday;
    e.play.fnUpdatePlayTitle = [this](int task) { UpdateTvWallPlayTitle(task); };
    e.play.fnAutoPlay = [this] {
        CPlaybackTab* tab = m_pFrame->TvWallPlaybackTab();
        return !tab || tab->Records().m_bAutoPlay != 0;
    };
    e.play.fnChnName = [this](uint8_t nvr, uint8_t dev, uint8_t chn) {
        std::string name;
        TvWallCameraName(nvr, dev, chn, &name);
        return name;
    };
    e.fnNvrName = [nvrData](uint8_t nvr) {
        CNcNvrData* d = nvrData(nvr);
        return d ? std::string(d->NvrName, strnlen(d->NvrName, sizeof d->NvrName)) : std::string();
    };
    e.fnEventShow = [this] {
        CPlaybackTab* tab = m_pFrame->TvWallPlaybackTab();
        return tab ? tab->Records().m_dwEventShow : kAllEventKinds;
    };
    // The tab takes the start before the zoom, the other way round from this callback.
    e.fnScaleView = [this](int task, int zoom, uint32_t start) {
        if (CPlaybackTab* tab = m_pFrame->TvWallPlaybackTab()) tab->SetPlaybackScaleView(task, start, zoom);
    };
    e.fnCameras = [nvrData](uint8_t nvr) {
        CNcNvrData* d = nvrData(nvr);
        CNCLibData* lib = d ? d->GetLibData() : nullptr;
        return lib ? TvWallCamerasOf(*lib) : std::vector<TTvWallCamera>{};
    };
    return e;
}

void CTvWallPage::ShowTvWallPlaybackWnd(int task, uint8_t decChn, uint16_t nvr, uint8_t decDev) {
    TRecPlayTaskInfo* t = TvWallPlayTask(task);
    if (!t || nvr < 1 || nvr > 128) return;
    t->m_bBound = true;
    // One playback window serves the whole page: an open one is turned to the new task instead of
    // a second being made.
    if (m_pTvWallPlaybackWnd) {
        m_pTvWallPlaybackWnd->ShowForTask(uint8_t(nvr), task, decDev, decChn);
        return;
    }
    t->m_byDecDev = decDev;
    t->m_byDecChn = decChn;
    auto* w =
        new CTvWallPlaybackWnd(TvWallPlaybackEnv(), uint8_t(nvr), task, [this] { m_pTvWallPlaybackWnd = nullptr; });
    const HWND host = m_pFrame->TvWallHostWnd();
    if (!w->Create(host, "TvWallPlaybackWnd", kPlaybackWndStyle, 0, 0, 0, 0, 0)) {
        delete w;
        return;
    }
    // Stored after Create has succeeded, so a window that failed is deleted without the page
    // holding its address. The callback given to the constructor sets the pointer back to null.
    m_pTvWallPlaybackWnd = w;
    CenterWindowOnOwner(w, host);
    w->ShowWindow(true);
}

// Unbinds the task from its pane, then ends its playback by state. An idle task is reset at once;
// an active one with no request under way is asked to stop at the NVR. While another request is
// pending nothing is sent, and the task loses just its binding.
void CTvWallPage::StopTvWallPlayback(int task) {
    TRecPlayTaskInfo* t = TvWallPlayTask(task);
    if (t) t->m_bBound = false;
    if (t && !t->IsActive()) {
        t->Reset();
    } else if (t && t->m_nReqState == kReqNone) {
        CNcNvrData* d = m_pFrame->TvWallNvrData(t->m_byNvrId);
        IManagerDisp* m = d ? d->GetManagerDisp() : nullptr;
        INVRRecord* rec = m ? m->GetNVRRecord() : nullptr;
        if (rec && t->m_dwPlayTaskId) {
            // The state is set before the request goes out, so a reply finds the task already
            // waiting for the stop. The user data names the task in that reply: task 3 sends 5003.
            // The task is not reset here.
            t->m_nReqState = kReqStopClose;
            rec->StopPlayRec30(t->m_dwPlayTaskId, uint16_t(kTvWallPlayUserData + task));
        } else if (rec) {
            t->Reset();
        }
    }
    // The window closes only if it shows this very task, since it may have been turned to another
    // one. The message is posted, so the window is still there when this method returns.
    if (m_pTvWallPlaybackWnd && ::IsWindow(m_pTvWallPlaybackWnd->GetHWND()) &&
        m_pTvWallPlaybackWnd->Ctrl().Task() == task)
        ::PostMessageA(m_pTvWallPlaybackWnd->GetHWND(), WM_CLOSE, 1, 0);
}
