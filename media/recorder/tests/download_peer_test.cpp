// Record downloads from the simulated NVR sender over loopback: the downloaded file holds
// the source frames, byte for byte, at any injected loss with duplicates and reordering;
// refusal, a silent sender, spoofed datagrams and bad parameters end as they should.
#include <arpa/inet.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "media/record/asf_file_reader.h"
#include "media/record/tests/peer_tools.h"
#include "media/recorder/ftp_rcv_api.h"
#include "media/recorder/rp_api.h"
#include "media/recorder/tests/disk_room.h"
#include "media/recorder/tests/download_test_util.h"
#include "testing/nvrsim/sim_download.h"
#include "testing/support/test_support.h"

namespace {

using rectest::RunTool;

// Turns the reader's frames into the sender's frame type, so that one list can serve as the source
// of a download and as the expected content of its result.
std::vector<nvrsim::TDownloadFrame> ReadFrames(const std::string& path) {
    std::vector<nvrsim::TDownloadFrame> frames;
    for (dltest::TReadFrame& f : dltest::ReadAsfFrames(path))
        frames.push_back({f.stream, f.key, f.time, std::move(f.data)});
    return frames;
}

// The NAL units of an H.264 frame with start codes of three or four bytes.
std::vector<std::vector<u8>> Nals(const std::vector<u8>& f) {
    std::vector<std::vector<u8>> out;
    // start stays npos until the first start code is found, so bytes before it belong to no unit,
    // and a frame without a start code gives an empty list.
    size_t i = 0, start = std::string::npos;
    while (i + 3 <= f.size()) {
        if (f[i] == 0 && f[i + 1] == 0 && f[i + 2] == 1) {
            if (start != std::string::npos) {
                // Zeros before a start code belong to a four-byte code or are padding; an H.264
                // unit does not end in a zero byte. In 00 00 00 01 67 AA 00 00 00 01 68 the second
                // code is found at index 7, end moves back to 6, and the unit is 67 AA.
                size_t end = i;
                while (end > start && f[end - 1] == 0) --end;
                out.emplace_back(f.begin() + static_cast<long>(start), f.begin() + static_cast<long>(end));
            }
            i += 3;
            start = i;
        } else {
            ++i;
        }
    }
    // The last unit has no start code after it and runs to the end of the frame, with nothing
    // trimmed.
    if (start != std::string::npos) out.emplace_back(f.begin() + static_cast<long>(start), f.end());
    return out;
}

// The source frames as the RTP packets of an NVR: H.264 (payload 106, 90 kHz, FU-A above
// 1400 bytes, marker on the last packet of a frame) and G.711 mu-law (payload 0, 8 kHz).
std::vector<nvrsim::TDownloadRtpPacket> Packetise(const std::vector<nvrsim::TDownloadFrame>& frames) {
    std::vector<nvrsim::TDownloadRtpPacket> out;
    // Each stream counts its own packets, as RTP sequence numbers belong to one source; a shared
    // counter would look like loss in both streams.
    u16 vseq = 1, aseq = 1;
    for (const nvrsim::TDownloadFrame& f : frames) {
        if (f.streamId != 1) {
            // An audio frame travels whole in one packet. At 8 kHz a millisecond is 8 ticks, so a
            // frame at 40 ms is stamped 320.
            out.push_back({f.timeMs, 2, dltest::RtpPacket(0, aseq++, f.timeMs * 8, 0x2222, true, f.data)});
            continue;
        }
        const std::vector<std::vector<u8>> nals = Nals(f.data);
        for (size_t n = 0; n < nals.size(); ++n) {
            const std::vector<u8>& nal = nals[n];
            // The marker may be set only on the last packet of a frame, so it depends on the unit
            // being the last one and, for a split unit, on the part being the last too.
            const bool lastNal = n + 1 == nals.size();
            if (nal.size() <= 1400) {
                out.push_back({f.timeMs, 1, dltest::RtpPacket(106, vseq++, f.timeMs * 90, 0x1111, lastNal, nal)});
                continue;
            }
            // The offset starts at 1 because the unit's header byte is not sent as data; its bits
            // travel in the two FU bytes. A unit of 3,000 bytes gives parts of 1,400, 1,400 and
            // 199 bytes.
            for (size_t off = 1; off < nal.size(); off += 1400) {
                const size_t end = std::min(nal.size(), off + 1400);
                const bool lastPart = end == nal.size();
                // The first byte keeps the top three bits of the unit header and takes type 28
                // (FU-A); the second holds the start bit, the end bit and the unit's own type. A
                // header of 0x65 gives 0x7C, followed by 0x85 on the first part, 0x05 on a middle
                // one and 0x45 on the last.
                std::vector<u8> fu = {static_cast<u8>((nal[0] & 0xE0) | 28),
                                      static_cast<u8>((off == 1 ? 0x80 : 0) | (lastPart ? 0x40 : 0) | (nal[0] & 0x1F))};
                fu.insert(fu.end(), nal.begin() + static_cast<long>(off), nal.begin() + static_cast<long>(end));
                out.push_back(
                    {f.timeMs, 1, dltest::RtpPacket(106, vseq++, f.timeMs * 90, 0x1111, lastNal && lastPart, fu)});
            }
        }
    }
    return out;
}

// The log of status reports. The download's callback appends to it while the test polls it, so
// both go through the lock. It lives as long as the process: a test that counts reports must know
// what earlier downloads left in it.
struct TStatus {
    std::mutex lock;
    std::vector<std::pair<u32, u32>> seen;  // status, value
    size_t Count(u32 s) {
        std::lock_guard<std::mutex> g(lock);
        size_t n = 0;
        for (auto& p : seen) n += p.first == s;
        return n;
    }
    u32 Value(u32 s) {
        std::lock_guard<std::mutex> g(lock);
        for (auto& p : seen)
            if (p.first == s) return p.second;
        return 0;
    }
} g_status;

// Keeps only the status and its value; the transfer id is dropped, so reports of two downloads in
// one test can be told apart only by their number.
void OnStatus(u32 status, u32, u32 value, u32) {
    std::lock_guard<std::mutex> g(g_status.lock);
    g_status.seen.push_back({status, value});
}

class DownloadTest : public ::testing::Test {
protected:
    // Encodes the source clip once for the suite. The temporary folder goes away at the end of
    // this function, which is fine because the frames are then held in memory.
    static void SetUpTestSuite() {
        corvane_test::CTempDir dir;
        const std::string src = dir.File("src.asf");
        // The options make the frames comparable: no B-frames, so stored order is display order; a
        // key frame at least every 25 frames; and parameter sets repeated at the key frames. Three
        // seconds at 25 frames give 75 video frames, with the audio beside them.
        RunTool(
            "ffmpeg -v error -f lavfi -i testsrc2=size=320x240:rate=25:duration=3 -f lavfi "
            "-i sine=frequency=440:sample_rate=8000:duration=3 -c:v libx264 -g 25 -bf 0 "
            "-x264-params repeat-headers=1 -pix_fmt yuv420p -c:a pcm_mulaw -f asf '" +
            src + "'");
        s_frames = ReadFrames(src);
    }
    void SetUp() override {
        // Stops a test early when the encoder made nothing; comparing an empty source with an
        // empty result would pass.
        ASSERT_GT(s_frames.size(), 50u);
        TRPInitParam init{1, 0, 0, 0, nullptr, 0};
        TRPSysParam sys;
        ASSERT_EQ(RPInit(&init, &sys), 0);
        std::lock_guard<std::mutex> g(g_status.lock);
        // The log is global, so reports of the previous test would otherwise count in this one.
        g_status.seen.clear();
    }
    // The release must succeed after every test, so a test should have stopped its transfers by
    // then.
    void TearDown() override { EXPECT_EQ(RPRelease(), 0); }

    // Fills a valid request that each test then spoils or extends at one point. Everything not set
    // here is zero from the braces.
    TFtpUdpRcvParam Param(uint16_t localPort, uint16_t remotePort, const std::string& folder, const char* name) {
        TFtpUdpRcvParam p{};
        p.m_tLocalAddr = {htonl(INADDR_LOOPBACK), localPort};
        p.m_tRemoteAddr = {htonl(INADDR_LOOPBACK), remotePort};
        p.m_pRcvCallBack = &OnStatus;
        // The folder is handed over with a closing slash; the name is a separate field.
        snprintf(p.m_abyLocalFilePath, sizeof p.m_abyLocalFilePath, "%s/", folder.c_str());
        snprintf(p.m_abyLocalFileName, sizeof p.m_abyLocalFileName, "%s", name);
        p.m_dwGran = 1;
        p.m_dwStartTime = 1563271200;
        // Three seconds after the start, the length of the source clip.
        p.m_dwStopTime = 1563271203;
        snprintf(p.m_abyRequestFileName, sizeof p.m_abyRequestFileName, "20100904023000_%u", 7u);
        p.m_bAutoCutFileName_AddOne = 1;
        return p;
    }

    // One whole download from the sender into folder/name, with a proxy prefix of 0x5A bytes.
    void Download(nvrsim::CSimDownloadSender& sender, const std::string& folder, const char* name, size_t prefix) {
        // The assertions in this helper end only the helper itself, so its callers wrap the call
        // in ASSERT_NO_FATAL_FAILURE to stop as well.
        const uint16_t port = sender.Start();
        ASSERT_NE(port, 0);
        const uint16_t local = corvane_test::FreeUdpPort();
        TNetAddr addr{htonl(INADDR_LOOPBACK), local};
        u32 ssid = 0;
        ASSERT_EQ(RpFtpRcvCreate(&addr, &ssid), 0);
        TFtpUdpRcvParam p = Param(local, port, folder, name);
        // Length and bytes must match the proxyPrefix in the sender's options, which is filled
        // with 0x5A too.
        p.m_dwProxyUserDataLen = static_cast<u32>(prefix);
        memset(p.m_abyProxyUserData, 0x5A, prefix);
        ASSERT_EQ(RpFtpStartRcv(&p, ssid, 0), 0);
        // The start writes into the caller's block: the receive buffer size, left at 0 in Param,
        // comes back as 131,072.
        EXPECT_EQ(p.m_dwRcvBuf, 131072u);
        // Two ends are awaited, the receiver's report and then the sender's own view, so the stop
        // does not cut off the closing exchange.
        EXPECT_TRUE(corvane_test::WaitUntil([&] { return g_status.Count(Rcv_STATUS_RCV_END) > 0; }, 60000));
        EXPECT_TRUE(corvane_test::WaitUntil([&] { return sender.Finished(); }, 30000));
        ASSERT_EQ(RpFtpStopRcv(ssid), 0);
        // The first stop removed the transfer, so its id is no longer known.
        EXPECT_EQ(RpFtpStopRcv(ssid), RPFTP_ERR_NULL);
        // Holds only if the log was cleared since the last download; a test that calls this helper
        // twice clears it in between.
        EXPECT_EQ(g_status.Count(RCV_DATA_TYPE), 1u);
    }

    // The two streams that the sender announces: stream 1 is the 320 by 240 video with payload
    // 106, stream 2 the audio with payload 0. The numbers match the stream ids in the source
    // frames and the payload types in Packetise.
    static std::vector<nvrsim::TDownloadStream> Streams() {
        return {{40, 1, 106, 320, 240, 500000}, {40, 2, 0, 0, 0, 64000}};
    }

    static std::vector<nvrsim::TDownloadFrame> s_frames;
};
// A static member needs this one definition outside the class; SetUpTestSuite fills it before the
// first test.
std::vector<nvrsim::TDownloadFrame> DownloadTest::s_frames;

// One set of network faults: loss and duplicates in percent, reordering, and the length of the
// proxy prefix.
struct TLossCase {
    int loss, duplicates;
    bool reorder;
    size_t prefix;
    nvrsim::TSimDownloadOptions Options() const {
        nvrsim::TSimDownloadOptions o;
        o.lossPercent = loss;
        o.duplicatePercent = duplicates;
        o.reorder = reorder;
        // The same byte as in Download, or sender and receiver would disagree on the prefix.
        o.proxyPrefix.assign(prefix, 0x5A);
        return o;
    }
};

class DownloadLossTest : public DownloadTest, public ::testing::WithParamInterface<TLossCase> {};

TEST_P(DownloadLossTest, TheFileHoldsTheSourceFrames) {
    const TLossCase c = GetParam();
    nvrsim::CSimDownloadSender sender(Streams(), s_frames, c.Options());
    corvane_test::CTempDir dir;
    // The folder down is not created by this test, so the download has to make it.
    ASSERT_NO_FATAL_FAILURE(Download(sender, dir.File("down"), "a.asf", c.prefix));
    EXPECT_GT(g_status.Count(RCV_STATUS_WAIT_FRAME_DATA), 1u);  // progress each second

    const std::string out = dir.File("down") + "/a.asf";
    const std::vector<nvrsim::TDownloadFrame> got = ReadFrames(out);
    // Compared before the loop, which indexes both lists with the same i.
    ASSERT_EQ(got.size(), s_frames.size());
    for (size_t i = 0; i < got.size(); ++i) {
        ASSERT_EQ(got[i].streamId, s_frames[i].streamId) << i;
        ASSERT_EQ(got[i].data, s_frames[i].data) << i;
        // The key flag is compared for the video stream only.
        if (got[i].streamId == 1) {
            ASSERT_EQ(got[i].key, s_frames[i].key) << i;
        }
    }
    // With -v error the decoder prints only errors, and 2>&1 brings them into the captured text,
    // so an empty string means that the whole file decoded without complaint.
    EXPECT_EQ(RunTool("ffmpeg -v error -i '" + out + "' -f null - 2>&1 | head -c 400"), "");
    if (c.loss) {
        // Shows that the loss really happened and was repaired on request; without this, a sender
        // that dropped nothing would pass as well.
        EXPECT_GT(sender.Received(MSG_TYPE_RESEND), 0u);
    }
}

// The cases run from a clean line through light loss to 5 percent loss with 5 percent duplicates,
// reordering and a 16-byte prefix.
INSTANTIATE_TEST_SUITE_P(Loss, DownloadLossTest,
                         ::testing::Values(TLossCase{0, 0, false, 0}, TLossCase{1, 2, true, 0},
                                           TLossCase{5, 5, true, 16}));

class RtpDownloadLossTest : public DownloadTest, public ::testing::WithParamInterface<TLossCase> {};

TEST_P(RtpDownloadLossTest, TheFileHoldsTheSourceFramesOnTheirTimeLine) {
    nvrsim::TSimDownloadOptions o = GetParam().Options();
    o.downloadType = 2;
    o.rtpPackets = Packetise(s_frames);
    // The frame list is empty because this sender works from the RTP packets in its options.
    nvrsim::CSimDownloadSender sender(Streams(), {}, o);
    corvane_test::CTempDir dir;
    ASSERT_NO_FATAL_FAILURE(Download(sender, dir.File("down"), "r.asf", o.proxyPrefix.size()));

    const std::string out = dir.File("down") + "/r.asf";
    const std::vector<nvrsim::TDownloadFrame> got = ReadFrames(out);
    std::vector<nvrsim::TDownloadFrame> srcVideo, gotVideo, srcAudio, gotAudio;
    for (const auto& f : s_frames) (f.streamId == 1 ? srcVideo : srcAudio).push_back(f);
    for (const auto& f : got) (f.streamId == 2 ? gotVideo : gotAudio).push_back(f);  // video is stream 2 here
    ASSERT_EQ(gotVideo.size(), srcVideo.size());
    for (size_t i = 0; i < gotVideo.size(); ++i) {
        // Compared unit by unit and not as raw bytes, since a frame rebuilt from RTP packets need
        // not have the start code lengths of the source.
        ASSERT_EQ(Nals(gotVideo[i].data), Nals(srcVideo[i].data)) << i;
        ASSERT_EQ(gotVideo[i].key, srcVideo[i].key) << i;
        // The file's time line begins at zero, so the time of the first source frame is taken off
        // each expected time.
        ASSERT_EQ(gotVideo[i].timeMs, srcVideo[i].timeMs - srcVideo[0].timeMs) << i;
    }
    // Audio joins once the video clock is known (the second video frame); from then on every
    // audio frame is there, in order.
    ASSERT_GT(gotAudio.size(), srcAudio.size() - 5);
    // The missing frames are all at the front: with 2 missing, result frame 0 must equal source
    // frame 2, and so on to the end. A gap further on would shift the data and fail the
    // comparison.
    const size_t skipped = srcAudio.size() - gotAudio.size();
    for (size_t i = 0; i < gotAudio.size(); ++i) ASSERT_EQ(gotAudio[i].data, srcAudio[i + skipped].data) << i;
    EXPECT_EQ(RunTool("ffmpeg -v error -i '" + out + "' -f null - 2>&1 | head -c 400"), "");
}

INSTANTIATE_TEST_SUITE_P(Loss, RtpDownloadLossTest,
                         ::testing::Values(TLossCase{0, 0, false, 0}, TLossCase{3, 3, true, 0}));

// Three refusals in a row: one forged from a foreign port, one from the real sender before any
// data, and one in the middle of the data. The earlier file a.asf must survive all three.
TEST_F(DownloadTest, RefusalEndsTheTransferAndASpoofedOneIsIgnored) {
    corvane_test::CTempDir dir;
    const std::string folder = dir.File("down");
    std::filesystem::create_directories(folder);
    const std::string keep = folder + "/a.asf";
    // An empty file stands for the earlier download; only its existence is checked.
    fclose(fopen(keep.c_str(), "w"));

    // A sender that stays silent: a refusal from another port must not touch the file.
    nvrsim::TSimDownloadOptions silent;
    silent.silent = true;
    nvrsim::CSimDownloadSender quiet(Streams(), s_frames, silent);
    const uint16_t port = quiet.Start();
    const uint16_t local = corvane_test::FreeUdpPort();
    TNetAddr addr{htonl(INADDR_LOOPBACK), local};
    u32 ssid = 0;
    ASSERT_EQ(RpFtpRcvCreate(&addr, &ssid), 0);
    TFtpUdpRcvParam p = Param(local, port, folder, "a.asf");
    ASSERT_EQ(RpFtpStartRcv(&p, ssid, 0), 0);
    // Once a request has arrived the transfer is running, so the forged refusal below meets a live
    // receiver and not one that has yet to start.
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return quiet.Received(MSG_TYPE_REQUEST) > 0; }));
    const int spoof = socket(AF_INET, SOCK_DGRAM, 0);
    u8 refuse[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 16, 0, 0, 0, 11};
    // The transfer id goes in with its high byte first, so the forged message names the live
    // transfer and the foreign source port is what gives it away. An id of 0x01020304 fills bytes
    // 4 to 7 with 1, 2, 3, 4.
    refuse[4] = static_cast<u8>(ssid >> 24);
    refuse[5] = static_cast<u8>(ssid >> 16);
    refuse[6] = static_cast<u8>(ssid >> 8);
    refuse[7] = static_cast<u8>(ssid);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    to.sin_port = htons(local);
    ASSERT_EQ(sendto(spoof, refuse, sizeof refuse, 0, reinterpret_cast<sockaddr*>(&to), sizeof to), 16);
    // Oversized and short datagrams from the same stranger change nothing either.
    std::vector<u8> big(2048, 0xFF);
    sendto(spoof, big.data(), big.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
    // Only 5 of the 16 bytes are sent, so the message ends inside its header.
    sendto(spoof, refuse, 5, 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
    close(spoof);
    // The request is repeated about every two seconds while the sender stays silent.
    EXPECT_TRUE(corvane_test::WaitUntil([&] { return quiet.Received(MSG_TYPE_REQUEST) >= 2; }, 30000));
    // Looked at only after the second request, which leaves the receiver time to have read the
    // forged datagrams.
    EXPECT_EQ(g_status.Count(RCV_STATUS_SERVER_REFUSE), 0u);
    EXPECT_TRUE(std::filesystem::exists(keep));
    ASSERT_EQ(RpFtpStopRcv(ssid), 0);

    // The real sender refuses.
    nvrsim::TSimDownloadOptions no;
    no.refuse = true;
    nvrsim::CSimDownloadSender refuser(Streams(), s_frames, no);
    const uint16_t port2 = refuser.Start();
    // The next two transfers each take a fresh local port and a new id in the same variable, after
    // the previous one was stopped.
    const uint16_t local2 = corvane_test::FreeUdpPort();
    TNetAddr addr2{htonl(INADDR_LOOPBACK), local2};
    ASSERT_EQ(RpFtpRcvCreate(&addr2, &ssid), 0);
    TFtpUdpRcvParam p2 = Param(local2, port2, folder, "a.asf");
    ASSERT_EQ(RpFtpStartRcv(&p2, ssid, 0), 0);
    EXPECT_TRUE(corvane_test::WaitUntil([&] { return g_status.Count(RCV_STATUS_SERVER_REFUSE) > 0; }));
    EXPECT_TRUE(std::filesystem::exists(keep));  // an earlier download's file of that name stays
    ASSERT_EQ(RpFtpStopRcv(ssid), 0);

    // A sender that refuses in the middle of the data: the file this download wrote is removed.
    nvrsim::TSimDownloadOptions late;
    // The refusal comes after 20 acknowledgements, when part of the file has been written.
    late.refuseAfterAcks = 20;
    nvrsim::CSimDownloadSender lateRefuser(Streams(), s_frames, late);
    const uint16_t port3 = lateRefuser.Start();
    const uint16_t local3 = corvane_test::FreeUdpPort();
    TNetAddr addr3{htonl(INADDR_LOOPBACK), local3};
    ASSERT_EQ(RpFtpRcvCreate(&addr3, &ssid), 0);
    TFtpUdpRcvParam p3 = Param(local3, port3, folder, "b.asf");
    // Static, so that the lambda can reach it without a capture; a lambda that captures would not
    // convert to the plain function pointer of the callback. Atomic because the callback can run
    // on another thread.
    static std::atomic<int> opened{0};
    p3.pfFileCallBack = [](u32, const char*, u32) { ++opened; };
    ASSERT_EQ(RpFtpStartRcv(&p3, ssid, 0), 0);
    const std::string own = folder + "/b.asf";
    // More than one, because the log still holds the refusal of the previous transfer.
    EXPECT_TRUE(corvane_test::WaitUntil([&] { return g_status.Count(RCV_STATUS_SERVER_REFUSE) > 1; }));
    // Without this check the missing file below would prove nothing: it might never have been
    // created.
    EXPECT_EQ(opened.load(), 1);  // the download had opened its file
    EXPECT_FALSE(std::filesystem::exists(own));
    EXPECT_TRUE(std::filesystem::exists(keep));
    ASSERT_EQ(RpFtpStopRcv(ssid), 0);
}

// A download onto a disk that fills is reported as failed and leaves the earlier download of
// its name as it was; one with no earlier file leaves nothing that could pass for the whole
// download; one that ends whole takes the earlier file's place. No side file stays.
TEST_F(DownloadTest, AFullDiskFailsTheDownloadAndKeepsTheEarlierFile) {
    corvane_test::CTempDir dir;
    const std::string folder = dir.File("down");
    {
        nvrsim::CSimDownloadSender sender(Streams(), s_frames, {});
        ASSERT_NO_FATAL_FAILURE(Download(sender, folder, "a.asf", 0));
    }
    const std::string earlier = folder + "/a.asf";
    // The checksum covers the full content, so a file rewritten at the same length would be
    // noticed too.
    const std::string before = RunTool("md5sum < '" + earlier + "'");
    const auto size = std::filesystem::file_size(earlier);
    std::vector<std::string> files;
    auto list = [&] {
        files.clear();
        for (const auto& e : std::filesystem::directory_iterator(folder)) files.push_back(e.path().filename());
        // A directory is listed in no fixed order, so the names are sorted before they are
        // compared.
        std::sort(files.begin(), files.end());
        return files;
    };
    // Room for half the download (a frame write fails), or for all of it but its last byte
    // (its frames fit; its end, the index, does not).
    auto fullDisk = [&](const char* name, rlim_t room, bool frameFails = true) {
        {
            std::lock_guard<std::mutex> g(g_status.lock);
            // Cleared for each run, since the run expects exactly one frame error or none.
            g_status.seen.clear();
        }
        // The limit holds until this lambda returns and applies to the length of each file the
        // process writes. It comes before the sender, so it is lifted only after the sender is
        // gone.
        rectest::CDiskRoom disk(room);
        ASSERT_TRUE(disk.Ok());
        nvrsim::CSimDownloadSender sender(Streams(), s_frames, {});
        const uint16_t port = sender.Start();
        const uint16_t local = corvane_test::FreeUdpPort();
        TNetAddr addr{htonl(INADDR_LOOPBACK), local};
        u32 ssid = 0;
        ASSERT_EQ(RpFtpRcvCreate(&addr, &ssid), 0);
        TFtpUdpRcvParam p = Param(local, port, folder, name);
        ASSERT_EQ(RpFtpStartRcv(&p, ssid, 0), 0);
        // The end is reported for a failed download as well; a caller must look at the error
        // report to tell the two apart.
        EXPECT_TRUE(corvane_test::WaitUntil([&] { return g_status.Count(Rcv_STATUS_RCV_END) > 0; }, 30000))
            << name << ": the download does not end";
        // At half the room a frame write fails and is reported once, not once per later frame.
        // With one byte too few all frames fit, so no frame error is expected.
        EXPECT_EQ(g_status.Count(RCV_STASTU_ADD_FRAME_ERROR), frameFails ? 1u : 0u) << name << " " << room;
        ASSERT_EQ(RpFtpStopRcv(ssid), 0);
    };

    // With no earlier file of its name, nothing of the download stays that could pass for it.
    ASSERT_NO_FATAL_FAILURE(fullDisk("b.asf", size / 2));
    EXPECT_EQ(list(), std::vector<std::string>{"a.asf"}) << "the cut download was left as if whole";
    ASSERT_NO_FATAL_FAILURE(fullDisk("b.asf", size - 1, false));
    EXPECT_EQ(list(), std::vector<std::string>{"a.asf"}) << "a download whose end did not fit was left";
    // This time the name is already taken: the earlier file must keep its content, and the
    // directory must show no second file beside it.
    ASSERT_NO_FATAL_FAILURE(fullDisk("a.asf", size / 2));
    EXPECT_EQ(RunTool("md5sum < '" + earlier + "'"), before) << "the earlier download was lost";
    EXPECT_EQ(list(), std::vector<std::string>{"a.asf"});

    {
        std::lock_guard<std::mutex> g(g_status.lock);
        g_status.seen.clear();
    }
    // The limit is lifted by now, so this download ends whole and shows that the failed ones
    // before it block nothing.
    nvrsim::CSimDownloadSender sender(Streams(), s_frames, {});
    ASSERT_NO_FATAL_FAILURE(Download(sender, folder, "a.asf", 0));
    EXPECT_EQ(list(), std::vector<std::string>{"a.asf"});
    EXPECT_EQ(ReadFrames(earlier).size(), s_frames.size());
}

// A download into the name of an earlier one, stopped while its frames still come: the earlier
// file stays as it was and no part file is left beside it.
TEST_F(DownloadTest, AStoppedDownloadKeepsTheEarlierFile) {
    corvane_test::CTempDir dir;
    const std::string folder = dir.File("down");
    {
        nvrsim::CSimDownloadSender sender(Streams(), s_frames, {});
        ASSERT_NO_FATAL_FAILURE(Download(sender, folder, "a.asf", 0));
    }
    const std::string earlier = folder + "/a.asf";
    const std::string before = RunTool("md5sum < '" + earlier + "'");
    {
        std::lock_guard<std::mutex> g(g_status.lock);
        // Drops the end report of the first download.
        g_status.seen.clear();
    }
    // One data message in flight: the download takes many acknowledgement rounds.
    nvrsim::TSimDownloadOptions slow;
    slow.window = 1;
    nvrsim::CSimDownloadSender sender(Streams(), s_frames, slow);
    const uint16_t port = sender.Start();
    ASSERT_NE(port, 0);
    const uint16_t local = corvane_test::FreeUdpPort();
    TNetAddr addr{htonl(INADDR_LOOPBACK), local};
    u32 ssid = 0;
    ASSERT_EQ(RpFtpRcvCreate(&addr, &ssid), 0);
    TFtpUdpRcvParam p = Param(local, port, folder, "a.asf");
    ASSERT_EQ(RpFtpStartRcv(&p, ssid, 0), 0);
    // Five acknowledgements show that data is arriving, so the stop falls in the middle of the
    // transfer.
    EXPECT_TRUE(corvane_test::WaitUntil([&] { return sender.Received(MSG_TYPE_ACK) >= 5; }, 30000));
    // If the sender were already done, the stop would come after a complete download and the test
    // would prove nothing.
    ASSERT_FALSE(sender.Finished());
    ASSERT_EQ(RpFtpStopRcv(ssid), 0);
    std::vector<std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(folder)) files.push_back(e.path().filename());
    // One name only: the data received so far was removed by the stop.
    EXPECT_EQ(files, std::vector<std::string>{"a.asf"});
    EXPECT_EQ(RunTool("md5sum < '" + earlier + "'"), before) << "the stopped download replaced the earlier one";
}

// Two records one after the other from the same sender, as a download of two records asks
// for them: the second request is answered as the first was.
TEST_F(DownloadTest, TheSecondRecordOfADownloadIsSentToo) {
    // One sender object serves both rounds, and the local port stays the same too, so the second
    // transfer meets whatever state the first one left.
    nvrsim::CSimDownloadSender sender(Streams(), s_frames, {});
    const uint16_t port = sender.Start();
    ASSERT_NE(port, 0);
    corvane_test::CTempDir dir;
    const std::string folder = dir.File("two");
    std::filesystem::create_directories(folder);
    const uint16_t local = corvane_test::FreeUdpPort();
    for (size_t k = 0; k < 2; ++k) {
        TNetAddr addr{htonl(INADDR_LOOPBACK), local};
        u32 ssid = 0;
        ASSERT_EQ(RpFtpRcvCreate(&addr, &ssid), 0);
        const std::string name = "r" + std::to_string(k) + ".asf";
        TFtpUdpRcvParam p = Param(local, port, folder, name.c_str());
        ASSERT_EQ(RpFtpStartRcv(&p, ssid, 0), 0);
        // The log is not cleared between the rounds: round 0 waits for one end report, round 1 for
        // two.
        EXPECT_TRUE(corvane_test::WaitUntil([&] { return g_status.Count(Rcv_STATUS_RCV_END) > k; }, 30000))
            << "record " << k;
        ASSERT_EQ(RpFtpStopRcv(ssid), 0);
        EXPECT_GT(std::filesystem::file_size(folder + "/" + name), 1000u) << "record " << k;
    }
    // At least two and not exactly two, because a request may be repeated before its answer
    // arrives.
    EXPECT_EQ(sender.Received(MSG_TYPE_REQUEST) >= 2, true);
}

TEST_F(DownloadTest, ASilentSenderTimesOutAfterTheRepeats) {
    nvrsim::TSimDownloadOptions silent;
    silent.silent = true;
    nvrsim::CSimDownloadSender quiet(Streams(), s_frames, silent);
    const uint16_t port = quiet.Start();
    corvane_test::CTempDir dir;
    const uint16_t local = corvane_test::FreeUdpPort();
    TNetAddr addr{htonl(INADDR_LOOPBACK), local};
    u32 ssid = 0;
    ASSERT_EQ(RpFtpRcvCreate(&addr, &ssid), 0);
    // Short repeat and select times so that the hundred repeats pass quickly.
    const u32 snd = g_dwRpDownSndTimeout, rcv = g_dwRpDownRcvTimeout;
    // Set before the start so that the whole transfer runs with the short times; they are global
    // and are put back at the end for the tests that follow.
    g_dwRpDownSndTimeout = 2;
    g_dwRpDownRcvTimeout = 3;
    TFtpUdpRcvParam p = Param(local, port, dir.File("d"), "t.asf");
    ASSERT_EQ(RpFtpStartRcv(&p, ssid, 0), 0);
    // The timeout is reported more than once for a single transfer, so a callback must cope with
    // repeats.
    EXPECT_TRUE(corvane_test::WaitUntil([&] { return g_status.Count(RCV_STATUS_TIMEOUT) >= 2; }, 20000));
    // The receiver gives up only after sending more requests than the repeat limit.
    EXPECT_GT(quiet.Received(MSG_TYPE_REQUEST), MAX_NUM_RP_FTP_LOOP_SEND);
    ASSERT_EQ(RpFtpStopRcv(ssid), 0);
    g_dwRpDownSndTimeout = snd;
    g_dwRpDownRcvTimeout = rcv;
}

// Every start in this test is meant to fail, so no sender has to listen on remote port 9.
TEST_F(DownloadTest, ParameterChecks) {
    corvane_test::CTempDir dir;
    const uint16_t local = corvane_test::FreeUdpPort();
    TNetAddr addr{htonl(INADDR_LOOPBACK), local};
    u32 first = 0, ssid = 0;
    ASSERT_EQ(RpFtpRcvCreate(&addr, &first), 0);
    ASSERT_EQ(RpFtpRcvCreate(&addr, &ssid), 0);  // the same receiver, a new id
    // A question mark is not accepted in a file name.
    TFtpUdpRcvParam p = Param(local, 9, dir.File("d"), "x?.asf");
    EXPECT_EQ(RpFtpStartRcv(&p, ssid, 0), RPERR_BAD_NAME);
    p = Param(local, 9, dir.File("d"), "x.asf");
    // A stop time equal to the start time is an empty range and is refused.
    p.m_dwStopTime = p.m_dwStartTime;
    EXPECT_EQ(RpFtpStartRcv(&p, ssid, 0), RPFTP_ERR_NULL);
    p = Param(local, 9, dir.File("d"), "x.asf");
    // When the second create gave a new id, the first one no longer starts anything, although both
    // name the same receiver.
    if (first != ssid) {
        EXPECT_EQ(RpFtpStartRcv(&p, first, 0), RPFTP_ERR_NULL);
    }
    // Neither an address nor a port, so there is nothing to bind to.
    TNetAddr none{0, 0};
    EXPECT_EQ(RpFtpRcvCreate(&none, &ssid), RPFTP_ERR_NULL);
    EXPECT_EQ(RpFtpStopRcv(0x7FFFFFFF), RPFTP_ERR_NULL);
    // A start that fails inside the receiver (empty local path) destroys it.
    p.m_abyLocalFilePath[0] = 0;
    EXPECT_EQ(RpFtpStartRcv(&p, ssid, 0), 2105);
    // The id is already unknown after the failed start, so a caller has to create a receiver again
    // before the next try.
    EXPECT_EQ(RpFtpStopRcv(ssid), RPFTP_ERR_NULL);
}

}  // namespace
