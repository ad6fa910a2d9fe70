#include "compat/uitk/activex.h"

#include <cstring>

#include "compat/uitk/paint_manager.h"

LPVOID CActiveXUI::GetInterface(const char* name) {
    if (strcmp(name, "ActiveX") == 0) return this;
    return CControlUI::GetInterface(name);
}

void CActiveXUI::SetAttribute(const char* name, const char* value) {
    if (strcmp(name, "clsid") == 0) m_sClsid = value;
    else if (strcmp(name, "delaycreate") == 0) m_bDelayCreate = UiParseBool(value);
    else CControlUI::SetAttribute(name, value);
}

void CActiveXUI::DoInit() {
    if (!m_bDelayCreate && !m_sClsid.IsEmpty()) CreateControl(m_sClsid);
}

bool CActiveXUI::CreateControl(const char* clsid) {
    if (clsid) m_sClsid = clsid;
    // There is no in-place object host: the creation is refused, never pretended.
    m_bCreated = false;
    return false;
}

LPVOID CWebBrowserUI::GetInterface(const char* name) {
    if (strcmp(name, "WebBrowser") == 0) return this;
    return CActiveXUI::GetInterface(name);
}

void CWebBrowserUI::SetAttribute(const char* name, const char* value) {
    if (strcmp(name, "homepage") == 0) m_sHomePage = value;
    else if (strcmp(name, "autonavi") == 0) m_bAutoNavigate = UiParseBool(value);
    else CActiveXUI::SetAttribute(name, value);
}

void CWebBrowserUI::DoInit() {
    CActiveXUI::DoInit();
    if (m_bAutoNavigate && !m_sHomePage.IsEmpty()) Navigate(m_sHomePage);
}

bool CWebBrowserUI::Navigate(const char* url) {
    if (!url || !*url || !m_bCreated) return false;
    return false;
}
