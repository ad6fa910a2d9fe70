// NVR alarm bookkeeping of the main window: an NVR's alarm notices are damped to one per
// 100 ms, and each accepted notice puts the NVR's last alarm into the data centre's alarm list
// or, once the NVR reports it cleared, takes it out again.
#include <cstring>

#include "client/app/main_frame.h"
#include "client/core/nc_local_data_center.h"
#include "client/core/nc_nvr_data.h"
#include "client/emap/emap_alarm_notice.h"
#include "client/uikit/alarm_info_wnd.h"
#include "nvrlink/core/data/nclib_data.h"
#include "nvrlink/core/debug/nclib_log.h"
#include "nvrlink/core/msg/user_records.h"

namespace {

constexpr DWORD kDampingMs = 100;
constexpr uint16_t kConnected = 4;

// Offsets in the alarm record as the NVR sends it.
constexpr size_t kCleared = 0, kType = 2, kOrigin = 10, kNumber = 11;

}  // namespace

uint32_t NvrAlarmKey(const uint8_t* record, uint16_t insId) {
    // Origin device, NVR instance, alarm type, alarm number: the alarm window reads the
    // NVR from bits 16 to 23, and the same record gives the same key when it is cleared.
    return uint32_t(record[kOrigin]) << 24 | uint32_t(insId & 0xFF) << 16 | uint32_t(record[kType]) << 8 |
           record[kNumber];
}

void CMainFrame::OnNvrAlarmDataNty(WPARAM wParam) {
    const uint16_t ins = uint16_t((wParam >> 16) & 0xFF);
    if (ins < 1 || ins > 254) return;
    const DWORD now = GetTickCount();
    auto it = m_mapAlarmDamping.find(ins);
    if (it != m_mapAlarmDamping.end() && now - it->second.dwTick < kDampingMs + 1) {
        // Too close to the last accepted notice: the timer takes the latest one.
        it->second.wParam = wParam;
        SetTimer(m_hWnd, TIMER_ALARM_DAMPING_BASE + ins, kDampingMs, nullptr);
        return;
    }
    if (it != m_mapAlarmDamping.end()) KillTimer(m_hWnd, TIMER_ALARM_DAMPING_BASE + ins);
    m_mapAlarmDamping[ins] = TAlarmDamping{now, wParam};
    UpdateNvrAlarmData(ins);
}

void CMainFrame::OnAlarmDampingTick(uint16_t insId) {
    KillTimer(m_hWnd, TIMER_ALARM_DAMPING_BASE + insId);
    if (m_mapAlarmDamping.count(insId)) UpdateNvrAlarmData(insId);
}

void CMainFrame::UpdateNvrAlarmData(uint16_t insId) {
    if (insId < 1 || insId > 128 || !m_pDataCenter) return;
    CNcNvrData* nvr = m_pDataCenter->GetNvrData(insId);
    CNCLibData* lib = nvr ? nvr->GetLibData() : nullptr;
    if (!lib) return;
    const TNvrAlarmInfo alarm = lib->GetAlarmLinkInfo();
    TNcAlarmRecord record{};
    static_assert(sizeof record.abyData == sizeof alarm, "alarm list entries hold the whole alarm record");
    std::memcpy(record.abyData, &alarm, sizeof record.abyData);
    const uint32_t key = NvrAlarmKey(record.abyData, insId);
    if (record.abyData[kCleared] != 0) {
        NcLogInfo("Remove Alram data Key = %d\n", int(key));
        m_pDataCenter->DelAlarmItem(key);
    } else if (lib->GetConnState() == kConnected) {
        NcLogInfo("Add Alram data Key = %d\n", int(key));
        m_pDataCenter->AddAlarmItem(&record, key);
    }
    if (m_pAlarmInfoWnd && IsWindow(m_pAlarmInfoWnd->GetHWND())) m_pAlarmInfoWnd->RefreshList();
    // The e-map follows the alarms of its cameras.
    EMapOnNvrAlarmNty(EMapManager(), alarm, nvr->NcNvrId, lib->GetNvrVersion());
}
