// Drops on the main window: the window enters the client's drop-window table at its start, so
// that a drop on it that no pane play window took reaches this handler with the drag's text,
// the number at the start of the text, and the dragged item.
#pragma once

#include <cstdint>

#include "client/uikit/mdl_drop_target.h"

class CControlUI;
class CMainFrame;
class CMonitorBodyPaneUI;

class CMainDropTarget : public IMDLDropWnd {
public:
    explicit CMainDropTarget(CMainFrame* frame) : m_pFrame(frame) {}

    // The window's entry in the drop-window table, from window init to its end.
    void RegisterDropTarget();
    void Revoke() { m_drop.Revoke(); }
    bool OnMDLDrop(const char* text, uint32_t type, uintptr_t payload, POINT pt) override;
    // A drop on the window: the drag's text, the number at its start, the dragged item's kind
    // and reference, the point on the screen; true when taken.
    bool OnPlaybackDragData(const char* text, int value, uint32_t kind, uintptr_t item, POINT screen);
    // The visible pane under a screen point (strictly inside), or null.
    CMonitorBodyPaneUI* FindLivePaneAt(POINT screen);
    CControlUI* FindTvWallPaneAt(POINT screen);

private:
    CMainFrame* m_pFrame;
    CMDLDropRegistration m_drop;
};
