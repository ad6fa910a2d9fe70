// What the result handlers hand to the playback page: its tab (the record results of its
// panes and downloads) and its device list after an NVR's synchronisation.
#pragma once

#include <cstdint>

class INcPlaybackTab;

class INcPlaybackSink {
public:
    virtual ~INcPlaybackSink() = default;
    virtual INcPlaybackTab* PlaybackTab() = 0;
    virtual void RefreshPlayback(uint16_t insId) = 0;
};
