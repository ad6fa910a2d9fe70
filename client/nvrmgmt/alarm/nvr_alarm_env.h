// What the alarm window reads of an NVR's cache: its model and version, and its camera
// channels in the order of their channel numbers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "client/nvrmgmt/alarm/nvr_alarm_models.h"

class CNCLibData;

struct TAlarmChannel {
    uint8_t byDevId = 0;
    uint8_t byChn = 0;
    int nNumber = 0;
    std::string name;
    bool bOnline = false;
};

struct TAlarmDecoder {
    uint8_t byId = 0;
    std::string name;
    bool bOnline = false;
};

// The NVR's model (bFound false without a cache).
TAlarmNvrModel AlarmModelOf(const CNCLibData* lib);
// The channel walk: every channel position of the model that holds a channel record.
std::vector<TAlarmChannel> AlarmChannelsOf(const CNCLibData* lib);
// The NVR's hours from UTC its times carry, and a front-end device's name ("" when unknown).
int AlarmTimeZoneOf(const CNCLibData* lib);
std::string AlarmDeviceNameOf(const CNCLibData* lib, uint8_t devId);
// The number of alarm inputs of a front-end device (0 when unknown).
int AlarmInputCountOf(const CNCLibData* lib, uint8_t devId);
// The decoders of the NVR's cache, in its order.
std::vector<TAlarmDecoder> AlarmDecodersOf(const CNCLibData* lib);
// The decoder channels of the NVR's cache by their numbers 0 to 127 (the decoder in byDevId,
// its output in byChn, online by the decoder's state).
std::vector<TAlarmChannel> AlarmDecoderChannelsOf(const CNCLibData* lib);
// The name of a decoder channel of the NVR's cache ("" when it has none such).
std::string AlarmDecoderChannelNameOf(const CNCLibData* lib, uint8_t decDev, uint8_t decChn);
// "%.2d %s" of the channel's display number and name.
std::string AlarmChannelLabel(const TAlarmChannel& c);

// The pictures the alarm window's combo items carry in front of their texts.
extern const char kAlarmNvrImage[], kAlarmCameraOnlineImage[], kAlarmCameraOfflineImage[], kAlarmDecoderOnlineImage[],
    kAlarmDecoderOfflineImage[];
// An item text with its picture in front, in the markup the combos and lists draw:
// "{x 0}{i <image>}{x 0} <text>".
std::string AlarmIconText(const char* image, const std::string& text);
// The NVR's item; a camera channel's, online or offline by its device, with `mark` after the
// label; a decoder's or decoder channel's, online or offline by the decoder.
std::string AlarmNvrItemText();
std::string AlarmCameraItemText(const TAlarmChannel& c, const std::string& mark = {});
std::string AlarmDecoderItemText(const std::string& label, bool online);
