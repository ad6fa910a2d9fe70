// The mode bar of the e-map page: browse mode, edit mode and the drawing of child-map zones.
#pragma once

#include <functional>

#include "client/emap/emap_wnd_ui.h"
#include "client/uikit/subject.h"

class CNCDataEMapManagerEx;
class CButtonUI;
struct TNotifyUI;

class CEMapPaneModeUI : public CObserver, public CEMapWndUI {
public:
    // `treeLevel` gives the level of the map tree's selected item (-1: none selected); without
    // it (a page with no map tree) the level is not asked.
    CEMapPaneModeUI(CPaintManagerUI* manager, CControlUI* root, CNCDataEMapManagerEx* data,
                    std::function<int()> treeLevel = {});
    ~CEMapPaneModeUI() override;
    int BindControls() override;
    void Update(CObserver* sender, uint32_t event, uint32_t value, uint32_t) override;
    // A click on one of the bar's buttons; true when the bar took it.
    bool Notify(TNotifyUI& msg);

    void UpdateModeButtons();
    void UpdateChildButton();
    // What "emapex_btn_single" does: opens the e-map in a window of its own.
    void SetOpenSingle(std::function<void()> open) { m_fnOpenSingle = std::move(open); }

private:
    CNCDataEMapManagerEx* m_pData;
    std::function<int()> m_fnTreeLevel;
    std::function<void()> m_fnOpenSingle;
    CButtonUI* m_pEdit = nullptr;
    CButtonUI* m_pBrowse = nullptr;
    CButtonUI* m_pChild = nullptr;
};

// The highlight of a mode button: its two background colours and the rounding of its corners.
void SetButtonHighlight(CButtonUI* button, bool on);
