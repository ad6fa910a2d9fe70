// CActiveXUI and CWebBrowserUI: controls that reserve a place in the layout for a hosted
// object. No object host exists on this platform yet, so creating the hosted object fails
// and the control shows only its own background and border.
#pragma once

#include "compat/uitk/control.h"

class CActiveXUI : public CControlUI {
public:
    const char* GetClass() const override { return "ActiveXUI"; }
    LPVOID GetInterface(const char* name) override;
    void SetAttribute(const char* name, const char* value) override;
    void DoInit() override;
    // Creates the object of the class id ("{...}" text); false when it cannot be hosted.
    virtual bool CreateControl(const char* clsid);
    bool IsControlCreated() const { return m_bCreated; }
    const CDuiString& GetClsid() const { return m_sClsid; }
    bool IsDelayCreate() const { return m_bDelayCreate; }
    void SetDelayCreate(bool b) { m_bDelayCreate = b; }

protected:
    CDuiString m_sClsid;
    bool m_bCreated = false, m_bDelayCreate = true;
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
