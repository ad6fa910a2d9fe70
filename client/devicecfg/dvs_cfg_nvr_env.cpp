#include "client/devicecfg/dvs_cfg_nvr_env.h"

#include <cstdio>
#include <cstring>

#include "client/core/nc_nvr_data.h"
#include "client/monitor/dev_tree_build.h"
#include "client/uikit/uikit_host.h"
#include "nvrlink/core/data/nclib_data.h"
#include "nvrlink/core/dispatch/disp_event.h"
#include "nvrlink/core/dispatch/manager_disp.h"
#include "nvrlink/core/msg/dev_records.h"
#include "nvrlink/core/nclib_app.h"

namespace {

constexpr int kStateReady = 4;
constexpr int kNoDispatcher = 56;
// The channel record: device number, channel index within the device, name.
constexpr size_t kChnDevAt = 0, kChnIdxAt = 5, kChnNameAt = 26, kChnNameLen = 32;
// Online, and the login user may configure the device.
constexpr uint32_t kOnlineAndPermitted = 17;
constexpr const char* kSkippedTypes[] = {"RTSP", "VXVIRTUAL-IPC"};

std::string Text(const char* s, size_t n) { return std::string(s, strnlen(s, n)); }

IVideoDisp* VideoOf(CNcNvrData* nvr) {
    IManagerDisp* m = nvr ? nvr->GetManagerDisp() : nullptr;
    return m ? m->GetVideoDisp() : nullptr;
}

// The live preview's requests go through the NVR's video dispatcher; its answers reach the
// windows registered with the video and device dispatchers.
void AddPreviewHooks(TDvsCfgEnv* env, CNcNvrData* nvr) {
    env->registerWnd = [nvr](uint8_t, HWND wnd, bool on) {
        IManagerDisp* m = nvr ? nvr->GetManagerDisp() : nullptr;
        if (!m) return;
        for (IDispEvent* ev : {dynamic_cast<IDispEvent*>(m->GetVideoDisp()), dynamic_cast<IDispEvent*>(m->GetPUDisp()),
                               dynamic_cast<IDispEvent*>(m)})
            if (ev) on ? ev->SetWnd(uintptr_t(wnd)) : ev->UnSetWnd(uintptr_t(wnd));
    };
    env->encChnInfo = [nvr](uint8_t, uint8_t dev, uint8_t chn, uint8_t out[16]) {
        CNCLibData* lib = nvr ? nvr->GetLibData() : nullptr;
        uint8_t rec[NCLIB_ENCCHN_ITEM] = {};
        if (!lib || lib->GetEncChnInfo(chn, dev, rec) != 1) return false;
        std::memcpy(out, rec, 16);
        return true;
    };
    env->monitorDst = [nvr](uint8_t, uint32_t index, uint8_t out[16]) {
        CNCLibData* lib = nvr ? nvr->GetLibData() : nullptr;
        return lib && lib->GetMonitorDst(index, out) == 1;
    };
    env->devNo = [nvr](uint8_t, uint8_t dev, uint8_t out[4]) {
        CNCLibData* lib = nvr ? nvr->GetLibData() : nullptr;
        TDevInfo info;
        if (!lib || lib->GetDvsBaseInfo(dev, &info) != 1) return false;
        static_assert(sizeof info.tDevNo == 4);
        std::memcpy(out, &info.tDevNo, 4);
        return true;
    };
    env->tryNat = [](uint8_t ins, uint16_t port) { NcLibStreamPortTryNat(ins, port); };
    env->startMonitor = [nvr](uint8_t, const TBrowseParam& req) {
        IVideoDisp* v = VideoOf(nvr);
        return v ? v->StartMonitor(req, 0) : kNoDispatcher;
    };
    env->stopMonitor = [nvr](uint8_t, const TBrowseParam& req) {
        IVideoDisp* v = VideoOf(nvr);
        return v ? v->StopMonitor(req, 0) : kNoDispatcher;
    };
    env->nvrMediaIp = [nvr](uint8_t) {
        CNCLibData* lib = nvr ? nvr->GetLibData() : nullptr;
        return lib ? lib->GetNvrIp() : 0u;
    };
    env->deviceIp = [nvr](uint8_t, uint8_t dev) {
        CNCLibData* lib = nvr ? nvr->GetLibData() : nullptr;
        TDevInfo info;
        return lib && lib->GetDvsBaseInfo(dev, &info) == 1 ? info.dwIpAddr : 0u;
    };
    env->socksRelay = [nvr](uint8_t, uint32_t dst, TDvsCfgRelay* out) {
        CNCLibData* lib = nvr ? nvr->GetLibData() : nullptr;
        TNcSock5Block block{};
        if (!lib || lib->GetConnProxyBlock(&block) != 1 || !block.dwUseProxy) return false;
        *out = TDvsCfgRelay{};
        out->dwProxyIp = block.dwProxyIp;
        uint16_t relay[4] = {};
        if (lib->GetChnRelayPorts(dst, relay) == 1) {
            out->wVideoPort = relay[1];
            out->wAudioPort = relay[3];
        }
        return true;
    };
    env->relayPortBase = [nvr](uint8_t, uint16_t* port) {
        IManagerDisp* m = nvr ? nvr->GetManagerDisp() : nullptr;
        INVRDisp* disp = m ? m->GetNVRDisp() : nullptr;
        uint8_t rec[6] = {};
        if (!disp || disp->GetNcConPortInfo30(rec) != 0) return false;
        std::memcpy(port, rec + 4, sizeof *port);
        return true;
    };
}

}  // namespace

bool IsDvsCfgRefusedType(const char* typeText) { return typeText && std::strcmp(typeText, "VXVIRTUAL-IPC") == 0; }

IPUDisp* DvsPuDispOf(CNcNvrData* nvr) {
    IManagerDisp* m = nvr ? nvr->GetManagerDisp() : nullptr;
    return m ? m->GetPUDisp() : nullptr;
}

TDvsCfgEnv DvsCfgEnvOf(CNcNvrData* nvr) {
    TDvsCfgEnv env;
    env.nvrReady = [nvr](uint8_t) { return nvr && nvr->GetLibData() && NvrConnState(nvr) == kStateReady; };
    env.nvrVersion = [nvr](uint8_t) {
        return nvr && nvr->GetLibData() ? uint32_t(nvr->GetLibData()->GetNvrVersion()) : 0u;
    };
    env.nvrTypeCode = [nvr](uint8_t) { return nvr && nvr->GetLibData() ? nvr->GetLibData()->GetNvrType() : -1; };
    env.nvrChannelClass = [nvr](uint8_t) { return nvr && nvr->GetLibData() ? nvr->GetLibData()->GetMaxChnNum() : 0; };
    env.chnBitRates = [nvr](uint8_t) {
        std::vector<TDvsCfgChnRate> out;
        CNCLibData* lib = nvr ? nvr->GetLibData() : nullptr;
        if (!lib) return out;
        for (uint16_t i = 0; i < lib->GetEncChnCount(); ++i) {
            uint8_t rec[NCLIB_ENCCHN_ITEM] = {};
            if (lib->GetEncChnInfoByIndex(i, rec) != 1) continue;
            out.push_back({rec[kChnDevAt], rec[kChnIdxAt],
                           uint16_t(rec[NCLIB_ENCCHN_BITRATE] | rec[NCLIB_ENCCHN_BITRATE + 1] << 8)});
        }
        return out;
    };
    env.getConfig = [nvr](uint8_t, const uint8_t addr[8], uint8_t type, void* buf, uint32_t size) {
        IPUDisp* pu = DvsPuDispOf(nvr);
        return pu ? pu->GetDvsConfiguration(addr, type, buf, size) : kNoDispatcher;
    };
    env.systemParam = [nvr](uint8_t, uint32_t type, void* buf, uint32_t size) {
        IManagerDisp* m = nvr ? nvr->GetManagerDisp() : nullptr;
        INVRDisp* disp = m ? m->GetNVRDisp() : nullptr;
        return disp ? disp->GetSystemParam(type, buf, size) : kNoDispatcher;
    };
    env.sendBmpOsd = [nvr](uint8_t, const uint8_t addr[8], const uint8_t* packet) {
        IPUDisp* pu = DvsPuDispOf(nvr);
        return pu ? pu->DvsSetBmpOsdEx(addr, packet) : kNoDispatcher;
    };
    env.sendConfig = [nvr](uint8_t, const uint8_t* body, uint32_t len) {
        IPUDisp* pu = DvsPuDispOf(nvr);
        return pu ? pu->DvsSetConfig(body, len) : kNoDispatcher;
    };
    env.channels = [nvr](uint8_t ins) {
        std::vector<TDvsCfgChannel> out;
        CNCLibData* lib = nvr ? nvr->GetLibData() : nullptr;
        if (!lib) return out;
        const int capacity = lib->GetMaxChnNum();
        for (int no = 0; no <= capacity && no < 256; ++no) {
            uint8_t rec[NCLIB_ENCCHN_ITEM] = {};
            if (lib->GetEncChnByNo(uint8_t(no), rec) != 1) continue;
            TDevInfo dev;
            if (lib->GetDvsBaseInfo(rec[kChnDevAt], &dev) != 1) continue;
            const std::string type = Text(dev.achTypeName, sizeof dev.achTypeName);
            bool skipped = false;
            for (const char* t : kSkippedTypes) skipped = skipped || type == t;
            if (skipped || lib->IsDvsExist(rec[kChnDevAt], kOnlineAndPermitted, nullptr) != 1) continue;
            const std::string name = type.rfind("ONVIF", 0) == 0
                                         ? Text(reinterpret_cast<const char*>(rec + kChnNameAt), kChnNameLen)
                                         : Text(dev.achAlias, sizeof dev.achAlias);
            char label[96];
            std::snprintf(label, sizeof label, "%.2d %s", no, name.c_str());
            out.push_back({uint32_t(ins) << 16 | uint32_t(rec[kChnIdxAt]) << 8 | rec[kChnDevAt], label});
        }
        return out;
    };
    env.device = [nvr](uint8_t, uint8_t dev, TDvsCfgDevice* out) {
        CNCLibData* lib = nvr ? nvr->GetLibData() : nullptr;
        TDevFullInfo info;
        if (!lib || lib->GetDvsInfo(dev, &info) != 1) return false;
        out->typeText = Text(info.tInfo.achTypeName, sizeof info.tInfo.achTypeName);
        out->name = Text(info.tInfo.achAlias, sizeof info.tInfo.achAlias);
        out->online = info.bOnline != 0;
        static_assert(sizeof out->extCap == sizeof info.abyExtCap);
        std::memcpy(out->extCap, info.abyExtCap, sizeof out->extCap);
        static_assert(sizeof out->cap == sizeof info.tInfo.abyCap);
        std::memcpy(out->cap, info.tInfo.abyCap, sizeof out->cap);
        out->secondStream = info.tInfo.bySupport2Stream;
        return true;
    };
    env.chnRecord = [nvr](uint8_t, uint8_t dev, uint8_t chn, uint8_t out[NCLIB_ENCCHN_ITEM]) {
        CNCLibData* lib = nvr ? nvr->GetLibData() : nullptr;
        return lib && lib->GetEncChnInfo(chn, dev, out) == 1;
    };
    env.renameChn = [nvr](uint8_t, const uint8_t addr[8], const char* name, uint32_t len) {
        IManagerDisp* m = nvr ? nvr->GetManagerDisp() : nullptr;
        IPUDisp* pu = m ? m->GetPUDisp() : nullptr;
        if (!pu) return kNoDispatcher;
        uint32_t words[2];
        std::memcpy(words, addr, sizeof words);
        return pu->RenameChnAlias(words[0], words[1], name, len);
    };
    env.errorText = [](uint32_t code) { return UikitHost().errorText ? UikitHost().errorText(code) : std::string(); };
    AddPreviewHooks(&env, nvr);
    return env;
}

TDvsModifyIpEnv DvsModifyIpEnvOf(CNcNvrData* nvr) {
    TDvsModifyIpEnv env;
    auto lib = [nvr] { return nvr ? nvr->GetLibData() : nullptr; };
    env.nvrReady = [nvr, lib](uint8_t) { return lib() && NvrConnState(nvr) == kStateReady; };
    env.nvrVersion = [lib](uint8_t) { return lib() ? uint32_t(lib()->GetNvrVersion()) : 0u; };
    env.getSystemParam = [nvr](uint8_t, uint32_t type, void* buf, uint32_t size) {
        IManagerDisp* m = nvr ? nvr->GetManagerDisp() : nullptr;
        INVRDisp* disp = m ? m->GetNVRDisp() : nullptr;
        return disp ? disp->GetSystemParam(type, buf, size) : kNoDispatcher;
    };
    // The large models keep six addresses and the extra Ethernet block.
    env.sixAddressModel = [lib](uint8_t) { return lib() && lib()->IsLargeNvr(); };
    env.extraEthernet = [lib](uint8_t) { return lib() && lib()->IsLargeNvr(); };
    env.setDvsIp = [nvr](uint8_t, const uint8_t addr[22], const uint8_t reg[42]) {
        IPUDisp* pu = DvsPuDispOf(nvr);
        return pu ? pu->SetDvsIpEx(addr, reg) : kNoDispatcher;
    };
    return env;
}
