// The e-map page: it makes the one data manager, hands the data centre the loading and
// releasing of a user's maps, and passes the client core's device-state news on.
#include "client/emap/emap_page.h"

#include <cstring>

#include "client/core/nc_local_data_center.h"
#include "client/core/nc_nvr_data.h"
#include "client/emap/emap_media_ctrl.h"
#include "client/emap/emap_messages.h"
#include "client/emap/emap_pane_encoder.h"
#include "client/emap/emap_single_ui.h"
#include "client/emap/emap_ui.h"
#include "client/emap/nc_data_emap_manager_ex.h"
#include "client/liveview/pane_play_ptz_env.h"
#include "client/uikit/nvr_message_box.h"
#include "nvrlink/core/data/nclib_data.h"
#include "nvrlink/core/data/nclib_data_if.h"
#include "nvrlink/core/dispatch/disp_event.h"
#include "nvrlink/core/dispatch/disp_interfaces.h"

namespace {

CNCDataEMapManagerEx* Manager(void* ctx) { return static_cast<CEMapPage*>(ctx)->EMapManager(); }

// Connection state of an NVR that is logged in with its data synchronised.
constexpr int kNvrSynchronised = 4;
// The channel's name in a channel record of the NVR's list.
constexpr size_t kChnNameAt = 26, kChnNameLen = 36;

// The NVR of a local number in the data centre's table.
CNcNvrData* NvrOfLocal(CNcLocalDataCenter* center, uint8_t local) {
    for (uint16_t ins = 1; center && ins <= 128; ++ins)
        if (CNcNvrData* nvr = center->GetNvrData(ins); nvr && nvr->NcNvrId == local) return nvr;
    return nullptr;
}

INCLibData* SynchronisedCache(CNcLocalDataCenter* center, uint8_t local) {
    CNcNvrData* nvr = NvrOfLocal(center, local);
    INCLibData* cache = nvr ? NcGetLibData(nvr->m_byInsId) : nullptr;
    return cache && cache->GetConnState() == kNvrSynchronised ? cache : nullptr;
}

bool DeviceOf(CNcLocalDataCenter* center, uint8_t local, uint8_t dev, TDevFullInfo* out) {
    INCLibData* cache = SynchronisedCache(center, local);
    return cache && cache->GetDvsInfo(dev, out) == 1;
}

// The channel's name as the NVR's channel list holds it now; empty when the NVR does not
// report the channel.
std::string ChannelName(CNcLocalDataCenter* center, uint8_t local, uint8_t dev, uint8_t chn) {
    INCLibData* cache = SynchronisedCache(center, local);
    uint8_t rec[NCLIB_ENCCHN_ITEM] = {};
    if (!cache || cache->GetEncChnInfo(chn, dev, rec) != 1) return std::string();
    const char* name = reinterpret_cast<const char*>(rec + kChnNameAt);
    return std::string(name, strnlen(name, kChnNameLen));
}

// The e-map device lists: the page's, and the one of the e-map's own window while it is open.
std::vector<CEMapPaneEncoderUI*> DeviceLists(EMapUI* page, CEMapSingleUI* single) {
    std::vector<CEMapPaneEncoderUI*> lists;
    if (page && page->DeviceList()) lists.push_back(page->DeviceList());
    if (single && IsWindow(single->GetHWND()))
        if (auto* list = static_cast<CEMapPaneEncoderUI*>(single->RegisteredView(EMAP_REG_DEVICE_LIST)))
            lists.push_back(list);
    return lists;
}

}  // namespace

void CEMapPage::OnSyncEndViews(uint16_t insId) {
    // The first synchronisation of a login adds the NVR; later ones refresh its cameras.
    if (insId < 1 || insId > 128) return;
    for (CEMapPaneEncoderUI* list : DeviceLists(m_pEMapPage, m_pEMapSingle))
        list->HoldsNvr(uint8_t(insId)) ? list->RefreshNvr(uint8_t(insId)) : list->AddNvr(uint8_t(insId));
    FollowChannelNames(insId);
}

void CEMapPage::RefreshEMapDeviceLists(uint16_t insId) {
    if (insId < 1 || insId > 128) return;
    for (CEMapPaneEncoderUI* list : DeviceLists(m_pEMapPage, m_pEMapSingle)) list->RefreshNvr(uint8_t(insId));
    FollowChannelNames(insId);
}

void CEMapPage::FollowChannelNames(uint16_t insId) {
    CNcLocalDataCenter* center = m_host.dataCenter ? m_host.dataCenter() : nullptr;
    CNcNvrData* nvr = center ? center->GetNvrData(insId) : nullptr;
    if (!nvr || !m_pEMapManager) return;
    const uint8_t local = uint8_t(nvr->NcNvrId);
    m_pEMapManager->FollowChannelNames(
        local, [center, local](uint8_t dev, uint8_t chn) { return ChannelName(center, local, dev, chn); });
}

void CEMapPage::RemoveEMapListNvr(uint16_t insId) {
    if (insId < 1 || insId > 128) return;
    const std::vector<CEMapPaneEncoderUI*> lists = DeviceLists(m_pEMapPage, m_pEMapSingle);
    if (!lists.empty()) lists.front()->ClearNvrMapAlarms(uint8_t(insId));
    for (CEMapPaneEncoderUI* list : lists) list->RemoveNvr(uint8_t(insId));
}

void CEMapPage::OnEMapNvrSleep(WPARAM notice) {
    const std::vector<CEMapPaneEncoderUI*> lists = DeviceLists(m_pEMapPage, m_pEMapSingle);
    if (!lists.empty()) lists.front()->ClearNvrMapAlarmsByCode(uint32_t(notice));
}

void CEMapPage::RenameEMapListNvr(uint16_t insId, const std::string& name) {
    if (insId < 1 || insId > 128) return;
    for (CEMapPaneEncoderUI* list : DeviceLists(m_pEMapPage, m_pEMapSingle)) list->RenameNvr(uint8_t(insId), name);
}

void CEMapPage::OnEMapSearchTimer() {
    if (m_pEMapPage && m_pEMapPage->DeviceList()) m_pEMapPage->DeviceList()->Search();
}

CEMapPage::CEMapPage(TEMapPageHost host)
    : m_host(std::move(host)),
      m_msgReg({{WM_NC_EMAP_VIEW_REG, [this](UINT, WPARAM w, LPARAM l) { OnEMapViewReg(w, l); }},
                {WM_NC_EMAP_PAGE_STATE, [this](UINT, WPARAM w, LPARAM) { OnEMapPageState(w); }},
                {WM_TIMER,
                 [this](UINT, WPARAM id, LPARAM) {
                     ::KillTimer(m_host.wnd(), id);
                     OnEMapSearchTimer();
                 },
                 WPARAM(CEMapPaneEncoderUI::kSearchTimer)}}) {}

CEMapPage::~CEMapPage() = default;

void CEMapPage::CreateEMapManager() {
    m_pEMapManager = std::make_unique<CNCDataEMapManagerEx>(m_host.wnd(), m_host.dataCenter());
    g_pEMapManager = m_pEMapManager.get();
    m_sinkReg.Set(this);
}

void CEMapPage::OnEMapViewReg(WPARAM kind, LPARAM view) {
    if (kind != EMAP_REG_SINGLE) return;
    m_pEMapSingle = reinterpret_cast<CEMapSingleUI*>(view);
    m_hEMapSingle = m_pEMapSingle ? m_pEMapSingle->GetHWND() : nullptr;
}

void CEMapPage::ReleaseEMapManager() {
    // The e-map's own window gives the observers back while the manager is still there.
    m_bEMapReleasing = true;
    if (m_hEMapSingle && IsWindow(m_hEMapSingle)) DestroyWindow(m_hEMapSingle);
    m_bEMapReleasing = false;
    m_hEMapSingle = nullptr;
    m_pEMapSingle = nullptr;
    // The page's controls live until the window's paint manager goes, after the manager.
    if (m_pEMapPage) m_pEMapPage->ReleaseManager();
    if (CNcLocalDataCenter* center = m_host.dataCenter()) center->SetEMapHooks({});
    if (g_pEMapManager == m_pEMapManager.get()) g_pEMapManager = nullptr;
    m_sinkReg.Clear();
    m_pEMapManager.reset();
}

void CEMapPage::BindEMapHooks() {
    CNcLocalDataCenter::TEMapHooks hooks;
    hooks.userLoaded = [](void* ctx) { return Manager(ctx) && Manager(ctx)->IsLoaded(); };
    hooks.reloadForUser = [](void* ctx, uint8_t user) {
        if (Manager(ctx)) Manager(ctx)->ReloadForUser(user);
    };
    hooks.unloadUser = [](void* ctx) {
        if (Manager(ctx)) Manager(ctx)->ReleaseUserData();
    };
    // A call left the pane window 3 or a map window: that window's tool bar follows.
    hooks.notifyAlarm = [](void* ctx, uint8_t window) {
        if (Manager(ctx)) Manager(ctx)->NotifyCallState(window);
    };
    hooks.ctx = this;
    m_host.dataCenter()->SetEMapHooks(hooks);
}

EMapUI* CEMapPage::CreateEMapPage() {
    if (m_pEMapPage) return nullptr;
    CNcLocalDataCenter* center = m_host.dataCenter();
    TEMapBodyEnv env;
    env.cameraState = [center](uint8_t nvr, uint8_t dev, uint8_t, bool* online) {
        TDevFullInfo info;
        if (!DeviceOf(center, nvr, dev, &info)) return false;
        *online = info.bOnline != 0;
        return true;
    };
    env.nvrOfIns = [center](uint8_t ins) {
        CNcNvrData* nvr = center ? center->GetNvrData(ins) : nullptr;
        return nvr ? int(nvr->NcNvrId) : -1;
    };
    env.channelName = [center](uint8_t nvr, uint8_t dev, uint8_t chn) { return ChannelName(center, nvr, dev, chn); };
    env.nvrName = [center](uint8_t local) {
        CNcNvrData* nvr = NvrOfLocal(center, local);
        return nvr ? std::string(nvr->NvrName) : std::string();
    };
    HWND wnd = m_host.wnd();
    env.message = [wnd](const std::string& text, const std::string& caption) {
        ShowNvrMessageBox(wnd, 255, text.c_str(), caption.c_str(), MB_OK | 0x2000);
    };
    env.confirm = [wnd](const std::string& text, const std::string& caption) {
        return ShowNvrMessageBox(wnd, 255, text.c_str(), caption.c_str(), 0x2024) == IDYES;
    };
    // The map's video windows reach the NVRs as the live panes do, and take the live-view
    // replies and device notices of the NVR whose camera they play.
    env.video.nvr = m_host.paneEnv();
    env.video.registerWnd = [center](uint16_t ins, HWND target, bool on) {
        CNcNvrData* nvr = center ? center->GetNvrData(ins) : nullptr;
        IManagerDisp* disp = nvr ? nvr->GetManagerDisp() : nullptr;
        if (!disp) return;
        for (IDispEvent* ev :
             {dynamic_cast<IDispEvent*>(disp->GetVideoDisp()), dynamic_cast<IDispEvent*>(disp->GetPUDisp())})
            if (ev)
                on ? ev->SetWnd(reinterpret_cast<uintptr_t>(target))
                   : ev->UnSetWnd(reinterpret_cast<uintptr_t>(target));
    };
    env.video.message = env.message;
    env.video.confirm = [wnd](const std::string& text, const std::string& caption) {
        return ShowNvrMessageBox(wnd, 255, text.c_str(), caption.c_str(), 0x2031) == IDOK;
    };
    env.video.callEnv = [this](CEMapMediaCtrlUI* play) { return MakeEMapCallEnv(play); };
    env.video.callWindow = [center](uint16_t ins) {
        CNcNvrData* nvr = center && ins >= 1 ? center->GetNvrData(ins) : nullptr;
        // Only a voice call has a window that holds it; a broadcast names the NVR there.
        return nvr && nvr->m_byCallState == 1 ? int(nvr->m_byCallChnId) : 0;
    };
    // The map camera's play window steers its own camera through the live view's PTZ sender;
    // the wheel's zoom stop goes as the camera's stop command.
    env.video.ptz = [this](uint16_t ins, uint8_t dev, uint8_t chn, uint8_t cmd, const int32_t* params, int) {
        CPlayPtzEnv camera(m_host.ptz, &ins, &dev, &chn);
        CPTZCtrl sender(&camera);
        if (cmd == EMAP_PTZ_ZOOM_STOP)
            sender.SendPtzStop(cmd);
        else
            sender.SendPtzCmd(cmd, params);
    };
    // A cancelled alarm goes to its NVR and leaves the client's list of alarms.
    env.cancelAlarm = [center, key = m_host.alarmKey](uint8_t local, const TNvrAlarmInfo& record) {
        CNcNvrData* nvr = NvrOfLocal(center, local);
        if (!nvr) return;
        IManagerDisp* disp = nvr->GetManagerDisp();
        INVRDisp* nvrDisp = disp ? disp->GetNVRDisp() : nullptr;
        const auto* bytes = reinterpret_cast<const uint8_t*>(&record);
        if (nvrDisp) nvrDisp->SendNvrAlarmNty(bytes);
        center->DelAlarmItem(key(bytes, nvr->m_byInsId));
    };
    env.videoOwner = wnd;
    env.dataCenter = center;
    env.listNvr = [center](uint8_t ins, TEMapListNvr* out) {
        CNcNvrData* nvr = center ? center->GetNvrData(ins) : nullptr;
        if (!nvr) return false;
        out->name = nvr->NvrName;
        out->local = uint8_t(nvr->NcNvrId);
        out->lib = nvr->GetLibData();
        return true;
    };
    return m_pEMapPage = new EMapUI(m_pEMapManager.get(), std::move(env));
}

void CEMapPage::EMapNotifyNvrChanged(uint16_t insId) {
    if (m_pEMapManager) m_pEMapManager->NotifyNvrChanged(insId);
}

void CEMapPage::EMapNotifyObservers(uint32_t event, uint32_t value) {
    if (m_pEMapManager) m_pEMapManager->NotifyObservers(nullptr, event, value, 0);
}

void CEMapPage::OnEMapPageState(WPARAM state) {
    if (state == EMAP_PAGE_TO_WINDOW) {
        if (m_pEMapPage) m_pEMapPage->OnOwnWindow(true);
        return;
    }
    // The e-map comes back from its own window: the page's views hear the manager again and
    // catch up with what changed meanwhile; the operator finds it on its page (not while the
    // manager itself goes).
    if (state != EMAP_PAGE_BACK || !m_pEMapManager) return;
    if (m_pEMapPage) m_pEMapPage->OnOwnWindow(false);
    m_pEMapManager->NotifyMapListChanged();
    m_pEMapManager->NotifyCurrentMap();
    if (!m_bEMapReleasing && !m_host.quitting()) m_host.showPage();
}
