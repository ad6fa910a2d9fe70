// Fixture of the front-end device dispatcher against the simulated NVR: the dispatcher of
// a logged-in NVR with a registered window, for a current and an older NVR.
#ifndef NVRLINK_DISPATCH_TESTS_PU_DISP_SIM_FIXTURE_H
#define NVRLINK_DISPATCH_TESTS_PU_DISP_SIM_FIXTURE_H

#include "nvrlink/dispatch/tests/disp_sim_fixture.h"

namespace disptest {

class PuSim : public DispSimTest {
protected:
    void SetUp() override {
        DispSimTest::SetUp();
        pu = Cfg()->m_pcManager->GetPUDisp();
        ASSERT_NE(pu, nullptr);
        pu->SetWnd(0x77);
    }
    void TearDown() override {
        if (pu) pu->UnSetWnd(0x77);
        DispSimTest::TearDown();
    }
    IPUDisp* pu = nullptr;
};

class PuSimOld : public PuSim {
protected:
    void SetUp() override {
        m_tConfig.wVersion = 12810;
        PuSim::SetUp();
    }
};

}  // namespace disptest

#endif
