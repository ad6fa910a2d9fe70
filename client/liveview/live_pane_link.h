// What the client core's result handlers see of the live view: a pool play window, whose
// call replies reach its voice call, and a pane, which takes the live-view replies.
#pragma once

#include <cstdint>

#include "client/core/nclib_msg_handle.h"

class CMonitorBodyPaneUI;
class CMonitorWndPanePlay;

// A pool play window as the audio result handler sees it: the call replies reach the
// window's voice call.
class CPlayCallWnd : public INcCallWnd {
public:
    explicit CPlayCallWnd(CMonitorWndPanePlay* play) : m_pPlay(play) {}
    void OnStartCallRes(WPARAM wParam, LPARAM lParam) override;
    void OnStopCallRes(WPARAM wParam, LPARAM lParam, int endedByNvr) override;
    uint8_t ChannelNo() override;

private:
    CMonitorWndPanePlay* m_pPlay;
};

// A pane as the live-view result handler sees it. A global pane moves between monitor
// windows (the main window, a split window, a full-screen window): the owner binds the link
// to the pane that shows it now before handing it out.
class CLivePaneLink : public INcLivePane {
public:
    CLivePaneLink(CMonitorBodyPaneUI* pane, HWND host) : m_pPane(pane), m_hHost(host) {}
    void Bind(CMonitorBodyPaneUI* pane, HWND host) {
        m_pPane = pane;
        m_hHost = host;
    }
    int OnBeginViewRes(WPARAM wParam, LPARAM lParam) override;
    int OnBeginViewNty(WPARAM wParam, const uint8_t* record) override;
    int OnSwitchViewRes(LPARAM lParam, WPARAM wParam) override;
    int OnSwitchViewNty(const uint8_t* record, WPARAM wParam) override;
    int OnSensorDataNty(const uint8_t* record) override;
    bool HasViewEntry() override;
    HWND HostWnd() override { return m_hHost; }

private:
    CMonitorBodyPaneUI* m_pPane;
    HWND m_hHost;
};
