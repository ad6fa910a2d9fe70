// The e-map page of the main window: the one data manager of the maps, the page's view and
// the e-map's own window while it is open, the data centre's loading and releasing of a
// user's maps, and what the client core's result handlers reach of the e-map (its sink).
// The page reaches the window that holds it only through TEMapPageHost.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "client/core/nc_emap_sink.h"
#include "client/core/nc_page_msgs.h"
#include "client/core/nc_sink_slot.h"
#include "compat/win32/win32_types.h"

class CEMapMediaCtrlUI;
class CEMapSingleUI;
class CNCDataEMapManagerEx;
class CNcLocalDataCenter;
class EMapUI;
class ICallEnv;
class IPaneEnv;
class IPtzEnv;
struct TMonitorConnectEnv;

// What the page asks of the main window.
struct TEMapPageHost {
    std::function<HWND()> wnd;
    std::function<CNcLocalDataCenter*()> dataCenter;
    // The live page's pane world, which the map's video windows share.
    std::function<IPaneEnv*()> paneEnv;
    // The PTZ sender's base of the main window.
    IPtzEnv* ptz = nullptr;
    // The monitor services the voice calls of the map cameras go through.
    std::function<const TMonitorConnectEnv*()> services;
    // Brings the e-map page up in the main window's tab layout.
    std::function<void()> showPage;
    // The key of an NVR alarm record in the data centre's list of alarms.
    std::function<uint32_t(const uint8_t* record, uint16_t insId)> alarmKey;
    // True while the program closes.
    std::function<bool()> quitting;
};

class CEMapPage : public INcEMapSink {
public:
    explicit CEMapPage(TEMapPageHost host);
    ~CEMapPage() override;
    CEMapPage(const CEMapPage&) = delete;
    CEMapPage& operator=(const CEMapPage&) = delete;

    // The data manager lives from the main window's start until its close sequence.
    void CreateEMapManager();
    void ReleaseEMapManager();
    CNCDataEMapManagerEx* EMapManager() const { return m_pEMapManager.get(); }
    // The data centre's hooks for loading and releasing the current user's maps.
    void BindEMapHooks();
    // The page's view ("EMap" of the skin), made once; null when it exists already.
    EMapUI* CreateEMapPage();
    EMapUI* EMapPage() const { return m_pEMapPage; }

    bool HasEMapTree() override { return m_pEMapManager != nullptr; }
    void EMapNotifyNvrChanged(uint16_t insId) override;
    void EMapNotifyObservers(uint32_t event, uint32_t value) override;
    // The play window of a map camera by its number (84 to 99), on the page or in the e-map's
    // own window.
    INcCallWnd* FindEMapMediaCtrl(uint8_t number) override;
    // The camera of the map's active video window while the e-map's own window, or the page
    // (`pageShown`), is shown: its NVR instance, device, channel and whether it plays; false
    // without an active window or when its video shows no camera.
    bool GetActiveVideoPlayInfo(bool pageShown, uint16_t* ins, uint8_t* dev, uint8_t* chn, int* playing);
    // The voice-call world a map camera's play window is given.
    std::unique_ptr<ICallEnv> MakeEMapCallEnv(CEMapMediaCtrlUI* play);

    // The e-map device lists of the page and of the e-map's own window follow the NVRs.
    void OnSyncEndViews(uint16_t insId) override;
    void RefreshEMapDeviceLists(uint16_t insId);
    // The cameras of the NVR placed on the maps keep the names its channels have now.
    void FollowChannelNames(uint16_t insId);
    void RemoveEMapListNvr(uint16_t insId);
    // An NVR went to sleep (the notice's parameter, instance in bits 16 to 23): the maps drop
    // its cameras' alarms.
    void OnEMapNvrSleep(WPARAM notice);
    // The NVR took a new name: its row in the page's and the e-map window's lists reads it.
    void RenameEMapListNvr(uint16_t insId, const std::string& name);
    // Timer 1016 of the main window (once, taken by the page): the page's device list searches
    // again.
    void OnEMapSearchTimer();
    // The e-map's own window registers its views (WM_NC_EMAP_VIEW_REG) and goes to or comes
    // back from its own window (WM_NC_EMAP_PAGE_STATE): the page takes both from the main
    // window's messages.
    void OnEMapViewReg(WPARAM kind, LPARAM view);
    void OnEMapPageState(WPARAM state);

private:
    TEMapPageHost m_host;
    std::unique_ptr<CNCDataEMapManagerEx> m_pEMapManager;
    // The e-map's window of its own while it is open.
    HWND m_hEMapSingle = nullptr;
    CEMapSingleUI* m_pEMapSingle = nullptr;
    EMapUI* m_pEMapPage = nullptr;  // owned by the main window's controls
    // The manager goes: its own window's closing does not bring the page up.
    bool m_bEMapReleasing = false;
    // The handlers find the page here while its manager is there.
    CNcSinkSlot<INcEMapSink>::Registration m_sinkReg;
    CNcPageMsgs::Registration m_msgReg;
};
