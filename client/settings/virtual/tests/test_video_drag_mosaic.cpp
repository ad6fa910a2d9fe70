/*
 * Runs the live view pane on a headless window with a faked NVR behind it. The fixture fills the
 * pane's environment with lambdas that answer from its flags and log the requests, so a test sets
 * flags, makes the window, sends it the NVR's answers as window messages and reads the log. The
 * stream is requested while the window is being created, so flags have to be set before that. A
 * table of areas and picture sizes checks the fitting of a picture without any window.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "client/settings/virtual/video_drag_mosaic.h"
#include "compat/uitk/uitk_automation.h"
#include "compat/win32/win32_automation.h"
#include "nvrlink/core/nclib_wm.h"
#include "testing/support/window_skins.h"

namespace {

namespace ua = corvane::uitk;

constexpr uint8_t kIns = 1, kDev = 3, kChn = 1;  // a camera's second channel index
// Handed out in the play window record and expected back in the tryNat call.
constexpr uint16_t kMediaPort = 60000;
// NVR index from bit 16 up, device in bits 8 to 15, channel in the low byte: 1, 3 and 1 give
// 0x010301.
constexpr uint32_t kKey = uint32_t(kIns) << 16 | uint32_t(kDev) << 8 | kChn;

TEST(FitPicture, TheLargestRectangleOfThePicturesShapeIsCentred) {
    struct Case {
        int w, h, picW, picH;
        RECT want;
    };
    // 750 * 704 / 576 is 916.7, so the first picture is 917 wide and leaves 42 pixels on the left
    // and 41 on the right. A negative width counts as 0 while the height is kept.
    const Case cases[] = {
        {1000, 750, 704, 576, {42, 0, 959, 750}},   // taller picture: bars left and right
        {640, 480, 1920, 1080, {0, 60, 640, 420}},  // wider picture: bars above and below
        {800, 200, 16, 9, {222, 0, 578, 200}},
        {320, 180, 1280, 720, {0, 0, 320, 180}},  // the same shape fills the area
        {400, 300, 0, 288, {0, 0, 400, 300}},     // no picture size yet: the whole area
        {-5, 300, 352, 288, {0, 0, 0, 300}},
    };
    for (const Case& c : cases) {
        const RECT r = FitPictureRect(c.w, c.h, c.picW, c.picH);
        EXPECT_TRUE(::EqualRect(&r, &c.want)) << c.w << "x" << c.h << " " << c.picW << "x" << c.picH << ": " << r.left
                                              << "," << r.top << "," << r.right << "," << r.bottom;
    }
}

// What the pane asked of the NVR.
struct TNvrCalls {
    std::vector<TBrowseParam> starts, stops;
    std::vector<uint16_t> nat;
    std::vector<bool> registered;
    // Returned by startMonitor: 0 accepts the request, and a test uses 7 as a refusal.
    int startResult = 0;
};

// The lambdas of Env capture this fixture and read the flags when called, so a flag may still
// change after the pane is made.
class DragMosaicPane : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        corvane::win32::SelectBackend("headless");
        ASSERT_TRUE(corvane_test::UseBuiltSkins());
    }
    // Also called by hand between the cases of a loop, so it leaves the fixture ready for another
    // Make. A window the test has already closed is not destroyed twice.
    void TearDown() override {
        if (m_pPane && ::IsWindow(m_pPane->GetHWND())) ::DestroyWindow(m_pPane->GetHWND());
        ua::PumpMessages();
        m_pPane.reset();
    }
    TDragMosaicEnv Env() {
        TDragMosaicEnv env;
        env.nvrKnown = [this](uint8_t ins) { return ins == kIns && m_known; };
        env.lowBandwidth = [this](uint8_t) { return m_thin; };
        env.devOnline = [this](uint8_t, uint8_t dev) { return dev == kDev && m_online; };
        env.devRecord = [this](uint8_t, uint8_t dev, TDevInfo* out) {
            *out = TDevInfo{};
            out->tDevNo.byDevId = m_recordDevId ? m_recordDevId : dev;
            out->tDevNo.byDevType = m_devType;
            out->abyCap[0] = m_chnCount;
            return true;
        };
        env.chnRecord = [this](uint8_t, uint8_t dev, uint8_t chn, uint8_t out[16]) {
            if (!m_chnRecord) return false;
            std::memset(out, 0, 16);
            // The fake fills three bytes of the record: device, channel and, in the last, whether
            // the channel has audio. That last one decides between 3 and 1 in the request's
            // abyReserved[0].
            out[0] = dev;
            out[5] = chn;
            out[15] = m_audio ? 1 : 0;
            return true;
        };
        env.playWndRecord = [this](uint8_t, uint8_t index, TDevChnNo* out) {
            if (!m_playWnd) return false;
            *out = TDevChnNo{};
            out->ChnIdx = index;
            out->wReserved12 = kMediaPort;
            return true;
        };
        env.tryNat = [this](uint8_t, uint16_t port) { m_calls.nat.push_back(port); };
        env.startMonitor = [this](uint8_t, const TBrowseParam& p) {
            m_calls.starts.push_back(p);
            return m_calls.startResult;
        };
        env.stopMonitor = [this](uint8_t, const TBrowseParam& p) {
            m_calls.stops.push_back(p);
            return 0;
        };
        env.registerWnd = [this](uint8_t, HWND, bool on) { m_calls.registered.push_back(on); };
        return env;
    }
    bool Make() {
        m_pPane = std::make_unique<CVideoDragMosaic>(kKey, Env());
        // Has to be set before Create, which already sends the request with this index as its
        // destination.
        m_pPane->byPlayIndex = CVideoDragMosaic::kPreviewPlayIndex;
        return m_pPane->Create(nullptr, "videodragmosaic", WS_POPUP | WS_VISIBLE, 0, 0, 0, 320, 240) != nullptr;
    }

    // Declared first, so destroyed last; TearDown therefore drops the pane while the flags and the
    // log its lambdas use still exist.
    std::unique_ptr<CVideoDragMosaic> m_pPane;
    TNvrCalls m_calls;
    bool m_known = true, m_thin = false, m_online = true, m_chnRecord = true, m_playWnd = true, m_audio = true;
    // The device record: a decoder (type 2) has one channel, an encoder the count of its capabilities.
    uint8_t m_devType = 2, m_chnCount = 0, m_recordDevId = 0;
};

TEST_F(DragMosaicPane, ItAsksForTheStreamOnceUntilTheNvrAnswers) {
    ASSERT_TRUE(Make());
    if (!m_pPane->Adapter()) GTEST_SKIP() << "no decoder here";
    ASSERT_EQ(m_calls.starts.size(), 1u);
    const TBrowseParam& p = m_calls.starts[0];
    EXPECT_EQ(p.tSrc.tDevNo.byDevId, kDev);
    EXPECT_EQ(p.tSrc.ChnIdx, kChn);
    EXPECT_EQ(p.tDst.ChnIdx, CVideoDragMosaic::kPreviewPlayIndex);
    EXPECT_EQ(p.abyReserved[0], 3) << "video and audio: the channel has audio";
    EXPECT_EQ(p.abyReserved[1], 1) << "with the back channel";
    EXPECT_EQ(m_calls.nat, (std::vector<uint16_t>{kMediaPort}));
    EXPECT_EQ(m_calls.registered, (std::vector<bool>{true}));
    EXPECT_TRUE(m_pPane->StartPending());
    m_pPane->StartLiveView();
    EXPECT_EQ(m_calls.starts.size(), 1u) << "asked again before the answer";
    ::SendMessageA(m_pPane->GetHWND(), WM_NCLIB_BEG_VIEW_RES, 0, 0);
    EXPECT_FALSE(m_pPane->StartPending());
    // The answer has cleared the pending state, so the same call sends a second request.
    m_pPane->StartLiveView();
    EXPECT_EQ(m_calls.starts.size(), 2u);
}

TEST_F(DragMosaicPane, NothingIsAskedOfAnNvrThatCannotSendTheStream) {
    struct Case {
        const char* what;
        bool known, thin, online, chnRecord, playWnd;
        int startResult;
    };
    const Case cases[] = {
        {"unknown NVR", false, false, true, true, true, 0},    {"thin link", true, true, true, true, true, 0},
        {"device offline", true, false, false, true, true, 0}, {"no channel record", true, false, true, false, true, 0},
        {"no play window", true, false, true, true, false, 0}, {"request refused", true, false, true, true, true, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_calls = TNvrCalls{};
        // Comes after the reset above, which puts startResult back to 0.
        m_calls.startResult = c.startResult;
        m_known = c.known, m_thin = c.thin, m_online = c.online, m_chnRecord = c.chnRecord, m_playWnd = c.playWnd;
        ASSERT_TRUE(Make());
        if (!m_pPane->Adapter()) GTEST_SKIP() << "no decoder here";
        // The refused request is the one that gets as far as startMonitor; the five other cases
        // end before it.
        EXPECT_EQ(m_calls.starts.size(), c.startResult ? 1u : 0u);
        EXPECT_FALSE(m_pPane->StartPending());
        TearDown();
    }
}

TEST_F(DragMosaicPane, ClosingStopsTheStreamAndLeavesTheDispatchers) {
    m_audio = false;
    ASSERT_TRUE(Make());
    if (!m_pPane->Adapter()) GTEST_SKIP() << "no decoder here";
    ASSERT_EQ(m_calls.starts.size(), 1u);
    EXPECT_EQ(m_calls.starts[0].abyReserved[0], 1) << "video only";
    ::SendMessageA(m_pPane->GetHWND(), WM_NCLIB_BEG_VIEW_RES, 0, 0);
    // An end for another play window leaves the decoder; the pane's own releases it.
    ::SendMessageA(m_pPane->GetHWND(), WM_NCLIB_END_VIEW_RES, 0, 5);
    EXPECT_TRUE(m_pPane->Adapter());
    ::SendMessageA(m_pPane->GetHWND(), WM_NCLIB_END_VIEW_RES, 0, CVideoDragMosaic::kPreviewPlayIndex);
    EXPECT_FALSE(m_pPane->Adapter());
    ::DestroyWindow(m_pPane->GetHWND());
    // The decoder is already released here, yet closing the window still sends one stop for the
    // channel.
    ASSERT_EQ(m_calls.stops.size(), 1u);
    EXPECT_EQ(m_calls.stops[0].tSrc.tDevNo.byDevId, kDev);
    EXPECT_EQ(m_calls.stops[0].tSrc.ChnIdx, kChn);
    EXPECT_EQ(m_calls.stops[0].tDst.ChnIdx, CVideoDragMosaic::kPreviewPlayIndex);
    EXPECT_EQ(m_calls.registered, (std::vector<bool>{true, false}));
}

// The stop is sent when the device record allows the channel. Channel index 1 fits an encoder with
// 4 channels but not one with 0, and a decoder passes with a count of 0; a record with device id
// 200 gets no stop.
TEST_F(DragMosaicPane, NoStopIsSentForAChannelTheDeviceRecordRefuses) {
    struct Case {
        const char* what;
        uint8_t type, chnCount, recordDevId;
        bool stopSent;
    };
    const Case cases[] = {
        {"decoder, its one channel", 2, 0, 0, true},
        {"encoder with the channel", 1, 4, 0, true},
        {"encoder with too few channels", 1, 0, 0, false},
        {"device id past 128", 2, 0, 200, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_calls = TNvrCalls{};
        m_devType = c.type, m_chnCount = c.chnCount, m_recordDevId = c.recordDevId;
        ASSERT_TRUE(Make());
        if (!m_pPane->Adapter()) GTEST_SKIP() << "no decoder here";
        ::SendMessageA(m_pPane->GetHWND(), WM_NCLIB_BEG_VIEW_RES, 0, 0);
        ::DestroyWindow(m_pPane->GetHWND());
        ua::PumpMessages();
        ASSERT_EQ(m_calls.stops.size(), c.stopSent ? 1u : 0u);
        if (c.stopSent) {
            EXPECT_EQ(m_calls.stops[0].tSrc.ChnIdx, kChn);
            EXPECT_EQ(m_calls.stops[0].tSrc.bValid, 1);
        }
        EXPECT_EQ(m_calls.registered, (std::vector<bool>{true, false})) << "the dispatchers are left either way";
        // The window is gone by now, so the object can be dropped before the next Make.
        m_pPane.reset();
    }
}

}  // namespace
