/*
 * Joins the map page's script and the viewer in both directions. The page gets this object through
 * GetExternal, asks GetIDsOfNames for the method's number and calls Invoke, which passes the text
 * to the preview handler. The other way, CallPage wraps a text as an argument and CallPageFunction
 * looks the function up by name in the page's window on each call.
 */
#include "mapdesk/app/emap_browser.h"

#include <cstring>

namespace mapdesk {
namespace {

constexpr char kInterfaceName[] = "WebBrowserEx";
constexpr char kStartPreview[] = "StartPreview";

}  // namespace

LPVOID CWebBrowserUIEx::GetInterface(const char* name) {
    if (name && strcmp(name, kInterfaceName) == 0) return this;
    return CWebBrowserUI::GetInterface(name);
}

HRESULT CWebBrowserUIEx::GetExternal(IDispatch** external) {
    if (!external) return E_POINTER;
    *external = static_cast<IDispatch*>(this);
    // By COM's rule the receiver releases the pointer it is given, so it needs a reference of its
    // own.
    AddRef();
    return S_OK;
}

HRESULT CWebBrowserUIEx::GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) {
    // Only the first name is looked at, and its case must match.
    if (!names || !ids || count == 0 || corvane::com::Utf8FromBstr(names[0]) != kStartPreview) return E_NOTIMPL;
    ids[0] = kDispStartPreview;
    return S_OK;
}

HRESULT CWebBrowserUIEx::Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                                EXCEPINFO* excep, UINT* argErr) {
    if (!IsEqualIID(riid, IID_NULL)) return E_INVALIDARG;
    if (id == kDispStartPreview && params && params->cArgs >= 1 && m_fnPreview) {
        corvane::com::CVariant text;
        // COM passes arguments last to first, so the first one is at cArgs - 1: index 2 of three.
        // A value that cannot become text never reaches the handler.
        if (SUCCEEDED(VariantChangeType(&text, &params->rgvarg[params->cArgs - 1], 0, VT_BSTR)) && text.bstrVal)
            m_fnPreview(corvane::com::Utf8FromBstr(text.bstrVal));
    }
    // The base class also sees a handled preview call, and its result is what the page gets.
    return CWebBrowserUI::Invoke(id, riid, lcid, flags, params, result, excep, argErr);
}

HRESULT CWebBrowserUIEx::CallPageFunction(const char* name, VARIANT* args, UINT count) {
    IDispatch* script = GetHtmlWindow();
    if (!script) return E_FAIL;
    BSTR wide = corvane::com::BstrFromUtf8(name);
    LPOLESTR names[] = {wide};
    DISPID id = DISPID_UNKNOWN;
    HRESULT hr = script->GetIDsOfNames(IID_NULL, names, 1, LOCALE_SYSTEM_DEFAULT, &id);
    // The name is needed only for the lookup, so it is freed before the result is tested and no
    // return leaks it.
    SysFreeString(wide);
    if (FAILED(hr) || id == DISPID_UNKNOWN) {
        script->Release();
        return E_FAIL;
    }
    DISPPARAMS p{};
    // The arguments go on as given, so a caller with several must order them last to first. They
    // remain the caller's to clear.
    p.rgvarg = args;
    p.cArgs = count;
    hr = script->Invoke(id, IID_NULL, LOCALE_SYSTEM_DEFAULT, DISPATCH_METHOD, &p, nullptr, nullptr, nullptr);
    script->Release();
    return hr;
}

bool CWebBrowserUIEx::CallPage(const char* name, const std::string& text) {
    // An empty text means a call with no argument, not with an empty string.
    if (text.empty()) return SUCCEEDED(CallPageFunction(name, nullptr, 0));
    corvane::com::CVariant arg(text);
    return SUCCEEDED(CallPageFunction(name, &arg, 1));
}

}  // namespace mapdesk
