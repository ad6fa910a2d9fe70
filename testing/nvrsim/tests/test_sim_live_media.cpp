// The simulated NVR's live video as a viewer receives it: a key-frame request of the view's
// channel makes the stream go on from the clip's key frame at the sender's next turn; a
// request of another channel changes nothing.
#include <gtest/gtest.h>

#include "media/transport/tests/test_util.h"
#include "testing/nvrsim/nvr_sim.h"
#include "testing/nvrsim/sim_control.h"
#include "testing/nvrsim/sim_live_media.h"
#include "testing/support/test_support.h"

#include <chrono>
#include <thread>
#include <utility>

namespace {

using namespace mntest;

// Access units of a clip: a key frame (parameter sets and an IDR slice of an I slice header)
// or a P slice (its header's slice type 0).
std::vector<u8> Unit(bool key, u8 fill) {
    std::vector<u8> f;
    if (key) f = {0, 0, 0, 1, 0x67, 0x42, 0x00, 0x1E, 0xE9, 0x02, 0x83, 0xF2, 0, 0, 0, 1, 0x68, 0xCE, 0x38, 0x80};
    f.insert(f.end(), {0, 0, 0, 1, u8(key ? 0x65 : 0x41), u8(key ? 0x88 : 0xE0)});
    f.insert(f.end(), 200, fill);
    return f;
}

constexpr u32 kTicksPerFrame = 3600;  // the sender's time stamps: 90 kHz at 25 frames a second

// A clip of `frames` access units with a key frame every `keyEvery`, from its first.
std::vector<nvrsim::TSimFrame> Clip(int frames, int keyEvery) {
    std::vector<nvrsim::TSimFrame> clip;
    for (int i = 0; i < frames; ++i) clip.push_back({Unit(i % keyEvery == 0, u8(i)), i % keyEvery == 0});
    return clip;
}

// A viewer's receiver on `port` that hands what it receives to `got`.
void StartReceiver(CVxvMediaRcv& rcv, Collector& got, u16 port) {
    ASSERT_EQ(rcv.Create(1 << 20, &Collector::Proc, got.Ctx(), 0x4444), 0);
    ASSERT_EQ(rcv.SetNetRcvLocalParam(LocalParam(port)), 0);
    ASSERT_EQ(rcv.StartRcv(), 0);
}

TEST(SimLiveMedia, AKeyFrameRequestOfTheChannelSendsTheClipsKeyFrameNext) {
    Library lib;
    ASSERT_TRUE(lib.ok);
    // A long clip with one key frame, at its start: without a request the next would come
    // only when the clip starts again.
    auto& media = nvrsim::CSimLiveMedia::Instance();
    media.SetClip(Clip(250, 250), 320, 240);

    Collector got;
    CVxvMediaRcv rcv;
    const u16 port = FreePortPair();
    ASSERT_NO_FATAL_FAILURE(StartReceiver(rcv, got, port));
    ASSERT_TRUE(media.Start(Loopback(), port, 3, 1));
    ASSERT_TRUE(got.WaitFor(3));

    // Another channel's request: the stream goes on with P frames.
    media.RequestKeyFrame(3, 2);
    media.RequestKeyFrame(4, 1);
    u64 sent = media.FramesSent();
    ASSERT_TRUE(got.WaitForTs(u32(sent + 3) * kTicksPerFrame, 30000));
    for (const Frame& f : got.Take()) {
        if (f.ts > 0) {
            EXPECT_FALSE(f.key) << "frame " << f.ts / kTicksPerFrame;
        }
    }

    // The view's own: the frame in the sender's hands may still be a P frame, the one after
    // it is the key frame at the latest.
    media.RequestKeyFrame(3, 1);
    sent = media.FramesSent();
    ASSERT_TRUE(got.WaitForTs(u32(sent + 2) * kTicksPerFrame, 30000));
    bool key = false;
    for (const Frame& f : got.Take()) {
        const u64 n = f.ts / kTicksPerFrame;
        if (n >= sent && n <= sent + 1) key = key || f.key;
    }
    EXPECT_TRUE(key) << "no key frame within two frames of the request (frame " << sent << ")";
    media.StopAll();
    rcv.StopRcv();
}

// The control channel's live stream: the clip goes to the port given, as to a viewer's, until
// it is stopped; a second start to the same port and bad lines are refused.
// Reverse play: the groups before the one last sent come newest first, each forwards from
// its key frame with the time stamps of its places, down to the stream's first frame;
// then nothing, until forward play goes on from the oldest group sent.
TEST(SimLiveMedia, InReverseTheEarlierGroupsComeNewestFirstDownToTheStart) {
    Library lib;
    ASSERT_TRUE(lib.ok);
    auto& media = nvrsim::CSimLiveMedia::Instance();
    media.SetClip(Clip(30, 10), 320, 240);
    Collector got;
    CVxvMediaRcv rcv;
    const u16 port = FreePortPair();
    ASSERT_NO_FATAL_FAILURE(StartReceiver(rcv, got, port));
    ASSERT_TRUE(media.Start(Loopback(), port, 3, 1));
    ASSERT_TRUE(got.WaitFor(25));
    media.SetReverse(Loopback(), port, true);
    // The places of the frames (by their time stamps) ran 0, 1, ... forwards; in reverse the
    // first group (places 0..9) comes last.
    auto place = [](const Frame& f) { return f.ts / kTicksPerFrame; };
    ASSERT_TRUE(corvane_test::WaitUntil([&] {
        const std::vector<Frame> f = got.Take();
        return f.size() > 25 && place(f.back()) == 9;
    }));
    std::vector<Frame> all = got.Take();
    size_t turn = 1;
    while (turn < all.size() && place(all[turn]) == place(all[turn - 1]) + 1) ++turn;
    ASSERT_LT(turn, all.size());
    const u32 newestKey = place(all[turn - 1]) / 10 * 10;  // of the last frame sent forwards
    // Groups of ten, from the one before the newest group down to the first.
    u32 expect = newestKey - 10;
    for (size_t i = turn; i < all.size(); ++i) {
        EXPECT_EQ(place(all[i]), expect) << i;
        EXPECT_EQ(all[i].key != 0, place(all[i]) % 10 == 0) << i;
        expect = place(all[i]) % 10 == 9 ? place(all[i]) - 19 : place(all[i]) + 1;
    }
    EXPECT_EQ(all.size() - turn, size_t(newestKey));
    // Nothing older: the stream stands still.
    const size_t n = got.Take().size();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(got.Take().size(), n);
    // Forwards again from the oldest group sent: the stream's start.
    media.SetReverse(Loopback(), port, false);
    ASSERT_TRUE(got.WaitFor(n + 1));
    EXPECT_EQ(place(got.Take()[n]), 0u);
    media.StopAll();
    rcv.StopRcv();
}

// A paused stream sends nothing; played again, it goes on with the frame after the last one
// sent, numbered on, as one stream: a receiver takes no frame of it for an old one.
TEST(SimLiveMedia, APausedStreamGoesOnWhereItStood) {
    Library lib;
    ASSERT_TRUE(lib.ok);
    auto& media = nvrsim::CSimLiveMedia::Instance();
    media.SetClip(Clip(30, 10), 320, 240);
    Collector got;
    CVxvMediaRcv rcv;
    const u16 port = FreePortPair();
    ASSERT_NO_FATAL_FAILURE(StartReceiver(rcv, got, port));
    ASSERT_TRUE(media.Start(Loopback(), port, 3, 1));
    ASSERT_TRUE(got.WaitFor(40));
    media.SetPaused(Loopback(), port, true);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // a frame in the sender's hands
    const std::vector<Frame> before = got.Take();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(got.Take().size(), before.size()) << "the paused stream still sends";
    EXPECT_EQ(media.Streams(), 1u);

    media.SetPaused(Loopback(), port, false);
    ASSERT_TRUE(got.WaitFor(before.size() + 5));
    const std::vector<Frame> after = got.Take();
    const Frame& last = before.back();
    for (size_t i = before.size(); i < before.size() + 5; ++i) {
        const u32 k = u32(i - before.size() + 1);
        EXPECT_EQ(after[i].ts, last.ts + k * kTicksPerFrame) << i;
        EXPECT_EQ(after[i].id, last.id + k) << i;
    }
    media.StopAll();
    rcv.StopRcv();
}

// Reverse play as far as the record goes back: the groups down to the one that holds the
// place the limit reaches come newest first, then nothing; a new limit (a seek) goes on from
// the oldest group sent; a limit of nothing sends nothing older at all.
TEST(SimLiveMedia, InReverseTheStreamStopsWhereItsLimitReaches) {
    Library lib;
    ASSERT_TRUE(lib.ok);
    auto& media = nvrsim::CSimLiveMedia::Instance();
    media.SetClip(Clip(60, 10), 320, 240);
    Collector got;
    CVxvMediaRcv rcv;
    const u16 port = FreePortPair();
    ASSERT_NO_FATAL_FAILURE(StartReceiver(rcv, got, port));
    ASSERT_TRUE(media.Start(Loopback(), port, 3, 1));
    auto place = [](const Frame& f) { return u32(f.ts / kTicksPerFrame); };
    // The stream stands still: no frame came for a while.
    auto settled = [&] {
        size_t n = got.Take().size();
        return corvane_test::WaitUntil(
            [&] {
                std::this_thread::sleep_for(std::chrono::milliseconds(400));
                const size_t now = got.Take().size();
                return std::exchange(n, now) == now;
            },
            15000, 1);
    };
    ASSERT_TRUE(got.WaitFor(45));
    media.SetReverse(Loopback(), port, true, 15);
    ASSERT_TRUE(settled());
    std::vector<Frame> all = got.Take();
    size_t turn = 1;
    while (turn < all.size() && place(all[turn]) == place(all[turn - 1]) + 1) ++turn;
    ASSERT_LT(turn, all.size());
    const u32 newest = place(all[turn - 1]);
    const u32 oldestKey = (newest - 15) / 10 * 10;  // the group that holds the limit's place
    EXPECT_EQ(place(all[turn]), newest / 10 * 10 - 10);
    EXPECT_EQ(place(all.back()), oldestKey + 9);
    EXPECT_EQ(all.size() - turn, size_t(newest / 10 * 10 - oldestKey)) << "frames older than the limit";

    // A new limit while in reverse: one group more, from the oldest sent.
    const size_t before = all.size();
    media.SetReverse(Loopback(), port, true, 10);
    ASSERT_TRUE(settled());
    all = got.Take();
    ASSERT_EQ(all.size(), before + 10);
    EXPECT_EQ(place(all[before]), oldestKey - 10);

    // Forwards again, then reverse with nothing left before the newest group.
    media.SetReverse(Loopback(), port, false);
    ASSERT_TRUE(got.WaitFor(all.size() + 25));
    media.SetReverse(Loopback(), port, true, 0);
    ASSERT_TRUE(settled());
    const std::vector<Frame> last = got.Take();
    for (size_t i = before + 11; i < last.size(); ++i)
        ASSERT_EQ(place(last[i]), place(last[i - 1]) + 1) << "an older frame came at " << i;
    media.StopAll();
    rcv.StopRcv();
}

TEST(SimLiveMedia, TheControlChannelStreamsTheClipToAPortAndStopsIt) {
    Library lib;
    ASSERT_TRUE(lib.ok);
    auto& media = nvrsim::CSimLiveMedia::Instance();
    media.StopAll();
    media.SetClip(Clip(50, 25), 320, 240);
    nvrsim::CNvrSim sim;
    const auto control = [&](const std::string& line) { return nvrsim::RunSimControl(sim, line, [] {}); };

    Collector got;
    CVxvMediaRcv rcv;
    const u16 port = FreePortPair();
    ASSERT_NO_FATAL_FAILURE(StartReceiver(rcv, got, port));
    ASSERT_EQ(control("live " + std::to_string(port)), "ok");
    ASSERT_TRUE(got.WaitFor(3));
    EXPECT_TRUE(got.Take().front().key) << "the stream starts with the clip's key frame";
    EXPECT_EQ(control("live " + std::to_string(port)), "error no clip or already streaming");
    EXPECT_EQ(media.Streams(), 1u);
    EXPECT_EQ(control("live stop " + std::to_string(port)), "ok");
    EXPECT_EQ(media.Streams(), 0u);
    for (const char* bad : {"live", "live 0", "live 65535", "live x", "live stop", "live halt 5000", "live 1 2"})
        EXPECT_EQ(control(bad), "error usage: live PORT | live stop PORT") << bad;
    rcv.StopRcv();
}

}  // namespace
