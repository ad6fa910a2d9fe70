// Video decoders created and destroyed over and over while another thread keeps handing
// them frames, as the receive task does: each decoder is fed from its creation until just
// before it goes, so it is destroyed with frames queued and its threads busy.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "media/codec/video_dec.h"
#include "testing/support/test_support.h"

namespace {

TEST(VideoDecChurn, CreateAndDestroyWhileFramesArrive) {
    std::mutex lock;  // the decoder being fed; taken away under it before it is destroyed
    CVxvVideoDec* current = nullptr;
    std::atomic<bool> stop{false};
    std::atomic<u32> fed{0};
    std::thread feeder([&] {
        std::vector<u8> data(200, 0x11);
        for (u32 id = 1; !stop; ++id) {
            TFrameHdr f{};
            f.m_byMediaType = MEDIA_TYPE_H264;
            f.m_pData = data.data();
            f.m_dwDataSize = static_cast<u32>(data.size());
            f.m_dwFrameID = id;
            f.m_bKeyFrame = id % 10 == 1;
            f.m_byFrameRate = 25;
            f.m_wVideoWidth = 320;
            f.m_wVideoHeight = 240;
            f.m_dwSSRC = 9;
            {
                std::lock_guard<std::mutex> g(lock);
                if (current) {
                    CVxvVideoDec::SocketThreadProc(&f, current);
                    fed++;
                }
            }
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
    });
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        TDecoderParam param{};
        param.m_byMask = 1;
        param.m_nVideoPlayBufNum = 10;
        param.m_nVideoStartPlayBufNum = 3;
        param.m_dbDecTimer = 5;
        TDecoderState state{};
        auto dec = std::make_unique<CVxvVideoDec>();
        ASSERT_TRUE(dec->Create(&param, &state, 0));
        dec->SetDecodeMode(1, 1.0f);
        dec->StartRcvVideo();
        dec->StartVideoDec();
        const u32 before = fed;
        {
            std::lock_guard<std::mutex> g(lock);
            current = dec.get();
        }
        corvane_test::WaitUntil([&] { return fed >= before + 20; }, 30000, 1);
        {
            std::lock_guard<std::mutex> g(lock);
            current = nullptr;
        }
        EXPECT_GE(fed.load(), before + 20);
        dec.reset();  // with frames still queued and its threads running
    }
    stop = true;
    feeder.join();
}

}  // namespace
