// The pieces of playing a tracking hit that need no window: the sighting a picture's detail
// reply names, the record key and NVR folder of a picture path, and where the four playback
// panes and their video go.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

constexpr size_t kITImageDetailSize = 29;
constexpr int kITPlaybackPanes = 4;

struct TITSighting {
    uint32_t time = 0;                                // seconds since 1970
    std::array<uint8_t, kITPlaybackPanes> devices{};  // 0: no camera
};

struct TITRect {
    int l = 0, t = 0, r = 0, b = 0;
    bool operator==(const TITRect&) const = default;
};

struct TITPanePlace {
    TITRect rc;
    bool shown = false;
    bool operator==(const TITPanePlace&) const = default;
};

// The sighting of a detail reply; false when the reply is shorter than its fields.
bool ITSightingOfReply(const uint8_t* reply, size_t size, TITSighting* out);

// "\\host\folder\...\KEY_rest.jpg": the key between the last "\" and the last "_" (its leading
// digits), and the folder after the host up to the last "\", with "/" separators.
bool ITRecordKeyAndFolder(const std::string& path, uint32_t* key, std::string* folder);

// The four panes in a body: one filling it (maxPane 1..4), two above each other for one or
// two cameras, otherwise a grid of two by two.
std::array<TITPanePlace, kITPlaybackPanes> ITPlaybackLayout(const TITRect& body, int maxPane, int cameras);

// The video's place in a pane: inset by a pixel and, while playing, at the video's ratio.
TITRect ITMediaPlace(const TITRect& pane, bool keepRatio, int videoW, int videoH);
