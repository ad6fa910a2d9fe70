// The e-map page of the main window: it holds the page's views and shows the one that
// fits the current map of the data manager (the root view, or the map body for a map).
#pragma once

#include <memory>

#include "client/emap/emap_body.h"
#include "client/emap/emap_pane_encoder.h"
#include "client/emap/emap_pane_mode.h"
#include "client/emap/emap_tree_ui.h"
#include "client/uikit/subject.h"
#include "compat/uitk/container.h"

class CEMapBodyRootUI;
class CEMapBodyAreaUI;

class EMapUI : public CContainerUI, public CObserver {
public:
    EMapUI(CNCDataEMapManagerEx* manager, TEMapBodyEnv env);
    ~EMapUI() override;
    const char* GetClass() const override { return "EMapUI"; }
    void DoInit() override;
    void DoEvent(TEventUI& event) override;
    void Update(CObserver* sender, uint32_t event, uint32_t value, uint32_t) override;

    int BindViews();
    void ApplyView(uint8_t id);
    // Called by the main window right after it shows the page.
    void OnPageShown();
    // The language changed: the tree marks the current map in the new texts, the area view
    // repaints its titles.
    void RefreshLanguage();
    // The e-map moves into its own window (the page's views hear nothing meanwhile, so its
    // function bar goes) or comes back (the bar shows, the area view lists its area afresh).
    void OnOwnWindow(bool open);
    void OnKeyDown(int key);
    // A notification of the main window: the shown view under its mouse point takes it; true
    // when one did. Nothing while the page itself is hidden or the point lies off it.
    bool RouteNotify(TNotifyUI& msg);
    // The view shows, is enabled and holds the point (a negative point is first replaced by
    // the cursor's, in the view's window).
    static bool TakesPoint(CControlUI* view, POINT& pt);
    // The data manager goes away before the page (the main window's end).
    void ReleaseManager();
    CEMapBodyUI* Body() const { return m_pBody; }
    CEMapBodyRootUI* RootView() const { return m_pRoot; }
    CEMapBodyAreaUI* AreaView() const { return m_pArea; }
    CEMapPaneModeUI* PaneMode() const { return m_pPaneMode.get(); }
    CEMapTreeUI* TreeMenu() const { return m_pTreeMenu.get(); }
    CEMapPaneEncoderUI* DeviceList() const { return m_pDeviceList.get(); }

    static constexpr UINT kTimerStartMap = 1, kTimerTreeSync = 2;

private:
    void OnTimer(UINT id);
    // The search box's hint, in the current language.
    void ShowSearchHint();

    CNCDataEMapManagerEx* m_pManager;
    TEMapBodyEnv m_env;
    CEMapBodyUI* m_pBody = nullptr;
    CEMapBodyRootUI* m_pRoot = nullptr;
    CEMapBodyAreaUI* m_pArea = nullptr;
    std::unique_ptr<CEMapPaneModeUI> m_pPaneMode;
    std::unique_ptr<CEMapTreeUI> m_pTreeMenu;
    std::unique_ptr<CEMapPaneEncoderUI> m_pDeviceList;
    uint32_t m_bReady = 0;
    bool m_bBuilt = false;
};
