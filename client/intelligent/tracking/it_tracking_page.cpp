// The intelligent-tracking page: its view, what it asks of the NVRs, the image-load thread
// and the routing of the NVR's query and monitor results to it.
#include "client/intelligent/tracking/it_tracking_page.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "client/core/nc_global.h"
#include "client/core/nc_local_data_center.h"
#include "client/core/nc_nvr_data.h"
#include "client/intelligent/cfg_model_list.h"
#include "client/intelligent/facecmp/facecmp_client.h"
#include "client/intelligent/tracking/it_download_worker.h"
#include "client/intelligent/tracking/it_image_loader.h"
#include "client/intelligent/tracking/it_image_select.h"
#include "client/intelligent/tracking/it_tracking.h"
#include "client/playback/rec_media_wnd.h"
#include "client/uikit/lang_str.h"
#include "client/uikit/wait_windows.h"
#include "nvrlink/core/data/nclib_data.h"
#include "nvrlink/core/dispatch/disp_interfaces.h"
#include "nvrlink/core/nclib_wm.h"

namespace {

constexpr int kWaitContentArea = 3;
constexpr uint32_t kRealTimeLib = 3;

// A list of camera models from cfg.ini section "stream": names separated by commas.
std::vector<std::string> ModelList(const std::string& cfgIni, const char* key) {
    return CfgModelList(cfgIni, key, 2048, false);
}

}  // namespace

namespace {

std::vector<CNcPageMsgs::TRow> TrackingMsgRows(CITTrackingPage* page) {
    auto take = [page](UINT msg, WPARAM wParam, LPARAM lParam) { page->OnTrackingMessage(msg, wParam, lParam); };
    return {{WM_NCLIB_ITQUERY_PROGRESS_NTY, take},
            {WM_NCLIB_ITQUERY_RESULT_NTY, take},
            {WM_NC_IT_IMAGES_LOADED, take},
            {WM_NC_IT_IMAGES_DECODED, take},
            {WM_NC_IT_DOWNLOAD_DONE, take}};
}

}  // namespace

CITTrackingPage::CITTrackingPage(TITPageHost host) : m_host(std::move(host)), m_msgReg(TrackingMsgRows(this)) {}

CITTrackingPage::~CITTrackingPage() = default;

CControlUI* CITTrackingPage::CreateTrackingControl(const char* cls) {
    if (std::strcmp(cls, CUIIntelligentTracking::kTag) == 0 && !m_pTracking) {
        m_pTracking = new CUIIntelligentTracking(TrackingEnv(), m_host.paintManager);
        return m_pTracking;
    }
    return nullptr;
}

TITEnv CITTrackingPage::TrackingEnv() {
    auto nvr = [this](int ins) -> CNcNvrData* {
        CNcLocalDataCenter* center = m_host.dataCenter();
        return center && ins >= 1 && ins <= 128 ? center->GetNvrData(uint16_t(ins)) : nullptr;
    };
    auto lib = [nvr](int ins) -> CNCLibData* {
        CNcNvrData* data = nvr(ins);
        return data ? data->GetLibData() : nullptr;
    };
    auto disp = [nvr](int ins) -> INVRDisp* {
        CNcNvrData* data = nvr(ins);
        IManagerDisp* m = data ? data->GetManagerDisp() : nullptr;
        return m ? m->GetNVRDisp() : nullptr;
    };
    TITEnv env;
    env.nvrExists = [nvr](int ins) { return nvr(ins) != nullptr; };
    env.nvrVersion = [lib](int ins) { return lib(ins) ? uint32_t(lib(ins)->GetNvrVersion()) : 0u; };
    env.nvrModelCode = [lib](int ins) { return lib(ins) ? int(lib(ins)->GetNvrType()) : 0; };
    env.nvrName = [nvr](int ins) {
        CNcNvrData* data = nvr(ins);
        return data ? std::string(data->NvrName, strnlen(data->NvrName, sizeof data->NvrName)) : std::string();
    };
    env.cameras = [lib](int ins) {
        std::vector<TITCamera> out;
        CNCLibData* l = lib(ins);
        for (uint16_t i = 0; l && i < l->GetEncChnCount(); ++i) {
            uint8_t rec[NCLIB_ENCCHN_ITEM] = {};
            if (l->GetEncChnInfoByIndex(i, rec) != 1) continue;
            out.push_back({CNcGlobal::GetChnDisplayName(rec), rec[0], rec[5]});
        }
        return out;
    };
    env.cameraModel = [lib](int ins, int dev) {
        TDevInfo info{};
        CNCLibData* l = lib(ins);
        if (!l || l->GetDvsBaseInfo(uint8_t(dev), &info) != 1) return std::string();
        return std::string(info.achTypeName, strnlen(info.achTypeName, sizeof info.achTypeName));
    };
    env.modelGroup = [this](const std::string& model) {
        const char* const keys[] = {"it_model_group1", "it_model_group2", "it_model_group3"};
        for (int g = 0; g < 3; ++g)
            for (const std::string& m : ModelList(m_host.cfgIni(), keys[g]))
                if (m == model) return g + 1;
        return 0;
    };
    env.deviceOnline = [lib](int ins, int dev) {
        return lib(ins) && lib(ins)->IsDvsExist(uint8_t(dev), 1, nullptr) != 0;
    };
    env.hasRight = [this](int ins) {
        CNcLocalDataCenter* center = m_host.dataCenter();
        return center && center->CheckNvrPri(true, uint16_t(ins), CUIIntelligentTracking::kQueryRight);
    };
    env.query = [disp](int ins, const TITRecord& rec, const std::array<uint32_t, 5>& plate, int* result) {
        INVRDisp* d = disp(ins);
        if (!d) return false;
        *result = d->IntelligentTrackingQuery(rec.data(), plate.data());
        return true;
    };
    env.monitor = [disp](int ins, const TITRecord& rec, int flag, int* result) {
        INVRDisp* d = disp(ins);
        if (!d) return false;
        *result = d->IntelligentTrackingMonitor(rec.data(), uint8_t(flag));
        return true;
    };
    env.resultPath = [lib](int ins) {
        const char* path = lib(ins) ? lib(ins)->GetTrackJpegPath() : nullptr;
        return std::string(path ? path : "");
    };
    env.nvrAddress = [lib](int ins) {
        TNcConInfo info{};
        if (!lib(ins) || lib(ins)->GetConnInfo(&info) != 1) return std::string();
        return std::string(info.achAddr, strnlen(info.achAddr, sizeof info.achAddr));
    };
    env.deleteFile = [](const std::string& path) {
        errno = 0;
        return DeleteFileA(path.c_str()) != 0 ? 0 : (errno != 0 ? errno : EIO);
    };
    env.wait = [this](bool show) {
        CWndFloatWait* wait = m_host.waitWnd();
        if (show)
            PlaceFloatWait(kWaitContentArea, wait);
        else
            m_host.hideWait();
    };
    env.message = [this](const std::string& text) {
        if (g_pNcGlobal) g_pNcGlobal->NvrMessageBox(m_host.wnd(), 255, text, LangStr(168), MB_OK, false, -1, false);
    };
    env.errorText = [](uint32_t code) { return g_pNcGlobal ? g_pNcGlobal->GetTxtResource(code) : std::string(); };
    env.postLoad = [this] {
        if (m_pITLoader) m_pITLoader->Post();
    };
    env.snapshotFolder = [this] {
        char path[MAX_PATH] = {};
        CNcLocalDataCenter* center = m_host.dataCenter();
        return center && center->GetPicPath(path) ? std::string(path) : std::string();
    };
    env.createDirs = [](const std::string& path) { return CNcGlobal::CreateDirs(path.c_str()); };
    env.postDownload = [this](int job) {
        if (m_pITDownloader) m_pITDownloader->Post(job);
    };
    env.messageTitled = [this](CTextNo title, const std::string& text) {
        if (g_pNcGlobal) g_pNcGlobal->NvrMessageBox(m_host.wnd(), 255, text, LangStrOf(title), MB_OK, false, -1, false);
    };
    env.ask = [this](const std::string& text) {
        return g_pNcGlobal &&
               g_pNcGlobal->NvrMessageBox(m_host.wnd(), 255, text, LangStr(168), MB_YESNO, false, -1, false) == IDYES;
    };
    env.putInFaceLib = [](const std::string& path, uint32_t* error) {
        TFaceImageInfo info{};
        std::snprintf(info.szFeaName, sizeof info.szFeaName, "%s", path.c_str());
        return NvrFacematchPutImageInfoInLib(info, kRealTimeLib, error);
    };
    env.imageDetail = [disp](int ins, uint32_t key, const std::string& folder, uint8_t* reply, int* result) {
        INVRDisp* d = disp(ins);
        if (!d) return false;
        *result = d->IntelligentTrackingQueryImageDuery(key, folder.c_str(), reply);
        return true;
    };
    AddTrackingPlayback(&env);
    return env;
}

void CITTrackingPage::StartTrackingLoader() {
    if (!m_pTracking || m_pITLoader) return;
    m_pTracking->BindImageControls();
    CreateITPlaybackWindows();
    CUIIntelligentTracking* view = m_pTracking;
    HWND wnd = m_host.wnd();
    // The thread only decodes: the panes and the big picture are the window thread's, which
    // takes the pictures when the notice comes.
    m_pITLoader = std::make_unique<CITImageLoader>(
        [view, wnd](const std::atomic<bool>* quit) {
            view->OnImagesLoad(quit, [wnd] { ::PostMessage(wnd, WM_NC_IT_IMAGES_DECODED, 0, 0); });
        },
        [wnd] { ::PostMessage(wnd, WM_NC_IT_IMAGES_LOADED, 0, 0); });
    m_pITDownloader = std::make_unique<CITDownloadWorker>(
        [view](int job, const std::atomic<bool>* quit) { view->OnDownloadJob(job, quit); },
        [wnd](int job) { ::PostMessage(wnd, WM_NC_IT_DOWNLOAD_DONE, WPARAM(job), 0); });
}

void CITTrackingPage::StopTrackingLoader() {
    g_bITLoadAbort.store(1);
    m_pITLoader.reset();
    m_pITDownloader.reset();
}

bool CITTrackingPage::TrackingShown() const { return m_pTracking && m_pTracking->IsVisible(); }

bool CITTrackingPage::OnTrackingKey(WPARAM key) { return TrackingShown() && m_pTracking->OnKeyDown(UINT(key)); }

void CITTrackingPage::OnTrackingMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    if (!m_pTracking) return;
    if (uMsg == WM_NC_IT_IMAGES_LOADED) {
        m_pTracking->OnImagesLoaded();
        return;
    }
    if (uMsg == WM_NC_IT_IMAGES_DECODED) {
        m_pTracking->OnImagesDecoded();
        return;
    }
    if (uMsg == WM_NC_IT_DOWNLOAD_DONE) {
        m_pTracking->OnDownloadDone(int(wParam));
        return;
    }
    m_pTracking->OnQueryNotify(uMsg, int(wParam & 0xFFFF), uintptr_t(lParam));
}

void CITTrackingPage::RefreshTrackingIfCurrentNvr(uint16_t insId) {
    if (m_pTracking) m_pTracking->RefreshIfCurrentNvr(insId);
}

void CITTrackingPage::TrackingOnSyncEnd(uint16_t insId) {
    if (m_pTracking) m_pTracking->OnSyncEnd(insId);
}

void CITTrackingPage::OnTrackingPageShown() {
    // An NVR's model and version may come after its login notice, and an NVR may have been
    // renamed: the lists are completed with the NVRs known by now and take their names each
    // time the page is shown.
    CNcLocalDataCenter* center = m_host.dataCenter();
    if (!m_pTracking || !center) return;
    for (uint16_t ins = 1; ins <= 128; ++ins)
        if (center->GetNvrData(ins) && !m_pTracking->ListsNvr(ins)) m_pTracking->AddNvr(ins);
    m_pTracking->UpdateNvrNames();
}

void CITTrackingPage::OnTrackingNvrRenamed(uint16_t ins) {
    if (m_pTracking && m_pTracking->ListsNvr(ins)) m_pTracking->UpdateNvrNames();
}

void CITTrackingPage::OnTrackingNvrLost(uint16_t ins) {
    if (!m_pTracking) return;
    m_pTracking->StopMonitor(ins);
    m_pTracking->RemoveNvr(ins);
    m_pTracking->ClearResults();
}
