// CWebctlPropPage: the control's property page, opened by the Properties verb. The control
// has no properties, so the page says so and closes with its OK button, Return or Escape.
#pragma once

#include <atomic>
#include <functional>

#include "client/uikit/dialog_base.h"
#include "compat/com/ole_inplace.h"

namespace webctl {

struct TPropPageEnv {
    // Called from OnFinalMessage: the opener forgets its pointer.
    std::function<void()> closed;
};

class CWebctlPropPage final : public CDialogBase {
public:
    explicit CWebctlPropPage(TPropPageEnv env);
    const char* GetWindowClassName() const override { return "WebctlPropPage"; }
    LPCSTR GetSkinFile() override { return "WebctlPropPage.xml"; }
    // The suite's skin folder beside the library, whichever program hosts the control.
    CDuiString GetSkinFolder() override;
    void OnFinalMessage(HWND hWnd) override;

private:
    TPropPageEnv m_tEnv;
};

// Opens the page over `owner`, or brings the open one to the front; the page deletes itself
// and clears `slot` when it is closed.
CWebctlPropPage* ShowPropPage(HWND owner, CWebctlPropPage*& slot);

// The page's class, as a host that asks the control for its pages creates it: it shows the
// page over the window it is given. There is nothing to apply.
class CWebctlPropPageObject final : public IPropertyPage {
public:
    ~CWebctlPropPageObject();
    HRESULT QueryInterface(REFIID riid, void** object) override;
    ULONG AddRef() override { return ++m_refs; }
    ULONG Release() override;
    HRESULT SetObjects(ULONG count, IUnknown** objects) override;
    HRESULT Activate(HWND parent, const RECT* rect, BOOL modal) override;
    HRESULT Deactivate() override;
    HRESULT GetPageInfo(BSTR* title, SIZE* size) override;
    HRESULT IsPageDirty() override { return S_FALSE; }
    HRESULT Apply() override { return S_OK; }
    CWebctlPropPage* Page() const { return m_pPage; }

private:
    std::atomic<ULONG> m_refs{1};
    CWebctlPropPage* m_pPage = nullptr;
};

}  // namespace webctl
