/*
 * Brings an NVR's alarm into the e-map's form and passes it to the data manager.
 * NvrAlarmOfAllAlarmBlock picks one of three layouts out of a whole block and returns it as a
 * plain NVR record. EMapAlarmOfNvrRecord unpacks such a record's byte head into fields, and
 * EMapOnNvrAlarmNty uses that result to store or dispose of the alarm by its state byte.
 */
#include "client/emap/emap_alarm_notice.h"

#include "base/byte_order.h"
#include "client/emap/emap_alarm_ui.h"
#include "client/emap/nc_data_emap_manager_ex.h"
#include "nvrlink/core/debug/nclib_log.h"

#include <cstring>

namespace {
constexpr uint16_t kLongLinkageVersion = 12820;
// The NVR's whole alarm block holds the alarm in the layout of its protocol: the short record
// of the NVRs before version 5120, then the older and the newer layout of the later ones.
constexpr uint16_t kFirstLongAlarmVersion = 5120;
constexpr size_t kHeadLen = sizeof(TNvrAlarmInfo::abyHead), kLinkLen = sizeof(TNvrAlarmLink);
struct TAlarmPart {
    size_t offset, links;  // where the part begins, the linked cameras it holds
};
// The parts lie one behind the other. With a 21 byte head and 6 byte links, the old part takes 21
// + 64 * 6 + 8 = 413 bytes, and 121 + 413 = 534 is where the new part begins.
constexpr TAlarmPart kShortPart{0, 0}, kOldPart{121, 64}, kNewPart{534, 128};
constexpr size_t kShortTail = 117;
}  // namespace

TNvrAlarmInfo NvrAlarmOfAllAlarmBlock(const uint8_t block[NCLIB_ALLALARM_LEN], uint16_t nvrVersion, bool oldLayout) {
    TNvrAlarmInfo r;
    // The version is tested first, so oldLayout has no effect below 5120: version 5119 gives the
    // short part either way, while 5120 gives the old or the new one.
    const TAlarmPart part = nvrVersion < kFirstLongAlarmVersion ? kShortPart : oldLayout ? kOldPart : kNewPart;
    const uint8_t* p = block + part.offset;
    std::memcpy(r.abyHead, p, kHeadLen);
    std::memcpy(r.aLink, p + kHeadLen, part.links * kLinkLen);
    if (part.links == 0) {
        // The short part has no links and a single tail word at a fixed offset, so the second tail
        // word is not set here.
        r.adwTail[0] = LoadLe32(p + kShortTail);
    } else {
        const uint8_t* tail = p + kHeadLen + part.links * kLinkLen;
        r.adwTail[0] = LoadLe32(tail);
        r.adwTail[1] = LoadLe32(tail + 4);
    }
    return r;
}

// The head offsets must match those in EMapCancelRecord, which packs the same fields back.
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
    if (const char* type = EMapAlarmTypeText(a.dwAlarmType); type && *type)
        NcLogDebug("(CNcEMapDevTreeEx::OnNvrAlarmDisposalNtf)2类型为%d:%s (%s)\n", int(a.dwAlarmType), type,
                   a.byCategory == 0 ? "业务告警" : "设备告警");
    NcLogDebug("\n");
    const uint32_t alarmId = EMapAlarmId(localNvr, a.byDevId);
    // State 0 is a raised alarm, kept only if its camera lies on a map. Any other state is a
    // clearing and goes to the manager without that test, even if the camera is on no map now.
    if (a.byState == 0) {
        if (manager->GetAlarmMapId(alarmId) != 0) manager->AddAlarmData(alarmId, a);
    } else {
        manager->DisposeAlarmData(alarmId, a);
    }
}
