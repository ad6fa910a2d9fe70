/*
 * Connects video panes to the running client's NVR objects. DragMosaicEnvOf stacks small lookups,
 * from the data centre to an NVR and on to its library data, manager and video dispatcher, and the
 * hooks that need an NVR walk that chain at call time. Where a link is missing the hook returns
 * its failure value or does nothing. InstallMosaicPanes registers a factory that wraps a new pane,
 * with an environment of its own, in CMosaicPaneHost for the mosaic host windows.
 */
#include "client/settings/virtual/drag_mosaic_env.h"

#include <cstring>

#include "client/core/nc_local_data_center.h"
#include "client/core/nc_nvr_data.h"
#include "client/liveview/mosaic_host_wnds.h"
#include "nvrlink/core/data/nclib_data.h"
#include "nvrlink/core/debug/nclib_log.h"
#include "nvrlink/core/dispatch/disp_event.h"
#include "nvrlink/core/dispatch/disp_interfaces.h"
#include "nvrlink/core/nclib_app.h"

namespace {

// A pane as the host windows see it.
class CMosaicPaneHost : public IMosaicVideoWnd {
public:
    CMosaicPaneHost(uint32_t key, TDragMosaicEnv env) : m_pane(key, std::move(env)) {}
    // The window has to be gone before m_pane, the object behind it, is destroyed.
    ~CMosaicPaneHost() override { DestroyMosaic(); }
    void SetMosaicId(uint8_t id) override { m_pane.byPlayIndex = id; }
    void SetPreview(bool preview) override { m_pane.bFitVideo = preview; }
    HWND CreateMosaic(HWND parent) override {
        if (!m_pane.Create(parent, "videodragmosaic", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0, 0, 0, 0, 0))
            return nullptr;
        return m_pane.GetHWND();
    }
    void DestroyMosaic() override {
        // The IsWindow test lets the destructor follow an earlier DestroyMosaic by the host, or a
        // parent that took its child window along.
        if (::IsWindow(m_pane.GetHWND())) ::DestroyWindow(m_pane.GetHWND());
    }

private:
    CVideoDragMosaic m_pane;
};

}  // namespace

TDragMosaicEnv DragMosaicEnvOf(std::function<CNcLocalDataCenter*()> center) {
    // NVR indexes run from 1 to 128; 0 or 129 gives null without asking the data centre. The
    // lookups capture one another by value, so the returned hooks keep working after this function
    // has ended.
    auto nvr = [center](uint8_t ins) -> CNcNvrData* {
        CNcLocalDataCenter* dc = center ? center() : nullptr;
        return dc && ins >= 1 && ins <= 128 ? dc->GetNvrData(ins) : nullptr;
    };
    auto lib = [nvr](uint8_t ins) -> CNCLibData* {
        CNcNvrData* n = nvr(ins);
        return n ? n->GetLibData() : nullptr;
    };
    auto manager = [nvr](uint8_t ins) -> IManagerDisp* {
        CNcNvrData* n = nvr(ins);
        return n ? n->GetManagerDisp() : nullptr;
    };
    auto video = [manager](uint8_t ins) -> IVideoDisp* {
        IManagerDisp* m = manager(ins);
        return m ? m->GetVideoDisp() : nullptr;
    };
    TDragMosaicEnv env;
    env.nvrKnown = [nvr](uint8_t ins) { return nvr(ins) != nullptr; };
    // The client core keeps no thin-link mode: live view is always allowed.
    env.lowBandwidth = [](uint8_t) { return false; };
    env.devRecord = [lib](uint8_t ins, uint8_t dev, TDevInfo* out) {
        CNCLibData* l = lib(ins);
        return l && l->GetDvsBaseInfo(dev, out) == 1;
    };
    env.devOnline = [lib](uint8_t ins, uint8_t dev) {
        CNCLibData* l = lib(ins);
        uint32_t online = 0;
        // The return code says whether the state could be read, the out value what it is; both are
        // needed, so an unreadable state counts as offline.
        return l && l->GetDvsOnline(dev, &online) == 1 && online != 0;
    };
    env.chnRecord = [lib](uint8_t ins, uint8_t dev, uint8_t chn, uint8_t out[16]) {
        CNCLibData* l = lib(ins);
        // The library fills a whole channel item, so it goes into a local buffer of that size; the
        // caller gets its first 16 bytes, and out stays untouched on failure.
        uint8_t rec[NCLIB_ENCCHN_ITEM] = {};
        if (!l || l->GetEncChnInfo(chn, dev, rec) != 1) return false;
        std::memcpy(out, rec, 16);
        return true;
    };
    env.playWndRecord = [lib](uint8_t ins, uint8_t index, TDevChnNo* out) {
        CNCLibData* l = lib(ins);
        uint8_t rec[16] = {};
        if (!l || !l->GetMonitorDst(index, rec)) return false;
        std::memcpy(static_cast<void*>(out), rec, sizeof *out);
        return true;
    };
    env.tryNat = [](uint8_t ins, uint16_t port) { NcLibStreamPortTryNat(ins, port); };
    env.startMonitor = [video](uint8_t ins, const TBrowseParam& p) {
        IVideoDisp* v = video(ins);
        return v ? v->StartMonitor(p, 0) : -1;
    };
    env.stopMonitor = [video](uint8_t ins, const TBrowseParam& p) {
        IVideoDisp* v = video(ins);
        return v ? v->StopMonitor(p, 0) : -1;
    };
    env.sendKeyFrame = [video](uint8_t ins, const TDevChnNo& chn) {
        IVideoDisp* v = video(ins);
        if (!v) return -1;
        TNcChnEntry e;
        // A byte copy between two types: TDevChnNo and TNcChnEntry have to keep the same layout,
        // so change them together.
        std::memcpy(static_cast<void*>(&e), &chn, sizeof e);
        const int rc = v->SendKeyFrameCmd(e);
        if (rc != 0) NcLogError("(CDlgDvsCfgMain)key frame request of channel %d failed\n", chn.ChnIdx);
        return rc;
    };
    env.nvrVersion = [lib](uint8_t ins) {
        CNCLibData* l = lib(ins);
        return l ? l->GetNvrVersion() : uint16_t(0);
    };
    env.conPortBase = [manager](uint8_t ins, uint16_t* base) {
        IManagerDisp* m = manager(ins);
        INVRDisp* d = m ? m->GetNVRDisp() : nullptr;
        uint8_t rec[6] = {};
        // This call reports success as 0, unlike the library data getters above, which return 1.
        // The port base is the first two bytes of the record.
        if (!d || d->GetNcConPortInfo30(rec) != 0) return false;
        std::memcpy(base, rec, sizeof *base);
        return true;
    };
    env.nvrAddress = [lib](uint8_t ins) {
        CNCLibData* l = lib(ins);
        return l ? l->GetNvrIp() : 0u;
    };
    env.registerWnd = [manager](uint8_t ins, HWND wnd, bool on) {
        IManagerDisp* m = manager(ins);
        if (!m) return;
        const auto h = reinterpret_cast<uintptr_t>(wnd);
        // The casts give the three dispatchers one common type for the list. A null dispatcher
        // stays null through the cast and is skipped, so the others are still registered.
        for (IDispEvent* d : {static_cast<IDispEvent*>(m), static_cast<IDispEvent*>(m->GetPUDisp()),
                              static_cast<IDispEvent*>(m->GetVideoDisp())})
            if (d) on ? d->SetWnd(h) : d->UnSetWnd(h);
    };
    env.resendOn = [] { return g_bNcNetRetrans != 0; };
    return env;
}

void InstallMosaicPanes(std::function<CNcLocalDataCenter*()> center) {
    SetMosaicFactory([center](uintptr_t owner) -> std::unique_ptr<IMosaicVideoWnd> {
        // The owner value is the pane's source key, narrowed to the 32 bits that CVideoDragMosaic
        // takes.
        return std::make_unique<CMosaicPaneHost>(uint32_t(owner), DragMosaicEnvOf(center));
    });
}
