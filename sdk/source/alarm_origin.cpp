#include "sdk/source/alarm_origin.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "nvrlink/core/data/nclib_data.h"
#include "nvrlink/core/debug/nclib_log.h"
#include "sdk/nvr_data.h"
#include "sdk/rec_sdk_global.h"

namespace recsdk {
namespace {

constexpr uint16_t kVersionNewLimits = 5120;
constexpr uint16_t kVersionManyDevices = 7680;
constexpr uint32_t kChnAliasAt = 26, kChnAliasLen = 32;
constexpr uint8_t kKindInput = 3, kKindDisk = 6;

std::string Text(const char* s, size_t max) { return std::string(s, strnlen(s, max)); }

// The name of a device alarm's origin; false when the text stays empty (no alias step).
bool DeviceName(const CNCLibData& lib, uint8_t origin, std::string* name) {
    const bool older = lib.GetNvrVersion() < kVersionNewLimits;
    const uint32_t decLimit = older ? 200 : 128;
    uint32_t capacity = 16;
    if (!older) {
        if (lib.GetNvrVersion() >= kVersionManyDevices && lib.IsNewModel()) capacity = 128;
        if (lib.IsFourDeviceModel()) capacity = 4;
    }
    if (origin <= capacity) {
        uint8_t chn[NCLIB_ENCCHN_ITEM] = {};
        if (lib.GetEncChnInfo(0, origin, chn))
            *name = Text(reinterpret_cast<const char*>(chn + kChnAliasAt), kChnAliasLen);
        return true;
    }
    if (origin > decLimit) {
        // Numbers above the limit belong to the NVR's second device list, its decoders.
        TDevInfo dev;
        if (lib.GetDecBaseInfo(origin, &dev))
            *name = Text(dev.achAlias, sizeof(dev.achAlias));
        else
            NcLogError("获取不到相应的解码通道, AlarmOrigin: %d\n", origin);
        return true;
    }
    if (origin == capacity + 1) {
        *name = "已删除设备";
        return true;
    }
    return false;
}

std::string DiskText(uint8_t detail, uint8_t slot) {
    char buf[96];
    if (detail == 0)
        snprintf(buf, sizeof(buf), "%s (%s)(%s %d)", "NVR", "Disk", "槽位", slot);
    else if (detail <= 24)
        snprintf(buf, sizeof(buf), "%s (%s %c)(%s %d)", "NVR", "盘符", 'B' + detail, "槽位", slot);
    else
        snprintf(buf, sizeof(buf), "%s (%s %c%d)(%s %d)", "NVR", "盘符", 'B' + detail % 24, detail / 24, "槽位", slot);
    return buf;
}

}  // namespace

int FormatAlarmOrigin(int nvrId, const uint8_t head[13], char out[kAlarmTextLen], const uint8_t* alias) {
    out[0] = 0;
    CNvrData* nvr = BadNvrId(nvrId) ? nullptr : CRecSdkGlobal::Get()->GetNvrData(nvrId);
    CNCLibData* lib = nvr ? nvr->GetLibData() : nullptr;
    if (!lib) return 0;
    const uint8_t kind = head[1] <= 1 ? head[2] : 0;
    const uint8_t origin = head[10], detail = head[11];
    std::string text;
    bool withAlias = true;
    if (origin != 0) {
        withAlias = DeviceName(*lib, origin, &text);
    } else if (kind == kKindInput) {
        text = "NVR-input" + std::to_string(detail + 1);
    } else if (kind == kKindDisk) {
        text = DiskText(detail, head[12]);
        withAlias = false;
    } else {
        text = "NVR";
        withAlias = false;
    }
    if (withAlias && alias && alias[8]) text += "(" + Text(reinterpret_cast<const char*>(alias + 8), 33) + ")";
    size_t n = std::min(text.size(), kAlarmTextLen - 1);
    // A cut text ends on a whole UTF-8 character.
    while (n < text.size() && n > 0 && (static_cast<uint8_t>(text[n]) & 0xC0) == 0x80) n--;
    std::memcpy(out, text.data(), n);
    out[n] = 0;
    return 1;
}

}  // namespace recsdk
