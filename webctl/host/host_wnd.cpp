/*
 * Hosts an ActiveX control beside a web page and joins the two in both directions. Open creates
 * the window, whose WM_CREATE handler builds both elements from the skin text, then checks the
 * control, connects its events and last opens the page. From page to control, the browser asks
 * GetExternal for the control's dispatch. From control to page, the event sink's Invoke hands a
 * one-argument event to PassEvent, which finds the page function by event number and calls it.
 */
#include "webctl/host/host_wnd.h"

#include "compat/com/object_safety.h"

#include "compat/com/connection_point.h"
#include "compat/webview/script_dispatch.h"
#include "compat/webview/web_view.h"
#include "webctl/webctl_ids.h"

namespace webctl {
namespace {

// The page functions of the control's events, by event number.
struct TEventName {
    DISPID id;
    const char* function;
};
// An event number without a row here is dropped by PassEvent, so a new event needs its row before
// the page can hear it.
constexpr TEventName kEventNames[] = {{DISPID_NVR_ONALARMNTY, "NVR_OnAlarmNty"},
                                      {DISPID_NVR_ONDISCONNECTNTY, "NVR_OnDisconnectNty"},
                                      {DISPID_NVR_ONPLAYBACKPROGRESSNTY, "NVR_OnPlaybackProgressNty"},
                                      {DISPID_NVR_ONDOWNLOADPROGRESSNTY, "NVR_OnDownloadProgressNty"},
                                      {DISPID_NVR_ONGPSINFONTY, "NVR_OnGpsInfoNty"}};

std::string Skin() {
    // The text form of a GUID has 38 characters with its braces and hyphens, and the ending null
    // makes 39.
    char clsid[39];
    corvane::com::GuidToText(kWebctlClsid, clsid);
    return "<Window size=\"" + std::to_string(kHostWidth) + "," + std::to_string(kHostHeight) +
           "\"><HorizontalLayout><WebBrowser name=\"page\" width=\"" + std::to_string(kHostPageWidth) +
           "\"/><ActiveX name=\"webctl\" clsid=\"" + clsid + "\" delaycreate=\"false\"/></HorizontalLayout></Window>";
}

}  // namespace

// Hears the control's events and passes them to the page.
class CWebctlHostWnd::CEventSink final : public IDispatch {
public:
    explicit CEventSink(CWebctlHostWnd* owner) : m_owner(owner) {}
    HRESULT QueryInterface(REFIID riid, void** o) override {
        if (!o) return E_POINTER;
        *o = nullptr;
        // A request for the events interface gets the same IDispatch pointer, as its events come
        // in through Invoke.
        if (!IsEqualIID(riid, IID_IUnknown) && !IsEqualIID(riid, IID_IDispatch) && !IsEqualIID(riid, kDispWebctlEvents))
            return E_NOINTERFACE;
        *o = static_cast<IDispatch*>(this);
        return S_OK;
    }
    // With fixed counts no Release frees the sink; the window's destructor deletes it.
    ULONG AddRef() override { return 2; }  // lives with its window
    ULONG Release() override { return 1; }
    HRESULT GetTypeInfoCount(UINT* c) override {
        if (c) *c = 0;
        return S_OK;
    }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* p, VARIANT*, EXCEPINFO*, UINT*) override {
        if (!p || p->cArgs != 1) return DISP_E_BADPARAMCOUNT;
        m_owner->PassEvent(id, p->rgvarg[0]);
        return S_OK;
    }

private:
    CWebctlHostWnd* m_owner;
};

CWebctlHostWnd::~CWebctlHostWnd() {
    if (m_pPoint) {
        m_pPoint->Unadvise(m_dwCookie);
        m_pPoint->Release();
    }
    if (IsWindow(m_hWnd)) DestroyWindow(m_hWnd);
    delete m_pSink;
}

bool CWebctlHostWnd::Open(int x, int y) {
    // WM_CREATE runs inside Create, so m_bBuilt is settled by the time it is tested. It catches a
    // window that exists but lacks one of the two named elements.
    if (!Create(nullptr, "webctl host", WS_POPUP | WS_VISIBLE, 0, x, y, kHostWidth, kHostHeight) || !m_bBuilt) {
        m_strError = "the window could not be made";
        return false;
    }
    // The skin asks for the control at build time with delaycreate="false", so CreateControl is
    // called just when that gave none.
    if (!m_pControl->IsControlCreated() && !m_pControl->CreateControl("")) {
        m_strError = "the control could not be created (is it registered?)";
        return false;
    }
    if (!ConnectControl()) {
        m_strError = "the control's events could not be connected";
        return false;
    }
    // Set before Navigate, so that a page script asking for window.external while it loads finds
    // this handler.
    m_pPage->SetWebBrowserEventHandler(this);
    // Before the view is made the page waits for it.
    if (!m_pPage->Navigate(m_strPage.c_str()) && m_pPage->GetWebView()) {
        m_strError = "the page could not be opened";
        return false;
    }
    return true;
}

LRESULT CWebctlHostWnd::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_CREATE) {
        m_pm.Init(m_hWnd);
        CDialogBuilder builder;
        CControlUI* root = builder.Create(Skin().c_str(), nullptr, nullptr, &m_pm);
        // An answer of -1 to WM_CREATE makes the window creation fail, which Open reports.
        if (!root) return -1;
        m_pm.AttachDialog(root);
        m_pm.AddNotifier(this);
        m_pPage = static_cast<CWebBrowserUI*>(m_pm.FindControl("page"));
        m_pControl = static_cast<CActiveXUI*>(m_pm.FindControl("webctl"));
        m_bBuilt = m_pPage && m_pControl;
        return 0;
    }
    // Ends the connection before the toolkit handles WM_DESTROY. The null pointer tells a
    // destructor that runs later that there is nothing left to disconnect.
    if (msg == WM_DESTROY && m_pPoint) {
        m_pPoint->Unadvise(m_dwCookie);
        m_pPoint->Release();
        m_pPoint = nullptr;
    }
    LRESULT res = 0;
    if (m_pm.MessageHandler(msg, wp, lp, res)) return res;
    return CWindowWnd::HandleMessage(msg, wp, lp);
}

void CWebctlHostWnd::Notify(TNotifyUI&) {}

IDispatch* CWebctlHostWnd::ControlDispatch() const {
    IDispatch* d = nullptr;
    if (!m_pControl || FAILED(m_pControl->GetControl(IID_IDispatch, reinterpret_cast<void**>(&d)))) return nullptr;
    return d;
}

// As a browser does, the page may script the control only when the control says its
// dispatch is safe for untrusted callers.
HRESULT CWebctlHostWnd::GetExternal(IDispatch** external) {
    if (!external) return E_POINTER;
    *external = nullptr;
    IObjectSafety* safety = nullptr;
    // A control without IObjectSafety, or one that refuses the option below, leaves *external null
    // with S_FALSE, so the page gets no object.
    if (!m_pControl || FAILED(m_pControl->GetControl(IID_IObjectSafety, reinterpret_cast<void**>(&safety))))
        return S_FALSE;
    const HRESULT hr = safety->SetInterfaceSafetyOptions(IID_IDispatch, INTERFACESAFE_FOR_UNTRUSTED_CALLER,
                                                         INTERFACESAFE_FOR_UNTRUSTED_CALLER);
    safety->Release();
    if (FAILED(hr)) return S_FALSE;
    *external = ControlDispatch();
    return *external ? S_OK : S_FALSE;
}

bool CWebctlHostWnd::ConnectControl() {
    IConnectionPointContainer* c = nullptr;
    if (FAILED(m_pControl->GetControl(IID_IConnectionPointContainer, reinterpret_cast<void**>(&c)))) return false;
    const HRESULT hr = c->FindConnectionPoint(kDispWebctlEvents, &m_pPoint);
    c->Release();
    if (FAILED(hr)) return false;
    if (!m_pSink) m_pSink = new CEventSink(this);
    return SUCCEEDED(m_pPoint->Advise(m_pSink, &m_dwCookie));
}

void CWebctlHostWnd::PassEvent(DISPID id, const VARIANT& arg) {
    corvane::webview::CWebView* view = m_pPage ? m_pPage->GetWebView() : nullptr;
    if (!view) return;
    for (const TEventName& e : kEventNames) {
        if (e.id != id) continue;
        bool ok = true;
        Json::Value args(Json::arrayValue);
        args.append(corvane::webview::JsonFromVariant(arg, &ok));
        // Counted when the argument could be turned into JSON and the call succeeded, so
        // EventsPassed leaves out dropped events.
        if (ok && view->CallFunction(e.function, args)) m_nEvents++;
        return;
    }
}

}  // namespace webctl
