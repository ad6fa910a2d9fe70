#include "client/app/nvr_alarm_data.h"

#include <cstring>

#include "client/app/main_frame.h"
#include "client/core/nc_local_data_center.h"
#include "client/core/nc_nvr_data.h"
#include "nvrlink/core/data/nclib_data.h"
#include "nvrlink/core/debug/nclib_log.h"
#include "nvrlink/core/msg/user_records.h"

namespace {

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

CNvrAlarmData::CNvrAlarmData(TNvrAlarmDataEnv env)
    : m_tEnv(std::move(env)), m_cDamping(TIMER_ALARM_DAMPING_BASE, false, m_tEnv.wnd, [this](uint16_t ins, WPARAM) {
          UpdateNvrAlarmData(ins);
      }) {}

void CNvrAlarmData::UpdateNvrAlarmData(uint16_t insId) {
    CNcLocalDataCenter* center = m_tEnv.center();
    if (insId < 1 || insId > 128 || !center) return;
    CNcNvrData* nvr = center->GetNvrData(insId);
    CNCLibData* lib = nvr ? nvr->GetLibData() : nullptr;
    if (!lib) return;
    const TNvrAlarmInfo alarm = lib->GetAlarmLinkInfo();
    TNcAlarmRecord record{};
    static_assert(sizeof record.abyData == sizeof alarm, "alarm list entries hold the whole alarm record");
    std::memcpy(record.abyData, &alarm, sizeof record.abyData);
    const uint32_t key = NvrAlarmKey(record.abyData, insId);
    if (record.abyData[kCleared] != 0) {
        NcLogInfo("Remove Alram data Key = %d\n", int(key));
        center->DelAlarmItem(key);
    } else if (lib->GetConnState() == kConnected) {
        NcLogInfo("Add Alram data Key = %d\n", int(key));
        center->AddAlarmItem(&record, key);
    }
    if (m_tEnv.changed) m_tEnv.changed(alarm, nvr, lib);
}
