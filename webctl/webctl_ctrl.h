// CWebctlCtrl: the browser control. A host creates it by class id, places it in a window
// (in-place activation) and calls its 18 methods by name or dispatch id with JSON texts;
// the control answers with JSON texts and fires its 5 events through a connection point.
// The video windows are CMonitorWnd objects in a grid inside the control's window.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "compat/com/connection_point.h"
#include "compat/com/object_safety.h"
#include "compat/com/ole_inplace.h"
#include "webctl/monitor_wnd.h"
#include "webctl/prop_page.h"
#include "webctl/webctl_ids.h"
#include "webctl/webctl_param.h"

namespace webctl {

// The methods a host may call from threads of its own (see the methods below).
inline constexpr DISPID kAnyThreadMethods[] = {DISPID_NVR_GETALLDEVICE, DISPID_NVR_GETDVSGPSCAPABILITY};

class CWebctlCtrl final : public IDispatch,
                          public IConnectionPointContainer,
                          public IOleObject,
                          public IOleInPlaceObject,
                          public IObjectSafety,
                          public ISpecifyPropertyPages {
public:
    CWebctlCtrl();
    ~CWebctlCtrl() override;

    // IUnknown
    HRESULT QueryInterface(REFIID riid, void** object) override;
    ULONG AddRef() override { return ++m_refs; }
    ULONG Release() override;
    // IDispatch
    HRESULT GetTypeInfoCount(UINT* count) override;
    HRESULT GetTypeInfo(UINT index, LCID lcid, ITypeInfo** info) override;
    HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) override;
    HRESULT Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* excep,
                   UINT* argErr) override;
    // IConnectionPointContainer
    HRESULT EnumConnectionPoints(IEnumConnectionPoints** points) override;
    HRESULT FindConnectionPoint(REFIID riid, IConnectionPoint** point) override;
    // IOleObject
    HRESULT SetClientSite(IOleClientSite* site) override;
    HRESULT GetClientSite(IOleClientSite** site) override;
    HRESULT Close(DWORD saveOption) override;
    HRESULT DoVerb(LONG verb, IOleClientSite* site, HWND parent, const RECT* pos) override;
    HRESULT SetExtent(DWORD, SIZE*) override { return S_OK; }
    HRESULT GetExtent(DWORD aspect, SIZE* size) override;
    HRESULT GetMiscStatus(DWORD aspect, DWORD* status) override;
    // IOleWindow / IOleInPlaceObject
    HRESULT GetWindow(HWND* hwnd) override;
    HRESULT ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
    HRESULT InPlaceDeactivate() override;
    HRESULT UIDeactivate() override { return S_OK; }
    HRESULT SetObjectRects(const RECT* pos, const RECT* clip) override;
    HRESULT ReactivateAndUndo() override { return E_NOTIMPL; }
    // IObjectSafety
    HRESULT GetInterfaceSafetyOptions(REFIID riid, DWORD* supported, DWORD* enabled) override;
    HRESULT SetInterfaceSafetyOptions(REFIID riid, DWORD mask, DWORD enabled) override;
    // ISpecifyPropertyPages: the one page.
    HRESULT GetPages(CAUUID* pages) override;

    // The methods, as the dispatch calls them; texts in and out are UTF-16. All but two are
    // for the thread that made the control; NVR_GetAllDevice and NVR_GetDvsGpsCapability
    // (kAnyThreadMethods) may be called from any thread, also while that thread runs other
    // methods: they ask the SDK, which takes calls from any thread, and touch nothing of the
    // control's own. A change that makes them read the control's state must hand them to its
    // thread instead.
    void NVR_SetStyle(const OLECHAR* param);
    void NVR_FullScreen(LONG full);
    BSTR NVR_Login(const OLECHAR* param);
    BSTR NVR_Logout(LONG nvrId);
    BSTR NVR_GetAllDevice(LONG nvrId);
    BSTR NVR_StartPreview(const OLECHAR* param);
    BSTR NVR_StopPlay(LONG wndId);
    BSTR NVR_Snapshot(const OLECHAR* param);
    BSTR NVR_QueryRecord(const OLECHAR* param);
    BSTR NVR_StartPlayback(const OLECHAR* param);
    BSTR NVR_PlaybackControl(const OLECHAR* param);
    BSTR NVR_StartLocalRecord(const OLECHAR* param);
    BSTR NVR_StopLocalRecord(LONG wndId);
    BSTR NVR_StartDownloadRecord(const OLECHAR* param);
    BSTR NVR_StopDownloadRecord(LONG nvrId);
    BSTR NVR_GetDvsGpsCapability(LONG nvrId);
    BSTR NVR_GetDvsGpsParams(const OLECHAR* param);
    BSTR NVR_PtzControl(const OLECHAR* param);

    // The grid (also used by tests and the host).
    void Layout(int rows, int cols);
    void Zoom(CMonitorWnd* wnd, bool on);
    HWND GetHwnd() const { return m_hWnd; }
    CMonitorWnd* Window(int number) const;
    CMonitorWnd* Selected() const { return m_pSelWnd; }
    size_t WindowCount() const { return m_vecMonitorWnd.size(); }
    bool IsFullScreen() const { return m_bFullScreen; }
    bool IsZoomed() const { return m_bZoomed; }
    // Whether an NvrID was logged in through this control (asked on the SDK's threads too).
    bool OwnsNvr(int nvrId) const;

    LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp);

private:
    void AddMembers();
    bool CreateControlWindow(HWND parent, const RECT& pos);
    void DestroyControlWindow();
    void Paint();
    void InvalidateFrame(CMonitorWnd* wnd);
    // The window that "nWndID" names, else the selected one.
    CMonitorWnd* Choose(int wndId) const;
    CMonitorWnd* Choose(const CWebctlParam& p) const;
    void OnDisconnect(int nvrId);
    void OnAlarm(int nvrId, void* record);
    void OnDownload(WPARAM wp, LPARAM lp);
    void OnGps(int nvrId, void* record);

    std::atomic<ULONG> m_refs{1};
    corvane::com::CDispatchTable m_table;
    corvane::com::CConnectionPoint m_events;
    IOleClientSite* m_pSite = nullptr;
    HWND m_hWnd = nullptr;
    bool m_bSdkReady = false;
    int m_nRows = 1, m_nCols = 1;
    std::vector<std::unique_ptr<CMonitorWnd>> m_vecMonitorWnd;
    CMonitorWnd* m_pSelWnd = nullptr;
    bool m_bFullScreen = false;
    RECT m_rcNormal{};
    HWND m_pNormalParent = nullptr;
    bool m_bZoomed = false;
    CWebctlPropPage* m_pPropPage = nullptr;
    // The NVRs logged in through this control: changed on the UI thread, read by the SDK's
    // notification threads as they route a notice, so only under its own lock.
    mutable std::mutex m_csNvrIds;
    std::vector<int> m_vecNvrIds;
};

// The number of live controls (the SDK runs while one is).
int LiveControls();

}  // namespace webctl
