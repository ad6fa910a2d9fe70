// The video codec wrapper over real H.264 made by ffmpeg and libx264: pictures match
// ffmpeg's decode, held-back pictures are paired with their frame records, decoding waits
// for a key frame after every open, and open failures leave their error codes.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>

#include "testing/support/clip_support.h"
#include "media/codec/vxv_mp4_codec.h"

using namespace codectest;

namespace {

class Mp4CodecTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        tmp_ = std::make_unique<CTempDir>("codec_mp4");
        dir_ = tmp_->Path();
        clip_ = dir_ / "clip.h264";
        ASSERT_TRUE(MakeH264Clip(clip_, kFrames, kW, kH, 10, 2));
        units_ = SplitAccessUnits(ReadFile(clip_));
        reference_ = FfmpegDecode(clip_, "yuv420p");
    }
    static void TearDownTestSuite() { tmp_.reset(); }

    static constexpr int kFrames = 30, kW = 320, kH = 240;
    static inline std::unique_ptr<CTempDir> tmp_;
    static inline std::filesystem::path dir_, clip_;
    static inline std::vector<AccessUnit> units_;
    static inline std::vector<uint8_t> reference_;
    TDecoderParam param_{};
    TDecoderStatus status_{};
};

TEST_F(Mp4CodecTest, PicturesMatchFfmpegAndPairWithTheirRecords) {
    ASSERT_EQ(units_.size(), size_t(kFrames));
    ASSERT_EQ(reference_.size(), size_t(kFrames) * kW * kH * 3 / 2);
    CVxvMp4Codec codec;
    int shown = 0, held = 0;
    for (size_t i = 0; i < units_.size(); ++i) {
        TFrameHdr in{};
        in.m_byMediaType = MEDIA_TYPE_H264;
        in.m_dwFrameID = static_cast<u32>(100 + i);
        in.m_bKeyFrame = units_[i].key;
        codec.SetKeyFrame(in.m_bKeyFrame);
        if (codec.SetRatio(&param_, &status_, kW, kH, MEDIA_TYPE_H264) == 0) continue;
        u8* pic = nullptr;
        s32 len = 0;
        TFrameHdr outRec{};
        TFrameHdr* pOut = &outRec;
        if (codec.ConvertEx(&in, units_[i].bytes.data(), s32(units_[i].bytes.size()), &pic, &len, &pOut, 0)) {
            ASSERT_EQ(len, kW * kH * 3 / 2);
            // The n-th picture out belongs to the n-th frame fed in.
            EXPECT_EQ(outRec.m_dwFrameID, u32(100 + shown));
            EXPECT_GT(Psnr(pic, reference_.data() + size_t(shown) * len, len), 50.0) << "picture " << shown;
            ++shown;
        } else {
            ++held;
        }
    }
    EXPECT_EQ(status_.m_dwVideoMediaType, u32(MEDIA_TYPE_H264));
    EXPECT_GT(held, 0);  // B-frames make the decoder hold pictures back
    EXPECT_EQ(shown + codec.DelayCount(), kFrames);
    EXPECT_NE(param_.m_hic, nullptr);
}

// A size that is no whole number of macroblocks: the decoder codes 208 x 128 and pads its
// rows, so its own planes have rows longer than the picture and rows below it.
TEST_F(Mp4CodecTest, PicturesAreTheDecodersOwnPlanesAndAHeldOneOutlivesTheCodec) {
    constexpr int w = 200, h = 120, frames = 12;
    const auto clip = dir_ / "odd.h264";
    ASSERT_TRUE(MakeH264Clip(clip, frames, w, h, 6, 0));
    const auto units = SplitAccessUnits(ReadFile(clip));
    const auto reference = FfmpegDecode(clip, "yuv420p");
    const size_t len = size_t(w) * h * 3 / 2;
    ASSERT_EQ(reference.size(), size_t(frames) * len);
    TVideoPicture held;
    std::vector<u8> heldCopy;
    {
        CVxvMp4Codec codec;
        int shown = 0;
        for (const auto& unit : units) {
            TFrameHdr in{};
            in.m_bKeyFrame = unit.key;
            codec.SetKeyFrame(in.m_bKeyFrame);
            ASSERT_TRUE(codec.SetRatio(&param_, &status_, w, h, MEDIA_TYPE_H264));
            TVideoPicture pic;
            auto data = unit.bytes;
            if (!codec.Decode(&in, data.data(), s32(data.size()), &pic, nullptr, 0)) continue;
            ASSERT_TRUE(pic.IsValid());
            EXPECT_EQ(pic.nWidth, w);
            EXPECT_EQ(pic.nHeight, h);
            EXPECT_GT(pic.nYStride, w) << "the decoder's padded rows, not a copy";
            ASSERT_NE(pic.pHold, nullptr);
            if (!held.IsEmpty()) {
                EXPECT_NE(pic.pbyY, held.pbyY) << "picture " << shown << " went into the held one";
            }
            std::vector<u8> flat(pic.Bytes());
            pic.CopyTo(flat.data());
            EXPECT_GT(Psnr(flat.data(), reference.data() + size_t(shown) * len, len), 50.0) << "picture " << shown;
            if (shown == 2) {
                held = pic;
                heldCopy = flat;
            }
            ++shown;
        }
        ASSERT_EQ(shown, frames);
    }
    // Every later picture was decoded elsewhere, and the held one is still there after the
    // codec and its decoder are gone.
    std::vector<u8> now(held.Bytes());
    held.CopyTo(now.data());
    EXPECT_EQ(now, heldCopy);
}

TEST_F(Mp4CodecTest, NoPictureBeforeTheFirstKeyFrame) {
    CVxvMp4Codec codec;
    // Start at frame 1 (not a key frame): nothing comes out until the IDR of frame 10.
    int firstShownAt = -1;
    for (size_t i = 1; i < units_.size() && firstShownAt < 0; ++i) {
        TFrameHdr in{};
        in.m_bKeyFrame = units_[i].key;
        codec.SetKeyFrame(in.m_bKeyFrame);
        if (!codec.SetRatio(&param_, &status_, kW, kH, MEDIA_TYPE_H264)) continue;
        u8* pic = nullptr;
        s32 len = 0;
        if (codec.ConvertEx(&in, units_[i].bytes.data(), s32(units_[i].bytes.size()), &pic, &len, nullptr, 0))
            firstShownAt = int(i);
        if (i < 10) {
            EXPECT_FALSE(codec.IsReady()) << i;
        }
    }
    EXPECT_GE(firstShownAt, 10);
}

TEST_F(Mp4CodecTest, OpenRulesAndErrors) {
    CVxvMp4Codec codec;
    codec.SetKeyFrame(1);
    EXPECT_EQ(codec.SetRatio(&param_, &status_, 0, 0, MEDIA_TYPE_H264), 1);  // fresh open returns the key flag
    EXPECT_EQ(codec.Width(), 720);
    EXPECT_EQ(codec.Height(), 576);
    HIC first = codec.Handle();
    codec.SetKeyFrame(0);
    EXPECT_EQ(codec.SetRatio(&param_, &status_, 720, 576, MEDIA_TYPE_H264), 1);
    EXPECT_EQ(codec.Handle(), first);  // same parameters: untouched
    codec.m_bMultiThread = 1;
    EXPECT_EQ(codec.SetRatio(&param_, &status_, 720, 576, MEDIA_TYPE_H264), 0);  // re-opened, waits for a key frame

    // H.263+ opens the H.263 decompressor; an unlisted type fails with 10001; SVAC has no
    // decompressor on this system.
    codec.SetKeyFrame(1);
    EXPECT_EQ(codec.SetRatio(&param_, &status_, 352, 288, MEDIA_TYPE_H263PLUS), 1);
    EXPECT_EQ(codec.SetRatio(&param_, &status_, 352, 288, 42), 0);
    EXPECT_EQ(param_.dwErrorId, u32(DEC_ERR_PARAM));
    EXPECT_EQ(codec.Handle(), nullptr);
    EXPECT_EQ(codec.SetRatio(&param_, &status_, 352, 288, MEDIA_TYPE_SVAC), 0);
    EXPECT_EQ(param_.dwErrorId, u32(DEC_ERR_CODEC_OPEN));
    for (s32 type : {MEDIA_TYPE_MP4, MEDIA_TYPE_H261, MEDIA_TYPE_H262, MEDIA_TYPE_JPEG, MEDIA_TYPE_H265}) {
        EXPECT_EQ(codec.SetRatio(&param_, &status_, 352, 288, type), 1) << type;
        EXPECT_EQ(status_.m_dwVideoMediaType, u32(type));
    }
}

TEST_F(Mp4CodecTest, BadFramesNeverCrashAndTheStreamRecoversAtTheNextKeyFrame) {
    CVxvMp4Codec codec;
    u8* pic = nullptr;
    s32 len = 0;
    int shownAfterDamage = 0;
    for (size_t i = 0; i < units_.size(); ++i) {
        std::vector<uint8_t> data = units_[i].bytes;
        if (i >= 2 && i < 10) {  // damaged, truncated and oversized frames between the key frames
            if (i % 3 == 0) {
                data.resize(data.size() / 3);
            } else if (i % 3 == 1) {
                for (size_t k = 8; k < data.size(); k += 7) data[k] ^= 0x5A;
            } else {
                data.insert(data.end(), 200000, 0xFF);
            }
        }
        TFrameHdr in{};
        in.m_bKeyFrame = units_[i].key;
        codec.SetKeyFrame(in.m_bKeyFrame);
        if (!codec.SetRatio(&param_, &status_, kW, kH, MEDIA_TYPE_H264)) continue;
        if (codec.ConvertEx(&in, data.data(), s32(data.size()), &pic, &len, nullptr, 0) && i >= 20) ++shownAfterDamage;
    }
    EXPECT_GT(shownAfterDamage, 5);
    EXPECT_EQ(codec.ConvertEx(nullptr, nullptr, 0, &pic, &len, nullptr, 0), 0);
}

// A machine out of memory in the middle of a decode costs that frame, not the program: the
// wrapper answers 0 and the next frames decode. The child process runs with its address space
// capped just above what it uses, so the driver cannot take the room for a frame of 1 GiB.
TEST_F(Mp4CodecTest, DriverOutOfMemoryCostsTheFrameOnly) {
    auto child = [this] {
        CVxvMp4Codec codec;
        u8* pic = nullptr;
        s32 len = 0;
        TFrameHdr in{};
        in.m_bKeyFrame = 1;
        codec.SetKeyFrame(1);
        if (!codec.SetRatio(&param_, &status_, kW, kH, MEDIA_TYPE_H264)) std::_Exit(2);
        // The address space in use now, from the kernel's count, and 256 MiB more.
        std::ifstream st("/proc/self/status");
        std::string key;
        long kib = 0;
        while (st >> key && key != "VmSize:") st.ignore(4096, '\n');
        st >> kib;
        const rlim_t cap = rlim_t(kib) * 1024 + (rlim_t(256) << 20);
        rlimit lim{cap, cap};
        if (kib <= 0 || setrlimit(RLIMIT_AS, &lim) != 0) std::_Exit(3);
        std::vector<u8> small(64, 0);
        if (codec.ConvertEx(&in, small.data(), s32(1) << 30, &pic, &len, nullptr, 0) != 0) std::_Exit(4);
        int shown = 0;
        for (const AccessUnit& u : units_) {
            in.m_bKeyFrame = u.key;
            codec.SetKeyFrame(in.m_bKeyFrame);
            if (codec.SetRatio(&param_, &status_, kW, kH, MEDIA_TYPE_H264) &&
                codec.ConvertEx(&in, const_cast<u8*>(u.bytes.data()), s32(u.bytes.size()), &pic, &len, nullptr, 0))
                ++shown;
        }
        std::_Exit(shown > 10 ? 0 : 5);
    };
    EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
