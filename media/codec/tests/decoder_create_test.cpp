// The decoder object without outside programs: its registry of 72 slots, the second
// create call, drawing a caller's picture, and the part checks of the drawing settings.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "media/codec/decoder.h"
#include "media/codec/tests/window_support.h"
#include "media/codec/video_dec.h"

using namespace codectest;

namespace {

bool Registered(const CVxvDecoder* dec) {
    for (u32 i = 0; i < u32(CVxvDecoder::kRegistrySlots); ++i) {
        bool same = false;
        CVxvDecoder::WithRegistered(i, [&](CVxvDecoder& d) { same = &d == dec; });
        if (same) return true;
    }
    return false;
}

// 72 slots: a decoder beyond them works but the shell cannot reach it; a decoder that
// leaves frees its slot for the next one.
TEST(DecoderRegistry, SeventyTwoSlotsAndTheDecoderBeyond) {
    std::vector<std::unique_ptr<CVxvDecoder>> held;
    while (CVxvDecoder::RegisteredCount() < CVxvDecoder::kRegistrySlots)
        held.push_back(std::make_unique<CVxvDecoder>());
    for (const auto& d : held) EXPECT_TRUE(Registered(d.get()));
    CVxvDecoder extra;
    EXPECT_FALSE(Registered(&extra));
    EXPECT_EQ(CVxvDecoder::RegisteredCount(), CVxvDecoder::kRegistrySlots);
    EXPECT_EQ(extra.CreateDecoder(nullptr, nullptr), 0);
    EXPECT_EQ(extra.ResetPlayBuffer(1), 0);
    EXPECT_FALSE(CVxvDecoder::WithRegistered(72, [](CVxvDecoder&) {}));
    // The newest decoder's state record is the current one, until it leaves.
    ASSERT_FALSE(held.empty());
    CVxvDecoder* gone = held.back().get();
    {
        CVxvDecoder newest;
        EXPECT_EQ(CVxvDecoder::CurrentState(), newest.State());
    }
    EXPECT_EQ(CVxvDecoder::CurrentState(), nullptr);
    held.pop_back();
    EXPECT_EQ(CVxvDecoder::RegisteredCount(), CVxvDecoder::kRegistrySlots - 1);
    CVxvDecoder next;
    EXPECT_TRUE(Registered(&next));
    (void)gone;
}

// The second create call: a video part for pictures of the caller's size, without a
// receiver and without audio; its checks are those of the first create call.
TEST(DecoderApi, CreateDecoder2MakesOnlyTheVideoPart) {
    TVideoDecoder v{};
    v.m_byMask = 1;
    v.m_nVideoPlayBufNum = 10;
    v.m_nVideoStartPlayBufNum = 3;
    v.m_dbDecTimer = 40;
    std::strcpy(v.m_achDemoFilePath, "demo");
    TAudioDecoder a{};
    {
        CVxvDecoder dec;
        ASSERT_EQ(dec.CreateDecoder2(&v, &a, 640, 360), 0);
        EXPECT_EQ(dec.Parts(), 1);
        EXPECT_EQ(dec.VideoPart()->LoopCapacity(), 8u * 1024 * 1024);
        EXPECT_STREQ(dec.Param()->m_achDemoFilePath, "demo");
        EXPECT_EQ(dec.StartVideoDec(), 0);
        EXPECT_EQ(dec.StartAudioDec(), 10012);  // the audio record is not used
        EXPECT_EQ(dec.ResetPlayBuffer(0), 0);
        EXPECT_EQ(dec.SetReversePause(1), 1);  // these two answer 1 on success
        EXPECT_EQ(dec.SetReverseDataEnd(), 1);
        EXPECT_EQ(dec.StopVideoDec(), 0);
    }
    struct Case {
        const char* name;
        void (*change)(TVideoDecoder& r);
        u16 code;
    } cases[] = {
        {"no part selected", [](TVideoDecoder& r) { r.m_byMask = 0; }, 10031},
        {"start count above play count + 6", [](TVideoDecoder& r) { r.m_nVideoStartPlayBufNum = 17; }, 10001},
        {"not a window", [](TVideoDecoder& r) { r.m_hwPlayVideo = reinterpret_cast<HWND>(uintptr_t(0x7777)); }, 10039},
    };
    for (const Case& c : cases) {
        TVideoDecoder bad = v;
        c.change(bad);
        CVxvDecoder dec;
        EXPECT_EQ(dec.CreateDecoder2(&bad, nullptr, 320, 240), c.code) << c.name;
        EXPECT_EQ(dec.StartVideoDec(), u16(DEC_ERR_NO_VIDEO)) << c.name;
    }
    // Start count of play count + 6 is accepted; both records null create no part at all.
    TVideoDecoder edge = v;
    edge.m_nVideoStartPlayBufNum = 16;
    CVxvDecoder ok;
    EXPECT_EQ(ok.CreateDecoder2(&edge, nullptr, 320, 240), 0);
    CVxvDecoder none;
    EXPECT_EQ(none.CreateDecoder2(nullptr, nullptr, 320, 240), 0);
    EXPECT_EQ(none.Parts(), 0);
    EXPECT_EQ(none.ResetPlayBuffer(1), 0);
    EXPECT_EQ(none.SetDecMul(1), 0);
    u32 code = 0;
    EXPECT_EQ(*none.GetLastError(&code), u32(DEC_ERR_NO_VIDEO));
    EXPECT_EQ(none.ResetAudioRSFlag(TRSParam{}, 0), 10012);
}

// The synopsis view's way of drawing: a decoder made by the second create call shows the
// caller's own I420 pictures in its window.
TEST(DecoderApi, InputPictureDrawsTheCallersPicture) {
    constexpr int kW = 64, kH = 48;
    HWND hwnd = MakePlayWindow(kW, kH);
    TVideoDecoder v{};
    v.m_byMask = 1;
    v.m_hwPlayVideo = hwnd;
    v.m_nVideoPlayBufNum = 10;
    v.m_nVideoStartPlayBufNum = 3;
    {
        CVxvDecoder dec;
        std::vector<u8> pic(kW * kH * 3 / 2);
        EXPECT_EQ(dec.InputPicture(pic.data(), s32(pic.size())), u16(DEC_ERR_NO_VIDEO));
        ASSERT_EQ(dec.CreateDecoder2(&v, nullptr, kW, kH), 0);
        ASSERT_EQ(dec.SetPlayHwnd(hwnd, 1), 0);
        // Full-range-ish red: Y 81, U 90, V 240 (BT.601 studio range).
        std::fill(pic.begin(), pic.begin() + kW * kH, u8(81));
        std::fill(pic.begin() + kW * kH, pic.begin() + kW * kH * 5 / 4, u8(90));
        std::fill(pic.begin() + kW * kH * 5 / 4, pic.end(), u8(240));
        const std::vector<u8> sent = pic;
        ASSERT_EQ(dec.InputPicture(pic.data(), s32(pic.size())), 0);
        EXPECT_EQ(pic, sent);  // the caller's picture is left as it was
        int w = 0, h = 0;
        const auto px = ReadSurface(hwnd, &w, &h);
        ASSERT_EQ(w, kW);
        const u32 c = px[size_t(h / 2) * size_t(w) + size_t(w / 2)];
        EXPECT_GT((c >> 16) & 0xFF, 200u) << std::hex << c;
        EXPECT_LT((c >> 8) & 0xFF, 60u) << std::hex << c;
        EXPECT_LT(c & 0xFF, 60u) << std::hex << c;
    }
    DestroyWindow(hwnd);
}

// Drawing settings need the video part; the error callback's call stores nothing.
TEST(DecoderApi, DrawingSettingsNeedTheVideoPart) {
    CVxvDecoder dec;
    TAudioDecoder a{};
    ASSERT_EQ(dec.CreateDecoder(nullptr, &a, 0, 1), 0);  // receive-only audio: no device
    const TDrawRect rect{0, 0, 20, 20};
    struct Case {
        const char* name;
        u16 (*call)(CVxvDecoder& d, const TDrawRect& r);
    } cases[] = {
        {"SetShowMargins", [](CVxvDecoder& d, const TDrawRect&) { return d.SetShowMargins(1, 1, 1, 1, 0); }},
        {"SetDrawCallBack", [](CVxvDecoder& d, const TDrawRect&) { return d.SetDrawCallBack(nullptr, 0); }},
        {"SetDrawRect", [](CVxvDecoder& d, const TDrawRect& r) { return d.SetDrawRect(&r, 1); }},
        {"SetDrawColor", [](CVxvDecoder& d, const TDrawRect&) { return d.SetDrawColor(0x10B625); }},
        {"SetDrawZoom", [](CVxvDecoder& d, const TDrawRect&) { return d.SetDrawZoom(255); }},
        {"SetYuv420ConvertType", [](CVxvDecoder& d, const TDrawRect&) { return d.SetYuv420ConvertType(1); }},
        {"SetD1Frame",
         [](CVxvDecoder& d, const TDrawRect&) { return u16(d.SetD1Frame(1) ? 0u : u32(DEC_ERR_NO_VIDEO)); }},
    };
    for (const Case& c : cases) {
        u32 code = 0;
        dec.GetLastError(&code);
        EXPECT_EQ(c.call(dec, rect), u16(DEC_ERR_NO_VIDEO)) << c.name;
        EXPECT_EQ(*dec.GetLastError(&code), u32(DEC_ERR_NO_VIDEO)) << c.name;
    }
    EXPECT_EQ(dec.SetDrawMode(1), 0);  // the renderer exists even without a created video part
    EXPECT_EQ(dec.ResetAudioRSFlag(TRSParam{40, 80, 120, 200}, 0), 0);
    // The error callback's call fails with the code stored before and stores none itself.
    CVxvDecoder none;
    ASSERT_EQ(none.CreateDecoder(nullptr, nullptr), 0);
    EXPECT_EQ(none.SetAudioMute(1), 10012);
    u32 code = 0;
    EXPECT_EQ(none.SetDShowErrorCallBack(nullptr, 0), 10012);
    EXPECT_EQ(*none.GetLastError(&code), 10012u);
}

}  // namespace

namespace {

// The first two decoders of a process made at once on two threads (the playback pane and the
// simulated recorder's task do so): the network library is started once, under its lock, and
// both decoders are registered.
TEST(DecoderStartup, TwoThreadsMakeTheFirstDecodersAtOnce) {
    std::atomic<int> ready{0};
    std::unique_ptr<CVxvDecoder> made[2];
    auto make = [&](int i) {
        ++ready;
        while (ready < 2) std::this_thread::yield();
        made[i] = std::make_unique<CVxvDecoder>();
    };
    std::thread other(make, 1);
    make(0);
    other.join();
    EXPECT_TRUE(Registered(made[0].get()));
    EXPECT_TRUE(Registered(made[1].get()));
}

}  // namespace
