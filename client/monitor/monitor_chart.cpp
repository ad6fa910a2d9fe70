#include "client/monitor/monitor_chart.h"

#include "client/liveview/monitor_body_pane.h"
#include "client/monitor/monitor_tool_wnds.h"
#include "client/monitor/monitor_wnd_base.h"
#include "client/monitor/monitor_wnd_registry.h"

namespace {

TMonitorChartFactory& Factory() {
    static TMonitorChartFactory factory;
    return factory;
}

}  // namespace

void SetMonitorChartFactory(TMonitorChartFactory factory) { Factory() = std::move(factory); }

void MonitorWndsShowChart(CMonitorWndBase* asking, CMonitorBodyPaneUI* pane) {
    if (!asking || !pane || !Factory()) return;
    CMonitorWndBase* shows = MonitorWndsFindByPaneIndex(pane->PaneIndex(), asking->m_pRegistry);
    if (!shows) shows = asking;
    if (TMonitorWndRegistry* reg = shows->m_pRegistry)
        for (CMonitorWndBase* w : reg->monitorWnds)
            if (w != shows) MonitorToolDestroy(w, EMonitorTool::Chart);
    MonitorToolDestroy(shows, EMonitorTool::Chart);
    CWindowWnd*& slot = MonitorToolSlot(shows, EMonitorTool::Chart);
    slot = Factory()(shows, pane, &slot);
}
