#include "client/nvrmgmt/alarm/nvr_alarm_env.h"

#include <cstdio>
#include <cstring>

#include "nvrlink/core/data/nclib_data.h"

namespace {
// The channel record: device id, channel index, name and display number.
constexpr size_t kDevIdAt = 0, kChnAt = 5, kNameAt = 26, kNameLen = 33, kNumberAt = 62;
// The decoder channel record: its name.
constexpr size_t kDecNameAt = 40, kDecNameLen = 32;
}  // namespace

TAlarmNvrModel AlarmModelOf(const CNCLibData* lib) {
    if (!lib) return {};
    return {true, int(lib->GetNvrType()), lib->GetNvrVersion()};
}

std::vector<TAlarmChannel> AlarmChannelsOf(const CNCLibData* lib) {
    std::vector<TAlarmChannel> out;
    if (!lib) return out;
    const int positions = lib->GetMaxChnNum();
    for (int pos = 0; pos < positions && pos < 256; ++pos) {
        uint8_t rec[NCLIB_ENCCHN_ITEM] = {};
        if (lib->GetEncChnByNo(uint8_t(pos), rec) != 1) continue;
        TAlarmChannel c;
        c.byDevId = rec[kDevIdAt];
        c.byChn = rec[kChnAt];
        c.nNumber = rec[kNumberAt];
        const char* name = reinterpret_cast<const char*>(rec + kNameAt);
        c.name.assign(name, strnlen(name, kNameLen - 1));
        uint32_t online = 0;
        c.bOnline = lib->GetDvsOnline(c.byDevId, &online) == 1 && online != 0;
        out.push_back(std::move(c));
    }
    return out;
}

std::string AlarmChannelLabel(const TAlarmChannel& c) {
    char text[64];
    std::snprintf(text, sizeof(text), "%.2d %s", c.nNumber, c.name.c_str());
    return text;
}

const char kAlarmNvrImage[] = "playback_nvr.png", kAlarmCameraOnlineImage[] = "playback_camera_online.png",
           kAlarmCameraOfflineImage[] = "playback_camera_offline.png",
           kAlarmDecoderOnlineImage[] = "nvr_decoder_online.png",
           kAlarmDecoderOfflineImage[] = "nvr_decoder_offline.png";

std::string AlarmIconText(const char* image, const std::string& text) {
    return std::string("{x 0}{i ") + image + "}{x 0} " + text;
}

std::string AlarmNvrItemText() { return AlarmIconText(kAlarmNvrImage, "NVR"); }

std::string AlarmCameraItemText(const TAlarmChannel& c, const std::string& mark) {
    return AlarmIconText(c.bOnline ? kAlarmCameraOnlineImage : kAlarmCameraOfflineImage, AlarmChannelLabel(c) + mark);
}

std::string AlarmDecoderItemText(const std::string& label, bool online) {
    return AlarmIconText(online ? kAlarmDecoderOnlineImage : kAlarmDecoderOfflineImage, label);
}

int AlarmTimeZoneOf(const CNCLibData* lib) { return lib ? lib->GetTimeZoneBias() : 0; }

std::string AlarmDeviceNameOf(const CNCLibData* lib, uint8_t devId) {
    TDevInfo dev;
    if (!lib || lib->GetDvsBaseInfo(devId, &dev) != 1) return {};
    return std::string(dev.achAlias, strnlen(dev.achAlias, sizeof(dev.achAlias) - 1));
}

int AlarmInputCountOf(const CNCLibData* lib, uint8_t devId) {
    constexpr size_t kInputPins = 5;
    TDevInfo dev;
    if (!lib || lib->GetDvsBaseInfo(devId, &dev) != 1) return 0;
    return dev.abyCap[kInputPins];
}

std::vector<TAlarmDecoder> AlarmDecodersOf(const CNCLibData* lib) {
    std::vector<TAlarmDecoder> out;
    if (!lib) return out;
    const uint16_t count = lib->GetDecCount();
    for (uint16_t i = 0; i < count; ++i) {
        uint8_t id = 0;
        if (lib->GetDecIdByIndex(&id, i) != 1) continue;
        TDevInfo dev;
        uint32_t online = 0;
        if (lib->GetDecInfo(id, &dev, &online) != 1) continue;
        out.push_back({id, std::string(dev.achAlias, strnlen(dev.achAlias, sizeof(dev.achAlias) - 1)), online != 0});
    }
    return out;
}

std::string AlarmDecoderChannelNameOf(const CNCLibData* lib, uint8_t decDev, uint8_t decChn) {
    uint8_t rec[NCLIB_DECCHN_ITEM] = {};
    if (!lib || lib->GetDecChnInfo(decChn, decDev, rec) != 1) return {};
    const char* name = reinterpret_cast<const char*>(rec + kDecNameAt);
    return std::string(name, strnlen(name, kDecNameLen));
}

std::vector<TAlarmChannel> AlarmDecoderChannelsOf(const CNCLibData* lib) {
    constexpr int kNumbers = 128;
    std::vector<TAlarmChannel> out;
    if (!lib) return out;
    for (int no = 0; no < kNumbers; ++no) {
        uint8_t rec[NCLIB_DECCHN_ITEM] = {};
        if (lib->GetDecChnByNo(uint8_t(no), rec) != 1) continue;
        TAlarmChannel c;
        c.byDevId = rec[kDevIdAt];
        c.byChn = rec[kChnAt];
        c.nNumber = no;
        const char* name = reinterpret_cast<const char*>(rec + kDecNameAt);
        c.name.assign(name, strnlen(name, kDecNameLen));
        TDevInfo dev;
        uint32_t online = 0;
        c.bOnline = lib->GetDecInfo(c.byDevId, &dev, &online) == 1 && online != 0;
        out.push_back(std::move(c));
    }
    return out;
}
