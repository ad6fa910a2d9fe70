// A TV dispatcher that records the roll requests of the TV-wall windows and answers them with
// the codes a test sets; everything else answers 0. The roll requests pass its hold, which a
// test closes to keep the NVR's answer back.
#pragma once

#include <condition_variable>
#include <cstring>
#include <mutex>
#include <vector>

#include "client/tvwall/tv_wall_chn_plan.h"
#include "client/tvwall/tv_wall_roll_plan.h"
#include "nvrlink/core/dispatch/disp_interfaces.h"

// Requests wait here while it is closed.
class CFakeHold {
public:
    // Holds back only requests that reach `Pass` afterwards; one already through runs on.
    void Close() {
        std::lock_guard<std::mutex> g(m_mutex);
        m_bOpen = false;
    }
    void Open() {
        {
            std::lock_guard<std::mutex> g(m_mutex);
            m_bOpen = true;
        }
        // Wakes every waiting request, since several threads may be held at once. The lock is
        // released first, so they do not wake only to wait for the mutex.
        m_cv.notify_all();
    }
    void Pass() {
        std::unique_lock<std::mutex> l(m_mutex);
        // Returns at once while open; the condition is checked again after each wake-up, so a
        // spurious one lets nothing through.
        m_cv.wait(l, [this] { return m_bOpen; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_bOpen = true;
};

// Roll requests that pass the hold do so before they record anything, so while it is closed their
// counters and lists stay as they were. These fields are written outside the hold's mutex: a test
// reads them once the request has returned.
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
        hold.Pass();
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
        hold.Pass();
        ++chnAsked;
        return chnAskRc;
    }
    int CtrlTwChnCyclePlan(const uint8_t* plan, uint8_t control) override {
        hold.Pass();
        TTwChnCyclePlan p;
        // The caller's buffer must hold at least a whole `TTwChnCyclePlan`.
        std::memcpy(&p, plan, sizeof p);
        chnCtrl.push_back({int(p.dwPlanId), control});
        // `chnStartRc` answers a start only; with it set to 5, control 0 returns 5 and control 1
        // still returns 0.
        return control == 0 ? chnStartRc : 0;
    }
    int SaveTwChnCyclePlan(const uint8_t* plan) override {
        hold.Pass();
        // Keeps just the latest plan, even when `chnSaveRc` makes the save fail; `chnSaves` tells
        // how many came.
        std::memcpy(&chnSaved, plan, sizeof chnSaved);
        ++chnSaves;
        return chnSaveRc;
    }
    int SetTvWallPaneChn(uint8_t, uint8_t) override { return 0; }
    int CtrlTwProjCyclePlan40(const uint8_t plan[85], uint8_t control) override {
        hold.Pass();
        TTwProjCyclePlan p;
        std::memcpy(&p, plan, sizeof p);
        ctrl.push_back({int(p.dwPlanId), control});
        return 0;
    }
    int GetTwProjCyclePlan40() override {
        // Counted without the hold, so this request is answered even while the hold is closed.
        ++asked;
        return 0;
    }
    int SaveTvWallProCyclePlan40(uint8_t plan[85]) override {
        hold.Pass();
        std::memcpy(&saved, plan, sizeof saved);
        ++saves;
        return 0;
    }
    int GetTvWallState(uint8_t*) override { return 1; }

    CFakeHold hold;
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
