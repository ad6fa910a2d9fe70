// The page's script as an IDispatch: a global function of the page is found by name and
// called as a method with automation arguments (texts, numbers, booleans), and its result
// comes back as a VARIANT. Calls fail with E_FAIL once the view or its page is gone.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "compat/webview/web_view.h"

namespace corvane::webview {

class CPageScriptDispatch final : public IDispatch {
public:
    explicit CPageScriptDispatch(std::weak_ptr<CWebView> view) : m_view(std::move(view)) {}
    HRESULT QueryInterface(REFIID riid, void** object) override;
    ULONG AddRef() override { return ++m_refs; }
    ULONG Release() override;
    HRESULT GetTypeInfoCount(UINT* count) override;
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return DISP_E_BADINDEX; }
    HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) override;
    HRESULT Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* excep,
                   UINT* argErr) override;

private:
    std::atomic<ULONG> m_refs{1};
    std::weak_ptr<CWebView> m_view;
    std::vector<std::string> m_names;  // dispatch id 1000 + index
};

// Conversions between automation values and JSON.
Json::Value JsonFromVariant(const VARIANT& v, bool* ok);
HRESULT VariantFromJsonValue(const Json::Value& v, VARIANT* out);

}  // namespace corvane::webview
