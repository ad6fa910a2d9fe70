/*
 * Builds the fixture that runs the virtual channel window against a simulated NVR. SetUp fills the
 * owner interface with hooks that read and record in m_nvr, and creates the owner window; a test
 * then adjusts m_nvr and calls Open. Clicks made through the helpers reach the hooks, and the test
 * reads the outcome from the recorded writes, message boxes and editor fields.
 */
#include "client/settings/virtual/tests/virtual_test_env.h"

#include "client/settings/virtual/video_pixel_mosaic.h"
#include "client/uikit/lang_str.h"
#include "compat/win32/win32_automation.h"
#include "testing/support/window_skins.h"

namespace vctest {

namespace {
// The numbers of the texts the window shows, found back from their wording.
int NumberOf(const std::string& text) {
    // The first match wins, and a text outside this list, such as "error 10", is recorded as 0.
    for (int n : {11733, 11734, 11735, 11736, 11737, 11738, 11739, 11741, 11749, 11760, 9356})
        if (text == LangStr(n)) return n;
    return 0;
}
}  // namespace

void VirtualChannelTest::SetUpTestSuite() {
    corvane::win32::SelectBackend("headless");
    corvane::win32::UseTestClock();
    ASSERT_TRUE(corvane_test::UseBuiltSkins());
}

void VirtualChannelTest::SetUp() {
    // Hooks that capture this look at m_nvr when they are called, so a test may change it after
    // SetUp.
    for (uint8_t d = 1; d <= 4; ++d) m_nvr.res.push_back(Res(d, 0, 704, 576));
    m_env.byNvrIndex = 1;
    m_env.nvrKnown = [] { return true; };
    m_env.connected = [] { return true; };
    m_env.isPipModel = [this] { return m_nvr.pip; };
    m_env.regFlag16 = [] { return false; };
    m_env.nvrVersion = [] { return uint16_t(12840); };
    m_env.devInfo = [](uint8_t dev, TDevInfo* out) {
        if (dev < 1 || dev > 8) return false;
        *out = TDevInfo{};
        out->tDevNo.byDevId = dev;
        out->tDevNo.byDevType = 2;
        std::snprintf(out->achAlias, sizeof(out->achAlias), "cam-%d", dev);
        std::snprintf(out->achTypeName, sizeof(out->achTypeName), "IPC2100");
        return true;
    };
    // Device 4 is the one offline device, state 0, which gives tests a pane with the offline
    // suffix.
    m_env.devState = [](uint8_t dev, uint32_t* state) {
        *state = dev == 4 ? 0 : 1;
        return true;
    };
    m_env.getPuResList = [this](TPuResItem* items, uint16_t* count) {
        // The count goes in as the capacity of the array and comes back as the number copied: room
        // for 2 of 4 channels yields 2.
        const uint16_t n = uint16_t(std::min<size_t>(*count, m_nvr.res.size()));
        std::copy(m_nvr.res.begin(), m_nvr.res.begin() + n, items);
        *count = n;
        return 0;
    };
    m_env.getCfg = [this](uint8_t* kind, void* data, uint32_t size, uint16_t* len) {
        *kind = m_nvr.kind;
        *len = uint16_t(std::min<size_t>(size, m_nvr.cfg.size()));
        // With no stored configuration the length is 0 and the caller's buffer stays untouched.
        if (*len) std::memcpy(data, m_nvr.cfg.data(), *len);
        return 0;
    };
    m_env.setCfg = [this](uint8_t kind, const void* data, uint16_t len, uint32_t* restart, uint8_t* preview) {
        auto* b = static_cast<const uint8_t*>(data);
        // The write is recorded before the result is returned, so a refused write also shows up in
        // m_nvr.writes.
        m_nvr.writes.push_back({kind, std::vector<uint8_t>(b, b + len)});
        *restart = m_nvr.restartFlag;
        *preview = m_nvr.previewFlag;
        return m_nvr.setResult;
    };
    m_env.getOnvifWms = [this](uint8_t w[4]) {
        std::memcpy(w, m_nvr.onvif, 4);
        return m_nvr.onvifGetResult;
    };
    m_env.setOnvifWms = [this](const uint8_t w[4]) {
        m_nvr.onvifWrites.emplace_back(w, w + 4);
        // A failed write leaves the stored status word alone, so a later getOnvifWms still reports
        // the old switch.
        if (m_nvr.onvifSetResult == 0) std::memcpy(m_nvr.onvif, w, 4);
        return m_nvr.onvifSetResult;
    };
    m_env.reboot = [this] {
        ++m_nvr.reboots;
        return 0;
    };
    m_env.setVideoArea = [this](const void* rec, uint32_t size) {
        auto* b = static_cast<const uint8_t*>(rec);
        m_nvr.areas.emplace_back(b, b + size);
        return 0;
    };
    m_env.messageBox = [this](HWND, const char* text, const char*, UINT) {
        m_boxes.push_back(text);
        m_boxNumbers.push_back(NumberOf(text));
        // Once the prepared answers are used up, every further box is answered with 6, Yes.
        if (m_answers.empty()) return 6;
        const int a = m_answers.front();
        m_answers.pop_front();
        return a;
    };
    m_env.errorText = [](int code) { return "error " + std::to_string(code); };
    // The editor is not run: what it was handed is copied into the fixture, so tests can check it
    // after the hook returns.
    m_env.runEditor = [this](CVideoPixelMosaic& editor, HWND) {
        m_editorRun = true;
        m_editorType = editor.m_byMosaicType;
        m_editorPreview = editor.m_bPreview;
        m_editorSources = editor.m_vSources;
        m_editorW = editor.Model()->wTargetWidth;
        m_editorH = editor.Model()->wTargetHeight;
    };
    // Clearing the pointer keeps Wnd() and TearDown from using a window that has closed.
    m_env.closed = [this] { m_pWnd = nullptr; };
    ASSERT_TRUE(m_main.Create(nullptr, "VirtualTestMain", WS_POPUP | WS_VISIBLE, 0, 0, 1000, 760));
    ua::PumpMessages();
}

void VirtualChannelTest::TearDown() {
    // The setting window goes before its owner, and messages are pumped after each step so that
    // pending ones are handled while the fixture still exists.
    if (m_pWnd && ::IsWindow(Wnd())) ::DestroyWindow(Wnd());
    ua::PumpMessages();
    if (::IsWindow(m_main.GetHWND())) ::DestroyWindow(m_main.GetHWND());
    ua::PumpMessages();
}

void VirtualChannelTest::Open() {
    m_pWnd = new CVirtualChannelSetting(m_env);
    ASSERT_TRUE(m_pWnd->Create(m_main.GetHWND(), "virtualChannelSetting", WS_POPUP | WS_VISIBLE, 0, 0, 600, 700));
    ua::PumpMessages();
}

// Panes count from 1 and list rows from 0. The pane is clicked first because it has to be the
// chosen one when Button_SetDevice is pressed. A failed ASSERT leaves only this helper; the
// calling test goes on.
void VirtualChannelTest::Place(int pane, int row) {
    Click(("id_" + std::to_string(pane)).c_str());
    auto* list = dynamic_cast<CListUI*>(ua::FindControl(Wnd(), "List_DeviceList"));
    ASSERT_TRUE(list);
    ASSERT_LT(row, list->GetCount());
    ASSERT_TRUE(ua::Click(Wnd(), list->GetItemAt(row)));
    Click("Button_SetDevice");
}

void VirtualChannelTest::Retype(const char* edit, const std::string& text) {
    Click(edit);
    // The caret goes to the end so that the backspaces, one per byte of the old text, remove all
    // of it; "1024" takes four.
    ua::PressKey(VK_END);
    const std::string before = ua::GetText(Wnd(), edit);
    for (size_t i = 0; i < before.size(); ++i) ua::PressKey(VK_BACK);
    ua::TypeText(text);
}

}  // namespace vctest
