// The video pages over an NVR of a kind with its own stream rules, logged in to nvrsim
// (protocol version 12820, type code 21: a kind of set A with four channels; camera 1 with
// one video encoder whose highest rate is 8000 and a second stream, camera 2 of a model
// whose picture settings are kept apart): the rates the NVR can carry and the second
// stream's resolution, each by real input.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "client/core/nc_nvr_data.h"
#include "client/devicecfg/dvs_cfg_dlg.h"
#include "client/devicecfg/dvs_cfg_nvr_env.h"
#include "client/uikit/lang_str.h"
#include "client/uikit/ui_thread_waits.h"
#include "compat/uitk/uitk_automation.h"
#include "nvrlink/core/nvr_events.h"
#include "testing/support/nvrsim_env.h"
#include "testing/support/window_skins.h"

namespace {

namespace ua = corvane::uitk;

corvane_test::TNvrSimEnvOptions SimOptions() {
    corvane_test::TNvrSimEnvOptions o;
    o.args = {"--device",        "1:Gate:online:127.0.0.1:1",
              "--device",        "2:Lens:online:127.0.0.1:1:VX-IPC-M1",
              "--device-caps",   "1:1:2:2:2:1",
              "--video-blocks",  "1",
              "--second-stream", "1",
              "--video-blocks",  "2",
              "--type-code",     "21"};
    return o;
}

const auto* g_env = ::testing::AddGlobalTestEnvironment(new corvane_test::CNvrSimEnv(SimOptions()));

// The encoder record's fields after the write's 11-byte head.
constexpr size_t kHead = 11, kRateAt = kHead + 1, kResolutionAt = kHead + 9;
constexpr uint8_t kSecondStreamType = 10;

class DvsVideoKindsSim : public corvane_test::CNvrSimClientTest {
protected:
    void SetUp() override {
        CNvrSimClientTest::SetUp();
        ASSERT_TRUE(corvane_test::UseBuiltSkins());
        nvr = std::make_unique<CNcNvrData>(TNvrInfo{}, uint8_t(ins));
        OpenFor(1);
    }
    void OpenFor(uint8_t device) {
        if (h && ::IsWindow(h)) DestroyWindow(h);
        ua::PumpMessages();
        delete dlg;
        dlg = new CDvsCfgDlg(DvsCfgEnvOf(nvr.get()));
        dlg->SetTarget(uint8_t(ins), device);
        h = dlg->Create(nullptr, "dvscfg", WS_POPUP | WS_VISIBLE, 0, 0, 0, 0, 0);
        ASSERT_NE(h, nullptr);
        ua::PumpMessages();
        before = Writes().size();
    }
    void TearDown() override {
        if (h && ::IsWindow(h)) DestroyWindow(h);
        ua::PumpMessages();
        delete dlg;
        nvr.reset();
        CNvrSimClientTest::TearDown();
    }
    std::vector<std::vector<uint8_t>> Writes() {
        std::vector<std::vector<uint8_t>> out;
        for (const auto& r : corvane_test::CNvrSimEnv::Get()->Requests())
            if (r.wEvent == NC_NVR_DVS_SET_CONFIG_REQ) out.push_back(r.body);
        return out;
    }
    void Click(const char* name) {
        ASSERT_TRUE(ua::Click(h, name)) << name;
        ua::PumpMessages();
    }
    void TypeInto(const char* edit, const char* text) {
        Click(edit);
        ua::PressKey(VK_END);
        for (int i = 0; i < 6; ++i) ua::PressKey(VK_BACK);
        ua::TypeText(text);
        ua::PumpMessages();
    }
    // The parameter reads the NVR received so far.
    size_t Reads() {
        size_t n = 0;
        for (const auto& r : corvane_test::CNvrSimEnv::Get()->Requests()) n += r.wEvent == NC_NVR_DVS_GET_CONFIG_REQ;
        return n;
    }
    // A balloon's text without the line breaks it is laid out with.
    static std::string Plain(const std::string& shown) {
        std::string out;
        for (char c : shown)
            if (c != '\n') out += c;
        return out;
    }
    // The writes of the item type after the test's start.
    std::vector<std::vector<uint8_t>> WritesOf(uint8_t type) {
        std::vector<std::vector<uint8_t>> out;
        const auto all = Writes();
        for (size_t i = before; i < all.size(); ++i)
            if (all[i].size() > kResolutionAt && all[i][8] == type) out.push_back(all[i]);
        return out;
    }

    std::unique_ptr<CNcNvrData> nvr;
    CDvsCfgDlg* dlg = nullptr;
    HWND h = nullptr;
    size_t before = 0;
};

// A four-channel NVR carries 6144 kbps in all: a main stream rate above it is refused beside
// the field with the rate the device would keep, and nothing is written; one within it saves.
TEST_F(DvsVideoKindsSim, AMainStreamRateAboveTheNvrsBandwidthIsRefused) {
    Click("mainvideo");
    ASSERT_EQ(dlg->CurrentPage(), 2);
    TypeInto("IDC_EDIT_BITRATE", "7000");
    Click("save");
    char text[256];
    std::snprintf(text, sizeof text, LangStr(10735), 6976);
    EXPECT_TRUE(ua::IsVisible(h, "Animate_tip"));
    EXPECT_NE(Plain(ua::GetText(h, "Animate_tip")).find(text), std::string::npos) << ua::GetText(h, "Animate_tip");
    ua::PumpMessages();
    EXPECT_EQ(Writes().size(), before);
    TypeInto("IDC_EDIT_BITRATE", "6144");
    Click("save");
    ASSERT_TRUE(PumpUntil([&] { return !WritesOf(8).empty(); })) << "no write reached nvrsim";
    const auto enc = WritesOf(8).front();
    EXPECT_EQ(enc[kRateAt] | enc[kRateAt + 1] << 8, 6144);
}

// Before 12824 the second stream of this kind takes half the kind's ceiling in its field,
// and the bandwidth holds for it on top of the recorded rates.
TEST_F(DvsVideoKindsSim, TheSecondStreamFieldTakesHalfTheKindsCeiling) {
    Click("assistvideo");
    TypeInto("IDC_EDIT_BITRATE_2", "5000");
    Click("IDC_EDIT_MAXKEYFRAM_2");
    EXPECT_EQ(ua::GetText(h, "IDC_EDIT_BITRATE_2"), "4096");
    Click("save");
    ASSERT_TRUE(PumpUntil([&] { return !WritesOf(kSecondStreamType).empty(); })) << "no write reached nvrsim";
    const auto enc = WritesOf(kSecondStreamType).front();
    EXPECT_EQ(enc[kRateAt] | enc[kRateAt + 1] << 8, 4096);
}

// This kind lets the operator change the second stream's resolution of a camera that is not
// an ONVIF front end: the list is open, and the choice is saved in the stream's record.
TEST_F(DvsVideoKindsSim, TheSecondStreamResolutionIsTheOperatorsOnThisKind) {
    Click("assistvideo");
    ASSERT_TRUE(ua::IsEnabled(h, "IDC_COMBO_RESOLUTION_2"));
    auto* combo = dynamic_cast<CComboUI*>(ua::FindControl(h, "IDC_COMBO_RESOLUTION_2"));
    ASSERT_NE(combo, nullptr);
    ASSERT_GE(combo->GetCount(), 2);
    const int shown = combo->GetCurSel();
    ASSERT_GE(shown, 0);
    Click("IDC_COMBO_RESOLUTION_2");
    ua::PressKey(shown > 0 ? VK_UP : VK_DOWN);
    ua::PressKey(VK_RETURN);
    ua::PumpMessages();
    const int chosen = combo->GetCurSel();
    ASSERT_NE(chosen, shown);
    const auto tag = uint8_t(combo->GetItemAt(chosen)->GetTag());
    Click("save");
    ASSERT_TRUE(PumpUntil([&] { return !WritesOf(kSecondStreamType).empty(); })) << "no write reached nvrsim";
    EXPECT_EQ(WritesOf(kSecondStreamType).front()[kResolutionAt], tag);
}

// A camera of the models whose picture settings are kept apart offers the reset: a click
// asks the camera's base settings and, the camera being no unit of the NVR's own, has it
// restore its picture defaults by an empty write of the reset item.
TEST_F(DvsVideoKindsSim, TheResetOfAnOffsetPictureModelHasTheCameraRestoreItsDefaults) {
    OpenFor(2);
    Click("mainvideo");
    ASSERT_EQ(dlg->CurrentPage(), 2);
    ASSERT_TRUE(ua::IsVisible(h, "IDC_BUTTON_RESET"));
    Click("IDC_BUTTON_RESET");
    constexpr uint8_t kImageReset = 31;
    ASSERT_TRUE(PumpUntil([&] {
        const auto all = Writes();
        for (size_t i = before; i < all.size(); ++i)
            if (all[i].size() > 10 && all[i][8] == kImageReset) return true;
        return false;
    })) << "no reset reached nvrsim";
    for (const auto& w : Writes())
        if (w.size() > 10 && w[8] == kImageReset) {
            EXPECT_EQ(w[0], 2);
            EXPECT_EQ(w[9] | w[10] << 8, 0) << "the reset carries no data";
        }
    // The camera's report of its change has the page read the restored encoder record.
    const size_t reads = Reads();
    ASSERT_EQ(corvane_test::CNvrSimEnv::Get()
                  ->Control("notify " + std::to_string(NVR_NC_DVS_CHANGE_CONFIG_NTY) + " 02")
                  .rfind("ok", 0),
              0u);
    EXPECT_TRUE(PumpUntil([&] { return Reads() > reads; })) << "the report was not followed by a read";
}

}  // namespace
