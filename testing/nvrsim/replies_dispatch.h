// Replies of the simulated NVR to the requests of the live-view, record, audio and camera
// dispatchers, installed into the simulator's handler table.
#ifndef TESTING_NVRSIM_REPLIES_DISPATCH_H
#define TESTING_NVRSIM_REPLIES_DISPATCH_H

#include <cstdint>
#include <vector>

#include "testing/nvrsim/nvr_sim.h"

namespace nvrsim {

// One stored record segment: channel, start and end time, type, size.
struct TSimRecord {
    uint8_t byChn = 0;
    uint32_t dwStart = 0;
    uint32_t dwEnd = 0;
    uint8_t byType = 0;
    uint32_t dwSize = 0;
};

// The record store the event search and the month list answer from (pages of 512 items).
void SetSimRecords(std::vector<TSimRecord> records);
// The start of the stored record that holds a time (of any channel); the time itself when
// no record holds it.
uint32_t SimRecordStartAt(uint32_t time);

// The alarm events (kind 0 to 3) and tags of the record store, sent with the records of a
// day query whose window holds their start (a new record store keeps them).
struct TSimRecEvent {
    uint32_t dwKind = 0;
    uint32_t dwStart = 0, dwEnd = 0;
};
void SetSimRecEvents(std::vector<TSimRecEvent> events, std::vector<uint32_t> tagTimes);
// The totals the day's alarm-event and tag pages give, for an NVR whose count differs from
// the items it sends (-1: as many as the page holds, as by default and after SetSimRecEvents).
void SetSimRecEventTotals(int64_t alarmTotal, int64_t tagTotal);

// The record ranges locked by the client (a new store unlocks them all).
struct TSimLockRange {
    uint8_t byDev = 0, byChn = 0;
    uint32_t dwStart = 0, dwEnd = 0;
};
std::vector<TSimLockRange> SimLockedRanges();

// One alarm of the alarm store: current (still active) or past, its type code, its source
// (0 the NVR, else a device whose channel 0 recorded it) and its start; a past alarm lasts
// 30 seconds.
struct TSimAlarm {
    bool bCurrent = false;
    uint32_t dwType = 0;
    uint8_t bySource = 0;
    uint32_t dwStart = 0;
};

// The alarms the alarm data queries answer from, in pages by the query's start index.
void SetSimAlarms(std::vector<TSimAlarm> alarms);
// The 797-byte alarm record of a stored alarm.
std::vector<uint8_t> SimAlarmRecord(const TSimAlarm& a);

// The 42-byte item of a stored record as the simulator sends it.
std::vector<uint8_t> SimRecordItem(const TSimRecord& r, uint32_t id);

}  // namespace nvrsim

#endif
