// What the alarm record play window derives from a history alarm and from the alarm pane of
// the playback tab: the cameras of the alarm, the speed text, the time text and where the
// video goes inside its pane.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "client/uikit/lang_str.h"
#include "compat/win32/win32_types.h"

// The alarm record as the NVR sends it: camera entries of 6 bytes (device, channel, 4 more).
constexpr size_t kAlarmRecStartAt = 13, kAlarmRecInfoAt = 21, kAlarmRecInfoLen = 6, kAlarmRecInfos = 128;
constexpr uint8_t kAlarmRecFreeDev = 0, kAlarmRecUnknownDev = 255;
// The tag of a camera row: 0x06 | NVR | device | channel.
constexpr uint32_t kAlarmRecRowTagBase = 0x06000000;
// The alarm pane's states.
constexpr uint8_t kPaneEmpty = 0, kPaneReady = 1, kPaneBetween = 2, kPanePlaying = 3, kPanePaused = 4;

struct TAlarmRecCamera {
    uint8_t byDevId = 0;
    uint8_t byChnId = 0;
    uint32_t dwTag = 0;
};

// The cameras of the alarm in entry order; an entry whose camera `known` does not find is
// marked unknown in the record and left out.
std::vector<TAlarmRecCamera> AlarmRecCameras(uint8_t* alarm, uint8_t nvr,
                                             const std::function<bool(uint8_t dev, uint8_t chn)>& known);
// The alarm's start, and its end with the recording tail (the record's last 32-bit value).
constexpr size_t kAlarmRecEndAt = 17, kAlarmRecTailAt = 793;
uint32_t AlarmRecStartTime(const uint8_t* alarm);
uint32_t AlarmRecEndWithTail(const uint8_t* alarm);
uint8_t AlarmRecDevOfTag(uint32_t tag);
uint8_t AlarmRecChnOfTag(uint32_t tag);

// The language string of the speed text: paused, or by speed step for the stepped play types.
CTextNo AlarmRecSpeedTextId(uint8_t state, int playType, int step);
// "hh:mm:ss/hh:mm:ss" of the played and the recorded seconds.
std::string AlarmRecTimeText(uint32_t position, uint32_t total);
// The media window's rectangle: the pane inset by one pixel, fitted to the video's aspect
// while the pane plays or pauses, empty otherwise.
RECT AlarmRecVideoRect(const RECT& pane, uint8_t state, int videoW, int videoH);
