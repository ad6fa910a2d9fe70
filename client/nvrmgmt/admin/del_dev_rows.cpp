#include "client/nvrmgmt/admin/del_dev_rows.h"

#include <cstdio>
#include <cstring>

#include "nvrlink/core/data/nclib_data_if.h"
#include "nvrlink/core/msg/dev_records.h"

namespace {

std::string FixedText(const char* text, size_t size) { return std::string(text, strnlen(text, size)); }

TDelDevRow MakeRow(uint8_t devId, const TDevInfo& dev, int stateText) {
    TDelDevRow row;
    row.byDevId = devId;
    row.strAlias = FixedText(dev.achAlias, sizeof(dev.achAlias));
    row.strType = FixedText(dev.achTypeName, sizeof(dev.achTypeName));
    row.strIp = DelDevIpText(dev.dwIpAddr);
    row.nStateText = stateText;
    return row;
}

// An encoder counts as online when the NVR says so and holds its first channel.
int EncStateText(const INCLibData& cache, uint8_t devId, const TDevFullInfo& full) {
    uint16_t index = 0;
    const bool hasChn = cache.GetEncChnIndex(&index, devId, 0) != 0;
    return full.bOnline && hasChn ? kDelDevTxtOnline : kDelDevTxtOffline;
}

int DecStateText(const TDevFullInfo& full) {
    if (!full.bOnline) return kDelDevTxtOffline;
    return full.bInUse ? kDelDevTxtDecInUse : kDelDevTxtDecIdle;
}

}  // namespace

std::string DelDevIpText(uint32_t ip) {
    char text[16];
    snprintf(text, sizeof(text), "%u.%u.%u.%u", ip & 0xff, (ip >> 8) & 0xff, (ip >> 16) & 0xff, ip >> 24);
    return text;
}

std::vector<TDelDevRow> CollectDelDevRows(const INCLibData& cache, const TDelDevSel& sel) {
    std::vector<TDelDevRow> rows;
    for (uint8_t i = 0; i < sel.byNum; i++) {
        const uint8_t devId = sel.abyDevId[i];
        TDevFullInfo full;
        if (!cache.GetDvsInfo(devId, &full)) continue;
        if (FixedText(full.tInfo.achTypeName, sizeof(full.tInfo.achTypeName)) == kVirtualCameraType) continue;
        rows.push_back(MakeRow(devId, full.tInfo, EncStateText(cache, devId, full)));
    }
    const uint16_t decoders = cache.GetDecCount();
    for (uint16_t i = 0; i < decoders; i++) {
        uint8_t devId = 0;
        TDevFullInfo full;
        if (!cache.GetDecIdByIndex(&devId, i) || devId == 0 || !cache.GetDecInfo(devId, &full)) continue;
        rows.push_back(MakeRow(devId, full.tInfo, DecStateText(full)));
    }
    return rows;
}
