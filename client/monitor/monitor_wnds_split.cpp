// The division of the panes that the current desktop scheme asks for, with the split windows
// it opens, and the scheme's screen styles.
#include "client/core/nc_local_data_center.h"
#include "client/monitor/connect_nty.h"
#include "client/monitor/monitor_split_wnd.h"
#include "client/monitor/monitor_tool_wnds.h"
#include "client/monitor/monitor_wnd_registry.h"

namespace {

// The title of every split window.
constexpr char kSplitWndTitle[] = "Corvane Desk";

CNcLocalDataCenter* CenterOf(const TMonitorWndRegistry* reg) {
    for (const CMonitorWndBase* w : reg->monitorWnds)
        if (w->m_pServices && w->m_pServices->center) return w->m_pServices->center;
    return nullptr;
}

TMonitorConnectEnv* ServicesOf(const TMonitorWndRegistry* reg) {
    return reg->monitorWnds.empty() ? nullptr : reg->monitorWnds.front()->m_pServices;
}

void CloseLayoutChoosers(TMonitorWndRegistry* reg) {
    for (CMonitorWndBase* w : reg->monitorWnds) {
        CWindowWnd*& chooser = MonitorToolSlot(w, EMonitorTool::LayoutStyle);
        if (!chooser) continue;
        CWindowWnd* wnd = chooser;
        chooser = nullptr;
        if (IsWindow(wnd->GetHWND())) DestroyWindow(wnd->GetHWND());
    }
}

}  // namespace

bool MonitorWndsGetScreenStyles(CNcLocalDataCenter* center, uint8_t styles[5]) {
    TSchemeInfo* s = center ? center->GetViewScheme(0) : nullptr;
    if (!s) return false;
    const uint8_t bytes[5] = {s->SchemeStyle, s->SchemeStyle5, s->SchemeStyle6, s->SchemeStyle7, s->SchemeStyle8};
    for (int k = 0; k < 5; ++k) styles[k] = bytes[k];
    return true;
}

void MonitorWndsSetScreenStyles(CNcLocalDataCenter* center, const uint8_t styles[5]) {
    TSchemeInfo* s = center ? center->GetViewScheme(0) : nullptr;
    if (!s) return;
    s->SchemeStyle = styles[0];
    s->SchemeStyle5 = styles[1];
    s->SchemeStyle6 = styles[2];
    s->SchemeStyle7 = styles[3];
    s->SchemeStyle8 = styles[4];
}

void MonitorWndsOpenSplitWnds(TMonitorWndRegistry* reg, int count) {
    TMonitorConnectEnv* services = ServicesOf(reg);
    if (services && services->main &&
        services->main->CreateSplitMonitorWnds(static_cast<int>(reg->monitorWnds.size()) + count))
        return;
    for (int i = 0; i < count; ++i) {
        auto* wnd = new CWndSplitMonitor();
        wnd->m_pServices = services;
        if (!wnd->Create(nullptr, kSplitWndTitle, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 0, 960, 640)) {
            delete wnd;
            return;
        }
        MonitorWndsAdd(reg, wnd);
        PlaceMonitorWndOnMonitor(wnd, wnd->m_nScreenIndex);
    }
}

void MonitorWndsSplitPanes(TMonitorWndRegistry* reg, int refresh, int keepOpen) {
    CNcLocalDataCenter* center = reg ? CenterOf(reg) : nullptr;
    if (!center) return;
    CloseLayoutChoosers(reg);
    const int open = static_cast<int>(reg->monitorWnds.size());
    uint8_t styles[5] = {};
    MonitorWndsGetScreenStyles(center, styles);
    const int wanted = MonitorWndsCountWanted(styles, open, keepOpen != 0, CNcLocalDataCenter::StyleIdFor(4));
    MonitorWndsSetScreenStyles(center, styles);
    const size_t before = reg->monitorWnds.size();
    if (open < wanted) MonitorWndsOpenSplitWnds(reg, wanted - open);
    if (!MonitorWndsDividePanes(reg, wanted, refresh)) return;
    TMonitorConnectEnv* services = ServicesOf(reg);
    for (size_t i = before; i < reg->monitorWnds.size(); ++i) {
        CMonitorWndBase* wnd = reg->monitorWnds[i];
        wnd->BuildDevTree();
        wnd->SetPaneLayoutStyle(reg->paneLayoutStyle);
        if (services && services->main) services->main->InitSplitMonitorWnd(wnd);
    }
}
