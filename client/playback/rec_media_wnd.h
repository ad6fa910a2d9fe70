// The native window of a pane's picture: the pane decoder draws the played stream into it,
// and it shows the NVR's refusals and errors as a red text tip over the picture.
#pragma once

#include <string>

#include "client/core/nclib_msg_record.h"
#include "client/uikit/wnd_base.h"

class CRecMediaWnd : public CWndBase, public INcRecMediaWnd {
public:
    explicit CRecMediaWnd(int paneNo) : m_nPaneNo(paneNo) {}
    const char* GetWindowClassName() const override { return "RecMediaWnd"; }
    LPCSTR GetSkinFile() override { return "RecMediaWnd.xml"; }
    void Notify(TNotifyUI&) override {}

    int PaneNo() const { return m_nPaneNo; }
    // INcRecMediaWnd.
    void ShowTextTip(const std::string& text) override;
    void StartPlayBtnAnimation() override { m_bPlayBtnAnimation = true; }
    void StopPlayBtnAnimation() override { m_bPlayBtnAnimation = false; }
    void HideErrorTag() override { ShowTextTip(std::string()); }
    bool PlayBtnAnimation() const { return m_bPlayBtnAnimation; }

private:
    int m_nPaneNo;
    bool m_bPlayBtnAnimation = false;
};
