/*
 * Binds each callback of the virtual channel environment to one NVR of the client. Two small
 * lookups carry nearly all of it: one reaches the NVR's data cache, the other its dispatcher, and
 * the callbacks run them at each call instead of keeping the pointers. Questions about devices and
 * channels are answered from the cache; configuration reads, writes and the reboot go to the
 * dispatcher. A null NVR still gives a usable environment, whose callbacks answer false, zero, an
 * empty list or a failure code.
 */
#include "client/settings/virtual/virtual_chn_env.h"

#include <cstring>

#include "client/core/nc_global.h"
#include "client/core/nc_nvr_data.h"
#include "client/uikit/nvr_message_box.h"
#include "nvrlink/core/data/nclib_data.h"
#include "nvrlink/core/dispatch/disp_event.h"
#include "nvrlink/core/dispatch/disp_interfaces.h"

namespace {

constexpr char kVirtualDeviceType[] = "VXVIRTUAL-IPC";

// The NVR type codes of the models with picture in picture.
bool IsPipTypeCode(int t) { return (t >= 135 && t <= 168) || (t >= 175 && t <= 180) || (t >= 185 && t <= 205); }

}  // namespace

TVirtualChnEnv VirtualChnEnvOf(CNcNvrData* nvr, uint8_t insId, CNcLocalDataCenter* center) {
    TVirtualChnEnv env;
    env.byNvrIndex = insId;
    env.center = center;
    // Looked up each time: the NVR object outlives its windows, its dispatchers may not.
    auto lib = [nvr]() -> CNCLibData* { return nvr ? nvr->GetLibData() : nullptr; };
    auto disp = [nvr]() -> INVRDisp* {
        IManagerDisp* m = nvr ? nvr->GetManagerDisp() : nullptr;
        return m ? m->GetNVRDisp() : nullptr;
    };
    env.nvrKnown = [lib] { return lib() != nullptr; };
    // Separate from nvrKnown: the data cache can be there while no dispatcher is, and then cached
    // facts still answer but requests fail.
    env.connected = [disp] { return disp() != nullptr; };
    env.isPipModel = [lib] { return lib() && IsPipTypeCode(lib()->GetNvrType()); };
    env.regFlag16 = [lib] { return lib() && lib()->GetRegFlag16(); };
    env.nvrVersion = [lib] { return lib() ? lib()->GetNvrVersion() : uint16_t(0); };
    env.devInfo = [lib](uint8_t dev, TDevInfo* out) { return lib() && lib()->GetDvsBaseInfo(dev, out) == 1; };
    env.devState = [lib](uint8_t dev, uint32_t* state) { return lib() && lib()->GetDvsOnline(dev, state) == 1; };
    // Callers take 0 as success, so a request without a dispatcher must return something else; 1
    // reaches them like any other refused request.
    constexpr int kNoNvr = 1;
    env.getPuResList = [disp](TPuResItem* items, uint16_t* count) {
        INVRDisp* d = disp();
        return d ? d->GetPuResList(items, count) : kNoNvr;
    };
    env.getCfg = [disp](uint8_t* kind, void* data, uint32_t size, uint16_t* len) {
        INVRDisp* d = disp();
        return d ? d->GetVirtualChnCfg(kind, data, size, len) : kNoNvr;
    };
    env.setCfg = [disp](uint8_t kind, const void* data, uint16_t len, uint32_t* restart, uint8_t* preview) {
        INVRDisp* d = disp();
        return d ? d->SetVirtualChnCfg(kind, data, len, restart, preview) : kNoNvr;
    };
    env.getOnvifWms = [disp](uint8_t word[4]) {
        INVRDisp* d = disp();
        return d ? d->GetSystemOnvifWmsCfg(word, 4) : kNoNvr;
    };
    env.setOnvifWms = [disp](const uint8_t word[4]) {
        INVRDisp* d = disp();
        return d ? d->SetSystemOnvifWmsCfg(word, 4) : kNoNvr;
    };
    env.reboot = [disp] {
        INVRDisp* d = disp();
        return d ? d->Reboot() : kNoNvr;
    };
    env.getCapability = [disp](void* data, uint32_t size) {
        INVRDisp* d = disp();
        return d ? d->GetVirtualChnCapability(data, size) : kNoNvr;
    };
    env.pipSources = [lib] {
        std::vector<TPipSource> out;
        CNCLibData* l = lib();
        if (!l) return out;
        // Byte offsets into two different records: all but kFlagAt index the encoder channel
        // record, while kFlagAt indexes the TDevInfo of the channel's device.
        constexpr size_t kDevAt = 0, kIndexAt = 5, kNameAt = 26, kNameBytes = 32, kNoAt = 62, kFlagAt = 80;
        static_assert(sizeof(TDevInfo) > kFlagAt);
        for (uint16_t i = 0; i < l->GetEncChnCount(); ++i) {
            uint8_t rec[NCLIB_ENCCHN_ITEM] = {};
            if (l->GetEncChnInfoByIndex(i, rec) != 1) continue;
            TDevInfo info;
            if (l->GetDvsBaseInfo(rec[kDevAt], &info) != 1) continue;
            // A virtual channel must not become a source of a picture in picture, so channels of
            // virtual devices are left out.
            if (std::strncmp(info.achTypeName, kVirtualDeviceType, sizeof(info.achTypeName)) == 0) continue;
            TPipSource s;
            s.dev = rec[kDevAt];
            s.chnIndex = rec[kIndexAt];
            s.chnNo = rec[kNoAt];
            const char* name = reinterpret_cast<const char*>(rec + kNameAt);
            // The name may fill all 32 bytes with no terminator, so its length is bounded by the
            // field.
            s.name.assign(name, strnlen(name, kNameBytes));
            uint32_t state = 0;
            // Both are needed: the lookup succeeded and the state it gave is not zero. A failed
            // lookup counts as offline.
            s.online = l->GetDvsOnline(s.dev, &state) == 1 && state != 0;
            s.flag = reinterpret_cast<const uint8_t*>(&info)[kFlagAt] != 0 ? 1 : 0;
            out.push_back(std::move(s));
        }
        return out;
    };
    env.virtualDevice = [lib]() -> uint8_t {
        constexpr uint8_t kNoDevice = 255;
        CNCLibData* l = lib();
        if (!l) return 0;
        for (uint16_t i = 0; i < l->GetEncCount(); ++i) {
            uint8_t dev = 0;
            TDevInfo info;
            // A device that cannot be read is passed over and the search goes on; the first
            // virtual device with a number other than 255 wins.
            if (l->GetEncIdByIndex(&dev, i) != 1 || l->GetDvsBaseInfo(dev, &info) != 1) continue;
            if (std::strncmp(info.achTypeName, kVirtualDeviceType, sizeof(info.achTypeName)) == 0 &&
                info.tDevNo.byDevId != kNoDevice)
                return info.tDevNo.byDevId;
        }
        return 0;
    };
    env.setVideoArea = [disp](const void* rec, uint32_t size) {
        INVRDisp* d = disp();
        return d ? d->SetVideoMosaicArea(rec, size) : kNoNvr;
    };
    env.registerWnd = [nvr, disp](HWND wnd, bool on) {
        IManagerDisp* m = nvr ? nvr->GetManagerDisp() : nullptr;
        const auto h = reinterpret_cast<uintptr_t>(wnd);
        // The window joins or leaves up to three dispatchers: the NVR's, the manager and the
        // manager's PU one. The casts give the list one element type, and those that are absent at
        // the time of the call are skipped.
        for (IDispEvent* d : {static_cast<IDispEvent*>(disp()), static_cast<IDispEvent*>(m),
                              m ? static_cast<IDispEvent*>(m->GetPUDisp()) : nullptr})
            if (d) on ? d->SetWnd(h) : d->UnSetWnd(h);
    };
    env.messageBox = [insId](HWND owner, const char* text, const char* caption, UINT flags) {
        return ShowNvrMessageBox(owner, insId, text, caption, flags);
    };
    env.errorText = [](int code) {
        // Without the client's global object there are no text tables, so the bare number is
        // shown.
        return g_pNcGlobal ? g_pNcGlobal->GetTxtResource(uint32_t(code)) : std::to_string(code);
    };
    return env;
}
