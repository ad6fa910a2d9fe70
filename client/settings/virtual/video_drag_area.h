// CVideoDragAreaCtrl: the place of the drag area in the mosaic editor's layout. It carries
// the drag area's window and keeps it on its own rectangle.
#pragma once

#include "compat/uitk/uitk.h"

class CVideoDragAreaCtrl : public CControlUI {
public:
    const char* GetClass() const override { return "VideoWindowDragArea"; }
    void SetHostedWnd(HWND wnd) { m_hHosted = wnd; }
    HWND HostedWnd() const { return m_hHosted; }
    void SetPos(RECT rc, bool needInvalidate = true) override;

private:
    HWND m_hHosted = nullptr;
};
