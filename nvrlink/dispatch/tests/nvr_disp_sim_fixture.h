// Fixture of the NVR settings dispatcher against the simulated NVR: the dispatcher of a
// logged-in NVR with a registered window, and the caller value of the last request.
#ifndef NVRLINK_DISPATCH_TESTS_NVR_DISP_SIM_FIXTURE_H
#define NVRLINK_DISPATCH_TESTS_NVR_DISP_SIM_FIXTURE_H

#include "nvrlink/dispatch/tests/disp_sim_fixture.h"
#include "testing/nvrsim/replies_nvr.h"

namespace disptest {

class NvrDispSim : public DispSimTest {
protected:
    void SetUp() override {
        nvrsim::ResetSimItems();
        DispSimTest::SetUp();
        nvr = Cfg()->m_pcManager->GetNVRDisp();
        ASSERT_NE(nvr, nullptr);
        nvr->SetWnd(0x77);
    }
    void TearDown() override {
        if (nvr) nvr->UnSetWnd(0x77);
        DispSimTest::TearDown();
    }
    uint16_t LastValue(uint16_t event) {
        uint16_t v = 0xFFFF;
        for (const nvrsim::TSimRequest& r : nvrsim::CNvrSim::Instance().Requests())
            if (r.wEvent == event) v = r.wValue;
        return v;
    }
    INVRDisp* nvr = nullptr;
};

// An NVR of the old layout (version below 12820).
class NvrDispSimOld : public NvrDispSim {
protected:
    void SetUp() override {
        m_tConfig.wVersion = 12819;
        NvrDispSim::SetUp();
    }
};

}  // namespace disptest

#endif
