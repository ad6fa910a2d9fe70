// The asset list export of the main window: what each logged-in NVR and its data cache say
// about the NVR and its front-end devices, written as the asset list file.
#include <cstring>
#include <fstream>

#include "client/app/asset_list.h"
#include "client/app/main_device_files.h"
#include "client/app/main_frame.h"
#include "client/core/nc_global.h"
#include "client/core/nc_local_data_center.h"
#include "client/core/nc_nvr_data.h"
#include "nvrlink/core/dispatch/disp_interfaces.h"
#include "nvrlink/core/dispatch/manager_disp.h"
#include "nvrlink/core/data/nclib_data.h"
#include "nvrlink/core/debug/nclib_log.h"

namespace {

constexpr int kLoggedIn = 4;
// Configuration block 0 (119 bytes): the NVR's name at bytes 9..41. Block 8 (52 bytes): the
// device-type code, 32 bits at byte 20.
constexpr uint32_t kBaseCfgSize = 119, kNameAt = 9, kNameLen = 33;
constexpr uint32_t kTypeBlockSize = 52, kTypeCodeAt = 20;
// The NVR information record: its model text first.
constexpr size_t kModelLen = 65;
// A channel record's name.
constexpr size_t kChnNameAt = 26, kChnNameLen = 36;

std::string Text(const void* p, size_t max) {
    const char* s = static_cast<const char*>(p);
    return std::string(s, strnlen(s, max));
}

TAssetNvr DescribeNvr(int number, CNcNvrData* nvr, CNCLibData* lib) {
    TAssetNvr a;
    a.nNumber = number;
    a.strAddress = Text(nvr->NvrAddrRemote, sizeof nvr->NvrAddrRemote);
    IManagerDisp* m = nvr->GetManagerDisp();
    INVRDisp* disp = m ? m->GetNVRDisp() : nullptr;
    uint8_t base[kBaseCfgSize] = {};
    if (disp && disp->GetSystemParam(0, base, sizeof base) == 0) a.strName = Text(base + kNameAt, kNameLen);
    uint8_t type[kTypeBlockSize] = {};
    if (!disp || disp->GetSystemParam(8, type, sizeof type) != 0) {
        NcLogError("获取设备类型失败\n");
        std::memset(type, 0, sizeof type);
    }
    uint8_t info[NCLIB_NVRINFO_LEN] = {};
    if (lib->GetNvrInfo(info)) a.strModel = Text(info, kModelLen);
    if (a.strModel.empty()) {
        uint32_t code = 0;
        std::memcpy(&code, type + kTypeCodeAt, sizeof code);
        a.strModel = CNcGlobal::GetNvrModelName(int(code));
    }
    for (const TDevFullInfo& dev : lib->GetAllDvsInfo()) {
        const uint8_t id = dev.tInfo.tDevNo.byDevId;
        TAssetDevice d;
        uint8_t chn[NCLIB_ENCCHN_ITEM] = {};
        d.strName = lib->GetFirstEncChnOfDev(id, chn) ? Text(chn + kChnNameAt, kChnNameLen)
                                                      : Text(dev.tInfo.achAlias, sizeof dev.tInfo.achAlias);
        d.strModel = Text(dev.tInfo.achTypeName, sizeof dev.tInfo.achTypeName);
        d.dwIp = dev.tInfo.dwIpAddr;
        d.bOnline = dev.bOnline != 0 && lib->GetEncChnInfo(0, id, chn) == 1;
        a.vecDevices.push_back(d);
    }
    return a;
}

}  // namespace

bool CMainDeviceFiles::ExportAssetList(const char* path) {
    if (!path) return false;
    CNcLocalDataCenter* center = m_pFrame->DataCenter();
    std::vector<TAssetNvr> nvrs;
    if (center) {
        CNcNvrData* all[NC_NVR_TABLE_SIZE]{};
        int count = NC_NVR_TABLE_SIZE;
        center->GetAllNvrData(all, &count);
        for (int i = 0; i < count; ++i) {
            CNcNvrData* nvr = all[i];
            CNCLibData* lib = nvr ? nvr->GetLibData() : nullptr;
            if (!lib || lib->GetConnState() != kLoggedIn) continue;
            nvrs.push_back(DescribeNvr(i + 1, nvr, lib));
        }
    }
    // A file that cannot be written is a failed export.
    std::ofstream out(path, std::ios::out | std::ios::trunc | std::ios::binary);
    if (!out) return false;
    WriteAssetList(out, nvrs);
    out.close();
    return !out.fail();
}
