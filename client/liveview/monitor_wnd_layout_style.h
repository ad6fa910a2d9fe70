// CMonitorWndLayoutStyle: the popup from which the operator picks one of the irregular and
// large pane layouts of a monitor window. A button applies its layout to the owner and the
// window stays open; buttons of layouts with more panes than the owner's range are hidden.
#pragma once

#include "client/uikit/dialog_base.h"
#include "client/uikit/skin_files.h"

// What the layout-style window needs of its monitor window.
class ILayoutStyleOwner {
public:
    virtual ~ILayoutStyleOwner() = default;
    virtual void ChangeLayout(int variant, int count) = 0;
    // Last pane index - first pane index + 1 of the window.
    virtual int PaneRangeSize() const = 0;
    // The window is gone: the owner forgets its pointer.
    virtual void OnLayoutStyleWndClosed() = 0;
};

struct TLayoutButton {
    const char* name;
    int variant;
    int count;
    int shownFrom;  // the smallest range that shows the button (0: always)
};
const TLayoutButton* LayoutStyleButtons(int* count);

class CMonitorWndLayoutStyle : public CDialogBase {
public:
    explicit CMonitorWndLayoutStyle(ILayoutStyleOwner* owner) : m_pOwner(owner) {}
    const char* GetWindowClassName() const override { return "MonitorLayoutStyleWnd"; }
    LPCSTR GetSkinFile() override { return SkinFile<kSkinLayoutStyle>(); }
    void OnFinalMessage(HWND hWnd) override;
    void Notify(TNotifyUI& msg) override;
    // Shows the buttons the owner's pane range can hold.
    void InitButtons();

private:
    ILayoutStyleOwner* m_pOwner;
};
