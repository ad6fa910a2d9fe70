#include "client/emap/emap_alarm_notice.h"

#include "base/byte_order.h"
#include "client/emap/nc_data_emap_manager_ex.h"
#include "nvrlink/core/debug/nclib_log.h"

namespace {
constexpr uint16_t kLongLinkageVersion = 12820;
}  // namespace

TEMapAlarmInfo EMapAlarmOfNvrRecord(const TNvrAlarmInfo& record, uint16_t nvrVersion) {
    TEMapAlarmInfo a;
    const uint8_t* h = record.abyHead;
    a.byState = h[0];
    a.byCategory = h[1];
    a.dwAlarmType = LoadLe32(h + 2);
    a.dwValue1 = LoadLe32(h + 6);
    a.byDevId = h[10];
    a.byByte1 = h[11];
    a.byByte2 = h[12];
    a.dwValue2 = LoadLe32(h + 13);
    a.dwValue3 = LoadLe32(h + 17);
    const int links = nvrVersion >= kLongLinkageVersion ? 128 : 64;
    for (int i = 0; i < links; ++i)
        a.atLink[i] = {record.aLink[i].dwItem, record.aLink[i].byItem1, record.aLink[i].byItem2};
    a.dwValue4 = record.adwTail[0];
    a.dwValue5 = record.adwTail[1];
    return a;
}

void EMapOnNvrAlarmNty(CNCDataEMapManagerEx* manager, const TNvrAlarmInfo& record, uint8_t localNvr,
                       uint16_t nvrVersion) {
    if (!manager) return;
    const TEMapAlarmInfo a = EMapAlarmOfNvrRecord(record, nvrVersion);
    if (a.byDevId == 0) return;
    NcLogDebug("(CNcEMapDevTreeEx::OnNvrAlarmDisposalNtf)收到NCLIB设备 %d-%d-%d 的告警消息，内容如下:\n", localNvr,
               a.byDevId, 0);
    NcLogDebug("(CNcEMapDevTreeEx::OnNvrAlarmDisposalNtf)1:%s\n", a.byState == 0 ? "告警" : "消警");
    const uint32_t alarmId = EMapAlarmId(localNvr, a.byDevId);
    if (a.byState == 0) {
        if (manager->GetAlarmMapId(alarmId) != 0) manager->AddAlarmData(alarmId, a);
    } else {
        manager->DisposeAlarmData(alarmId, a);
    }
}
