// The recorder's threads meeting on one object, as the client drives them: queued downloads
// restarted on one receiver from the status callback while the receive task reads its socket,
// and frames handed in by a receive thread while the record manager checks for silence.
#include <arpa/inet.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "media/recorder/ftp_rcv_api.h"
#include "media/recorder/recorder.h"
#include "media/recorder/recorder_table.h"
#include "media/recorder/rp_api.h"
#include "media/recorder/tests/rec_start_support.h"
#include "testing/support/test_support.h"

namespace {

// What the status callback saw, in order: (status, transfer id, user data).
struct TStatusLog {
    std::mutex lock;
    std::condition_variable cv;
    std::vector<std::vector<u32>> seen;
    bool WaitEnd(u32 userData) {
        std::unique_lock<std::mutex> g(lock);
        return cv.wait_for(g, std::chrono::seconds(10), [&] {
            for (const auto& s : seen)
                if (s[0] == Rcv_STATUS_RCV_END && s[2] == userData) return true;
            return false;
        });
    }
} g_status;

void OnDownloadStatus(u32 status, u32 ssid, u32, u32 userData) {
    std::lock_guard<std::mutex> g(g_status.lock);
    g_status.seen.push_back({status, ssid, userData});
    g_status.cv.notify_all();
}

// A sender that answers every request at once with the end of the transfer.
class CEndingSender {
public:
    CEndingSender() {
        m_sock = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(m_sock, reinterpret_cast<sockaddr*>(&a), sizeof a);
        socklen_t len = sizeof a;
        getsockname(m_sock, reinterpret_cast<sockaddr*>(&a), &len);
        m_port = ntohs(a.sin_port);
        timeval tv{0, 50000};
        setsockopt(m_sock, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
        m_thread = std::thread([this] { Run(); });
    }
    ~CEndingSender() {
        m_stop = true;
        m_thread.join();
        close(m_sock);
    }
    u16 Port() const { return m_port; }

private:
    void Run() {
        u8 buf[2048];
        while (!m_stop) {
            sockaddr_in from{};
            socklen_t fl = sizeof from;
            const ssize_t got = recvfrom(m_sock, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&from), &fl);
            TFtpMsgHead h{};
            if (got < static_cast<ssize_t>(kFtpHeadLen) || FtpGetHead(buf, static_cast<u32>(got), &h) ||
                h.MsgType != MSG_TYPE_REQUEST)
                continue;
            std::vector<u8> end;
            FtpPutHead(end, {1, h.Ssid, kFtpHeadLen, MSG_TYPE_SEND_DATA_END});
            sendto(m_sock, end.data(), end.size(), 0, reinterpret_cast<sockaddr*>(&from), sizeof from);
        }
    }
    int m_sock = -1;
    u16 m_port = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// Datagrams from a port that is not the sender's, one a millisecond: they reach the receive
// task while the client starts a download and must leave it untouched.
class CStraySender {
public:
    explicit CStraySender(u16 port) {
        m_sock = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        m_thread = std::thread([this, port] {
            sockaddr_in to{};
            to.sin_family = AF_INET;
            to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            to.sin_port = htons(port);
            std::vector<u8> d;
            FtpPutHead(d, {1, 7, kFtpHeadLen, MSG_TYPE_SEND_DATA_END});
            while (!m_stop) {
                sendto(m_sock, d.data(), d.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
    }
    ~CStraySender() {
        m_stop = true;
        m_thread.join();
        close(m_sock);
    }

private:
    int m_sock = -1;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// The client's download queues: on each local address the end of one range starts the next,
// which reuses the receiver the receive task is still serving; stray datagrams keep arriving.
TEST(DownloadQueue, EachEndStartsTheNextRangeOnTheSameReceiver) {
    corvane_test::CTempDir dir;
    CEndingSender sender;
    ASSERT_EQ(FtpRcvTaskStartUp(), 1);
    std::vector<u32> ids;
    u32 range = 0;
    for (int queue = 0; queue < 3; ++queue) {
        const TNetAddr local{htonl(INADDR_LOOPBACK), corvane_test::FreeUdpPort()};
        CStraySender stray(local.m_wPort);
        for (int k = 0; k < 2; ++k, ++range) {
            u32 ssid = 0;
            ASSERT_EQ(RpFtpRcvCreate(&local, &ssid), 0);
            ids.push_back(ssid);
            TFtpUdpRcvParam p{};
            p.m_tLocalAddr = local;
            p.m_tRemoteAddr = {htonl(INADDR_LOOPBACK), sender.Port()};
            p.m_pRcvCallBack = &OnDownloadStatus;
            p.m_dwUserData = range;
            snprintf(p.m_abyLocalFilePath, sizeof p.m_abyLocalFilePath, "%s/", dir.Path().c_str());
            snprintf(p.m_abyLocalFileName, sizeof p.m_abyLocalFileName, "r%u.asf", range);
            snprintf(p.m_abyRequestFileName, sizeof p.m_abyRequestFileName, "20100904023000_%u", range);
            p.m_dwStartTime = 1563271200 + range * 60;
            p.m_dwStopTime = p.m_dwStartTime + 60;
            ASSERT_EQ(RpFtpStartRcv(&p, ssid, 0), 0);
            ASSERT_TRUE(g_status.WaitEnd(range)) << "range " << range;
        }
        EXPECT_EQ(RpFtpStopRcv(ids.back()), 0);
    }
    FtpRcvTaskExit();
    // Each range ended once, under the transfer id it was started with.
    std::lock_guard<std::mutex> g(g_status.lock);
    std::vector<std::vector<u32>> ends;
    for (const auto& s : g_status.seen)
        if (s[0] == Rcv_STATUS_RCV_END) ends.push_back(s);
    ASSERT_EQ(ends.size(), ids.size());
    for (u32 i = 0; i < ids.size(); ++i) EXPECT_EQ(ends[i], (std::vector<u32>{Rcv_STATUS_RCV_END, ids[i], i}));
}

// Stream-stop reports by recorder.
struct TStopLog {
    std::mutex lock;
    std::map<u32, u32> stops;
    u32 Count(u32 id) {
        std::lock_guard<std::mutex> g(lock);
        return stops[id];
    }
} g_stops;

void OnRecState(u32 id, u32 state, void*, u32, u32) {
    if (state != RECORDER_STREAM_STOP) return;
    std::lock_guard<std::mutex> g(g_stops.lock);
    ++g_stops.stops[id];
}

// Recorders sharing one record manager, each fed by a receive thread of its own in bursts with
// silences between them: every frame reaches its writer, and each silence longer than the
// stream delay is reported while the other recorders keep the manager busy.
TEST(RecordInput, FramesFromReceiveThreadsMeetTheSilenceCheck) {
    constexpr u32 kRecorders = 8, kBursts = 3, kFrames = 25;
    TRPInitParam init{kRecorders, 0, 0, 0, nullptr, 0};
    TRPSysParam sys;
    sys.m_dwMaxStreamDelay = 60;
    ASSERT_EQ(RPInit(&init, &sys), 0);
    corvane_test::CTempDir dir;
    std::vector<u32> ids(kRecorders);
    std::vector<u32> before(kRecorders);
    for (u32 r = 0; r < kRecorders; ++r) {
        ASSERT_EQ(RPCreateRec(&ids[r]), 0);
        ASSERT_EQ(RPSetRecStateCallback(ids[r], &OnRecState, 0), 0);
        TRecNetRcvParam n{};
        n.m_byNum = 2;
        n.m_byAudioNum = 1;
        n.m_atRcvAddr[0] = {htonl(INADDR_LOOPBACK), corvane_test::FreeUdpPortPair()};
        n.m_atRcvAddr[1] = {htonl(INADDR_LOOPBACK), corvane_test::FreeUdpPortPair()};
        ASSERT_EQ(RPSetRecNetRcvParam(ids[r], &n), 0);
        const std::string name = "pane" + std::to_string(r) + ".asf";
        TRecStartParam p = rectest::LocalStartParam(dir.Path(), name.c_str());
        ASSERT_EQ(RPStartRec(ids[r], &p), 0);
        before[r] = RpGetRecorder(ids[r])->Writer()->Statis(1).in;
    }
    std::vector<std::thread> receive;
    for (u32 r = 0; r < kRecorders; ++r)
        receive.emplace_back([r, &ids] {
            CRecorder* rec = RpGetRecorder(ids[r]);
            std::vector<u8> data(400, static_cast<u8>(r));
            u32 frameId = 0;
            for (u32 b = 0; b < kBursts; ++b) {
                const u32 stops = g_stops.Count(ids[r]);
                for (u32 i = 0; i < kFrames; ++i) {
                    data[0] = i == 0 ? 0x65 : 0x41;
                    TFrameHdr h{};
                    h.m_pData = data.data();
                    h.m_dwDataSize = static_cast<u32>(data.size());
                    h.m_dwSSRC = 0x1234 + r;
                    h.m_byMediaType = 106;
                    h.m_byFrameRate = 25;
                    h.m_dwFrameID = ++frameId;
                    h.m_dwTimeStamp = frameId * 40 * 90;
                    h.m_bKeyFrame = i == 0;
                    h.m_wVideoWidth = 320;
                    h.m_wVideoHeight = 240;
                    rec->InputFrame(1, &h);
                    std::this_thread::sleep_for(std::chrono::milliseconds(4));
                }
                corvane_test::WaitUntil([&] { return g_stops.Count(ids[r]) > stops; }, 30000);
            }
        });
    for (std::thread& t : receive) t.join();
    for (u32 r = 0; r < kRecorders; ++r) {
        CRecAsf* w = RpGetRecorder(ids[r])->Writer();
        EXPECT_TRUE(corvane_test::WaitUntil([&] { return w->Statis(1).in >= before[r] + kBursts * kFrames; }, 10000))
            << "recorder " << r << " video in " << w->Statis(1).in;
        EXPECT_GE(g_stops.Count(ids[r]), kBursts) << "recorder " << r;
        EXPECT_EQ(RPStopRec(ids[r]), 0);
    }
    EXPECT_EQ(RPRelease(), 0);
}

}  // namespace
