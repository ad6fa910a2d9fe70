// What the result handlers hand to the playback page: its tab (the record results of its
// panes and downloads), its device list after an NVR's synchronisation, and the record-query
// results its tab asked for, which it takes before the record handler.
#pragma once

#include <cstdint>

#include "compat/win32/win32_types.h"

class INcPlaybackTab;

class INcPlaybackSink {
public:
    virtual ~INcPlaybackSink() = default;
    virtual INcPlaybackTab* PlaybackTab() = 0;
    virtual void RefreshPlayback(uint16_t insId) = 0;
    // False leaves the result to the record handler.
    virtual bool OnRecordQueryMsg(UINT, WPARAM, LPARAM) { return false; }
};
