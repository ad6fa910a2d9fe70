// Live view over RTSP against GStreamer's RTSP server on loopback: the session sets up the
// track, forwards the interleaved RTP to a local port where ffmpeg decodes it, and stop tears
// the session down.
#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>
#include <fstream>
#include <string>

#include <dirent.h>

#include "camsdk/camsdk.h"
#include "camsdk/rtsp/rs_debug.h"
#include "camsdk/trace.h"
#include "camsdk/rtsp/rs_session.h"
#include "camsdk/rtsp/rtsp_wrapper.h"
#include "camsdk/tests/camsim_process.h"
#include "testing/support/test_support.h"

namespace {

constexpr uint32_t kLoopback = 0x7F000001;

// Gives each test a freshly initialised library and one camera handle, and releases both
// afterwards. The sessions talk to the RTSP port passed in the parameters, not to the port 80
// given for the handle.
class RtspLive : public ::testing::Test {
protected:
    void SetUp() override {
        int32_t err = 0;
        ASSERT_EQ(1, IPC_InitDll(0, 0, &err));
        m_h = IPC_CreateHandle(kLoopback, 80, "admin", "admin");
    }
    void TearDown() override {
        IPC_DestroyHandle();
        IPC_ReleaseDll();
    }
    TIpcRealPlayParam Param(uint16_t rtspPort, uint16_t videoPort, const char* user, const char* pwd) const {
        TIpcRealPlayParam p;
        // Zeroing leaves the audio ports and every other field not set below at 0.
        memset(&p, 0, sizeof p);
        p.localip = htonl(kLoopback);
        p.wRtspPort = rtspPort;
        p.rtpvideoport = videoPort;
        // RTCP goes to the port after RTP, so callers that bind both need a free pair, not just
        // one free port.
        p.rtcpvideoport = uint16_t(videoPort + 1);
        snprintf(p.szRtspUser, sizeof p.szRtspUser, "%s", user);
        snprintf(p.szRtspPwd, sizeof p.szRtspPwd, "%s", pwd);
        snprintf(p.szRtspUrl, sizeof p.szRtspUrl, "rtsp://127.0.0.1:%u/test", rtspPort);
        return p;
    }
    // ffmpeg reading the forwarded track through an SDP file: it ends after `frames` pictures.
    bool StartDecoder(uint16_t port, int frames) {
        const std::string sdp = m_dir.File("live.sdp");
        // Payload type 26 is the static RTP number for JPEG, so the description needs no rtpmap
        // line.
        std::ofstream(sdp) << "v=0\r\no=- 0 0 IN IP4 127.0.0.1\r\ns=camsdk\r\nc=IN IP4 127.0.0.1\r\nt=0 0\r\n"
                           << "m=video " << port << " RTP/AVP 26\r\n";
        // ffmpeg allows few protocols when its input is a local file; the whitelist adds the udp
        // and rtp that the SDP file leads to.
        return m_ffmpeg.Start({"ffmpeg", "-nostdin", "-v", "error", "-protocol_whitelist", "file,udp,rtp", "-i", sdp,
                               "-frames:v", std::to_string(frames), "-f", "null", "-"},
                              m_dir.File("ffmpeg.log"));
    }

    corvane_test::CTempDir m_dir{"camsdk-rtsp"};
    corvane_test::CPeerProcess m_ffmpeg;
    TIpcHandle m_h = 0;
};

}  // namespace

TEST_F(RtspLive, ForwardedStreamDecodesAndStopTearsDown) {
    CCamSimProcess server({}, "/usr/bin/python3", RTSPSRV_PATH);
    ASSERT_NE(0, server.Port());
    // ffmpeg binds the pair itself; another test may take a port between the choice and the
    // bind, so a decoder that ends at once is started again on another pair.
    uint16_t video = 0;
    for (int attempt = 0; attempt < 5 && !video; ++attempt) {
        // A new pair for each attempt, because the one that failed may still be in use.
        const uint16_t pair = corvane_test::FreeUdpPortPair();
        ASSERT_TRUE(StartDecoder(pair, 10));
        // A decoder still running after 300 ms is taken to have bound its ports. One that has
        // ended by then is stopped and replaced; after five failures video stays 0 and the
        // assertion below ends the test.
        if (!corvane_test::WaitUntil([&] { return !m_ffmpeg.Running(); }, 300))
            video = pair;
        else
            m_ffmpeg.Stop();
    }
    ASSERT_NE(0, video);
    TIpcRealPlayParam p = Param(server.Port(), video, "", "");
    int32_t err = -1;
    const uint32_t id = IPC_StartRealPlay(&m_h, 1, &p, 0, nullptr, nullptr, &err);
    ASSERT_NE(0u, id) << err;
    // The exported id is the session handle plus one, so that 0 can mean failure while handle 0
    // remains usable. The stack's and the wrapper's own functions take the handle.
    const uint32_t handle = id - 1;
    // The decoder ends by itself after ten pictures, so its exit within the time limit is the sign
    // that the media arrived.
    EXPECT_TRUE(corvane_test::WaitUntil([&] { return !m_ffmpeg.Running(); }, 20000));
    EXPECT_EQ(0, m_ffmpeg.Stop());  // ten pictures decoded from the forwarded packets
    camsdk::TRsStats stats{};
    // Read while the session is still open; after the stop below its state is gone.
    ASSERT_TRUE(camsdk::rtsp_session_stats(handle, &stats));
    EXPECT_GT(stats.qwForwarded, 10u);
    EXPECT_EQ(0u, stats.dwBadFrames);
    EXPECT_EQ(4u, camsdk::rtsp_session_state(handle));
    EXPECT_EQ(1, IPC_StopRealPlay(&m_h, 1, id, &err));
    // Both layers must have let go: the wrapper's map no longer holds the handle (-1), and the
    // stack reports state 0 for it.
    EXPECT_EQ(-1, camsdk::rtspwrap::State(handle));
    EXPECT_EQ(0u, camsdk::rtsp_session_state(handle));
}

TEST_F(RtspLive, LoginIsAnsweredOnceAndWrongOnesAreNotRetried) {
    // GStreamer's server asks for the login on every request, SETUP and PLAY included, so the
    // session gets to play only when each of them carries it.
    for (const char* scheme : {"digest", "basic"}) {
        CCamSimProcess server({"--user", "cam:pw1", "--auth", scheme}, "/usr/bin/python3", RTSPSRV_PATH);
        ASSERT_NE(0, server.Port()) << scheme;
        const uint16_t video = corvane_test::FreeUdpPortPair();
        TIpcRealPlayParam good = Param(server.Port(), video, "cam", "pw1");
        int32_t err = 0;
        const uint32_t id = IPC_StartRealPlay(&m_h, 1, &good, 0, nullptr, nullptr, &err);
        ASSERT_NE(0u, id) << scheme;
        // This is the stack's session state, a different number series from the wrapper's State
        // used further down, although 4 stands for PLAY in both.
        EXPECT_TRUE(corvane_test::WaitUntil([&] { return camsdk::rtsp_session_state(id - 1) == 4; }, 10000)) << scheme;
        EXPECT_EQ(1, IPC_StopRealPlay(&m_h, 1, id, &err));

        // Refused credentials: one more DESCRIBE with them, then the wrapper waits, sending nothing.
        TIpcRealPlayParam bad = Param(server.Port(), video, "cam", "wrong");
        // The start succeeds even with a wrong password, because it returns once DESCRIBE is sent.
        // The refusal comes later as an event, so it has to be looked for in the wrapper's state.
        const uint32_t badId = IPC_StartRealPlay(&m_h, 1, &bad, 0, nullptr, nullptr, &err);
        ASSERT_NE(0u, badId) << scheme;
        EXPECT_TRUE(corvane_test::WaitUntil([&] { return camsdk::rtspwrap::State(badId - 1) == 6; }, 10000)) << scheme;
        EXPECT_EQ(1u, camsdk::rtsp_session_state(badId - 1)) << scheme;  // never got to SETUP
        EXPECT_EQ(1, IPC_StopRealPlay(&m_h, 1, badId, &err));
    }
}

namespace {

// A camera's RTSP side that GStreamer cannot play: after PLAY it sends two RTP packets with
// bytes that are no frame between them, the second packet split over two writes, and an RTCP
// frame; in the refusing mode every DESCRIBE gets a 401, and a SETUP status other than 200 is
// the answer to every SETUP.
class CFakeRtspCamera {
public:
    // Binding to port 0 lets the system choose a free one, which getsockname then reads back. The
    // socket listens before the thread starts, so a client may connect as soon as the constructor
    // returns.
    explicit CFakeRtspCamera(bool refuse, int setupStatus = 200) : m_refuse(refuse), m_setupStatus(setupStatus) {
        m_listen = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(m_listen, reinterpret_cast<sockaddr*>(&a), sizeof a);
        listen(m_listen, 1);
        socklen_t l = sizeof a;
        getsockname(m_listen, reinterpret_cast<sockaddr*>(&a), &l);
        m_port = ntohs(a.sin_port);
        m_thread = std::thread([this] { Serve(); });
    }
    ~CFakeRtspCamera() {
        // The flag is set before the shutdown: the shutdown wakes the poll in Serve, which then
        // has to see the flag and return. A connection already being served notices it within its
        // 100 ms poll. The join comes last, since the thread uses the members.
        m_stop = true;
        shutdown(m_listen, SHUT_RDWR);
        close(m_listen);
        m_thread.join();
    }
    uint16_t Port() const { return m_port; }
    int Describes() const { return m_describes; }
    int Authorized() const { return m_authorized; }
    int DescribesAskingForSdp() const { return m_askSdp; }
    // Keep-alives, and those that say they carry parameter text and no body.
    int KeepAlives() const { return m_keepAlives; }
    int KeepAlivesWithHeaders() const { return m_keepAlivesWithHeaders; }

private:
    // Builds an interleaved frame: "$", the channel, a two-byte length with the high byte first,
    // then the packet. The 32 bytes fit in the low byte, so the high one is 0. In the packet 0x80
    // is RTP version 2, 26 the payload type and byte 3 the low half of the sequence number; the
    // rest, including the timestamp, is 0x11.
    static std::string Frame(uint8_t chn, uint8_t seq) {
        std::string rtp(32, '\x11');
        rtp[0] = char(0x80), rtp[1] = 26, rtp[2] = 0, rtp[3] = char(seq);
        return std::string("$") + char(chn) + char(0) + char(rtp.size()) + rtp;
    }
    // Serves a single connection and then ends. If no client comes within 10 seconds, the thread
    // finishes by itself.
    void Serve() {
        pollfd p{m_listen, POLLIN, 0};
        if (poll(&p, 1, 10000) != 1 || m_stop) return;
        int fd = accept(m_listen, nullptr, nullptr);
        if (fd < 0) return;
        std::string in;
        char buf[4096];
        while (!m_stop) {
            pollfd q{fd, POLLIN, 0};
            // The short timeout is there so that m_stop is looked at ten times a second, even when
            // the client is silent.
            if (poll(&q, 1, 100) != 1) continue;
            ssize_t n = recv(fd, buf, sizeof buf, 0);
            if (n <= 0) break;
            in.append(buf, size_t(n));
            size_t end;
            // TCP keeps no request boundaries: one recv may bring half a request or several. The
            // text collects in `in`, and each part up to a blank line is answered as one request;
            // bodies are not expected.
            while ((end = in.find("\r\n\r\n")) != std::string::npos) {
                const std::string req = in.substr(0, end);
                in.erase(0, end + 4);
                const size_t c = req.find("CSeq: ");
                // Takes what follows "CSeq: ", 6 characters long, up to the line end. If CSeq is
                // the last header, no line end is found and the very large count that results is
                // cut by substr to the end of the text.
                const std::string cseq = req.substr(c + 6, req.find("\r\n", c) - c - 6);
                Answer(fd, req, cseq);
            }
        }
        close(fd);
    }
    void Answer(int fd, const std::string& req, const std::string& cseq) {
        std::string head = "RTSP/1.0 200 OK\r\nCSeq: " + cseq + "\r\n";
        // MSG_NOSIGNAL keeps a client that has already closed from ending the whole test program
        // with SIGPIPE.
        auto out = [fd](const std::string& s) { send(fd, s.data(), s.size(), MSG_NOSIGNAL); };
        // Looks for the user, realm and nonce of the challenge in the header; the digest response
        // itself is not computed or compared.
        if (req.find("Authorization: Digest username=\"u\", realm=\"cam\", nonce=\"abc\"") != std::string::npos)
            ++m_authorized;
        if (req.rfind("DESCRIBE", 0) == 0) {
            ++m_describes;
            // The line end cut off with the blank line is put back, so the header is found even
            // when it is the last one.
            if ((req + "\r\n").find("\r\nAccept: application/sdp\r\n") != std::string::npos) ++m_askSdp;
            if (m_refuse) {
                // The same challenge goes out whether or not the request carried credentials,
                // which is what makes the client see a repeated refusal.
                out("RTSP/1.0 401 Unauthorized\r\nCSeq: " + cseq +
                    "\r\nWWW-Authenticate: Digest realm=\"cam\", nonce=\"abc\"\r\n\r\n");
                return;
            }
            // One JPEG track with a relative control, so the client has to build the SETUP address
            // from the stream's own.
            const std::string sdp =
                "v=0\r\no=- 0 0 IN IP4 127.0.0.1\r\ns=x\r\nt=0 0\r\nm=video 0 RTP/AVP 26\r\na=control:track1\r\n";
            out(head + "Content-Type: application/sdp\r\nContent-Length: " + std::to_string(sdp.size()) + "\r\n\r\n" +
                sdp);
        } else if (req.rfind("SETUP", 0) == 0) {
            if (m_setupStatus != 200) {
                out("RTSP/1.0 " + std::to_string(m_setupStatus) + " Refused\r\nCSeq: " + cseq + "\r\n\r\n");
                return;
            }
            // Channels 0 and 1 are the pair the wrapper asks for on its first track; the frames
            // sent after PLAY use the same two.
            out(head + "Transport: RTP/AVP/TCP;unicast;interleaved=0-1\r\nSession: 77;timeout=60\r\n\r\n");
        } else if (req.rfind("PLAY", 0) == 0) {
            // A frame is 36 bytes, 4 of head and 32 of packet. The first write holds the reply,
            // frame 1, four stray bytes and 10 bytes of frame 2, that is its head and 6 bytes of
            // its packet; the other 26 follow with the RTCP frame.
            const std::string second = Frame(0, 2);
            out(head + "Session: 77\r\n\r\n" + Frame(0, 1) + "xyz!" + second.substr(0, 10));
            // The pause makes it likely that the client reads the first part alone and has to keep
            // the unfinished frame until the rest arrives.
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            out(second.substr(10) + Frame(1, 3));
        } else {
            if (req.rfind("GET_PARAMETER", 0) == 0) {
                ++m_keepAlives;
                // As with Accept above, the added line end lets the last header match too, so the
                // order of the headers doesn't matter.
                const std::string lines = req + "\r\n";
                if (lines.find("\r\nContent-Length: 0\r\n") != std::string::npos &&
                    lines.find("\r\nContent-Type: text/parameters\r\n") != std::string::npos)
                    ++m_keepAlivesWithHeaders;
            }
            // Requests without a branch of their own, TEARDOWN for example, are answered with 200
            // as well.
            out(head + "Session: 77\r\n\r\n");
        }
    }

    bool m_refuse;
    int m_setupStatus;
    int m_listen = -1;
    uint16_t m_port = 0;
    // The flag and the counters are atomic because the server thread and the test thread use them
    // at the same time.
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_describes{0};
    std::atomic<int> m_authorized{0};
    std::atomic<int> m_askSdp{0};
    std::atomic<int> m_keepAlives{0};
    std::atomic<int> m_keepAlivesWithHeaders{0};
    std::thread m_thread;
};

}  // namespace

TEST_F(RtspLive, BadBytesAreSkippedAndSplitFramesJoined) {
    CFakeRtspCamera cam(false);
    int rx = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(rx, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t l = sizeof a;
    // The system chose the port; it is read back here and given to the session as the video port.
    getsockname(rx, reinterpret_cast<sockaddr*>(&a), &l);
    TIpcRealPlayParam p = Param(cam.Port(), ntohs(a.sin_port), "", "");
    int32_t err = 0;
    const uint32_t id = IPC_StartRealPlay(&m_h, 1, &p, 0, nullptr, nullptr, &err);
    ASSERT_NE(0u, id);
    std::vector<uint8_t> seqs;
    char buf[2048];
    for (int i = 0; i < 2; ++i) {
        pollfd q{rx, POLLIN, 0};
        // A missing packet ends the loop after 5 seconds; the comparison of the sequence numbers
        // then reports the failure.
        if (poll(&q, 1, 5000) != 1) break;
        const ssize_t n = recv(rx, buf, sizeof buf, 0);
        ASSERT_EQ(32, n);  // the packet as it came, without the frame head
        seqs.push_back(uint8_t(buf[3]));
    }
    // Packet 1 alone would mean the stray bytes or the split had cost the second frame. Both, in
    // this order, show that the receiver found the next "$" and joined the two parts.
    EXPECT_EQ((std::vector<uint8_t>{1, 2}), seqs);
    camsdk::TRsStats stats{};
    ASSERT_TRUE(camsdk::rtsp_session_stats(id - 1, &stats));
    EXPECT_EQ(1, cam.DescribesAskingForSdp());
    EXPECT_EQ(2u, stats.qwForwarded);  // the RTCP frame is not forwarded
    // A lower bound, since the test doesn't fix how often the four stray bytes are counted.
    EXPECT_GE(stats.dwBadFrames, 1u);
    EXPECT_EQ(1, IPC_StopRealPlay(&m_h, 1, id, &err));
    close(rx);
}

TEST_F(RtspLive, ACameraThatRefusesEveryLoginIsAskedTwice) {
    CFakeRtspCamera cam(true);
    TIpcRealPlayParam p = Param(cam.Port(), 40000, "u", "p");
    int32_t err = 0;
    const uint32_t id = IPC_StartRealPlay(&m_h, 1, &p, 0, nullptr, nullptr, &err);
    ASSERT_NE(0u, id);
    EXPECT_TRUE(corvane_test::WaitUntil([&] { return cam.Describes() >= 2; }, 5000));
    // Gives an unwanted third DESCRIBE time to arrive; checking right after the second would miss
    // it.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(2, cam.Describes());
    EXPECT_EQ(2, cam.DescribesAskingForSdp());
    EXPECT_EQ(1, cam.Authorized());  // the second DESCRIBE answers the challenge
    EXPECT_EQ(1, IPC_StopRealPlay(&m_h, 1, id, &err));
}

TEST_F(RtspLive, MetadataSessionWithMediaForwardsTheVideo) {
    CCamSimProcess server({}, "/usr/bin/python3", RTSPSRV_PATH);
    ASSERT_NE(0, server.Port());
    int rx = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(rx, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t l = sizeof a;
    getsockname(rx, reinterpret_cast<sockaddr*>(&a), &l);
    TIpcRealPlayParam p = Param(server.Port(), ntohs(a.sin_port), "", "");
    int32_t err = 0;
    // Returns the session handle itself, not the handle plus one as IPC_StartRealPlay does, so 0
    // is a good result here and the id is used below without subtracting.
    const int32_t id = IPC_SetRtspMetaPort(&m_h, 0, 1, &p, 0, 0, 0, &err);
    ASSERT_GE(id, 0);
    pollfd q{rx, POLLIN, 0};
    ASSERT_EQ(1, poll(&q, 1, 10000));
    char buf[2048];
    // The fixed RTP header is 12 bytes, so anything longer carries payload.
    EXPECT_GT(recv(rx, buf, sizeof buf, 0), 12);
    // The mask removes the marker bit, which shares this byte with the payload type and is set on
    // the last packet of a picture.
    EXPECT_EQ(26, buf[1] & 0x7F);
    EXPECT_EQ(1, IPC_RemoveRtspMetaPort(0, id));
    EXPECT_EQ(0u, camsdk::rtsp_session_state(uint32_t(id)));
    // An unknown handle starts nothing.
    TIpcHandle none = 99;
    EXPECT_EQ(0, IPC_SetRtspMetaPort(&none, 0, 1, &p, 0, 0, 0, &err));
    close(rx);
}

TEST_F(RtspLive, ASessionThatCannotStartFailsWithNine) {
    // The connection is refused at once because nothing listens on the port, so the start itself
    // fails and no event is needed to learn of it.
    TIpcRealPlayParam p = Param(corvane_test::FreeTcpPort(), 40000, "", "");  // nothing listens
    int32_t err = -1;
    EXPECT_EQ(0u, IPC_StartRealPlay(&m_h, 1, &p, 0, nullptr, nullptr, &err));
    EXPECT_EQ(9, err);
    // Reset so that the 9 checked below can't be left over from the first call.
    err = -1;
    // The same failure has two return values: 0 from IPC_StartRealPlay and -1 here. The error code
    // is 9 in both.
    EXPECT_EQ(-1, IPC_SetRtspMetaPort(&m_h, 0, 0, &p, 0, 0, 0, &err));
    EXPECT_EQ(9, err);
}

TEST_F(RtspLive, StoppingASessionTwiceOrOneNeverStartedIsHarmless) {
    CFakeRtspCamera cam(false);
    TIpcRealPlayParam p = Param(cam.Port(), 40000, "", "");
    int32_t err = 0;
    const uint32_t id = IPC_StartRealPlay(&m_h, 1, &p, 0, nullptr, nullptr, &err);
    ASSERT_NE(0u, id);
    EXPECT_EQ(1, IPC_StopRealPlay(&m_h, 1, id, &err));
    // The answer is 1 although the wrapper is already gone, so the return value doesn't tell a
    // caller whether a session was really ended.
    EXPECT_EQ(1, IPC_StopRealPlay(&m_h, 1, id, &err));
    for (uint32_t never : {5u, 128u, 129u, 0xFFFFFFFFu}) EXPECT_EQ(1, IPC_StopRealPlay(&m_h, 1, never, &err)) << never;
    EXPECT_EQ(1, IPC_RemoveRtspMetaPort(0, 7));
}

TEST_F(RtspLive, KeepAlivesRepeatAndSayTheyHaveNoBody) {
    CFakeRtspCamera cam(false);
    // The period is shared by the whole process, so it has to be set before the session starts.
    camsdk::rtspwrap::SetKeepAlivePeriod(50);
    TIpcRealPlayParam p = Param(cam.Port(), 40000, "", "");
    int32_t err = 0;
    const uint32_t id = IPC_StartRealPlay(&m_h, 1, &p, 0, nullptr, nullptr, &err);
    // Put back to the default before the assertion, because a failed ASSERT leaves the test at
    // once and would hand the 50 ms on to the tests after it.
    camsdk::rtspwrap::SetKeepAlivePeriod(0);
    ASSERT_NE(0u, id);
    EXPECT_TRUE(corvane_test::WaitUntil([&] { return cam.KeepAlives() >= 3; }, 10000)) << cam.KeepAlives();
    EXPECT_EQ(1, IPC_StopRealPlay(&m_h, 1, id, &err));
    // Compared after the stop, which has ended the timer. Equal counts mean that no keep-alive
    // lacked the two headers.
    EXPECT_EQ(cam.KeepAlives(), cam.KeepAlivesWithHeaders());
}

namespace {

size_t ThreadCount() {
    size_t n = 0;
    if (DIR* d = opendir("/proc/self/task")) {
        while (dirent* e = readdir(d))
            if (e->d_name[0] != '.') ++n;
        closedir(d);
    }
    return n;
}

}  // namespace

TEST_F(RtspLive, ReleaseEndsTheReceiveThread) {
    // The fixture has already initialised the library; it is released first so that the count
    // below is taken without any thread of it.
    IPC_ReleaseDll();
    const size_t before = ThreadCount();
    int32_t err = 0;
    TIpcRealPlayParam p;
    {
        // In a block of its own so that the camera's thread is joined before the threads are
        // counted again; otherwise it would look like one the library had left.
        CFakeRtspCamera cam(false);
        ASSERT_EQ(1, IPC_InitDll(0, 0, &err));
        m_h = IPC_CreateHandle(kLoopback, 80, "admin", "admin");
        p = Param(cam.Port(), 40000, "", "");
        const uint32_t id = IPC_StartRealPlay(&m_h, 1, &p, 0, nullptr, nullptr, &err);
        ASSERT_NE(0u, id);
        // The session is still open: the release ends it with the library.
        IPC_DestroyHandle();
        EXPECT_EQ(1, IPC_ReleaseDll());
        // Nobody stopped this session, so state 0 can come only from the release.
        EXPECT_EQ(0u, camsdk::rtsp_session_state(id - 1));
    }
    EXPECT_TRUE(corvane_test::WaitUntil([&] { return ThreadCount() == before; }, 5000))
        << ThreadCount() << " " << before;
    // A library started again plays again.
    CFakeRtspCamera second(false);
    // The fixture's TearDown releases this second start, which keeps the calls paired.
    ASSERT_EQ(1, IPC_InitDll(0, 0, &err));
    m_h = IPC_CreateHandle(kLoopback, 80, "admin", "admin");
    p = Param(second.Port(), 40000, "", "");
    const uint32_t again = IPC_StartRealPlay(&m_h, 1, &p, 0, nullptr, nullptr, &err);
    EXPECT_NE(0u, again);
    if (again) {
        // State 4 shows that the new session got as far as PLAY, and not just that a start was
        // accepted after the release.
        EXPECT_TRUE(corvane_test::WaitUntil([&] { return camsdk::rtsp_session_state(again - 1) == 4; }, 5000));
    }
}

// The stack's status commands show the event function a live session reports to and the session.
TEST_F(RtspLive, StatusCommandsShowTheEventFunctionAndTheOpenSession) {
    CFakeRtspCamera cam(false);
    TIpcRealPlayParam p = Param(cam.Port(), 40000, "", "");
    int32_t err = 0;
    const uint32_t id = IPC_StartRealPlay(&m_h, 1, &p, 0, nullptr, nullptr, &err);
    ASSERT_NE(0u, id);
    // The status commands print to standard output, so the capture surrounds just these two calls.
    testing::internal::CaptureStdout();
    rtsp_status();
    rtsp_session_status();
    const std::string out = testing::internal::GetCapturedStdout();
    const size_t cb = out.find("rtsp CB fun ");
    ASSERT_NE(std::string::npos, cb) << out;
    // The address follows the 12 characters of "rtsp CB fun " and is read as hexadecimal; 0 would
    // mean that no event function is set.
    EXPECT_NE(0ul, strtoul(out.c_str() + cb + 12, nullptr, 16)) << out;
    // The line break belongs to the text searched for: without it session 1 would also be found in
    // "session12".
    EXPECT_NE(std::string::npos, out.find("rtsp session" + std::to_string(id - 1) + "\n")) << out;
    EXPECT_EQ(1, IPC_StopRealPlay(&m_h, 1, id, &err));
}

// With the stack's default print threshold a camera's error status is in the log.
TEST_F(RtspLive, ErrorStatusIsLoggedAtTheDefaultThreshold) {
    // The camera answers SETUP with 454, so the session gets past DESCRIBE and meets the error
    // status there.
    CFakeRtspCamera cam(false, 454);
    TIpcRealPlayParam p = Param(cam.Port(), 40000, "", "");
    int32_t err = 0;
    rtsp_debug(4);
    rtsp_type(2);
    testing::internal::CaptureStdout();
    const uint32_t id = IPC_StartRealPlay(&m_h, 1, &p, 0, nullptr, nullptr, &err);
    // The result is kept and asserted only after the capture has ended. An ASSERT in between would
    // leave the test with standard output still captured.
    const bool answered =
        id != 0 && corvane_test::WaitUntil([&] { return camsdk::rtsp_session_state(id - 1) >= 3; }, 10000);
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(answered) << out;
    EXPECT_NE(std::string::npos, out.find("recv stat err 454\n")) << out;
    // A message is printed when its level reaches the threshold, so at 4 the level 3 connect
    // message has to be absent.
    EXPECT_EQ(std::string::npos, out.find("connect successfully")) << out;  // level 3
    EXPECT_EQ(1, IPC_StopRealPlay(&m_h, 1, id, &err));
}

// At print threshold 3 the stack logs its connect, its requests, the parse of the SDP reply, the
// forwarding sockets of PLAY and each forwarded picture packet; at trace level 3 the wrapper
// logs its PLAY.
TEST_F(RtspLive, StepsAreLoggedAtThresholdThree) {
    CFakeRtspCamera cam(false);
    // A port of this run's own choosing, so that finding it in the log line for PLAY shows the
    // number really came from the parameters.
    const uint16_t video = corvane_test::FreeUdpPortPair();
    TIpcRealPlayParam p = Param(cam.Port(), video, "", "");
    int32_t err = 0;
    // Both logs are needed: this one is the stack's, and the next line turns on the trace that the
    // wrapper writes to.
    rtsp_debug(3);
    sdklogon(3, 0);
    testing::internal::CaptureStdout();
    const uint32_t id = IPC_StartRealPlay(&m_h, 1, &p, 0, nullptr, nullptr, &err);
    camsdk::TRsStats stats{};
    // Waits for the second packet, because some of the expected lines come from the forwarding of
    // pictures and not from the requests.
    const bool forwarded =
        id != 0 && corvane_test::WaitUntil(
                       [&] { return camsdk::rtsp_session_stats(id - 1, &stats) && stats.qwForwarded >= 2; }, 10000);
    // Stopped before the capture ends, so that the session's output doesn't run into that of the
    // test.
    if (id) IPC_StopRealPlay(&m_h, 1, id, &err);
    const std::string out = testing::internal::GetCapturedStdout();
    // Both log settings hold for the whole process and are put back before the first assertion
    // that could leave the test.
    rtsp_debug(4);
    sdklogoff();
    ASSERT_TRUE(forwarded) << out;
    // Several numbers go back to the fake camera: the timestamp 11,11,11,11 is the 0x11 its
    // packets are filled with, 32 is their length, and pt=26 is the payload type in its SDP.
    for (const std::string& line :
         {std::string(" connect successfully!\n"), "rtsp_send_play rtp port = " + std::to_string(video) + " ip=",
          std::string("jpeg newTimeStamp=11,11,11,11\n"), std::string("old seq 1,wPackLen=32,fd="),
          std::string("++++++++++          send_play             +++++++++\n"),
          std::string("rs_req_send pbuf=PLAY rtsp://"),
          std::string("-----------------++++ rs_sdp_parse 1 start-------------\n"), std::string("vtype 1,pt=26\n"),
          std::string("RTSP(RTSP_EVENT_SETUP_RSP):rtsp_send_play.nRet == RTSP_OK ? 1\n")})
        EXPECT_NE(std::string::npos, out.find(line)) << line << "\n" << out;
}
