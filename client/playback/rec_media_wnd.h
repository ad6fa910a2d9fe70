// The native window of a pane's picture: the pane decoder draws the played stream into it,
// and it shows the NVR's refusals and errors as a red text tip over the picture. A press
// makes its pane the current one; a double click maximises the pane or gives it back
// (not while digital zoom or the motion-search grid takes the mouse).
#pragma once

#include <functional>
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
    LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;

    // The page: select the pane, maximise it; and whether the pane's mouse tools are on.
    std::function<void(int paneNo)> m_fnSelectPane;
    std::function<void(int paneNo)> m_fnToggleMaximize;
    std::function<bool(int paneNo)> m_fnMouseToolOn;

private:
    int m_nPaneNo;
    bool m_bPlayBtnAnimation = false;
};
