// The record controls of the tracking view: its progress slider and time text over the
// records of the first tracking pane with a camera, and its buttons by the group's state.
#include <cstdio>
#include <ctime>

#include "client/playback/playback_tab.h"

namespace {

constexpr const char* kPlayImages[3] = {"file='summary_play_btn_nor.png'", "summary_play_btn_hover.png",
                                        "summary_play_btn_push.png"};
constexpr const char* kPauseImages[3] = {"file='summary_pause_btn_nor.png'", "summary_pause_btn_hover.png",
                                         "summary_pause_btn_push.png"};

// A duration as the clock time it gives after 2010-09-04 00:00:00 local (a day wraps).
std::string Clock(uint32_t seconds) {
    const std::time_t t = static_cast<std::time_t>(MakeLocalDate(2010, 9, 4)) + seconds;
    std::tm c{};
    localtime_r(&t, &c);
    char text[16];
    std::snprintf(text, sizeof text, "%.2d:%.2d:%.2d", c.tm_hour, c.tm_min, c.tm_sec);
    return text;
}

}  // namespace

std::string ITRecTimeText(uint32_t position, uint32_t first, uint32_t last) {
    if (first == last || last - first < position) return Clock(position);
    return Clock(position) + " / " + Clock(last - first);
}

TITRecButtons ITRecPlayButtons(int trackState) {
    TITRecButtons b;
    switch (trackState) {
        case 0:
        case 1:
            b.sliderValue = 0, b.sliderEnabled = 0;
            b.playImages = kPlayImages;
            b.playEnabled = trackState == 1 ? 1 : 0;
            b.downloadEnabled = 1, b.stopEnabled = 0;
            b.clearTimeText = true;
            break;
        case 3:
        case 4:
            b.sliderEnabled = 1;
            b.playImages = trackState == 3 ? kPauseImages : kPlayImages;
            b.playEnabled = b.downloadEnabled = b.stopEnabled = 1;
            break;
        default: break;
    }
    return b;
}

bool CPlaybackTab::ITRecProgress(uint32_t t, uint32_t* position, std::string* text) const {
    for (int i = 0; i < kTrackPanes; ++i) {
        if (!m_tCore.aTracking[i].HasCamera()) continue;
        uint32_t f = 0, l = 0;
        if (!m_tCtx.m_atTrackPane[i].GetRecordTimeRange(&f, &l)) return false;
        *position = t < f ? 0 : t - f;
        *text = ITRecTimeText(*position, f, l);
        return true;
    }
    return false;
}
