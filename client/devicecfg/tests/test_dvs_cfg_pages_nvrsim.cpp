// The main video, audio, serial port, PTZ and alarm pages of the configuration dialog over an
// NVR of the data centre logged in to nvrsim (protocol version 12820, camera 1 with one video
// and one audio encoder, two serial ports, two camera inputs, two alarm inputs and one alarm
// output): each edited by real input
// and saved, the writes byte for byte in the simulator's request log.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "client/core/nc_nvr_data.h"
#include "client/devicecfg/dvs_cfg_dlg.h"
#include "client/devicecfg/dvs_cfg_nvr_env.h"
#include "client/uikit/lang_str.h"
#include "client/uikit/ui_thread_waits.h"
#include "compat/uitk/uitk_automation.h"
#include "nvrlink/core/conn/nc_ins_cfg.h"
#include "nvrlink/core/conn/nc_syn_reply.h"
#include "nvrlink/core/nvr_events.h"
#include "testing/support/nvrsim_env.h"
#include "testing/support/window_skins.h"

namespace {

namespace ua = corvane::uitk;

corvane_test::TNvrSimEnvOptions SimOptions() {
    corvane_test::TNvrSimEnvOptions o;
    o.args = {"--device-caps", "1:1:2:2:2:1", "--video-blocks", "1"};
    return o;
}

const auto* g_env = ::testing::AddGlobalTestEnvironment(new corvane_test::CNvrSimEnv(SimOptions()));

class DvsCfgPagesSim : public corvane_test::CNvrSimClientTest {
protected:
    void SetUp() override {
        CNvrSimClientTest::SetUp();
        ASSERT_TRUE(corvane_test::UseBuiltSkins());
        nvr = std::make_unique<CNcNvrData>(TNvrInfo{}, uint8_t(ins));
        dlg = new CDvsCfgDlg(DvsCfgEnvOf(nvr.get()));
        dlg->SetTarget(uint8_t(ins), 1);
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
    // The one write of this test: the body as logged.
    std::vector<uint8_t> TheWrite() {
        EXPECT_TRUE(PumpUntil([&] { return Writes().size() > before; })) << "no write reached nvrsim";
        const auto all = Writes();
        EXPECT_EQ(all.size(), before + 1);
        return all.size() > before ? all.back() : std::vector<uint8_t>();
    }
    static std::vector<uint8_t> Body(std::vector<uint8_t> headAndData) {
        headAndData.resize(1024, 0);
        return headAndData;
    }

    std::unique_ptr<CNcNvrData> nvr;
    CDvsCfgDlg* dlg = nullptr;
    HWND h = nullptr;
    size_t before = 0;
};

// At version 12820 the audio record comes and goes packed into 15 bytes; nvrsim's record
// counts from 11, so the mute byte (15) is on and the box shows it ticked, and its coding
// byte 11 is no coding: the list shows its first, PCMA (1), and that is what is saved.
TEST_F(DvsCfgPagesSim, TheAudioPageSavesMuteOffInThePackedRecord) {
    Click("audiocoding");
    ASSERT_EQ(dlg->CurrentPage(), 4);
    auto* mute = dynamic_cast<CCheckButtonUI*>(ua::FindControl(h, "IDC_CHECK_MUTEENABLE"));
    ASSERT_NE(mute, nullptr);
    EXPECT_TRUE(mute->GetCheck());
    EXPECT_EQ(ua::GetText(h, "IDC_EDIT_AUDIOENCVOLUME"), "14");
    Click("IDC_CHECK_MUTEENABLE");
    Click("save");
    EXPECT_EQ(ua::GetText(h, "IDC_COMBO_AUDIOTYPE"), "PCMA");
    // Device 1, kind 2, channel 0, type 11, length 39; byte 0, bytes 4 to 7 with mute 0,
    // the words at 8 and 12, the half-word at 16.
    EXPECT_EQ(TheWrite(), Body({1, 2,  0,  0,  1, 0,  0,  0,  11, 39, 0,  //
                                1, 12, 13, 14, 0, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25}));
}

// Port 2 at 9600 goes to 19200; its block keeps the device's own fields, port 2 as the
// channel byte.
TEST_F(DvsCfgPagesSim, TheSerialPageWritesTheNewRateOfPortTwo) {
    Click("comparam");
    ASSERT_EQ(dlg->CurrentPage(), 7);
    Click("serial_port_2");
    EXPECT_EQ(ua::GetText(h, "IDC_COMBO_BAUDRATE"), "9600");
    EXPECT_EQ(ua::GetText(h, "IDC_EDIT_SERIALID"), "2");
    Click("IDC_COMBO_BAUDRATE");
    ua::PressKey(VK_DOWN);
    ua::PressKey(VK_RETURN);
    ua::PumpMessages();
    Click("save");
    EXPECT_EQ(TheWrite(), Body({1, 2, 0,    0,    1, 1, 0, 0,  3,  23, 0,  //
                                3, 3, 0x00, 0x4B, 0, 0, 9, 10, 11, 12, 13, 14, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 2}));
}

// The camera records are not answered: the page's busy line shows and its fields take no
// input until the time-out, which the error balloon tells.
TEST_F(DvsCfgPagesSim, AnUnansweredPtzReadShowsTheBusyLineThenTheTimeOut) {
    Cfg()->m_dwRspTimeout = 300;
    ASSERT_EQ(
        corvane_test::CNvrSimEnv::Get()->Control("fault " + std::to_string(NC_NVR_DVS_GET_CONFIG_REQ) + " silent 1"),
        "ok");
    Click("ptzconfig");
    ASSERT_EQ(dlg->CurrentPage(), 8);
    EXPECT_TRUE(ua::IsVisible(h, "camera_settings_busy"));
    EXPECT_FALSE(ua::IsEnabled(h, "IDC_EDIT_ADDRNO"));
    ASSERT_TRUE(PumpUntil([&] { return !ua::IsVisible(h, "camera_settings_busy"); }));
    std::string tip;
    for (char c : ua::GetText(h, "Animate_tip"))
        if (c != '\n') tip += c;
    EXPECT_TRUE(ua::IsVisible(h, "Animate_tip"));
    EXPECT_NE(tip.find(LangStr(38142)), std::string::npos) << tip;
    corvane_test::CNvrSimEnv::Get()->Control("reset");
}

// Camera input 2: PELCO_D at address 2 goes to address 7.
TEST_F(DvsCfgPagesSim, ThePtzPageWritesTheNewAddressOfInputTwo) {
    // The page reads the camera records away from the window thread.
    UikitSetUiThread();
    NcLibSetSynWaitHook(&UikitNoteAwaitedRequest);
    UikitResetUiThreadWaits();
    Click("ptzconfig");
    ASSERT_EQ(dlg->CurrentPage(), 8);
    ASSERT_TRUE(PumpUntil([&] { return !ua::IsVisible(h, "camera_settings_busy"); })) << "no camera records";
    NcLibSetSynWaitHook(nullptr);
    for (const std::string& who : UikitUiThreadWaitNames())
        EXPECT_EQ(who.find("GetDvsConfiguration"), std::string::npos);
    Click("camera_2");
    EXPECT_EQ(ua::GetText(h, "IDC_COMBO_CAMER_TYPE"), "PELCO_D");
    EXPECT_EQ(ua::GetText(h, "IDC_EDIT_ADDRNO"), "2");
    Click("IDC_EDIT_ADDRNO");
    ua::PressKey(VK_END);
    ua::PressKey(VK_BACK);
    ua::TypeText("7");
    ua::PumpMessages();
    Click("save");
    std::vector<uint8_t> golden = {1, 2, 0, 0, 1, 1, 0, 0, 23, 0x82, 0x02};
    for (uint8_t i = 0; i < 17; ++i) golden.push_back(uint8_t(23 + i));
    const std::vector<uint8_t> entry = {1, 1, 3, 7, 0, 0, 0, 'p', 't', 'z', '-', '2'};
    golden.insert(golden.end(), entry.begin(), entry.end());
    EXPECT_EQ(TheWrite(), Body(golden));
}

// Alarm input 2 drives output 1 and shows its name: its block with input 2 as channel byte,
// then the picture of the name in caption packets on the same channel.
TEST_F(DvsCfgPagesSim, TheAlarmPageWritesInputTwoAndSendsItsNamePicture) {
    Click("alarmconfig");
    ASSERT_EQ(dlg->CurrentPage(), 6);
    Click("alarmOption2");
    EXPECT_EQ(ua::GetText(h, "IDC_EDIT_DEV_ALARMNAME1"), "alarm-2");
    Click("IDC_COMBO_OUTPUTALARMCHN1");
    ua::PressKey(VK_UP);
    ua::PressKey(VK_RETURN);
    ua::PumpMessages();
    Click("IDC_CHECK_SHOWALARMOSD1");
    Click("save");
    std::vector<uint8_t> golden = {1, 2, 0, 0, 1, 1, 0, 0, 22, 178, 0};
    golden.resize(11 + 100, 0);
    const std::vector<uint8_t> fields = {0, 0, 124, 1, 126, 127, 128, 129, 'a', 'l', 'a', 'r', 'm', '-', '2'};
    golden.insert(golden.end(), fields.begin(), fields.end());
    golden.resize(11 + 173, 0);
    for (uint8_t b : {195, 196, 197, 198, 0}) golden.push_back(b);
    EXPECT_EQ(TheWrite(), Body(golden));
    auto packets = [] {
        std::vector<std::vector<uint8_t>> out;
        for (const auto& r : corvane_test::CNvrSimEnv::Get()->Requests())
            if (r.wEvent == NC_NVR_DVS_SET_BMPOSD_REQ) out.push_back(r.body);
        return out;
    };
    ASSERT_TRUE(PumpUntil([&] { return !packets().empty(); }));
    const auto first = packets().front();
    ASSERT_GT(first.size(), 8u + 11u);
    EXPECT_EQ(first[5], 1) << "input 2's channel byte";
    EXPECT_EQ(first[8], 1) << "caption number";
    EXPECT_EQ(first[8 + 7], 1) << "packet number";
    EXPECT_EQ(first[8 + 11], 'B');
}

// The main stream at version 12820: the encoder types of the support bytes, the H264
// resolutions of its bit set named by the resolution table for a 4:3 camera, no device
// range shown. 1000 kbps is saved as 960: the encoder record's first 66 bytes under the
// length of the whole 70, then the smoothness block, both on channel 0.
TEST_F(DvsCfgPagesSim, TheMainVideoPageSavesTheBitRateInTheOldEncoderRecord) {
    Click("mainvideo");
    ASSERT_EQ(dlg->CurrentPage(), 2);
    auto items = [&](const char* name) {
        std::vector<std::string> out;
        auto* combo = dynamic_cast<CComboUI*>(ua::FindControl(h, name));
        for (int i = 0; combo && i < combo->GetCount(); ++i) out.push_back(combo->GetItemAt(i)->GetText().GetData());
        return out;
    };
    EXPECT_EQ(items("IDC_COMBO_ENCTYPE"), (std::vector<std::string>{"MPEG4", "MJPEG", "H264"}));
    EXPECT_EQ(ua::GetText(h, "IDC_COMBO_ENCTYPE"), "H264");
    EXPECT_EQ(items("IDC_COMBO_RESOLUTION"), (std::vector<std::string>{"352*288", "704*576", "1280*960"}));
    EXPECT_EQ(ua::GetText(h, "IDC_COMBO_RESOLUTION"), "704*576");
    EXPECT_EQ(ua::GetText(h, "IDC_EDIT_BITRATE"), "2048");
    EXPECT_FALSE(ua::IsVisible(h, "IDC_STATIC_BITRATE_RANGE"));
    Click("IDC_EDIT_BITRATE");
    ua::PressKey(VK_END);
    for (int i = 0; i < 4; ++i) ua::PressKey(VK_BACK);
    ua::TypeText("1000");
    ua::PumpMessages();
    Click("save");
    EXPECT_TRUE(PumpUntil([&] { return Writes().size() >= before + 2; })) << "the two writes did not reach nvrsim";
    const auto all = Writes();
    ASSERT_EQ(all.size(), before + 2);
    std::vector<uint8_t> enc = {1, 2, 0, 0, 1, 0, 0, 0, 8, 70, 0};
    // H264, 960 kbps, key frames every 50, quantisers 51 and 10, 25 frames a second, quality 1, D1.
    const std::vector<uint8_t> fields = {5,  0xC0, 0x03, 50,  0,  51, 10, 25, 1, 5, 18, 0,
                                         20, 128,  128,  128, 24, 10, 26, 1,  1, 0, 1};
    enc.insert(enc.end(), fields.begin(), fields.end());
    for (int i = 23; i < 58; ++i) enc.push_back(0);
    enc[11 + 23 + 28 + 2] = 0x01;
    enc[11 + 23 + 28 + 4] = 0x01;
    enc[11 + 23 + 28 + 6] = 0x02;
    // Sharpness 2, 25 frames a second at most, highest 8000 and lowest 64 most significant byte first.
    const std::vector<uint8_t> tail = {2, 25, 0, 0, 0x1F, 0x40, 0, 64};
    enc.insert(enc.end(), tail.begin(), tail.end());
    EXPECT_EQ(all[before], Body(enc));
    EXPECT_EQ(all[before + 1], Body({1, 2, 0, 0, 1, 0, 0, 0, 28, 8, 0, 10, 0, 0, 0, 0, 0, 0, 0}));
}

// The device keeps whole steps of 64 kbps: a rate the page would take is shown as kept as
// soon as the field is left, so that the save changes nothing the operator did not see; a
// step is kept as typed, and a rate the page refuses stays as typed for its refusal.
TEST_F(DvsCfgPagesSim, ABitRateIsShownAsTheDeviceKeepsItOnceTheFieldIsLeft) {
    Click("mainvideo");
    ASSERT_EQ(dlg->CurrentPage(), 2);
    const struct {
        const char* typed;
        const char* shown;
    } cases[] = {{"3008", "3008"}, {"9000", "8192"}, {"3000", "2944"}};  // 8192: the NVR kind's ceiling
    for (const auto& c : cases) {
        Click("IDC_EDIT_BITRATE");
        ua::PressKey(VK_END);
        for (int i = 0; i < 6; ++i) ua::PressKey(VK_BACK);
        ua::TypeText(c.typed);
        ua::PumpMessages();
        Click("IDC_EDIT_MAXKEYFRAM");
        EXPECT_EQ(ua::GetText(h, "IDC_EDIT_BITRATE"), c.shown) << c.typed;
    }
    Click("save");
    EXPECT_TRUE(PumpUntil([&] { return Writes().size() >= before + 1; })) << "no write reached nvrsim";
    const auto all = Writes();
    ASSERT_GE(all.size(), before + 1);
    // The encoder record after its 11-byte head: the type, then the rate low byte first.
    ASSERT_GT(all[before].size(), 13u);
    EXPECT_EQ(all[before][12] | all[before][13] << 8, 2944);
    EXPECT_EQ(ua::GetText(h, "IDC_EDIT_BITRATE"), "2944");
}

}  // namespace
