#include "client/nvrmgmt/admin/devices/add_dev_found.h"

#include <cstring>

#include "client/nvrmgmt/admin/devices/del_dev_rows.h"
#include "nvrlink/core/data/nclib_data_if.h"

namespace {

constexpr uint8_t kTypeEncoder = 2;
constexpr uint8_t kTypeDecoder = 5;
constexpr uint8_t kTypeUnset = 255;
constexpr uint32_t kOnlineFlag = 1;

// A found device is listed unless the NVR holds it and it is online there; a match
// without a device number (a blank identity matched by address) is dropped.
bool TakeFound(const INCLibData& cache, const TDevInfo& dev) {
    uint8_t no[2] = {0, kTypeUnset};
    if (!cache.FindDevByGuid(no, dev.achGuid, dev.dwIpAddr)) return true;
    if (no[1] == kTypeEncoder) return cache.IsDvsExist(no[0], kOnlineFlag, nullptr) == 0;
    if (no[1] == kTypeDecoder) return cache.IsDecExist(no[0], kOnlineFlag, nullptr) == 0;
    return false;
}

}  // namespace

std::vector<TDevInfo> CollectFoundDevs(const INCLibData& cache) {
    std::vector<TDevInfo> out;
    const uint16_t n = cache.GetFindDevCount();
    for (uint16_t i = 0; i < n && out.size() < kMaxFindDev; i++) {
        TDevInfo dev;
        if (!cache.GetFindDevByIndex(i, &dev)) continue;
        if (TakeFound(cache, dev)) out.push_back(dev);
    }
    return out;
}

CTextNo FoundDevTypeText(uint8_t devType) {
    static const struct {
        uint8_t type;
        CTextNo text;
    } kTypes[] = {{kTypeEncoder, TextNo(kFoundTxtEncoder)},
                  {kTypeDecoder, TextNo(kFoundTxtDecoder)},
                  {kTypeUnset, TextNo(kFoundTxtUnset)}};
    for (const auto& t : kTypes)
        if (t.type == devType) return t.text;
    return CTextNo();
}

std::string FoundDevColumn(const TDevInfo& dev, int column) {
    switch (column) {
        case 0: return std::string(dev.achAlias, strnlen(dev.achAlias, sizeof(dev.achAlias)));
        case 1: return DelDevIpText(dev.dwIpAddr);
        case 2: return std::string(dev.achTypeName, strnlen(dev.achTypeName, sizeof(dev.achTypeName)));
        default: return {};
    }
}

TRegColumn RegInfoColumn(const TDevInfo& dev, const TRegIpInfo* records, uint32_t count, int column) {
    TRegColumn out;
    for (uint32_t i = 0; records && i < count; i++) {
        if (records[i].dwIpAddr != dev.dwIpAddr) continue;
        if (column == 4) out.text = DelDevIpText(records[i].dwRegIp);
        if (column == 5) out.stateText = records[i].byState ? TextNo(kRegTxtRegistered) : TextNo(kRegTxtUnregistered);
        break;
    }
    return out;
}
