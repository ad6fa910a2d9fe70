// CActiveXUI and CWebBrowserUI: controls that host an object in the layout. CActiveXUI
// creates a registered object by its class id, gives it a child window inside the control's
// rectangle (the in-place site), moves and shows that window with the layout, and closes and
// releases the object with the control. CWebBrowserUI keeps its place and home page; no
// browser is hosted in it yet.
#pragma once

#include "compat/com/com_base.h"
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
    void ReleaseControl();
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
    void Place();
    void TryCreate();
    CDuiString m_sClsid;
    bool m_bCreated = false, m_bDelayCreate = true, m_bTried = false;
    HWND m_hHost = nullptr;
    IOleObject* m_pObject = nullptr;
    IOleInPlaceObject* m_pInPlace = nullptr;
    CActiveXSite* m_pSite = nullptr;
};

class CWebBrowserUI : public CActiveXUI {
public:
    const char* GetClass() const override { return "WebBrowserUI"; }
    LPVOID GetInterface(const char* name) override;
    void SetAttribute(const char* name, const char* value) override;
    void DoInit() override;
    // Opens a page in the hosted browser; false while no browser is hosted.
    bool Navigate(const char* url);
    const CDuiString& GetHomePage() const { return m_sHomePage; }
    bool IsAutoNavigate() const { return m_bAutoNavigate; }

private:
    CDuiString m_sHomePage;
    bool m_bAutoNavigate = false;
};
