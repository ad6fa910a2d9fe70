/*
 * Turns the raw bytes of an alarm record and the state of the playback pane into what the play
 * window shows: a camera list, texts and the video rectangle. The functions keep no state, but
 * AlarmRecCameras writes into the record it is given. The row tags it builds are taken apart again
 * by AlarmRecDevOfTag and AlarmRecChnOfTag, so their byte layout must stay in step.
 */
#include "client/nvrmgmt/alarm/nvr_alarm_rec_play.h"

#include <cstdio>
#include <cstring>

#include "base/byte_order.h"

namespace {

constexpr int kSpeedNormalText = 51406, kSpeedPausedText = 51413;
struct TSpeedText {
    int step;
    CTextNo text;
};
constexpr TSpeedText kSpeedTexts[] = {{10, TextNo(51411)}, {20, TextNo(51409)}, {30, TextNo(51404)},
                                      {40, TextNo(51405)}, {50, TextNo(51406)}, {60, TextNo(51407)},
                                      {70, TextNo(51408)}, {80, TextNo(51410)}, {90, TextNo(51412)}};
constexpr int kSteppedTypes[] = {11, 13, 14};
constexpr int kPausedTypes[] = {12, 24};

template <size_t N>
bool In(const int (&set)[N], int v) {
    for (int x : set)
        if (x == v) return true;
    return false;
}

}  // namespace

uint32_t AlarmRecStartTime(const uint8_t* alarm) { return LoadLe32(alarm + kAlarmRecStartAt); }
uint32_t AlarmRecEndWithTail(const uint8_t* alarm) {
    return LoadLe32(alarm + kAlarmRecEndAt) + LoadLe32(alarm + kAlarmRecTailAt);
}

// The mark written for an unknown camera lasts: later calls on the same record skip that entry
// even if the camera is known by then. Without a lookup function every used entry gets marked.
std::vector<TAlarmRecCamera> AlarmRecCameras(uint8_t* alarm, uint8_t nvr,
                                             const std::function<bool(uint8_t, uint8_t)>& known) {
    std::vector<TAlarmRecCamera> out;
    for (size_t i = 0; i < kAlarmRecInfos; ++i) {
        uint8_t* entry = alarm + kAlarmRecInfoAt + i * kAlarmRecInfoLen;
        if (entry[0] == kAlarmRecFreeDev || entry[0] == kAlarmRecUnknownDev) continue;
        if (!known || !known(entry[0], entry[1])) {
            entry[0] = kAlarmRecUnknownDev;
            continue;
        }
        // NVR 3, device 5, channel 2 give 0x06030502.
        out.push_back(
            {entry[0], entry[1], kAlarmRecRowTagBase | uint32_t(nvr) << 16 | uint32_t(entry[0]) << 8 | entry[1]});
    }
    return out;
}

uint8_t AlarmRecDevOfTag(uint32_t tag) { return uint8_t(tag >> 8); }
uint8_t AlarmRecChnOfTag(uint32_t tag) { return uint8_t(tag); }

// Paused wins over the step. A stepped type whose step is not in the table falls back to the
// normal text, the same one step 50 has.
CTextNo AlarmRecSpeedTextId(uint8_t state, int playType, int step) {
    if (state == kPanePaused || In(kPausedTypes, playType)) return TextNo(kSpeedPausedText);
    if (!In(kSteppedTypes, playType)) return TextNo(kSpeedNormalText);
    for (const TSpeedText& s : kSpeedTexts)
        if (s.step == step) return s.text;
    return TextNo(kSpeedNormalText);
}

std::string AlarmRecTimeText(uint32_t position, uint32_t total) {
    char buf[48];
    // 3725 seconds give 01:02:05. Hours are not wrapped into days; the largest 32-bit value has
    // seven hour digits, and two such times still fit the buffer.
    std::snprintf(buf, sizeof buf, "%.2u:%.2u:%.2u/%.2u:%.2u:%.2u", position / 3600, position / 60 % 60, position % 60,
                  total / 3600, total / 60 % 60, total % 60);
    return buf;
}

RECT AlarmRecVideoRect(const RECT& pane, uint8_t state, int videoW, int videoH) {
    if (state != kPanePlaying && state != kPanePaused) return RECT{0, 0, 0, 0};
    RECT r{pane.left + 1, pane.top + 1, pane.right - 1, pane.bottom - 1};
    const int w = r.right - r.left, h = r.bottom - r.top;
    // Without a video size there is no aspect to fit, so the picture fills the inset pane; this
    // also keeps zero out of the divisions below.
    if (videoW <= 0 || videoH <= 0 || w <= 0 || h <= 0) return r;
    // A video wider than the pane keeps the full width and is centred vertically. In a 642 by 482
    // pane at 0,0, a 1920 by 1080 video gets 640 by 360, with top 61 and bottom 421.
    if (double(videoW) / videoH > double(w) / h) {
        const int fitH = int(double(w) * videoH / videoW);
        r.top += (h - fitH) / 2;
        r.bottom = r.top + fitH;
    } else {
        const int fitW = int(double(h) * videoW / videoH);
        r.left += (w - fitW) / 2;
        r.right = r.left + fitW;
    }
    return r;
}
