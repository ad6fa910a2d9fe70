#include "client/monitor/monitor_key_owner.h"

#include <cstring>

#include "client/core/nc_global.h"
#include "client/core/nc_local_data_center.h"
#include "client/core/nc_nvr_data.h"
#include "client/monitor/connect_nty.h"
#include "client/monitor/dev_tree_build.h"
#include "client/monitor/monitor_list.h"
#include "client/monitor/nvr_tree_items.h"

namespace {

constexpr int kLoggedIn = 4;
constexpr uint16_t kLastIns = 128;
constexpr uint8_t kAllNvrs = 255;

}  // namespace

bool CMonitorKeyOwner::KeyboardOf(uint8_t port, TOspCommState* line, uint16_t* ins) {
    return m_pKeyboards && m_pKeyboards->KeyboardOf(port, line, ins);
}

bool CMonitorKeyOwner::StartMonitorKeyboard(SERIALHANDLE h, uint16_t ins, uint8_t port, const TOspCommState& line) {
    return m_pKeyboards && m_pKeyboards->StartMonitorKeyboard(h, ins, port, line);
}

bool CMonitorKeyOwner::StopMonitorKeyboard(uint8_t port) {
    return m_pKeyboards && m_pKeyboards->StopMonitorKeyboard(port);
}

bool CMonitorKeyOwner::CanOpenPort(int port) {
    if (port < 0 || port > 255) return false;
    SERIALHANDLE h = OpenPort(uint8_t(port));
    if (h == INVALID_SERIALHANDLE || h == 0) return false;
    ClosePort(h);
    return true;
}

std::vector<std::pair<uint16_t, std::string>> CMonitorKeyOwner::LoggedInNvrs() {
    std::vector<std::pair<uint16_t, std::string>> out;
    for (int i = 0; m_pTree && i < m_pTree->GetCount(); ++i) {
        CNcNvrData* nvr = NvrOfTreeRow(m_pTree->GetItemAt(i));
        if (nvr && ConnectState(nvr->m_byInsId) == kLoggedIn)
            out.push_back({nvr->m_byInsId, std::string(nvr->NvrName, strnlen(nvr->NvrName, sizeof nvr->NvrName))});
    }
    return out;
}

bool CMonitorKeyOwner::NvrExists(uint16_t ins) {
    return m_pServices && m_pServices->center && ins >= 1 && ins <= kLastIns &&
           m_pServices->center->GetNvrData(ins) != nullptr;
}

int CMonitorKeyOwner::ConnectState(uint16_t ins) {
    return NvrExists(ins) ? NvrConnState(m_pServices->center->GetNvrData(ins)) : 0;
}

void CMonitorKeyOwner::ShowBox(const std::string& caption, const std::string& text) {
    if (!m_pServices) return;
    if (m_pServices->box) {
        m_pServices->box(0, 0, text, MB_TASKMODAL);
        return;
    }
    if (m_pServices->global)
        m_pServices->global->NvrMessageBox(m_pServices->mainWnd, kAllNvrs, text, caption, MB_TASKMODAL, false, -1,
                                           false);
}

std::string CMonitorKeyOwner::LangText(CTextNo text) { return LangStrOf(text); }
