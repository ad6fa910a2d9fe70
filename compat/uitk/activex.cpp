#include "compat/uitk/activex.h"

#include <cstring>

#include "compat/com/com_class.h"
#include "compat/uitk/activex_site.h"
#include "compat/uitk/paint_manager.h"

namespace {

const char kHostClass[] = "CorvaneActiveXHost";

bool RegisterHostClass() {
    static const bool ok = [] {
        WNDCLASSEXA wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = DefWindowProcA;
        wc.lpszClassName = kHostClass;
        return RegisterClassExA(&wc) != 0;
    }();
    return ok;
}

}  // namespace

CActiveXUI::~CActiveXUI() { ReleaseControl(); }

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
    if (!m_bDelayCreate) TryCreate();
}

// One attempt once the control is in a window: a class that is refused is not asked again on
// every layout.
void CActiveXUI::TryCreate() {
    if (m_bCreated || m_bTried || m_sClsid.IsEmpty() || !m_pManager || !m_pManager->GetPaintWindow()) return;
    m_bTried = true;
    CreateControl(nullptr);
}

bool CActiveXUI::CreateControl(const char* clsid) {
    if (clsid && *clsid) m_sClsid = clsid;
    ReleaseControl();
    CLSID id{};
    if (!corvane::com::GuidFromText(m_sClsid, &id)) return false;
    if (!m_pManager || !m_pManager->GetPaintWindow() || !RegisterHostClass()) return false;
    IOleObject* object = nullptr;
    if (FAILED(CoCreateInstance(id, nullptr, CLSCTX_INPROC_SERVER, IID_IOleObject, reinterpret_cast<void**>(&object))))
        return false;
    const RECT& rc = m_rcItem;
    HWND host = CreateWindowExA(0, kHostClass, "", WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, rc.left, rc.top,
                                rc.right - rc.left, rc.bottom - rc.top, m_pManager->GetPaintWindow(), nullptr,
                                nullptr, nullptr);
    if (!host) {
        object->Release();
        return false;
    }
    auto* site = new CActiveXSite(host);
    RECT local{0, 0, rc.right - rc.left, rc.bottom - rc.top};
    if (FAILED(object->SetClientSite(site)) || FAILED(object->DoVerb(OLEIVERB_INPLACEACTIVATE, site, host, &local))) {
        object->SetClientSite(nullptr);
        object->Close(OLECLOSE_NOSAVE);
        object->Release();
        site->Detach();
        site->Release();
        DestroyWindow(host);
        return false;
    }
    m_pObject = object;
    m_pSite = site;
    m_hHost = host;
    object->QueryInterface(IID_IOleInPlaceObject, reinterpret_cast<void**>(&m_pInPlace));
    m_bCreated = true;
    Place();
    OnControlCreated();
    return true;
}

void CActiveXUI::ReleaseControl() {
    if (m_pInPlace) {
        m_pInPlace->InPlaceDeactivate();
        m_pInPlace->Release();
        m_pInPlace = nullptr;
    }
    if (m_pObject) {
        m_pObject->Close(OLECLOSE_NOSAVE);
        m_pObject->SetClientSite(nullptr);
        m_pObject->Release();
        m_pObject = nullptr;
    }
    if (m_pSite) {
        m_pSite->Detach();
        m_pSite->Release();
        m_pSite = nullptr;
    }
    if (m_hHost) {
        if (IsWindow(m_hHost)) DestroyWindow(m_hHost);
        m_hHost = nullptr;
    }
    m_bCreated = false;
}

HRESULT CActiveXUI::GetControl(REFIID riid, void** object) const {
    if (!object) return E_POINTER;
    *object = nullptr;
    return m_pObject ? m_pObject->QueryInterface(riid, object) : E_FAIL;
}

void CActiveXUI::Place() {
    if (!m_hHost || !IsWindow(m_hHost)) return;
    const RECT& rc = m_rcItem;
    SetWindowPos(m_hHost, nullptr, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    if (m_pInPlace) {
        RECT local{0, 0, rc.right - rc.left, rc.bottom - rc.top};
        m_pInPlace->SetObjectRects(&local, &local);
    }
    ::ShowWindow(m_hHost, IsVisible() && !IsRectEmpty(&rc) ? SW_SHOWNOACTIVATE : SW_HIDE);
}

void CActiveXUI::SetPos(RECT rc, bool needInvalidate) {
    CControlUI::SetPos(rc, needInvalidate);
    // A delayed object (or one whose window did not exist at initialisation) is made when the
    // control first gets its place.
    if (!IsRectEmpty(&rc)) TryCreate();
    Place();
}

void CActiveXUI::SetVisible(bool visible) {
    CControlUI::SetVisible(visible);
    Place();
}

void CActiveXUI::SetInternVisible(bool visible) {
    CControlUI::SetInternVisible(visible);
    Place();
}

void CActiveXUI::SetManager(CPaintManagerUI* manager, CControlUI* parent, bool init) {
    // The object's window belongs to the old window: leaving it closes the object.
    if (m_bCreated && manager != m_pManager) ReleaseControl();
    CControlUI::SetManager(manager, parent, init);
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
