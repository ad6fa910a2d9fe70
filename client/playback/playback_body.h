// The area of the playback page that arranges the panes "playbackplayer1" to
// "playbackplayer16" in a grid of 1, 4, 9 or 16 cells, or shows one pane over all of it.
#pragma once

#include <functional>

#include "compat/uitk/uitk.h"

class CPlaybackBodyUI : public CHorizontalLayoutUI {
public:
    CPlaybackBodyUI() { m_sClassChain = CDuiString("CPlaybackBodyUI -> ") + m_sClassChain.GetData(); }
    const char* GetClass() const override { return "PlaybackBodyUI"; }
    LPVOID GetInterface(const char* name) override;
    // 1, 4, 9 or 16 cells; other values are ignored.
    void SetLayout(int cells);
    int Layout() const { return m_nLayout; }
    // 1..16 shows that pane alone, 0 the grid.
    void SetMaxPane(int pane);
    int MaxPane() const { return m_nMaxPane; }
    void SetPos(RECT rc, bool needInvalidate = true) override;
    // The page: the panes were laid out (their pictures' windows follow).
    std::function<void()> m_fnPlaced;

private:
    CControlUI* Pane(int n) const;
    int m_nLayout = 16;
    int m_nMaxPane = 0;
};

// One pane of the body: its bars and its screen. A press on the pane (outside its buttons)
// makes it the current pane and a double click maximises it or gives it back, also while no
// picture window lies over its screen.
class CPlaybackPaneUI : public CVerticalLayoutUI {
public:
    CPlaybackPaneUI() { m_sClassChain = CDuiString("CPlaybackPaneUI -> ") + m_sClassChain.GetData(); }
    const char* GetClass() const override { return "PlaybackPaneUI"; }
    LPVOID GetInterface(const char* name) override;
    void DoEvent(TEventUI& event) override;
    void SetPos(RECT rc, bool needInvalidate = true) override;
    // The page: the pane's number (1..16) is pressed or double-clicked.
    std::function<void(int paneNo)> m_fnPressed;
    std::function<void(int paneNo)> m_fnDoubleClicked;

private:
    int PaneNo() const;
};
