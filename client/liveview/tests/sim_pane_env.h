// The scripted pane world with the simulated NVR's live-view dispatcher behind it.
#pragma once

#include "client/liveview/pane_ports.h"
#include "testing/support/clip_support.h"
#include "client/liveview/tests/fake_pane_env.h"
#include "client/liveview/tests/sim_clip.h"
#include "media/transport/tests/test_util.h"
#include "nvrlink/dispatch/tests/disp_sim_fixture.h"

struct SimPaneEnv : FakePaneEnv {
    IVideoDisp* video = nullptr;
    uint16_t port = 0;
    std::vector<TNcChnEntry> keyEntries;

    // Requests go to `disp`; the pane receives video only, on a free port pair.
    void UseVideoDisp(IVideoDisp* disp) {
        video = disp;
        port = (uint16_t)(mntest::FreePortPair() & ~1);
        chnAudio = 0;
    }

    uint16_t MediaPortBase() const override { return (uint16_t)(port - 16); }
    // The simulated NVR (and the devices behind it) send from loopback: the pane accepts its
    // stream only from there.
    uint32_t NvrAddress(uint16_t) const override { return mntest::Loopback(); }
    uint32_t DeviceAddress(uint16_t, uint8_t) const override { return mntest::Loopback(); }
    int ProbeVideoPort(uint16_t p) override { return ProbeUdpPort(p); }
    bool GetEncChnInfo(uint16_t, uint8_t dev, uint8_t chn, uint8_t out[16]) const override {
        TDevChnNo c{};
        c.tDevNo.byDevId = dev;
        c.tDevNo.byDevType = 2;
        c.bValid = 1;
        c.ChnIdx = chn;
        memcpy(out, &c, 16);
        return true;
    }
    bool GetPortEntry(uint16_t, int wndId, TDevChnNo* out) const override {
        *out = TDevChnNo{};
        out->tDevNo.byDevType = 2;
        out->ChnIdx = (uint8_t)wndId;
        out->dwReserved8 = mntest::Loopback();
        out->wReserved12 = port;
        return true;
    }
    int StartMonitor(uint16_t ins, const TBrowseParam& p) override {
        FakePaneEnv::StartMonitor(ins, p);
        return video->StartMonitor(p, 0);
    }
    int StopMonitor(uint16_t ins, const TBrowseParam& p) override {
        FakePaneEnv::StopMonitor(ins, p);
        return video->StopMonitor(p, 0);
    }
    int SendKeyFrameCmd(uint16_t ins, const TDevChnNo& c) override {
        FakePaneEnv::SendKeyFrameCmd(ins, c);
        TNcChnEntry e;
        memcpy((void*)&e, &c, sizeof e);
        return video->SendKeyFrameCmd(e);
    }
};
