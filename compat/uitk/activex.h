// CActiveXUI and CWebBrowserUI: controls that host an object in the layout. CActiveXUI
// creates a registered object by its class id, gives it a child window inside the control's
// rectangle (the in-place site), moves and shows that window with the layout, and closes and
// releases the object with the control. CWebBrowserUI hosts the web view the same way.
#pragma once

#include <memory>
#include <string>

#include "compat/com/dispatch.h"
#include "compat/uitk/control.h"

class CActiveXSite;
class IOleObject;
class IOleInPlaceObject;

class CActiveXUI : public CControlUI {
public:
    ~CActiveXUI() override;
    const char* GetClass() const override { return "ActiveXUI"; }
    LPVOID GetInterface(const char* name) override;
    void SetAttribute(const char* name, const char* value) override;
    void DoInit() override;
    void SetPos(RECT rc, bool needInvalidate = true) override;
    void SetVisible(bool visible = true) override;
    void SetInternVisible(bool visible = true) override;
    void SetManager(CPaintManagerUI* manager, CControlUI* parent, bool init = true) override;
    // Creates the object of the class id ("{...}" text; empty for the one set before) and
    // activates it in the control's window; false when the id is not a class id, COM is not
    // started on this thread, the class is not registered or refuses the site.
    virtual bool CreateControl(const char* clsid);
    // Closes and releases the object and its window.
    virtual void ReleaseControl();
    // Queries the hosted object; E_FAIL while none is hosted.
    HRESULT GetControl(REFIID riid, void** object) const;
    bool IsControlCreated() const { return m_bCreated; }
    const CDuiString& GetClsid() const { return m_sClsid; }
    bool IsDelayCreate() const { return m_bDelayCreate; }
    void SetDelayCreate(bool b) { m_bDelayCreate = b; }
    // The child window the object draws into (null while none is hosted).
    HWND GetHostWindow() const { return m_hHost; }

protected:
    // Called after the object is in place (the web browser connects to its view here).
    virtual void OnControlCreated() {}
    // Whether the control can make its object (a class id is set).
    virtual bool CanCreate() const { return !m_sClsid.IsEmpty(); }
    // The host window was placed; `local` is the object's rectangle inside it.
    virtual void OnPlaced(const RECT& /*local*/) {}
    HWND MakeHostWindow();
    void Place();
    void TryCreate();
    CDuiString m_sClsid;
    bool m_bCreated = false, m_bDelayCreate = true, m_bTried = false;
    HWND m_hHost = nullptr;
    IOleObject* m_pObject = nullptr;
    IOleInPlaceObject* m_pInPlace = nullptr;
    CActiveXSite* m_pSite = nullptr;
};

namespace corvane::webview {
class CWebView;
}

// What the host of a web browser control hears and gives: the browser's navigation events
// and the page's external object.
class CWebBrowserEventHandler {
public:
    virtual ~CWebBrowserEventHandler() = default;
    virtual void BeforeNavigate2(const std::string& /*url*/) {}
    virtual void NavigateComplete2(const std::string& /*url*/) {}
    virtual void DocumentComplete(const std::string& /*url*/) {}
    // The object the page reaches as window.external (a reference for the caller), or null.
    virtual HRESULT GetExternal(IDispatch** external) {
        if (external) *external = nullptr;
        return S_FALSE;
    }
};

// The web view in the layout. The browser's navigation events arrive at the control's own
// Invoke (dispatch ids 250, 252 and 259) and go on to the event handler; the page's external
// object comes from GetExternal. The control lives with the layout: its reference count
// does not free it.
class CWebBrowserUI : public CActiveXUI, public IDispatch {
public:
    CWebBrowserUI();
    ~CWebBrowserUI() override;
    const char* GetClass() const override { return "WebBrowserUI"; }
    LPVOID GetInterface(const char* name) override;
    void SetAttribute(const char* name, const char* value) override;
    void DoInit() override;
    // Makes the web view in the control's place (no class id is needed).
    bool CreateControl(const char* clsid) override;
    void ReleaseControl() override;
    // Opens a page (a local path or a URL); before the view exists the page is opened when it
    // is made. False when the browser cannot start or refuses the page.
    bool Navigate(const char* url);
    const CDuiString& GetHomePage() const { return m_sHomePage; }
    bool IsAutoNavigate() const { return m_bAutoNavigate; }
    void SetWebBrowserEventHandler(CWebBrowserEventHandler* handler) { m_pHandler = handler; }
    // The page's script (its global functions as dispatch members), a reference for the
    // caller; null while no document is loaded.
    IDispatch* GetHtmlWindow();
    // The page's external object; the handler's by default.
    virtual HRESULT GetExternal(IDispatch** external);
    corvane::webview::CWebView* GetWebView() const { return m_pView.get(); }

    // IUnknown and IDispatch (the browser's events).
    HRESULT QueryInterface(REFIID riid, void** object) override;
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    HRESULT GetTypeInfoCount(UINT* count) override;
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* excep,
                   UINT* argErr) override;

protected:
    bool CanCreate() const override { return true; }
    void OnPlaced(const RECT& local) override;

private:
    class CExternalForward;
    CDuiString m_sHomePage, m_sPending;
    bool m_bAutoNavigate = false;
    CWebBrowserEventHandler* m_pHandler = nullptr;
    std::shared_ptr<corvane::webview::CWebView> m_pView;
    std::unique_ptr<CExternalForward> m_pExternal;
};
