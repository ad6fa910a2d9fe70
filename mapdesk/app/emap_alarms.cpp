/*
 * Keeps the running alarms per NVR under one lock and turns a single alarm into the text of a list
 * cell. StoreAlarm and RemoveNvr change the map, while Rows hands out a copy that the list can be
 * drawn from without the lock. RowOf then finds a remembered serial in such a copy. The cell
 * functions hold no state and reach names and language strings only through the callbacks passed
 * in, which may be empty.
 */
#include "mapdesk/app/emap_alarms.h"

#include <algorithm>

namespace mapdesk {
namespace {

constexpr int kAlarmInput = 3, kFaultyDisk = 6;
constexpr int kStrUnknownType = 82, kStrUnknownDevice = 83;

struct TTypeRange {
    int first, last, firstString;
};
// Both ends are included: types 0 to 14 map to strings 56 to 70, and types 50 to 60 to strings 71
// to 81.
constexpr TTypeRange kTypeStrings[] = {{0, 14, 56}, {50, 60, 71}};

// Cut to `max` bytes without splitting a UTF-8 character.
std::string Bounded(std::string s, size_t max) {
    if (s.size() <= max) return s;
    // s[cut] is the first byte dropped. If it continues a character, the cut moves back to that
    // character's lead byte: with a limit of 127 and a two-byte character at 126 and 127, 126
    // bytes stay.
    size_t cut = max;
    while (cut > 0 && (static_cast<unsigned char>(s[cut]) & 0xC0) == 0x80) cut--;
    s.resize(cut);
    return s;
}

std::string SourceText(const TEmapAlarm& a, const TEmapAlarmNames& names) {
    std::string nvr;
    // An alarm whose NVR cannot be named gets an empty cell, whatever its type.
    if (!names.nvrName || !names.nvrName(a.nNvrId, &nvr)) return std::string();
    if (a.nOrigin != 0) {
        std::string dev = names.deviceName ? names.deviceName(a.nNvrId, a.nOrigin) : std::string();
        if (dev.empty() && names.text) dev = names.text(kStrUnknownDevice);
        return Bounded("NVR(" + nvr + ") Dvs(" + dev + ")", kLongCellMax);
    }
    // Inputs count from 0 in the alarm and from 1 on screen, so detail 0 reads "input1".
    if (a.nType == kAlarmInput) return Bounded("NVR(" + nvr + ")-input" + std::to_string(a.nDetail + 1), kShortCellMax);
    if (a.nType == kFaultyDisk) {
        // Disks from 1: disk 1 is drive C.
        if (a.nDetail <= 0 || a.nDetail > 'Z' - 'B') return "NVR( Disk )";
        // The check above lets 1 to 24 through, so the letter stays between C and Z.
        return std::string("NVR( ") + static_cast<char>('B' + a.nDetail) + ": )";
    }
    // Another alarm of the NVR itself: its input form with nothing for the input.
    return Bounded("NVR(" + nvr + ")-input", kShortCellMax);
}

}  // namespace

bool CEmapAlarmStore::StoreAlarm(const TEmapAlarm& alarm) {
    if (alarm.nNvrId <= 0) return false;
    std::lock_guard<std::mutex> g(m_lock);
    // This creates the NVR's list if there is none, even for an end; an empty list adds no rows.
    std::vector<TEmapListedAlarm>& list = m_alarms[alarm.nNvrId];
    if (alarm.nEnd > 0) {
        // Repeated starts are stored as separate rows, so one end takes away only the oldest
        // match.
        auto it = std::find_if(list.begin(), list.end(), [&](const TEmapListedAlarm& l) {
            return l.alarm.nNvrId == alarm.nNvrId && l.alarm.nType == alarm.nType && l.alarm.nOrigin == alarm.nOrigin;
        });
        if (it != list.end()) list.erase(it);
    } else if (alarm.nEnd == 0) {
        // Serials are not reused, even after a removal, so an old selection cannot land on a newer
        // alarm.
        list.push_back({alarm, m_qwNextSerial++});
    }
    return true;
}

void CEmapAlarmStore::RemoveNvr(int nvrId) {
    std::lock_guard<std::mutex> g(m_lock);
    m_alarms.erase(nvrId);
}

std::vector<TEmapListedAlarm> CEmapAlarmStore::Rows() const {
    std::lock_guard<std::mutex> g(m_lock);
    std::vector<TEmapListedAlarm> rows;
    for (const auto& [id, list] : m_alarms) rows.insert(rows.end(), list.begin(), list.end());
    return rows;
}

int CEmapAlarmStore::RowOf(const std::vector<TEmapListedAlarm>& rows, uint64_t serial) {
    for (size_t i = 0; i < rows.size(); i++)
        if (rows[i].qwSerial == serial) return static_cast<int>(i);
    return -1;
}

int EmapAlarmTypeString(int type) {
    // Higher bits are ignored: 0x134 becomes 52, which gives string 71 + 2 = 73.
    const int low = type & 0xFF;
    for (const TTypeRange& r : kTypeStrings)
        if (low >= r.first && low <= r.last) return r.firstString + (low - r.first);
    return kStrUnknownType;
}

std::string EmapAlarmCellText(const TEmapAlarm& alarm, int column, const TEmapAlarmNames& names) {
    switch (column) {
        case kColumnStart: {
            // Only what follows the first blank is shown, normally the time; a text without a
            // blank is shown whole.
            const size_t blank = alarm.strStart.find(' ');
            return Bounded(blank == std::string::npos ? alarm.strStart : alarm.strStart.substr(blank + 1),
                           kShortCellMax);
        }
        case kColumnType: return names.text ? Bounded(names.text(EmapAlarmTypeString(alarm.nType)), kLongCellMax) : "";
        case kColumnSource: return SourceText(alarm, names);
        default: return std::string();
    }
}

}  // namespace mapdesk
