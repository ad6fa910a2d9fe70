// The firmware upgrade dialog's hooks over one NVR of the data centre.
#include "client/devicecfg/dvs_upgrade_nvr_env.h"

#include <cstring>

#include "base/byte_order.h"
#include "client/core/nc_nvr_data.h"
#include "client/devicecfg/dvs_cfg_body.h"
#include "client/devicecfg/dvs_cfg_nvr_env.h"
#include "client/uikit/uikit_host.h"
#include "nvrlink/core/data/nclib_data.h"
#include "nvrlink/core/dispatch/disp_event.h"
#include "nvrlink/core/dispatch/manager_disp.h"
#include "nvrlink/core/msg/dev_records.h"

namespace {

constexpr int kNoDispatcher = 56;
constexpr uint8_t kUpgradeParam = 64;
constexpr size_t kChnDevAt = 0, kChnIdxAt = 5, kChnNameAt = 26, kChnNameLen = 32;
constexpr size_t kBaseLen = 119, kVersionAt = 46, kVersionLen = 32;

std::string Text(const void* p, size_t len) {
    const char* s = static_cast<const char*>(p);
    return std::string(s, strnlen(s, len));
}

INVRDisp* NvrDispOf(CNcNvrData* nvr) {
    IManagerDisp* m = nvr ? nvr->GetManagerDisp() : nullptr;
    return m ? m->GetNVRDisp() : nullptr;
}

}  // namespace

TDvsUpgradeEnv DvsUpgradeEnvOf(CNcNvrData* nvr) {
    const TDvsCfgEnv cfg = DvsCfgEnvOf(nvr);
    TDvsUpgradeEnv env;
    env.nvrReady = cfg.nvrReady;
    env.nvrVersion = cfg.nvrVersion;
    // The front-end windows' type sets D and E are the two model groups of the large NVRs.
    env.setDOrE = [nvr](uint8_t) {
        CNCLibData* lib = nvr ? nvr->GetLibData() : nullptr;
        return lib && lib->IsLargeNvr();
    };
    env.throughNat = [nvr](uint8_t) { return nvr && nvr->GetLibData() && nvr->GetLibData()->GetThroughNat() != 0; };
    env.channelClass = [nvr](uint8_t) {
        CNCLibData* lib = nvr ? nvr->GetLibData() : nullptr;
        return lib ? lib->GetMaxChnNum() : -1;
    };
    env.channel = [nvr](uint8_t, int no, TDvsUpgradeChannel* out) {
        CNCLibData* lib = nvr ? nvr->GetLibData() : nullptr;
        uint8_t rec[NCLIB_ENCCHN_ITEM] = {};
        if (!lib || no < 0 || no > 255 || lib->GetEncChnByNo(uint8_t(no), rec) != 1) return false;
        TDevFullInfo dev;
        if (lib->GetDvsInfo(rec[kChnDevAt], &dev) != 1) return false;
        out->dev = rec[kChnDevAt];
        out->chn = rec[kChnIdxAt];
        out->name = Text(rec + kChnNameAt, kChnNameLen);
        out->type = Text(dev.tInfo.achTypeName, sizeof dev.tInfo.achTypeName);
        out->online = dev.bOnline != 0;
        return true;
    };
    env.deviceType = [nvr](uint8_t, uint8_t dev, std::string* type) {
        CNCLibData* lib = nvr ? nvr->GetLibData() : nullptr;
        TDevInfo info;
        if (!lib || lib->GetDvsBaseInfo(dev, &info) != 1) return false;
        *type = Text(info.achTypeName, sizeof info.achTypeName);
        return true;
    };
    env.deviceVersion = [get = cfg.getConfig](uint8_t ins, uint8_t dev, uint8_t chn, std::string* version) {
        uint8_t addr[kDvsChnAddrLen];
        BuildDvsChnAddr({dev, chn, ins}, DVS_CONFIG_BASE, addr);
        uint8_t block[kBaseLen] = {};
        const int rc = get ? get(ins, addr, DVS_CONFIG_BASE, block, kBaseLen) : kNoDispatcher;
        if (rc == 0) *version = Text(block + kVersionAt, kVersionLen);
        return rc;
    };
    env.setUpgradeParam = [nvr](uint8_t, uint8_t value) {
        INVRDisp* disp = NvrDispOf(nvr);
        return disp ? disp->SetSystemParam(kUpgradeParam, &value, 1) : kNoDispatcher;
    };
    env.ftpPort = [nvr](uint8_t, uint16_t* port) {
        INVRDisp* disp = NvrDispOf(nvr);
        uint8_t rec[2] = {};
        const int rc = disp ? disp->GetFtpPort(rec) : kNoDispatcher;
        if (rc == 0) *port = LoadLe16(rec);
        return rc;
    };
    env.askFtpInfo = [nvr](uint8_t) {
        IManagerDisp* m = nvr ? nvr->GetManagerDisp() : nullptr;
        IPicDisp* pic = m ? m->GetPicDisp() : nullptr;
        const uint8_t rec[66] = {};
        return pic ? pic->GetFtpInfo(rec) : kNoDispatcher;
    };
    env.nvrIp = [nvr](uint8_t) {
        CNCLibData* lib = nvr ? nvr->GetLibData() : nullptr;
        return lib ? lib->GetNvrIp() : 0u;
    };
    env.dvsUpdate = [nvr](uint8_t) {
        IPUDisp* pu = DvsPuDispOf(nvr);
        return pu ? pu->DvsUpdate30() : kNoDispatcher;
    };
    env.notifyDvsUpdate = [nvr](uint8_t, const uint8_t rec[kDvsUpdateLen]) {
        IPUDisp* pu = DvsPuDispOf(nvr);
        return pu ? pu->DvsUpdateNtyEx30(rec) : kNoDispatcher;
    };
    env.registerWnd = [nvr](uint8_t, HWND wnd, bool on) {
        IManagerDisp* m = nvr ? nvr->GetManagerDisp() : nullptr;
        if (!m) return;
        for (IDispEvent* ev : {dynamic_cast<IDispEvent*>(m->GetPUDisp()), dynamic_cast<IDispEvent*>(m),
                               dynamic_cast<IDispEvent*>(m->GetPicDisp())})
            if (ev) on ? ev->SetWnd(uintptr_t(wnd)) : ev->UnSetWnd(uintptr_t(wnd));
    };
    env.errorText = cfg.errorText;
    return env;
}
