// The virtual channel window over a plain owner, with an owner interface whose hooks play
// the NVR: what it holds, what was written, and message boxes answered as the test says.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "client/settings/virtual/virtual_channel_setting.h"
#include "compat/uitk/uitk_automation.h"

namespace vctest {

namespace ua = corvane::uitk;

class COwnerWnd : public CWndBase {
public:
    const char* GetWindowClassName() const override { return "VirtualTestMain"; }
    LPCSTR GetSkinFile() override { return "<Window size=\"1000,760\"><VerticalLayout/></Window>"; }
    void Notify(TNotifyUI&) override {}
};

struct TWrite {
    uint8_t kind;
    std::vector<uint8_t> data;
};

// What the simulated NVR holds and what the window asked of it.
struct TFakeNvr {
    uint8_t kind = 0;
    std::vector<uint8_t> cfg;
    std::vector<TPuResItem> res;
    int setResult = 0;
    int onvifSetResult = 0;
    int onvifGetResult = 0;
    uint32_t restartFlag = 0;
    uint8_t previewFlag = 1;
    uint8_t onvif[4] = {1, 1, 2, 0};
    std::vector<TWrite> writes;
    std::vector<std::vector<uint8_t>> onvifWrites;
    std::vector<std::vector<uint8_t>> areas;
    int reboots = 0;
    bool pip = false;
};

inline TPuResItem Res(uint8_t dev, uint8_t chn, uint16_t w, uint16_t h) {
    TPuResItem r{};
    r.abyKey[kSourceDevAt] = dev;
    r.abyKey[kSourceChnAt] = chn;
    r.wWidth = w;
    r.wHeight = h;
    return r;
}

class VirtualChannelTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    // Opens the window with what the NVR holds now.
    void Open();
    HWND Wnd() const { return m_pWnd ? m_pWnd->GetHWND() : nullptr; }
    void Click(const char* name) { ASSERT_TRUE(ua::Click(Wnd(), name)) << name; }
    // The device list row `i` goes on pane `pane` (1-based), by clicks.
    void Place(int pane, int row);
    void Retype(const char* edit, const std::string& text);
    // The next message boxes are answered with these buttons (6 first, 7 second), then 6.
    void Answer(std::initializer_list<int> answers) { m_answers.assign(answers); }
    std::vector<int> Boxes() const { return m_boxNumbers; }

    TFakeNvr m_nvr;
    TVirtualChnEnv m_env;
    COwnerWnd m_main;
    CVirtualChannelSetting* m_pWnd = nullptr;
    std::deque<int> m_answers;
    std::vector<std::string> m_boxes;
    std::vector<int> m_boxNumbers;
    // The editor as it was handed over.
    bool m_editorRun = false;
    uint8_t m_editorType = 0;
    bool m_editorPreview = false;
    std::vector<TMosaicSource> m_editorSources;
    uint16_t m_editorW = 0, m_editorH = 0;
};

}  // namespace vctest
