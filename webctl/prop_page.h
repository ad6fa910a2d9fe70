// CWebctlPropPage: the control's property page, opened by the Properties verb. The control
// has no properties, so the page says so and closes with its OK button, Return or Escape.
#pragma once

#include <functional>

#include "client/uikit/dialog_base.h"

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

}  // namespace webctl
