// The automatic record download of the playback page: once a minute the main window looks at
// the clock, and at fixed minutes of the interval the first NVR of the playback device list
// is asked for the records of one camera in one slot.
#pragma once

#include <cstdint>
#include <functional>

class CNcLocalDataCenter;
class CPlaybackPage;

class CPlaybackAutoDownload {
public:
    CPlaybackAutoDownload(CPlaybackPage* page, std::function<CNcLocalDataCenter*()> dataCenter)
        : m_pPage(page), m_fnDataCenter(std::move(dataCenter)) {}

    // The step by the clock (at minutes 11, 19, 29, 39, 49 and 59 of the interval); the step
    // at a given local time is true when a query was sent.
    void AutoDownloadRecords();
    bool AutoDownloadRecordsAt(int year, int month, int day, int hour, int minute);
    int m_nAutoDownloadMinutes = 60;

private:
    CPlaybackPage* m_pPage;
    std::function<CNcLocalDataCenter*()> m_fnDataCenter;
};

// The step at a minute of the interval: the camera (1st or 2nd encoder channel; 0 none) and
// whether the last week is scanned instead of the previous interval; and the slot to ask for
// (0 when every slot is taken).
int AutoDownloadChannel(int minute, int interval, bool* weekScan);
uint32_t AutoDownloadSlot(bool weekScan, uint32_t hourStart, uint32_t span, const std::function<bool(uint32_t)>& taken);
