#include "compat/uitk/activex.h"

#include <cstring>

#include "compat/com/com_class.h"
#include "compat/uitk/activex_site.h"
#include "compat/uitk/paint_manager.h"
#include "compat/webview/script_dispatch.h"
#include "compat/webview/web_view.h"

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
    if (strcmp(name, "clsid") == 0)
        m_sClsid = value;
    else if (strcmp(name, "delaycreate") == 0)
        m_bDelayCreate = UiParseBool(value);
    else
        CControlUI::SetAttribute(name, value);
}

void CActiveXUI::DoInit() {
    if (!m_bDelayCreate) TryCreate();
}

// One attempt once the control is in a window: a class that is refused is not asked again on
// every layout.
void CActiveXUI::TryCreate() {
    if (m_bCreated || m_bTried || !CanCreate() || !m_pManager || !m_pManager->GetPaintWindow()) return;
    m_bTried = true;
    CreateControl(nullptr);
}

bool CActiveXUI::CreateControl(const char* clsid) {
    if (clsid && *clsid) m_sClsid = clsid;
    ReleaseControl();
    CLSID id{};
    if (!corvane::com::GuidFromText(m_sClsid, &id)) return false;
    if (!m_pManager || !m_pManager->GetPaintWindow()) return false;
    IOleObject* object = nullptr;
    if (FAILED(CoCreateInstance(id, nullptr, CLSCTX_INPROC_SERVER, IID_IOleObject, reinterpret_cast<void**>(&object))))
        return false;
    const RECT& rc = m_rcItem;
    HWND host = MakeHostWindow();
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

HWND CActiveXUI::MakeHostWindow() {
    if (!m_pManager || !m_pManager->GetPaintWindow() || !RegisterHostClass()) return nullptr;
    const RECT& rc = m_rcItem;
    return CreateWindowExA(0, kHostClass, "", WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, rc.left, rc.top,
                           rc.right - rc.left, rc.bottom - rc.top, m_pManager->GetPaintWindow(), nullptr, nullptr,
                           nullptr);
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
    RECT local{0, 0, rc.right - rc.left, rc.bottom - rc.top};
    if (m_pInPlace) m_pInPlace->SetObjectRects(&local, &local);
    OnPlaced(local);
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

// The page's window.external: each call asks the control's GetExternal at that moment, so a
// handler set after the page started loading still answers.
class CWebBrowserUI::CExternalForward final : public IDispatch {
public:
    explicit CExternalForward(CWebBrowserUI* owner) : m_owner(owner) {}
    HRESULT QueryInterface(REFIID riid, void** object) override {
        return ComQueryInterface<IDispatch>(this, riid, IID_IDispatch, object);
    }
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    HRESULT GetTypeInfoCount(UINT* count) override {
        if (count) *count = 0;
        return S_OK;
    }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) override {
        IDispatch* ext = nullptr;
        m_owner->GetExternal(&ext);
        if (!ext) return E_NOTIMPL;
        HRESULT hr = ext->GetIDsOfNames(riid, names, count, lcid, ids);
        ext->Release();
        return hr;
    }
    HRESULT Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* excep,
                   UINT* argErr) override {
        IDispatch* ext = nullptr;
        m_owner->GetExternal(&ext);
        if (!ext) return DISP_E_MEMBERNOTFOUND;
        HRESULT hr = ext->Invoke(id, riid, lcid, flags, params, result, excep, argErr);
        ext->Release();
        return hr;
    }

private:
    CWebBrowserUI* m_owner;
};

CWebBrowserUI::CWebBrowserUI() : m_pExternal(std::make_unique<CExternalForward>(this)) {}

CWebBrowserUI::~CWebBrowserUI() { CWebBrowserUI::ReleaseControl(); }

LPVOID CWebBrowserUI::GetInterface(const char* name) {
    if (strcmp(name, "WebBrowser") == 0) return this;
    return CActiveXUI::GetInterface(name);
}

void CWebBrowserUI::SetAttribute(const char* name, const char* value) {
    if (strcmp(name, "homepage") == 0)
        m_sHomePage = value;
    else if (strcmp(name, "autonavi") == 0)
        m_bAutoNavigate = UiParseBool(value);
    else
        CActiveXUI::SetAttribute(name, value);
}

void CWebBrowserUI::DoInit() {
    CActiveXUI::DoInit();
    if (m_bAutoNavigate && !m_sHomePage.IsEmpty()) Navigate(m_sHomePage);
}

bool CWebBrowserUI::CreateControl(const char*) {
    ReleaseControl();
    HWND host = MakeHostWindow();
    if (!host) return false;
    auto view = std::make_shared<corvane::webview::CWebView>();
    const RECT& rc = m_rcItem;
    if (!view->Create(host, RECT{0, 0, rc.right - rc.left, rc.bottom - rc.top})) {
        DestroyWindow(host);
        return false;
    }
    m_hHost = host;
    m_pView = view;
    m_pView->SetEventSink(this);
    m_pView->SetExternal(m_pExternal.get());
    m_bCreated = true;
    Place();
    if (!m_sPending.IsEmpty()) {
        CDuiString url = m_sPending;
        m_sPending.Empty();
        Navigate(url);
    }
    return true;
}

void CWebBrowserUI::ReleaseControl() {
    if (m_pView) {
        m_pView->Destroy();
        m_pView.reset();
    }
    CActiveXUI::ReleaseControl();
}

void CWebBrowserUI::OnPlaced(const RECT& local) {
    if (m_pView) m_pView->SetPos(local);
}

bool CWebBrowserUI::Navigate(const char* url) {
    if (!url || !*url) return false;
    if (!m_pView) {
        m_sPending = url;  // opened when the view is made
        return false;
    }
    return m_pView->Navigate(url);
}

IDispatch* CWebBrowserUI::GetHtmlWindow() {
    if (!m_pView || !m_pView->IsLoaded()) return nullptr;
    return new corvane::webview::CPageScriptDispatch(m_pView);
}

HRESULT CWebBrowserUI::GetExternal(IDispatch** external) {
    if (!external) return E_POINTER;
    *external = nullptr;
    return m_pHandler ? m_pHandler->GetExternal(external) : S_FALSE;
}

HRESULT CWebBrowserUI::QueryInterface(REFIID riid, void** object) {
    return ComQueryInterface<IDispatch>(this, riid, IID_IDispatch, object);
}

HRESULT CWebBrowserUI::GetTypeInfoCount(UINT* count) {
    if (!count) return E_POINTER;
    *count = 0;
    return S_OK;
}

HRESULT CWebBrowserUI::Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*) {
    std::string url;
    if (params && params->cArgs > 0 && params->rgvarg[params->cArgs - 1].vt == VT_BSTR)
        url = corvane::com::Utf8FromBstr(params->rgvarg[params->cArgs - 1].bstrVal);
    if (!m_pHandler) return S_OK;
    switch (id) {
        case corvane::webview::kDispBeforeNavigate2: m_pHandler->BeforeNavigate2(url); break;
        case corvane::webview::kDispNavigateComplete2: m_pHandler->NavigateComplete2(url); break;
        case corvane::webview::kDispDocumentComplete: m_pHandler->DocumentComplete(url); break;
        default: return DISP_E_MEMBERNOTFOUND;
    }
    return S_OK;
}
