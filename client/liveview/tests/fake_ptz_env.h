// The focus camera of a PTZ sender in tests: instance 1 with the device and channel of
// `focus`, the NVR version and right the test sets, and every command record it sends.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "client/liveview/ptz_ctrl.h"

struct FakePtzWorld : IPtzEnv {
    TPtzFocus focus{1, 3, 2};
    uint16_t version = 6000;
    bool right = true;
    int camRc = 0;
    uint32_t tick = 10000;
    std::vector<TPtzCmdBytes> sent;
    std::vector<std::string> boxes;

    bool GetFocusPanePlayInfo(TPtzFocus* f) override {
        *f = focus;
        return true;
    }
    bool GetNvrVersion(uint16_t, uint16_t* v) override {
        *v = version;
        return true;
    }
    bool CheckChnRight(uint16_t, uint8_t, uint8_t, bool, bool) override { return right; }
    std::string DeviceTypeText(uint16_t, uint8_t) override { return ""; }
    uint8_t PtzSpeed() override { return 5; }
    int PanelValidTime() override { return 0; }
    int CamCtrl(uint16_t, const TNcCamAddr& cam, const TNcPtzCmd& cmd, bool) override {
        EXPECT_EQ(cam.abyData[0], focus.byDev);
        EXPECT_EQ(cam.abyData[5], focus.byChn);
        TPtzCmdBytes b;
        memcpy(b.data(), &cmd, 7);
        sent.push_back(b);
        return camRc;
    }
    void ShowBox(const std::string&, const std::string& text, uint32_t) override { boxes.push_back(text); }
    void ShowInfoTip(const std::string&, int) override {}
    void HideInfoTip() override {}
    std::string LangText(CTextNo t) override {
        return t == TextNo(9321) ? "preset %d (%d~%d)" : "T" + std::to_string(t.Number());
    }
    std::string ErrorText(uint32_t c) override { return "E" + std::to_string(c); }
    // The command codes sent, in order.
    std::vector<uint8_t> Codes() const {
        std::vector<uint8_t> c;
        for (const auto& b : sent) c.push_back(b[0]);
        return c;
    }
};
