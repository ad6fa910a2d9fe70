// A live pane's environment chart window over its monitor window. The program installs the
// factory that makes the window (the chart window lives with the intelligent views); the
// monitor windows keep it as one of their tool windows, so it closes with its window.
#pragma once

#include <functional>

class CMonitorWndBase;
class CMonitorBodyPaneUI;
class CWindowWnd;

// Makes, sizes and shows the chart window of `pane` over `owner`; `slot` is the owner's
// member for it, which the window clears when it goes. Null when it cannot be made.
using TMonitorChartFactory =
    std::function<CWindowWnd*(CMonitorWndBase* owner, CMonitorBodyPaneUI* pane, CWindowWnd** slot)>;
void SetMonitorChartFactory(TMonitorChartFactory factory);

// The pane's chart button: the window that shows the pane (the asking one when none is
// registered for it) opens a new chart window for it, every other window closes its own.
void MonitorWndsShowChart(CMonitorWndBase* asking, CMonitorBodyPaneUI* pane);
