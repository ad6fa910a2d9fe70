// The NVR auto-connect list of the main window: marked NVRs are connected one at a time,
// each at most once every 3 seconds, while they are not connected.
#include <algorithm>
#include <cstring>

#include "client/app/auto_connect_settings.h"
#include "client/app/main_frame.h"
#include "client/core/nc_connect_property.h"
#include "client/core/nc_local_data_center.h"
#include "client/monitor/nvr_tree_items.h"
#include "nvrlink/core/data/nclib_data.h"
#include "nvrlink/core/debug/nclib_log.h"

namespace {

bool HasFactoryCredentials(const CNcNvrData* nvr) {
    return strcmp(nvr->NvrUserName, "admin") == 0 && strcmp(nvr->NvrPwd, NcFactoryDefaultPassword()) == 0;
}

uint16_t LibConnState(const CNcNvrData* nvr) {
    CNCLibData* lib = nvr->GetLibData();
    return lib ? lib->GetConnState() : 0;
}

}  // namespace

void CMainFrame::StartAutoConnect() {
    if (m_bAutoConnect) {
        KillTimer(m_hWnd, TIMER_AUTO_CONNECT);
        m_bAutoConnect = false;
    }
    m_vecAutoConnect.clear();
    m_nAutoConnectPos = 0;
    if (!m_pDataCenter) return;
    CNcNvrData* nvrs[NC_NVR_TABLE_SIZE]{};
    int count = 0;
    m_pDataCenter->GetAllNvrData(nvrs, &count);
    for (int i = 0; i < count; ++i) {
        CNcNvrData* nvr = nvrs[i];
        if (!nvr->IsAutoConnect) continue;
        if (HasFactoryCredentials(nvr)) {
            nvr->IsAutoConnect = 0;
            m_pDataCenter->NVRFuncSaveNvr(nvr);
            continue;
        }
        AddAutoConnect(nvr->m_byInsId);
    }
    if (!m_bAutoConnect) {
        SetTimer(m_hWnd, TIMER_AUTO_CONNECT, 500, nullptr);
        m_bAutoConnect = true;
    }
}

void CMainFrame::StopAutoConnect() {
    if (!m_bAutoConnect) return;
    KillTimer(m_hWnd, TIMER_AUTO_CONNECT);
    m_bAutoConnect = false;
    m_vecAutoConnect.clear();
    m_nAutoConnectPos = 0;
}

void CMainFrame::AddAutoConnect(uint16_t insId) {
    for (auto& e : m_vecAutoConnect)
        if (e.dwInsId == insId) {
            e.dwTick = GetTickCount();
            e.nCount = 0;
            e.dwState = 0;
            return;
        }
    if (insId >= 1 && insId <= 128 && m_pDataCenter) {
        CNcNvrData* nvr = m_pDataCenter->GetNvrData(insId);
        if (nvr && HasFactoryCredentials(nvr)) {
            if (nvr->IsAutoConnect) {
                nvr->IsAutoConnect = 0;
                m_pDataCenter->NVRFuncSaveNvr(nvr);
            }
            return;
        }
    }
    m_vecAutoConnect.push_back(TAutoConnectEntry{insId, GetTickCount(), 1, 0, false});
}

bool CMainFrame::RemoveAutoConnect(uint16_t insId) {
    auto it = std::find_if(m_vecAutoConnect.begin(), m_vecAutoConnect.end(),
                           [&](const TAutoConnectEntry& e) { return e.dwInsId == insId; });
    if (it == m_vecAutoConnect.end()) return false;
    m_vecAutoConnect.erase(it);
    if (CNcNvrData* nvr = m_pDataCenter ? m_pDataCenter->GetNvrData(insId) : nullptr)
        MonitorWndsSetNvrItemText(insId, nvr->NvrName);
    return true;
}

void CMainFrame::SetAutoConnectState(uint16_t insId, uint32_t state) {
    for (auto& e : m_vecAutoConnect)
        if (e.dwInsId == insId) e.dwState = state;
}

int CMainFrame::GetAutoConnectCount(uint16_t insId) const {
    for (const auto& e : m_vecAutoConnect)
        if (e.dwInsId == insId) return e.nCount;
    return 0;
}

void CMainFrame::OnAutoConnectTick() {
    if (!m_bAutoConnect || !m_pDataCenter || m_vecAutoConnect.empty()) return;
    if (m_nAutoConnectPos >= m_vecAutoConnect.size()) m_nAutoConnectPos = 0;
    size_t index = m_vecAutoConnect.size();
    for (size_t i = m_nAutoConnectPos; i < m_vecAutoConnect.size(); ++i) {
        CNcNvrData* nvr = m_pDataCenter->GetNvrData(uint16_t(m_vecAutoConnect[i].dwInsId));
        if (!nvr) continue;
        ++m_nAutoConnectPos;
        if (m_vecAutoConnect[i].dwState == 0 && LibConnState(nvr) == 0) {
            index = i;
            break;
        }
    }
    if (index == m_vecAutoConnect.size()) return;
    TAutoConnectEntry& e = m_vecAutoConnect[index];
    uint32_t now = GetTickCount();
    uint32_t elapsed = now - e.dwTick;
    bool due = elapsed > 3000;
    NcLogInfo("Tick: index = %d, InsID = %d, CurTick = %u, LTick = %u, STick = %u, bRes = %d\n", int(index),
              int(e.dwInsId), now, e.dwTick, elapsed, int(due));
    if (!due) return;
    uint16_t insId = uint16_t(e.dwInsId);
    CNcNvrData* nvr = m_pDataCenter->GetNvrData(insId);
    if (HasFactoryCredentials(nvr)) {
        RemoveAutoConnect(insId);
        return;
    }
    bool p2p = nvr->AddrTypeRemote == 2;
    if (p2p) {
        if (e.bLookup) return;
        e.bLookup = true;
        uint16_t port = CNvrConnectProperty::GetDdnsMapPort(nvr->P2PServerID);
        nvr->NvrPortRemote = port ? port : nvr->NvrPortRemote ? nvr->NvrPortRemote : 1730;
    }
    if (!ConnectNvrFromTree(m_pDataCenter, nvr, m_hWnd, MonitorTrees())) {
        if (p2p) RemoveAutoConnect(insId);
        return;
    }
    e.dwTick = now;
    e.dwState = 1;
    if (e.nCount > 0) {
        // The count as the text's one number; the text itself is never a format.
        std::string suffix = NcFormatLangText(170, {std::to_string(e.nCount)});
        MonitorWndsSetNvrItemText(insId, std::string(nvr->NvrName) + suffix);
    }
    ++e.nCount;
    e.bLookup = false;
}
