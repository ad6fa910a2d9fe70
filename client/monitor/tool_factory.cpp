#include "client/monitor/tool_factory.h"

#include <cstring>

#include "client/core/nc_global.h"
#include "client/core/nc_local_data_center.h"
#include "client/core/nc_nvr_data.h"
#include "client/monitor/connect_nty.h"
#include "client/monitor/monitor_tool_wnds.h"
#include "client/monitor/monitor_wnd_registry.h"
#include "nvrlink/core/dispatch/disp_interfaces.h"

void SetMonitorToolFactories(std::initializer_list<TToolFactoryRow> rows) {
    for (const TToolFactoryRow& row : rows) SetMonitorToolFactory(row.kind, row.make);
}

CMonitorWndBase* MainMonitorOf(CMonitorWndBase* wnd) {
    if (wnd->m_pRegistry && !wnd->m_pRegistry->monitorWnds.empty()) return wnd->m_pRegistry->monitorWnds.front();
    return wnd;
}

CNcLocalDataCenter* CenterOf(CMonitorWndBase* owner) {
    return owner->m_pServices ? owner->m_pServices->center : nullptr;
}

CNcNvrData* NvrOf(CMonitorWndBase* owner, uint8_t insId) {
    CNcLocalDataCenter* center = CenterOf(owner);
    return center && insId >= 1 && insId <= 128 ? center->GetNvrData(insId) : nullptr;
}

CNCLibData* NvrLibOf(CMonitorWndBase* owner, uint8_t insId) {
    CNcNvrData* nvr = NvrOf(owner, insId);
    return nvr ? nvr->GetLibData() : nullptr;
}

IManagerDisp* NvrManagerOf(CMonitorWndBase* owner, uint8_t insId) {
    CNcNvrData* nvr = NvrOf(owner, insId);
    return nvr ? nvr->GetManagerDisp() : nullptr;
}

INVRDisp* NvrDispatcherOf(CMonitorWndBase* owner, uint8_t insId) {
    IManagerDisp* manager = NvrManagerOf(owner, insId);
    return manager ? manager->GetNVRDisp() : nullptr;
}

std::string NvrNameOf(CMonitorWndBase* owner, uint8_t insId) {
    CNcNvrData* nvr = NvrOf(owner, insId);
    return nvr ? std::string(nvr->NvrName, strnlen(nvr->NvrName, sizeof nvr->NvrName)) : std::string();
}

std::string NcCodeText(uint32_t code) { return g_pNcGlobal ? g_pNcGlobal->GetTxtResource(code) : std::string(); }
