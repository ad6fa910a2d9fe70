// The alarm window's cached service-alarm settings: one per alarm kind, source and input,
// holding the NVR's records as they travel (little-endian, packed), with the offsets the
// window reads and writes in them.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "base/byte_order.h"

namespace alarmrec {

// TSrvAlarmHandleData: type, a word sent back unchanged, source, input, mode, one linkage.
constexpr size_t kHandleLen = 1040, kHandleTypeAt = 0, kHandleOriginAt = 8, kHandleDetailAt = 9, kHandleModeAt = 10,
                 kHandleLinkAt = 11;
// TSrvAlarmHandle: NVR actions, output bits, device-entry count, 128 device entries.
constexpr size_t kLinkLen = 1029, kLinkActionAt = 0, kLinkOutputsAt = 2, kLinkDevCountAt = 4, kLinkDevAt = 5;
// TSDK_NVRServiceAlarmDevice: device, channel, action bits, decoder device, preset, decoder channel.
constexpr size_t kDevLen = 8, kDevs = 128, kDevIdAt = 0, kDevChnAt = 1, kDevActionAt = 2, kDevPresetAt = 5;
// TSchedAlarmHandle: 28 linkages, then 28 time slots of 5 bytes; index day x 4 + slot.
constexpr size_t kSlots = 28, kSlotLen = 5, kSchedLen = kSlots * kLinkLen + kSlots * kSlotLen;  // 28,952
constexpr size_t kTimesAt = kSlots * kLinkLen;
// TAlarmAlias: an 8-byte head the NVR fills, then 32 bytes of text and the terminator.
constexpr size_t kAliasLen = 41, kAliasTextAt = 8, kAliasTextMax = 32;
// The NVR's own actions in a linkage's action word.
constexpr uint16_t kActionBuzzer = 0x04, kActionEmail = 0x20;

// The alias text of a record, and the text stored into it: cut to the field at a character
// boundary (the texts are in a two-byte code page), always terminated.
std::string AliasText(const uint8_t* alias);
void SetAliasText(uint8_t* alias, const std::string& text);

// The number of device entries of a linkage whose device is set.
uint8_t CountDevices(const uint8_t* link);

}  // namespace alarmrec

// A cached setting of a kind with a schedule (motion detection, alarm input, further kinds).
struct TSrvAlarmCfg {
    uint8_t bySrcId = 0;
    uint8_t byInput = 0;
    std::array<uint8_t, alarmrec::kAliasLen> alias{};
    uint32_t dwModified = 0;
    std::vector<uint8_t> sched = std::vector<uint8_t>(alarmrec::kSchedLen, 0);

    uint8_t* Link(int index) { return sched.data() + size_t(index) * alarmrec::kLinkLen; }
    uint8_t* Time(int index) { return sched.data() + alarmrec::kTimesAt + size_t(index) * alarmrec::kSlotLen; }
};

// A cached video-loss setting: the handle record carries the one linkage.
struct TSrvAlarmCfgVl {
    uint8_t bySrcId = 0;
    std::array<uint8_t, alarmrec::kAliasLen> alias{};
    uint32_t dwModified = 0;
    std::vector<uint8_t> handle = std::vector<uint8_t>(alarmrec::kHandleLen, 0);

    uint8_t* Link() { return handle.data() + alarmrec::kHandleLinkAt; }
};

// Every cached setting of the window, shared with the save worker so that it stays alive
// until the worker has ended, whenever the window goes.
struct TAlarmCfgStore {
    static constexpr int kFurtherKinds = 13;
    std::vector<std::unique_ptr<TSrvAlarmCfg>> md, ai;
    std::vector<std::unique_ptr<TSrvAlarmCfgVl>> vl;
    std::array<std::vector<std::unique_ptr<TSrvAlarmCfg>>, kFurtherKinds> ext;
};

// The alarm type the NVR knows a kind index of the type combo by (0 md, 1 ai, 2 vl, 3 to 15
// the further kinds).
uint32_t AlarmTypeOfKind(int kind);
