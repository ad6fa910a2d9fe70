// The player's decoder holder: a decoder whose audio part cannot be opened still plays the
// pictures, any other creation failure is an open error, the holder keeps its decoder for
// the same source mode and replaces it for another, and every stop forgets the picture size.
#include <gtest/gtest.h>

#include <filesystem>

#include "compat/uitk/uitk_automation.h"
#include "compat/win32/win32.h"
#include "media/codec/decoder.h"
#include "media/codec/video_dec.h"
#include "recplayer/app/main_frame.h"
#include "recplayer/app/rec_playback_decoder.h"
#include "recplayer/tests/clip_asf.h"
#include "recplayer/tests/frame_test.h"
#include "testing/support/test_support.h"

namespace ua = corvane::uitk;

namespace {

// Stands in a machine without sound output: the pictures' part is made, the audio part is not.
class CNoAudioAdapter : public CVxmDecAdapter {
protected:
    u16 CreateParts(const TVideoDecoder* video, const TAudioDecoder*) override {
        const u16 rc = CVxvDecoder::CreateDecoder(video, nullptr, 0, 0, 4, 4);
        return rc ? rc : u16(kErrNoAudioDecoder);
    }
};

// A decoder the library could not make at all.
class CBrokenAdapter : public CVxmDecAdapter {
protected:
    u16 CreateParts(const TVideoDecoder*, const TAudioDecoder*) override { return 10028; }
};

class PlaybackDecoder : public recplayertest::CFrameTest {
protected:
    static void SetUpTestSuite() {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        corvane::win32::SelectBackend("headless");
        ASSERT_EQ(FilePlayStartup(), 0);
        s_dir = new corvane_test::CTempDir("recplayer_decoder");
        ASSERT_TRUE(recplayertest::WriteClipAsf(s_dir->Path(), Path("clip.asf")));
    }
    static void TearDownTestSuite() { delete s_dir; }
    static std::string Path(const char* name) { return (s_dir->Path() / name).string(); }

    void SetUp() override { StartFrame(Path("localplayer.ini")); }
    void TearDown() override {
        CRecPlaybackDecoder::AdapterMaker() = [] { return new CVxmDecAdapter; };
        CFrameTest::TearDown();
    }
    template <class A>
    static void UseAdapter() {
        CRecPlaybackDecoder::AdapterMaker() = [] { return new A; };
    }

    static corvane_test::CTempDir* s_dir;
};
corvane_test::CTempDir* PlaybackDecoder::s_dir = nullptr;

TEST_F(PlaybackDecoder, NoAudioDecoderStillPlaysThePictures) {
    UseAdapter<CNoAudioAdapter>();
    frame_->OpenPath(Path("clip.asf"));
    const TLocalPlayContext& ctx = frame_->Context();
    ASSERT_EQ(ctx.m_nPlayState, kPlayStatePlaying);
    ASSERT_NE(ctx.Decoder(), nullptr);
    EXPECT_TRUE(ctx.Decoder()->VideoPart()->FastPlay());
    ASSERT_TRUE(PumpUntil([&] { return ctx.m_nPicWidth == recplayertest::kClipW; }));
    // The picture size goes back to 352 x 288 with the stop, until a decoder reports one.
    ASSERT_TRUE(ua::Click(hwnd_, "player_stop_btn"));
    EXPECT_EQ(ctx.Decoder(), nullptr);
    EXPECT_EQ(ctx.m_nPicWidth, 352);
    EXPECT_EQ(ctx.m_nPicHeight, 288);
    EXPECT_TRUE(ctx.m_bMute);
    EXPECT_EQ(ctx.m_nVolume, 255);
}

TEST_F(PlaybackDecoder, OtherCreationFailuresAreAnOpenError) {
    UseAdapter<CBrokenAdapter>();
    frame_->OpenPath(Path("clip.asf"));
    EXPECT_NE(frame_->Context().m_nPlayState, kPlayStatePlaying);
    EXPECT_EQ(frame_->Context().Decoder(), nullptr);
    EXPECT_EQ(frame_->PaintManager()->FindControl("localplayer_playing_file")->GetText().GetData(),
              std::string("The file cannot be opened."));
}

TEST_F(PlaybackDecoder, HolderKeepsItsDecoderForTheSameSourceMode) {
    CRecPlaybackDecoder holder;
    // Without a play window there is no decoder to use.
    EXPECT_FALSE(holder.CreateAdapter());
    EXPECT_TRUE(holder.Stop()) << "a stop without a decoder";
    EXPECT_EQ(holder.Adapter(), nullptr);

    holder.m_hPlayWnd = frame_->MediaWindow()->GetHWND();
    TPlayRcvParam rcv{};
    rcv.dwVideoRtpPort = 47000;
    rcv.dwAudioRtpPort = 47002;
    rcv.dwStreamKind = kStreamVideoAudio;
    ASSERT_TRUE(holder.Setup(rcv));
    CVxmDecAdapter* first = holder.Adapter();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->VideoRcv().m_tLocalNet.m_wRTPPort, 47000);
    EXPECT_EQ(first->AudioRcv().m_tLocalNet.m_wRTPPort, 47002);
    rcv.dwVideoRtpPort = 47010;
    ASSERT_TRUE(holder.Setup(rcv));
    EXPECT_EQ(holder.Adapter(), first) << "same source mode";
    EXPECT_EQ(first->VideoRcv().m_tLocalNet.m_wRTPPort, 47010);

    rcv.dwSourceMode = 1;
    ASSERT_TRUE(holder.Setup(rcv));
    EXPECT_NE(holder.Adapter(), nullptr);
    EXPECT_EQ(holder.RcvParam().dwSourceMode, 1u);
    // A stream kind outside the three starts nothing and succeeds.
    rcv.dwStreamKind = 0;
    ASSERT_TRUE(holder.Setup(rcv));
    EXPECT_TRUE(holder.Play());
    EXPECT_FALSE(holder.Adapter()->VideoStarted());
    EXPECT_TRUE(holder.Stop());
    EXPECT_EQ(holder.Adapter(), nullptr);
}

}  // namespace
