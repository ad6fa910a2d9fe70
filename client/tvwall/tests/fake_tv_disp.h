// A TV dispatcher that records the roll requests of the TV-wall windows and answers them with
// the codes a test sets; everything else answers 0.
#pragma once

#include <cstring>
#include <vector>

#include "client/tvwall/tv_wall_chn_plan.h"
#include "client/tvwall/tv_wall_roll_plan.h"
#include "nvrlink/core/dispatch/disp_interfaces.h"

class FakeTv : public ITVDisp {
public:
    int HandleEvent(uint16_t, CNvrMsg*) override { return 0; }
    void RegAllEvent() override {}
    int StartTwSwitch(const uint8_t*) override { return 0; }
    int StopTwSwitch(const uint8_t*) override { return 0; }
    int GetTvWallStyleSet() override { return 0; }
    int GetTvWallStyleSet40() override { return 0; }
    int SaveTvWallStyle40(const uint8_t*, const uint8_t*, const uint8_t*) override { return 0; }
    int GetTvWallStatus() override {
        ++statusAsked;
        return 0;
    }
    int LoadTvWallScheme16(const uint8_t*) override { return 0; }
    int LoadTvWallScheme(const uint8_t*) override { return 0; }
    int StopTvWallScheme() override { return 0; }
    int SaveTvWallStyle16(const uint8_t*) override { return 0; }
    int SaveTvWallStyle(const uint8_t*) override { return 0; }
    int ChangeTvWallChn(const uint8_t*, const uint8_t*, const uint8_t*) override { return 0; }
    int GetTwChnCyclePlan() override {
        ++chnAsked;
        return chnAskRc;
    }
    int CtrlTwChnCyclePlan(const uint8_t* plan, uint8_t control) override {
        TTwChnCyclePlan p;
        std::memcpy(&p, plan, sizeof p);
        chnCtrl.push_back({int(p.dwPlanId), control});
        return control == 0 ? chnStartRc : 0;
    }
    int SaveTwChnCyclePlan(const uint8_t* plan) override {
        std::memcpy(&chnSaved, plan, sizeof chnSaved);
        ++chnSaves;
        return chnSaveRc;
    }
    int SetTvWallPaneChn(uint8_t, uint8_t) override { return 0; }
    int CtrlTwProjCyclePlan40(const uint8_t plan[85], uint8_t control) override {
        TTwProjCyclePlan p;
        std::memcpy(&p, plan, sizeof p);
        ctrl.push_back({int(p.dwPlanId), control});
        return 0;
    }
    int GetTwProjCyclePlan40() override {
        ++asked;
        return 0;
    }
    int SaveTvWallProCyclePlan40(uint8_t plan[85]) override {
        std::memcpy(&saved, plan, sizeof saved);
        ++saves;
        return 0;
    }
    int GetTvWallState(uint8_t*) override { return 1; }

    // Scheme roll plans.
    int asked = 0, saves = 0;
    TTwProjCyclePlan saved{};
    std::vector<std::pair<int, int>> ctrl;  // plan id, operation
    // Channel roll plans.
    int statusAsked = 0, chnAsked = 0, chnSaves = 0;
    int chnAskRc = 0, chnSaveRc = 0, chnStartRc = 0;
    TTwChnCyclePlan chnSaved{};
    std::vector<std::pair<int, int>> chnCtrl;  // plan id, operation (0 start, 1 stop)
};
