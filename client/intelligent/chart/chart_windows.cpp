// The environment chart windows of the live panes: made here for the monitor windows, which
// keep them as tool windows and close them with themselves.
#include "client/intelligent/chart/chart_windows.h"

#include "client/intelligent/chart/wnd_chart.h"
#include "client/liveview/monitor_body.h"
#include "client/liveview/monitor_body_pane.h"
#include "client/monitor/monitor_chart.h"
#include "client/monitor/monitor_wnd_base.h"

namespace {

// The pane while its monitor window's body still holds it, else null.
CMonitorBodyPaneUI* LivePane(CMonitorWndBase* owner, CMonitorBodyPaneUI* pane) {
    CMonitorBodyUI* body = owner->GetMonitorBody();
    return body && body->IndexOf(pane) >= 0 ? pane : nullptr;
}

CWindowWnd* MakeChartWnd(CMonitorWndBase* owner, CMonitorBodyPaneUI* pane, CWindowWnd** slot) {
    // The viewed device's number tells which quantities its sensor measures.
    const TPaneBrowseInfo* info = pane ? pane->BrowseInfo() : nullptr;
    const uint8_t mask = ChartMaskOfSensorKind(info ? info->byDevId : 0);
    auto* wnd = new CWndChart(owner, mask);
    if (!wnd->Create(owner->GetHWND(), "WndChart", WS_POPUP, 0)) {
        delete wnd;
        return nullptr;
    }
    const SIZE size = ChartWindowSize(mask);
    CenterAndSizeWindowOnOwner(wnd, owner, size.cx, size.cy);
    TChartEnv env;
    env.samples = [owner, pane](int series, std::vector<TEnvSample>* list) {
        CMonitorBodyPaneUI* live = LivePane(owner, pane);
        if (!live) return false;
        list->clear();
        for (const CMonitorBodyPaneUI::TSensorSample& s : live->SensorSeries(series - 1))
            list->push_back({s.value, s.time});
        return true;
    };
    env.channelTitle = [owner, pane] {
        CMonitorBodyPaneUI* live = LivePane(owner, pane);
        return live ? live->TitleText() : std::string();
    };
    env.closed = [slot, wnd] {
        if (*slot == wnd) *slot = nullptr;
    };
    wnd->SetDataSource(std::move(env));
    ::ShowWindow(wnd->GetHWND(), SW_SHOW);
    return wnd;
}

}  // namespace

void InstallChartWindows() { SetMonitorChartFactory(MakeChartWnd); }
