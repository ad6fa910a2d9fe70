// The status window against a standalone nvrsim of version 12835 and type 33: the first
// display, the refresh every two seconds of the test clock, the P2P registration, the QR code
// drawn from the NVR's bitmap and fetched from its FTP server, the app picture, the fixed model
// names and the web version in the place of a missing hardware version.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "client/core/nc_nvr_data.h"
#include "client/nvrmgmt/status/nc_sys_status.h"
#include "client/nvrmgmt/status/nvr_show_pic_ctrl.h"
#include "client/uikit/ui_thread_waits.h"
#include "compat/uitk/uitk_automation.h"
#include "nvrlink/core/data/nclib_data.h"
#include "nvrlink/core/conn/nc_syn_reply.h"
#include "nvrlink/core/dispatch/disp_interfaces.h"
#include "nvrlink/core/nvr_events.h"
#include "testing/support/nvrsim_env.h"
#include "testing/support/window_skins.h"

namespace {

namespace ua = corvane::uitk;

corvane_test::TNvrSimEnvOptions SimOptions() {
    corvane_test::TNvrSimEnvOptions o;
    o.args = {"--nvr-version", "12835", "--type-code", "33"};
    o.bFtp = true;
    return o;
}

// A 3 x 2 bitmap of 24 bits per pixel, each row padded to 12 bytes.
std::vector<uint8_t> SmallBmp() {
    std::vector<uint8_t> b(54 + 24, 0);
    auto put = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; i++) b[at + i] = uint8_t(v >> (8 * i));
    };
    b[0] = 'B', b[1] = 'M';
    put(2, uint32_t(b.size()));
    put(10, 54);
    put(14, 40);
    put(18, 3);
    put(22, 2);
    b[26] = 1, b[28] = 24;
    put(34, 24);
    for (size_t i = 54; i < b.size(); i++) b[i] = uint8_t(i * 7);
    return b;
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

const auto* g_env = ::testing::AddGlobalTestEnvironment(new corvane_test::CNvrSimEnv(SimOptions()));

class SysStatusSim : public corvane_test::CNvrSimClientTest {
protected:
    void SetUp() override {
        ASSERT_EQ(corvane_test::CNvrSimEnv::Get()->Control("status 23 41 67 NVR50.12.10.3"), "ok");
        CNvrSimClientTest::SetUp();
        ASSERT_TRUE(corvane_test::UseBuiltSkins());
        nvr = std::make_unique<CNcNvrData>(TNvrInfo{}, uint8_t(ins));
    }
    void Open() {
        TNcSysStatusEnv env;
        CNcNvrData* n = nvr.get();
        env.manager = [n]() { return n->GetManagerDisp(); };
        env.lib = [n]() { return n->GetLibData(); };
        env.modelName = [](uint32_t) { return std::string("CVR-8"); };
        env.errorText = [](uint32_t code) { return "NVR error " + std::to_string(code); };
        env.message = [this](const std::string& text) { boxes.push_back(text); };
        env.closed = [this] { closed = true; };
        env.wDefaultFtpPort = corvane_test::CNvrSimEnv::Get()->FtpPort();
        // The waits for the NVR on this thread, the window thread, are counted from here on.
        UikitSetUiThread();
        NcLibSetSynWaitHook(&UikitNoteAwaitedRequest);
        UikitResetUiThreadWaits();
        wnd = new CNcSysStatus(std::move(env), uint8_t(ins));
        h = wnd->Create(nullptr, "NVRSysStatusWnd", WS_POPUP | WS_VISIBLE, 0, 0, 0, 0, 0);
        ASSERT_NE(h, nullptr);
        ua::PumpMessages();
        // The opening reads are answered away from the window thread.
        ASSERT_TRUE(PumpUntil([&] { return !wnd->Loading(); }));
    }
    // The window closed and its object gone, for the next Open.
    void CloseAndDelete() {
        DestroyWindow(h);
        ua::PumpMessages();
        delete wnd;
        wnd = nullptr;
        h = nullptr;
        closed = false;
    }
    CNvrShowPicCtrlUI* Picture(const char* name) { return dynamic_cast<CNvrShowPicCtrlUI*>(ua::FindControl(h, name)); }
    void ExpectNoWindowThreadWait() {
        std::string names;
        for (const std::string& n : UikitUiThreadWaitNames()) names += n + " ";
        EXPECT_EQ(UikitUiThreadWaits(), 0u) << names;
    }
    void TearDown() override {
        NcLibSetSynWaitHook(nullptr);
        if (h && ::IsWindow(h)) DestroyWindow(h);
        ua::PumpMessages();
        if (!closed) delete wnd;
        nvr.reset();
        CNvrSimClientTest::TearDown();
        corvane_test::CNvrSimEnv::Get()->Control("reset");
    }
    size_t StatusRequests() {
        size_t n = 0;
        for (const auto& r : corvane_test::CNvrSimEnv::Get()->Requests()) n += r.wEvent == NC_NVR_GET_STATUS_REQ;
        return n;
    }

    std::unique_ptr<CNcNvrData> nvr;
    CNcSysStatus* wnd = nullptr;
    HWND h = nullptr;
    bool closed = false;
    std::vector<std::string> boxes;
};

TEST_F(SysStatusSim, TheStatusRefreshesEveryTwoSecondsAndTheQrCodeShows) {
    // The version record, whose serial the status record carries as well.
    ASSERT_EQ(
        corvane_test::CNvrSimEnv::Get()->Control(
            "item 8 "
            "4e565235302e31382e332e3233313100c4b33401280000004e56323331312d3030343231380000006cb3340146432d3037000000"),
        "ok");
    Open();
    EXPECT_EQ(ua::GetText(h, "CPUEdit"), "23");
    EXPECT_EQ(ua::GetText(h, "RAMEdit"), "41");
    EXPECT_EQ(ua::GetText(h, "HardwareUsedEdit"), "67");
    EXPECT_EQ(ua::GetText(h, "ConnectInternetEdit"), LangStr(38151));
    EXPECT_EQ(ua::GetText(h, "SysVersionEdit"), "NVR50.12.10.3") << "the first display of a 12835 NVR";
    EXPECT_EQ(ua::GetText(h, "SerialNumberEdit"), "NV2311-004218");
    EXPECT_EQ(ua::GetText(h, "HardwareVersionEdit"), "HW-2.1");
    EXPECT_EQ(ua::GetText(h, "DevVersionEdit"), "CVR-8");
    EXPECT_EQ(ua::GetText(h, "EditICEState"), LangStr(28077));
    EXPECT_EQ(ua::GetText(h, "EditRegisterICEID"), "CVD-0001-NVR");
    auto* qr = dynamic_cast<CNvrShowPicCtrlUI*>(ua::FindControl(h, "QBCodeBMP"));
    ASSERT_NE(qr, nullptr);
    ASSERT_NE(qr->Picture(), nullptr) << "the QR code is not drawn";
    EXPECT_EQ(qr->Picture()->nX, 29);
    EXPECT_TRUE(ua::IsVisible(h, "ver1"));
    EXPECT_FALSE(ua::IsVisible(h, "ver2"));
    EXPECT_TRUE(ua::IsVisible(h, "horQBCodeBMPTips"));
    ASSERT_NE(Picture("MNCAPPBMP"), nullptr);
    ASSERT_NE(Picture("MNCAPPBMP")->Picture(), nullptr) << "the app picture is not drawn";
    EXPECT_EQ(Picture("MNCAPPBMP")->Picture()->nX, 116);
    // A type 33 NVR with a hardware version shows it, and no web version.
    EXPECT_TRUE(ua::IsVisible(h, "HardwareVersionEdit"));
    EXPECT_FALSE(ua::IsVisible(h, "WebVersionEdit"));
    ExpectNoWindowThreadWait();

    // Nothing before two seconds; one refresh at two, another at four.
    const size_t first = StatusRequests();
    ua::AdvanceClock(1900);
    ua::PumpMessages();
    EXPECT_EQ(wnd->Refreshes(), 0u);
    ua::AdvanceClock(150);
    ASSERT_TRUE(PumpUntil([&] { return wnd->Refreshes() == 1; }));
    EXPECT_EQ(ua::GetText(h, "CPUEdit"), "24");
    EXPECT_NE(ua::GetText(h, "SysVersionEdit"), "NVR50.12.10.3") << "the refresh shows the release label";
    ua::AdvanceClock(2000);
    ASSERT_TRUE(PumpUntil([&] { return wnd->Refreshes() == 2; }));
    EXPECT_EQ(ua::GetText(h, "CPUEdit"), "25");
    EXPECT_EQ(StatusRequests(), first + 2);
}

TEST_F(SysStatusSim, AFailedRefreshSkipsThreeTicks) {
    Open();
    ASSERT_EQ(corvane_test::CNvrSimEnv::Get()->Control("fault " + std::to_string(NC_NVR_GET_STATUS_REQ) + " nack 7 1"),
              "ok");
    const size_t first = StatusRequests();
    ua::AdvanceClock(2050);
    ASSERT_TRUE(PumpUntil([&] { return StatusRequests() == first + 1 && !wnd->StatusValid(); }));
    for (int tick = 0; tick < 3; tick++) {
        ua::AdvanceClock(2000);
        ua::PumpMessages();
    }
    EXPECT_EQ(StatusRequests(), first + 1) << "three ticks are skipped";
    ua::AdvanceClock(2000);
    ASSERT_TRUE(PumpUntil([&] { return wnd->Refreshes() == 1; }));
    EXPECT_TRUE(wnd->StatusValid());
}

TEST_F(SysStatusSim, TheWindowClosesWhenItsNvrGoesAway) {
    Open();
    ASSERT_EQ(corvane_test::CNvrSimEnv::Get()->Control("fault " + std::to_string(NC_NVR_GET_STATUS_REQ) + " drop 1"),
              "ok");
    ua::AdvanceClock(2050);
    ASSERT_TRUE(PumpUntil([&] {
        ua::AdvanceClock(100);
        return closed;
    })) << "the window stays after its NVR's connection dropped";
    h = nullptr;
}

// Another window asks for the NVR's FTP account: the status window fetches the QR code the
// P2P record names from the NVR's FTP server and draws it; a refused account is reported.
TEST_F(SysStatusSim, TheQrCodeComesFromTheNvrsFtpServerWhenAnAccountArrives) {
    corvane_test::CNvrSimEnv& sim = *corvane_test::CNvrSimEnv::Get();
    std::filesystem::create_directories(sim.FtpRoot() + "/ramdisk");
    const std::vector<uint8_t> bmp = SmallBmp();
    std::ofstream(sim.FtpRoot() + "/ramdisk/qrcode.bmp", std::ios::binary)
        .write(reinterpret_cast<const char*>(bmp.data()), std::streamsize(bmp.size()));
    Open();
    ASSERT_EQ(Picture("QBCodeBMP")->Picture()->nX, 29) << "the NVR's own bitmap first";
    const uint8_t none[66] = {};
    ASSERT_EQ(nvr->GetManagerDisp()->GetPicDisp()->GetFtpInfo(none), 0);
    ASSERT_TRUE(PumpUntil([&] {
        const TImageInfo* p = Picture("QBCodeBMP")->Picture();
        return p && p->nX == 3 && p->nY == 2;
    })) << "the QR code of the FTP server is not drawn";
    EXPECT_EQ(ReadAll(wnd->QrFile()), std::string(bmp.begin(), bmp.end()));
    EXPECT_TRUE(boxes.empty());
    // The P2P status the download needs was read away from the window thread.
    for (const std::string& who : UikitUiThreadWaitNames()) EXPECT_EQ(who.find("QRCode"), std::string::npos) << who;

    ASSERT_EQ(sim.Control("fault " + std::to_string(NC_NVR_GET_FTP_INFO_REQ) + " nack 7 1"), "ok");
    ASSERT_EQ(nvr->GetManagerDisp()->GetPicDisp()->GetFtpInfo(none), 0);
    ASSERT_TRUE(PumpUntil([&] { return !boxes.empty(); }));
    EXPECT_EQ(boxes[0], "NVR error 7");
    std::filesystem::remove(sim.FtpRoot() + "/ramdisk/qrcode.bmp");
}

// With the NVR's model flag the codes 8656 to 8659 show the fixed names; without it the
// client's name of the code.
TEST_F(SysStatusSim, TheModelFlagNamesTheFixedModels) {
    std::string block(104, '0');
    block.replace(40, 8, "d1210000");  // 8657 at offset 20
    ASSERT_EQ(corvane_test::CNvrSimEnv::Get()->Control("item 8 " + block), "ok");
    nvr->GetLibData()->SetModelFlag(1);
    Open();
    EXPECT_EQ(ua::GetText(h, "DevVersionEdit"), FixedModelName(FixedModelTable(), 8657));
    EXPECT_FALSE(FixedModelName(FixedModelTable(), 8657).empty());
}

// Without the model flag the model text the NVR gave at login names the model in place of
// the client's name of the code (the NVR of the other tests gives none: "CVR-8").
class SysStatusReportedModel : public SysStatusSim {
protected:
    void SetUp() override {
        ASSERT_EQ(corvane_test::CNvrSimEnv::Get()->Control("nvr-info CVR-16-PRO:cvr16pro"), "ok");
        SysStatusSim::SetUp();
    }
};

TEST_F(SysStatusReportedModel, TheModelTextTheNvrReportedNamesItsModel) {
    Open();
    EXPECT_EQ(ua::GetText(h, "DevVersionEdit"), "CVR-16-PRO");
}

// NVRs before version 12811 have no hardware version: the window neither asks nor shows the
// row; from 12811 on it asks and shows the NVR's text.
TEST_F(SysStatusSim, TheHardwareVersionIsAskedFromVersion12811) {
    const struct {
        uint16_t version;
        bool asked;
    } cases[] = {{12810, false}, {12811, true}};
    for (const auto& c : cases) {
        nvr->GetLibData()->SetVersion(c.version);
        const size_t before =
            corvane_test::SimRequestsOf(corvane_test::CNvrSimEnv::Get()->RequestLog(), NC_NVR_GET_HARDVER_REQ).size();
        Open();
        const size_t after =
            corvane_test::SimRequestsOf(corvane_test::CNvrSimEnv::Get()->RequestLog(), NC_NVR_GET_HARDVER_REQ).size();
        EXPECT_EQ(after, before + (c.asked ? 1 : 0)) << c.version;
        EXPECT_EQ(ua::IsVisible(h, "HardwareVersionEdit"), c.asked) << c.version;
        EXPECT_EQ(ua::IsVisible(h, "HardwareVersionLabel"), c.asked) << c.version;
        EXPECT_EQ(ua::GetText(h, "HardwareVersionEdit"), c.asked ? "HW-2.1" : "") << c.version;
        CloseAndDelete();
    }
}

// A type 33 NVR that reports no hardware version shows its web version in that place.
TEST_F(SysStatusSim, AnEmptyHardwareVersionGivesItsPlaceToTheWebVersion) {
    ASSERT_EQ(corvane_test::CNvrSimEnv::Get()->Control("value " + std::to_string(NVR_NC_GET_HARDVER_ACK) + " 2000"),
              "ok");
    Open();
    EXPECT_FALSE(ua::IsVisible(h, "HardwareVersionEdit"));
    EXPECT_FALSE(ua::IsVisible(h, "horHardwareVersion"));
    EXPECT_TRUE(ua::IsVisible(h, "WebVersionEdit"));
    EXPECT_TRUE(ua::IsVisible(h, "WebVersionLabel"));
}

}  // namespace
