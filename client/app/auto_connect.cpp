#include "client/app/auto_connect.h"

#include <algorithm>
#include <cstring>

#include "client/app/auto_connect_settings.h"
#include "client/app/main_frame.h"
#include "client/core/nc_connect_property.h"
#include "client/core/nc_local_data_center.h"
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

void CAutoConnectList::StartAutoConnect() {
    if (m_bAutoConnect) {
        KillTimer(m_tEnv.wnd(), TIMER_AUTO_CONNECT);
        m_bAutoConnect = false;
    }
    m_vecAutoConnect.clear();
    m_nAutoConnectPos = 0;
    CNcLocalDataCenter* center = m_tEnv.center();
    if (!center) return;
    CNcNvrData* nvrs[NC_NVR_TABLE_SIZE]{};
    int count = 0;
    center->GetAllNvrData(nvrs, &count);
    for (int i = 0; i < count; ++i) {
        CNcNvrData* nvr = nvrs[i];
        if (!nvr->IsAutoConnect) continue;
        if (HasFactoryCredentials(nvr)) {
            nvr->IsAutoConnect = 0;
            center->NVRFuncSaveNvr(nvr);
            continue;
        }
        AddAutoConnect(nvr->m_byInsId);
    }
    if (!m_bAutoConnect) {
        SetTimer(m_tEnv.wnd(), TIMER_AUTO_CONNECT, 500, nullptr);
        m_bAutoConnect = true;
    }
}

void CAutoConnectList::StopAutoConnect() {
    if (!m_bAutoConnect) return;
    KillTimer(m_tEnv.wnd(), TIMER_AUTO_CONNECT);
    m_bAutoConnect = false;
    m_vecAutoConnect.clear();
    m_nAutoConnectPos = 0;
}

void CAutoConnectList::ClearAutoConnect() {
    KillTimer(m_tEnv.wnd(), TIMER_AUTO_CONNECT);
    m_bAutoConnect = false;
    m_vecAutoConnect.clear();
    m_nAutoConnectPos = 0;
}

void CAutoConnectList::AddAutoConnect(uint16_t insId) {
    for (auto& e : m_vecAutoConnect)
        if (e.dwInsId == insId) {
            e.dwTick = GetTickCount();
            e.nCount = 0;
            e.dwState = 0;
            return;
        }
    CNcLocalDataCenter* center = m_tEnv.center();
    if (insId >= 1 && insId <= 128 && center) {
        CNcNvrData* nvr = center->GetNvrData(insId);
        if (nvr && HasFactoryCredentials(nvr)) {
            if (nvr->IsAutoConnect) {
                nvr->IsAutoConnect = 0;
                center->NVRFuncSaveNvr(nvr);
            }
            return;
        }
    }
    m_vecAutoConnect.push_back(TAutoConnectEntry{insId, GetTickCount(), 1, 0, false});
}

bool CAutoConnectList::RemoveAutoConnect(uint16_t insId) {
    auto it = std::find_if(m_vecAutoConnect.begin(), m_vecAutoConnect.end(),
                           [&](const TAutoConnectEntry& e) { return e.dwInsId == insId; });
    if (it == m_vecAutoConnect.end()) return false;
    m_vecAutoConnect.erase(it);
    CNcLocalDataCenter* center = m_tEnv.center();
    if (CNcNvrData* nvr = center ? center->GetNvrData(insId) : nullptr) m_tEnv.setItemText(insId, nvr->NvrName);
    return true;
}

void CAutoConnectList::SetAutoConnectState(uint16_t insId, uint32_t state) {
    for (auto& e : m_vecAutoConnect)
        if (e.dwInsId == insId) e.dwState = state;
}

int CAutoConnectList::GetAutoConnectCount(uint16_t insId) const {
    for (const auto& e : m_vecAutoConnect)
        if (e.dwInsId == insId) return e.nCount;
    return 0;
}

void CAutoConnectList::OnAutoConnectTick() {
    CNcLocalDataCenter* center = m_tEnv.center();
    if (!m_bAutoConnect || !center || m_vecAutoConnect.empty()) return;
    if (m_nAutoConnectPos >= m_vecAutoConnect.size()) m_nAutoConnectPos = 0;
    size_t index = m_vecAutoConnect.size();
    for (size_t i = m_nAutoConnectPos; i < m_vecAutoConnect.size(); ++i) {
        CNcNvrData* nvr = center->GetNvrData(uint16_t(m_vecAutoConnect[i].dwInsId));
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
    CNcNvrData* nvr = center->GetNvrData(insId);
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
    if (!m_tEnv.connect(nvr)) {
        if (p2p) RemoveAutoConnect(insId);
        return;
    }
    e.dwTick = now;
    e.dwState = 1;
    if (e.nCount > 0) {
        // The count as the text's one number; the text itself is never a format.
        std::string suffix = NcFormatLangText(TextNo(170), {std::to_string(e.nCount)});
        m_tEnv.setItemText(insId, std::string(nvr->NvrName) + suffix);
    }
    ++e.nCount;
    e.bLookup = false;
}
