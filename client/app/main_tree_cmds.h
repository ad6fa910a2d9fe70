// The device trees' item commands in the main window: the inline buttons of area, group,
// NVR and camera rows, the expander, the choice of the TV-wall NVR by a double click, and
// the start of a drag of a tree row.
#pragma once

struct TNotifyUI;
class CMainFrame;

class CMainTreeCommands {
public:
    explicit CMainTreeCommands(CMainFrame* frame) : m_pFrame(frame) {}

    void OnAreaItemNotify(TNotifyUI& msg);
    void OnNvrItemNotify(TNotifyUI& msg);
    void OnNvrItemDblClick(TNotifyUI& msg);
    void OnEncItemIconClick(TNotifyUI& msg);
    void ToggleTreeItemExpand(TNotifyUI& msg);
    void OnTreeItemDragStart(TNotifyUI& msg);

private:
    CMainFrame* m_pFrame;
};
