// The live page of the main window: the grid of live-view panes inside the skin's
// "MonitorBody", each with its native play window from the monitor windows' pool, and the
// pane a chosen camera goes to.
#pragma once

#include <array>
#include <memory>

#include "client/app/main_pane_env.h"
#include "client/core/nclib_msg_handle.h"
#include "client/liveview/monitor_body_pane.h"
#include "client/liveview/monitor_wnd_pane_play.h"
#include "compat/uitk/container.h"

class CMainFrame;

// The pane body of the skin: tells its owner where it now lies, so that the play windows
// follow it.
class CMainMonitorBodyUI : public CVerticalLayoutUI {
public:
    using Moved = std::function<void(const RECT&)>;
    const char* GetClass() const override { return "MainMonitorBodyUI"; }
    void SetPos(RECT rc, bool needInvalidate = true) override;
    void SetMoved(Moved moved) { m_moved = std::move(moved); }

private:
    Moved m_moved;
};

// A pane as the live-view result handler sees it.
class CLivePaneLink : public INcLivePane {
public:
    CLivePaneLink(CMonitorBodyPaneUI* pane, HWND host) : m_pPane(pane), m_hHost(host) {}
    int OnBeginViewRes(WPARAM wParam, LPARAM lParam) override;
    int OnBeginViewNty(WPARAM wParam, const uint8_t* record) override;
    // The pane has no stream switch or sensor display: nothing to do.
    int OnSwitchViewRes(LPARAM, WPARAM) override { return 0; }
    int OnSwitchViewNty(const uint8_t*, WPARAM) override { return 0; }
    int OnSensorDataNty(const uint8_t*) override { return 0; }
    bool HasViewEntry() override;
    HWND HostWnd() override { return m_hHost; }

private:
    CMonitorBodyPaneUI* m_pPane;
    HWND m_hHost;
};

class CMainLivePage {
public:
    static constexpr int kPanes = 64;

    explicit CMainLivePage(CMainFrame* frame);
    ~CMainLivePage();
    CMainLivePage(const CMainLivePage&) = delete;
    CMainLivePage& operator=(const CMainLivePage&) = delete;

    // Lays the panes of the current page out in a square grid over `body` (main window
    // coordinates); the play windows of the other panes are hidden.
    void Layout(const RECT& body);
    void Relayout() { Layout(m_rcBody); }
    // The play windows are native windows: they are hidden with the page that holds them.
    void HidePlayWnds();
    void ShowPlayWnds();
    // 1, 4, 9 or 16 panes per page; the page that holds the focus pane is shown.
    void SetPaneCount(int count);
    int PaneCount() const { return m_nShown; }
    // Pages of panes over the 64 panes: 0 .. ceil(64 / panes per page) - 1.
    int Page() const { return m_nPage; }
    int LastPage() const { return (kPanes + m_nShown - 1) / m_nShown - 1; }
    bool PriorPage();
    bool NextPage();

    // Plays a camera in the focus pane; the next pane becomes the focus pane. Returns the
    // browse result code.
    uint16_t BrowseOnFocusPane(uint16_t ins, uint8_t dev, uint8_t chn);
    int FocusPane() const { return m_nFocus; }
    void SetFocusPane(int index);

    CMonitorBodyPaneUI* Pane(int index);
    CMonitorWndPanePlay* PlayWnd(int index);
    INcLivePane* Link(int index);
    // Ends the views of an NVR whose connection is gone.
    void StopOnNvrDisconnect(uint16_t ins);
    // Ends every view (the close sequence).
    void StopAll();

private:
    CMainFrame* m_pFrame;
    CMainPaneEnv m_env;
    std::array<std::unique_ptr<CMonitorWndPanePlay>, kPanes> m_apPlay;
    std::array<TPaneBrowseInfo, kPanes> m_aInfo;
    std::array<std::unique_ptr<CMonitorBodyPaneUI>, kPanes> m_apPane;
    std::array<std::unique_ptr<CLivePaneLink>, kPanes> m_apLink;
    RECT m_rcBody{};
    int m_nShown = 4;
    int m_nPage = 0;
    int m_nFocus = 0;
    bool m_bHidden = false;
};
