// The channel status window headless over a data cache filled with the NVR's own list
// bodies: each state byte shows its first or its second control.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "client/core/nc_nvr_data.h"
#include "client/nvrmgmt/admin/devices/nc_chn_status.h"
#include "compat/uitk/uitk_automation.h"
#include "compat/win32/win32_automation.h"
#include "nvrlink/core/msg/nclib_defs.h"
#include "nvrlink/core/data/nclib_data.h"
#include "nvrlink/core/tests/cache_bodies.h"
#include "testing/support/window_skins.h"

namespace {

namespace ua = corvane::uitk;

constexpr uint8_t kDev = 5;
constexpr uint8_t kChn = 2;
constexpr uint16_t kIns = 3;

// The connection that owns the cache: only its state matters here.
class CStateOwner : public INcDataOwner {
public:
    uint16_t GetInsId() const override { return kIns; }
    uint32_t GetState() const override { return state; }
    void SetState(uint32_t s) override { state = s; }
    TNcConnect& ConnBlock() override { return conn; }
    TNcConInfo* OwnRecord() override { return nullptr; }
    const TNcConInfo* TableRecord() const override { return nullptr; }
    void SetCheckSuppress(uint32_t) override {}
    const TNcChnPort* ChnPorts() const override { return ports; }
    TNcChnPort* ChnPorts() override { return ports; }
    int ChnRelayPorts(uint32_t, uint16_t[4]) const override { return 0; }
    int FetchRecParam(uint8_t, uint8_t, uint8_t[NCLIB_RECPARAM_ITEM]) override { return 1; }
    bool OnLibraryTask() const override { return false; }
    uint32_t state = 0;
    TNcConnect conn{};
    TNcChnPort ports[128]{};
};

class ChnStatus : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        corvane::win32::SelectBackend("headless");
        corvane::win32::UseTestClock();
        ASSERT_TRUE(corvane_test::UseBuiltSkins());
    }
    void SetUp() override {
        cache_ = std::make_unique<CNCLibData>(&owner_);
        cache_->SetVersion(12818);
        cache_->SetTypeCode(20);
        auto list = cachetest::EncList({{kDev}});
        ASSERT_EQ(cache_->GetEncBaseInfo(list.data(), uint32_t(list.size())), 1);
        // Channel 2: the encoding chip works, the video source is there and the main stream
        // is sent; no recording, no second stream, no audio.
        auto table = cachetest::ChnTable(kDev, 0);
        for (size_t byte : {16, 17, 20}) table[148 + 34 * kChn + byte] = 1;
        int isDecoder = -1;
        ASSERT_EQ(cache_->UpdateStatus(table.data(), uint32_t(table.size()), &isDecoder), 1);
    }
    void TearDown() override {
        if (IsWindow(h_)) DestroyWindow(h_);
        ua::PumpMessages();
    }
    void Open() {
        auto* w = new CNcChnstatus(&nvr_, cache_.get());
        w->m_byNvrId = kIns;
        w->m_byDevId = kDev;
        w->m_byChnId = kChn;
        w->SetClosed([this] { closed_ = true; });
        wnd_ = w;
        h_ = w->Create(nullptr, "NVRChnStatusWnd", WS_POPUP | WS_VISIBLE, 0, 0, 0, 0, 0);
        ASSERT_NE(h_, nullptr);
        ua::PumpMessages();
    }
    // The controls that show, in the order of the window's rows.
    std::string Shown() {
        std::string out;
        for (const char* name :
             {"DspWorkNormal", "DspWorkDisnormal", "VideoSourceNormal", "VideoSourceDisnormal", "NvrRecYes", "NvrRecNo",
              "SendVideoYes", "SendVideoNo", "SendSecVideoYes", "SendSecVideoNo", "SendAudioYes", "SendAudioNo"})
            if (ua::IsVisible(h_, name)) out += std::string(out.empty() ? "" : " ") + name;
        return out;
    }
    CStateOwner owner_;
    std::unique_ptr<CNCLibData> cache_;
    CNcNvrData nvr_{TNvrInfo{}, kIns};
    CNcChnstatus* wnd_ = nullptr;
    HWND h_ = nullptr;
    bool closed_ = false;
};

TEST_F(ChnStatus, AConnectedNvrShowsEachStateOfTheChannel) {
    cache_->SetConnState(NCSTATE_NORMAL);
    Open();
    EXPECT_EQ(Shown(), "DspWorkNormal VideoSourceNormal NvrRecNo SendVideoYes SendSecVideoNo SendAudioNo");
}

TEST_F(ChnStatus, ANvrNotConnectedShowsEverySecondControl) {
    cache_->SetConnState(NCSTATE_CONN);
    Open();
    EXPECT_EQ(Shown(), "DspWorkDisnormal VideoSourceDisnormal NvrRecNo SendVideoNo SendSecVideoNo SendAudioNo");
}

TEST_F(ChnStatus, ClosesOnItsButtonAndWhenItsOwnNvrGoes) {
    cache_->SetConnState(NCSTATE_NORMAL);
    Open();
    wnd_->OnNvrGone(kIns + 1);
    ua::PumpMessages();
    EXPECT_TRUE(IsWindow(h_));
    wnd_->OnNvrGone(kIns);
    ua::PumpMessages();
    EXPECT_TRUE(closed_);
    EXPECT_FALSE(IsWindow(h_));

    closed_ = false;
    Open();
    ASSERT_TRUE(ua::Click(h_, "CancelBtn"));
    ua::PumpMessages();
    EXPECT_TRUE(closed_);
    EXPECT_FALSE(IsWindow(h_));
}

}  // namespace
