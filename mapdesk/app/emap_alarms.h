// The viewer's alarm store and the texts of the alarm list's cells.
//
// The store keeps the active alarms of the logged-in NVRs by NVR id, in the order they
// started; an end removes the first alarm of its NVR, type and origin. Each alarm carries a
// serial number, so that a list refilled after a change keeps the alarm its operator had
// selected (not the row index, which another alarm may take).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "mapdesk/app/emap_event_sink.h"

namespace mapdesk {

// Columns of "AlarmList".
enum EAlarmColumn { kColumnStart = 0, kColumnType = 1, kColumnSource = 2 };
// The longest cell texts: the time and the input forms, and the other source forms.
constexpr size_t kShortCellMax = 127, kLongCellMax = 255;

struct TEmapListedAlarm {
    TEmapAlarm alarm;
    uint64_t qwSerial = 0;
};

class CEmapAlarmStore {
public:
    // Applies an alarm start or end; false when it changes nothing it could (an NVR id of 0
    // or below). The list is to be refilled after every call.
    bool StoreAlarm(const TEmapAlarm& alarm);
    // The NVR's alarms leave the store (its reset).
    void RemoveNvr(int nvrId);
    // The rows of the list: NVRs in ascending id, each one's alarms in order.
    std::vector<TEmapListedAlarm> Rows() const;
    // The row that now shows the alarm of `serial`, -1 when it has gone.
    static int RowOf(const std::vector<TEmapListedAlarm>& rows, uint64_t serial);

private:
    mutable std::mutex m_lock;
    std::map<int, std::vector<TEmapListedAlarm>> m_alarms;
    uint64_t m_qwNextSerial = 1;
};

// The language string number of an alarm type's text (the low 8 bits select it).
int EmapAlarmTypeString(int type);

// What the source column asks of the data centre: the name of a logged-in NVR (false when
// there is none) and the name of its device ("" when not found).
struct TEmapAlarmNames {
    std::function<bool(int nvrId, std::string* name)> nvrName;
    std::function<std::string(int nvrId, int devId)> deviceName;
    std::function<std::string(int number)> text;  // a language string
};

// The text of a cell, bounded as the list's buffers are.
std::string EmapAlarmCellText(const TEmapAlarm& alarm, int column, const TEmapAlarmNames& names);

}  // namespace mapdesk
