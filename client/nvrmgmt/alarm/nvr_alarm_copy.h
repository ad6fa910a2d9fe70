// Copies of service-alarm settings, on the window's cached records: a linked device's actions
// given to other devices within one linkage, and one shown day of a setting (its four time
// slots with every action) written into days of another source's setting.
#pragma once

#include <cstdint>
#include <vector>

#include "client/nvrmgmt/alarm/nvr_alarm_cfg.h"

namespace alarmcopy {

// Day codes of the copy-to combos: 0 every day, 1 to 7 Monday to Sunday.
constexpr int kEveryDay = 0, kDays = 7, kSlotsPerDay = 4;
// The week days (0 Monday .. 6 Sunday) a day code names; none for a code out of range.
std::vector<int> DaysOfCode(int code);

// Device t of channel `chn` takes the actions of device s in one linkage: the action word,
// the TV-wall byte, the preset and the TV-wall window of s's entry go to t's entry, which is
// taken from the free ones when t has none. When s has no entry, t's entry (when there is
// one) loses those fields and keeps its device. False when nothing changed (nothing to
// clear, or no free entry left for t).
bool CopyDevActions(uint8_t* link, uint8_t s, uint8_t t, uint8_t chn);

// A linkage written over another: the NVR's actions and outputs, all device entries and
// their count. A camera that triggers actions on itself in `from` (an entry of the source
// `fromSrc`, which is the shown source `shownSrc` and not the NVR, with actions) does the
// same for the target source `toSrc`: in the copy the entries of the two swap device ids.
void CopyLinkage(const uint8_t* from, uint8_t* to, int fromSrc, int toSrc, int shownSrc);

// The four slots of day `fromDay` of `from` into day `toDay` of `to`: the time slots and
// their linkages.
void CopyDay(const TSrvAlarmCfg& from, int fromDay, TSrvAlarmCfg& to, int toDay, int shownSrc);

// A video-loss setting written over another: alarm type, the word kept as received, the
// origin's detail, the mode and the linkage; the target keeps its source and origin.
void CopyVl(const TSrvAlarmCfgVl& from, TSrvAlarmCfgVl& to, int shownSrc);

}  // namespace alarmcopy
