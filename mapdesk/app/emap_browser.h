// CWebBrowserUIEx: the web browser control that shows the map page. The page's external
// object is the control itself, with one method, "StartPreview"; the viewer calls the page's
// functions through it.
#pragma once

#include <functional>
#include <string>

#include "compat/uitk/activex.h"
#include "compat/uitk/uitk.h"

namespace mapdesk {

constexpr DISPID kDispStartPreview = 100;

class CWebBrowserUIEx : public CWebBrowserUI {
public:
    const char* GetClass() const override { return "WebBrowserExUI"; }
    LPVOID GetInterface(const char* name) override;
    HRESULT GetExternal(IDispatch** external) override;
    HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) override;
    HRESULT Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* excep,
                   UINT* argErr) override;

    // The owner's part: what the page's "StartPreview" text is handed to (empty: nothing).
    void SetPreviewHandler(std::function<void(const std::string& text)> handler) { m_fnPreview = std::move(handler); }
    // Calls a page function with `count` arguments; E_FAIL when no page is loaded or the page
    // has no such function.
    HRESULT CallPageFunction(const char* name, VARIANT* args, UINT count);
    // A page function of one JSON text (none for an empty text); true when it ran.
    bool CallPage(const char* name, const std::string& text = std::string());

private:
    std::function<void(const std::string&)> m_fnPreview;
};

}  // namespace mapdesk
