// The firmware upgrade against nvrsim and its FTP server: the package reaches the NVR's
// "/ramdisk/" folder byte for byte and the NVR is then told to start the upgrade of the
// ticked device; an upload that fails tells it to cancel.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "client/core/nc_nvr_data.h"
#include "client/devicecfg/dvs_upgrade_nvr_env.h"
#include "client/uikit/lang_str.h"
#include "compat/uitk/uitk_automation.h"
#include "nvrlink/core/nvr_events.h"
#include "testing/support/nvrsim_env.h"
#include "testing/support/window_skins.h"

namespace {

namespace ua = corvane::uitk;
namespace fs = std::filesystem;

corvane_test::TNvrSimEnvOptions SimOptions() {
    corvane_test::TNvrSimEnvOptions o;
    o.bFtp = true;
    return o;
}

const auto* g_env = ::testing::AddGlobalTestEnvironment(new corvane_test::CNvrSimEnv(SimOptions()));

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class DvsUpgradeSim : public corvane_test::CNvrSimClientTest {
protected:
    void SetUp() override {
        CNvrSimClientTest::SetUp();
        ASSERT_TRUE(corvane_test::UseBuiltSkins());
        nvr = std::make_unique<CNcNvrData>(TNvrInfo{}, uint8_t(ins));
        TDvsUpgradeEnv env = DvsUpgradeEnvOf(nvr.get());
        env.ask = [this](const std::string&, const std::string&, UINT) {
            asked++;
            return true;
        };
        env.chooseFile = [this](HWND) { return package; };
        dlg = new CDvsUpgrade(std::move(env), uint8_t(ins), 1);
        h = dlg->Create(nullptr, "DvsUpgrade", WS_POPUP | WS_VISIBLE, 0, 0, 0, 0, 0);
        ASSERT_NE(h, nullptr);
        ASSERT_TRUE(PumpUntil([&] { return dlg->HasFtpAccount(); })) << "no FTP account";
    }
    void TearDown() override {
        // Closed by its button: the NVR has answered its close before the client logs out.
        if (h && ::IsWindow(h) && ua::Click(h, "btnclose")) {
            EXPECT_TRUE(PumpUntil([&] { return !::IsWindow(h); }));
        }
        if (h && ::IsWindow(h)) DestroyWindow(h);
        ua::PumpMessages();
        delete dlg;
        nvr.reset();
        CNvrSimClientTest::TearDown();
        corvane_test::CNvrSimEnv::Get()->Control("reset");
        corvane_test::CNvrSimEnv::Get()->SetStoreFault("");
    }
    std::vector<std::vector<uint8_t>> Notices() {
        std::vector<std::vector<uint8_t>> out;
        for (const auto& r : corvane_test::CNvrSimEnv::Get()->Requests())
            if (r.wEvent == NC_NVR30_DVS_UPDATE_NTY) out.push_back(r.body);
        return out;
    }
    // A package of random bytes chosen and the upgrade clicked.
    void Upgrade(const char* name, size_t size) {
        package = ::testing::TempDir() + "/" + name;
        data.assign(size, '\0');
        std::mt19937 random(107);
        for (char& c : data) c = char(random());
        std::ofstream(package, std::ios::binary) << data;
        ASSERT_TRUE(ua::Click(h, "btnfile"));
        ua::PumpMessages();
        ASSERT_TRUE(ua::IsEnabled(h, "btndvsupgrade"));
        before = Notices().size();
        asked = 0;
        ASSERT_TRUE(ua::Click(h, "btndvsupgrade"));
        // The device's version is read before the question.
        ASSERT_TRUE(PumpUntil([&] { return !dlg->Reading(); }));
        EXPECT_EQ(asked, 1);
    }

    std::unique_ptr<CNcNvrData> nvr;
    CDvsUpgrade* dlg = nullptr;
    HWND h = nullptr;
    std::string package, data;
    int asked = 0;
    size_t before = 0;
};

TEST_F(DvsUpgradeSim, ThePackageReachesTheNvrThenTheStartNamesTheTickedDevice) {
    const fs::path dir = fs::path(corvane_test::CNvrSimEnv::Get()->FtpRoot()) / "ramdisk";
    fs::create_directories(dir);
    Upgrade("front_end.PKG", 300000);
    ASSERT_TRUE(PumpUntil([&] { return Notices().size() > before; })) << "no notice";
    EXPECT_EQ(ReadAll((dir / "front_end.PKG").string()), data);
    const std::vector<uint8_t> nty = Notices().back();
    ASSERT_EQ(nty.size(), 611u);
    EXPECT_EQ(nty[0], 1) << "the ticked device";
    EXPECT_EQ(nty[4], 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&nty[512])), "/ramdisk/front_end.PKG");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&nty[577])), ua::GetText(h, "combodvstype"));
    EXPECT_EQ(nty[610], 1) << "start";
    EXPECT_EQ(ua::GetText(h, "labelstate"), LangStr(20304));
    EXPECT_EQ(
        corvane_test::SimRequestsOf(corvane_test::CNvrSimEnv::Get()->RequestLog(), NC_NVR30_DVS_UPDATE_REQ).size(), 1u);
}

// Without the folder on the server the upload fails: the NVR is told to cancel.
TEST_F(DvsUpgradeSim, AFailedUploadSendsTheCancel) {
    fs::remove_all(fs::path(corvane_test::CNvrSimEnv::Get()->FtpRoot()) / "ramdisk");
    Upgrade("refused.PKG", 5000);
    ASSERT_TRUE(PumpUntil([&] { return Notices().size() > before; })) << "no notice";
    const std::vector<uint8_t> nty = Notices().back();
    ASSERT_EQ(nty.size(), 611u);
    EXPECT_EQ(nty[0], 1);
    EXPECT_EQ(nty[610], 0) << "cancel";
    EXPECT_EQ(ua::GetText(h, "labelstate"), LangStr(20302));
    EXPECT_TRUE(ua::IsEnabled(h, "btndvsupgrade"));
}

// The server takes the package's data and then refuses to keep it, or drops the connection
// there: the failure is shown and the NVR is told to cancel, never to start.
TEST_F(DvsUpgradeSim, AStoreTheServerDoesNotKeepCancelsTheUpgrade) {
    fs::create_directories(fs::path(corvane_test::CNvrSimEnv::Get()->FtpRoot()) / "ramdisk");
    for (const char* fault : {"452", "reset"}) {
        SCOPED_TRACE(fault);
        corvane_test::CNvrSimEnv::Get()->SetStoreFault(fault);
        Upgrade("kept_not.PKG", 20000);
        ASSERT_TRUE(PumpUntil([&] { return Notices().size() > before; })) << "no notice";
        ua::PumpMessages();
        ASSERT_EQ(Notices().size(), before + 1);
        EXPECT_EQ(Notices().back()[610], 0) << "not a cancel";
        EXPECT_EQ(ua::GetText(h, "labelstate"), LangStr(20302));
        EXPECT_TRUE(ua::IsEnabled(h, "btndvsupgrade"));
    }
}

// The upload is cut short by the dialog's close or by the ticked device going offline: the
// NVR, which waits for the package, is told to cancel.
TEST_F(DvsUpgradeSim, AnUploadCutShortTellsTheNvrToCancel) {
    fs::create_directories(fs::path(corvane_test::CNvrSimEnv::Get()->FtpRoot()) / "ramdisk");
    corvane_test::CNvrSimEnv& env = *corvane_test::CNvrSimEnv::Get();
    for (const bool offline : {true, false}) {
        SCOPED_TRACE(offline ? "offline" : "closed");
        env.SetStoreFault("slow");
        Upgrade("cut_short.PKG", 512 * 1024);
        ASSERT_TRUE(PumpUntil([&] { return dlg->Uploading(); })) << "no upload";
        if (offline) {
            ASSERT_EQ(env.Control("device-state 1 offline").rfind("ok ", 0), 0u);
            ASSERT_TRUE(PumpUntil([&] { return ua::GetText(h, "labelstate") == LangStr(20305); }));
        } else {
            ASSERT_TRUE(ua::Click(h, "btnclose"));
            ASSERT_TRUE(PumpUntil([&] { return !::IsWindow(h); })) << "the dialog stays";
            h = nullptr;
        }
        ASSERT_TRUE(PumpUntil([&] { return Notices().size() > before; })) << "the NVR is not told";
        ua::PumpMessages();
        ASSERT_EQ(Notices().size(), before + 1);
        EXPECT_EQ(Notices().back()[610], 0) << "not a cancel";
        EXPECT_EQ(Notices().back()[0], 1);
        if (offline) {
            EXPECT_FALSE(dlg->Uploading());
            ASSERT_EQ(env.Control("device-state 1 online").rfind("ok ", 0), 0u);
            ASSERT_TRUE(PumpUntil([&] { return ua::IsEnabled(h, "btnfile"); }));
            ASSERT_TRUE(PumpUntil([&] { return ua::GetText(h, "combodvstype") != ""; }));
            // The versions of the type's devices are read again, and its device ticked.
            ASSERT_TRUE(PumpUntil([&] { return !dlg->Reading() && dlg->Record().DeviceCount() > 0; }));
            // The type returns: tick the device again for the next round.
            ua::PumpMessages();
        }
    }
}

}  // namespace
