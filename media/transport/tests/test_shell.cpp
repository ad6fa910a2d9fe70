// The operator commands of the debug shell, called directly: destinations by hand, the
// self-test sender, the status dumps, the creation tests and the UDP test tasks.
#include <gtest/gtest.h>

#include <memory>

#include "media/transport/net_debug.h"
#include "media/transport/net_globals.h"
#include "media/transport/tests/shell_capture.h"
#include "media/transport/tests/test_util.h"

using namespace mntest;

namespace {

class ShellTest : public ::testing::Test {
protected:
    void SetUp() override {
        out.Clear();
        ASSERT_TRUE(lib.ok);
    }
    // A sender bound to free loopback ports with n destinations (ports base, base + 2...).
    std::unique_ptr<CVxvMediaSnd> Sender(u8 n, u16 base) {
        auto s = std::make_unique<CVxvMediaSnd>();
        EXPECT_EQ(s->Create(100000, 2000000, 25, MEDIA_TYPE_H264), 0);
        TNetSndParam t = SndParam(FreePortPair(), base);
        t.m_byNum = n;
        for (u8 i = 0; i < n; ++i) {
            t.m_tRemoteNet[i] = t.m_tRemoteNet[0];
            t.m_tRemoteNet[i].m_wRTPPort = static_cast<u16>(base + 2 * i);
            t.m_tRemoteNet[i].m_wRTCPPort = static_cast<u16>(base + 2 * i + 1);
        }
        EXPECT_EQ(s->SetNetSndParam(t), 0);
        return s;
    }
    static std::vector<u16> DestPorts(CVxvMediaSnd& s) {
        TNetSndParam t{};
        s.GetNetSndParam(&t);
        std::vector<u16> v;
        for (u8 i = 0; i < t.m_byNum; ++i) v.push_back(t.m_tRemoteNet[i].m_wRTPPort);
        return v;
    }
    ScreenCapture& out = ScreenCapture::Get();
    Library lib;
};

TEST_F(ShellTest, DestinationsAreAddedAndRemovedByHand) {
    auto snd = Sender(3, 30000);
    mediasendadd(1, "127.0.0.1", 30006);
    EXPECT_EQ(DestPorts(*snd), (std::vector<u16>{30000, 30002, 30004, 30006}));
    // The output arrives through the log task: wait for the last line of the listing.
    EXPECT_TRUE(out.WaitFor(" After Add, Send info of Object:1\n"));
    EXPECT_TRUE(out.WaitFor("      Remote: RTP:127.0.0.1(30006) RTCP:0.0.0.0(0)\n")) << out.Text();

    // Four destinations are the most the command adds; the same RTP end point is refused.
    mediasendadd(1, "127.0.0.1", 30008);
    EXPECT_TRUE(out.WaitFor("Send Addrnum:4 is max.\n"));
    mediasendadd(1, "127.0.0.1", 30002);
    EXPECT_TRUE(out.WaitFor("RTP:127.0.0.1(30002) is already existed.\n"));
    EXPECT_EQ(DestPorts(*snd).size(), 4u);

    // Removing the first moves the others up.
    mediasenddel(1, "127.0.0.1", 30000);
    EXPECT_EQ(DestPorts(*snd), (std::vector<u16>{30002, 30004, 30006}));
    mediasenddel(1, "127.0.0.1", 31000);
    EXPECT_TRUE(out.WaitFor("Not Find: RTP:127.0.0.1(31000)\n"));
    EXPECT_TRUE(out.WaitFor(" Before Delete, Send info of Object:1\n"));

    struct {
        s32 id;
        const char* ip;
        u16 port;
        const char* text;
    } bad[] = {{2, "127.0.0.1", 5000, "Send object 2 is invalid!\n"},
               {0, "127.0.0.1", 5000, "Send object 0 is invalid!\n"},
               {1, "0.0.0.0", 5000, "IP or Port is invalid!\n"},
               {1, "not-an-address", 5000, "IP or Port is invalid!\n"},
               {1, "127.0.0.1", 0, "IP or Port is invalid!\n"}};
    for (const auto& b : bad) {
        out.Clear();
        mediasendadd(b.id, b.ip, b.port);
        EXPECT_TRUE(out.WaitFor(b.text)) << b.ip;
        out.Clear();
        mediasenddel(b.id, b.ip, b.port);
        EXPECT_TRUE(out.WaitFor(b.text)) << b.ip;
    }
    EXPECT_EQ(DestPorts(*snd).size(), 3u);
}

TEST_F(ShellTest, SelfTestUsesTheClampedSenderAndStopsOrdinarySends) {
    auto first = Sender(1, 30100);
    auto second = Sender(1, 30110);
    stest(7, 1000, 3, 0);
    EXPECT_TRUE(out.WaitFor("\n CVxvMediaSnd stest OK, bitrate:"));
    EXPECT_TRUE(out.WaitFor("kbps, nFrameLen: 1000, nSndNum: 3, nSpan: 0 \n"));
    TSndStatistics a{}, b{};
    first->GetStatistics(&a);
    second->GetStatistics(&b);
    EXPECT_EQ(a.m_dwPackSendNum, 0u);
    EXPECT_GT(b.m_dwPackSendNum, 0u);

    // While the self-test switch is set, Send succeeds without sending.
    std::vector<u8> data = {0, 0, 0, 1, 0x65, 1, 2, 3};
    TFrameHdr f{};
    f.m_byMediaType = MEDIA_TYPE_H264;
    f.m_pData = data.data();
    f.m_dwDataSize = static_cast<u32>(data.size());
    f.m_bKeyFrame = 1;
    first->GetStatistics(&a);
    EXPECT_EQ(first->Send(&f, 1), 0);
    first->GetStatistics(&b);
    EXPECT_EQ(a.m_dwPackSendNum, b.m_dwPackSendNum);
    rsopen(1, 0);
    EXPECT_EQ(first->Send(&f, 1), 0);
    first->GetStatistics(&b);
    EXPECT_GT(b.m_dwPackSendNum, a.m_dwPackSendNum);
}

TEST_F(ShellTest, StatusDumpsShowEveryObjectAndSocket) {
    auto snd = Sender(1, 30200);
    CVxvMediaRcv rcv;
    Collector c;
    ASSERT_EQ(rcv.Create(100000, &Collector::Proc, c.Ctx()), 0);
    u16 port = FreePortPair();
    ASSERT_EQ(rcv.SetNetRcvLocalParam(LocalParam(port)), 0);

    // Three receive sockets: the receiver's RTP and RTCP sockets and the sender's RTCP socket.
    pbinfo(1, 1);
    std::string t = out.After("m_dwPackIndexError:[");
    for (const char* h : {"\n CVxvMediaSnd Object Num: 1 \n", "\n CVxvMediaSnd Object [1] Status -------------\n",
                          "\n CVxvMediaSnd Object [1] Advanced Setting Param-------------\n",
                          "\n CVxvMediaSnd Object [1] Statistics -------------\n", "\n CVxvMediaRcv Object Num: 1 \n",
                          "\n CVxvMediaRcv Object [1] Status -------------\n",
                          "\n CVxvMediaRcv Object [1] Advanced Setting Param-------------\n",
                          "\n CVxvMediaRcv Object [1] Statistics -------------\n", "m_dwMaxFrameSize:[100000]",
                          "m_byMediaType:[106]", "m_dwNetBand:[2000000]", "m_wRTPPort:[30200]", "m_wFirstTimeSpan:["})
        EXPECT_NE(t.find(h), std::string::npos) << h;
    EXPECT_EQ(t.find("m_byEncryptMode"), std::string::npos);

    out.Clear();
    printsock();
    t = out.After("Valid Snd Socket List   \n");
    EXPECT_NE(t.find("tRecvDataTask status is g_nRefCount=1 \n"), std::string::npos);
    EXPECT_NE(t.find("Max Rcv Socket BufSize:4194304 Bytes  \n"), std::string::npos);
    EXPECT_NE(t.find("Valid Rcv Socket Total Num:3   \n"), std::string::npos) << t;
    EXPECT_NE(t.find("HANDLE   LocalIP     MultiIP    PROT    SndBufSize    RcvBufSize\n"), std::string::npos);
    char row[64];
    snprintf(row, sizeof row, "     %x        %x        %d       ", Loopback(), 0u, port);
    EXPECT_NE(t.find(row), std::string::npos) << t;

    out.Clear();
    mediasocketinfo();
    t = out.After("Cur Snd socket count:");
    EXPECT_NE(t.find("FD_SETSIZE:512\n"), std::string::npos);
    EXPECT_NE(t.find("Cur Rcv object count:1 Total:512\n"), std::string::npos);
    EXPECT_NE(t.find("Cur Snd object count:1 Total:1024\n"), std::string::npos);
    EXPECT_NE(t.find("Cur Rcv socket count:3 Total:512\n"), std::string::npos);

    out.Clear();
    pssinfo(1);
    EXPECT_TRUE(
        out.WaitFor("Send object 1  socket info:\n     RTP  UseRawSocket:0 IP:0x0(0)\n     RTCP UseRawSocket:0"));
    pssinfo(2);
    EXPECT_TRUE(out.WaitFor("Send object 2 is invalid!\n"));

    out.Clear();
    g_tMn.dwFrameCbMax = 17;
    EXPECT_EQ(pdbginfo(1), 0);
    t = out.After("current socket handle is(p):");
    EXPECT_NE(t.find("max frame call back time(ms):17\n"), std::string::npos);
    EXPECT_NE(t.find("thread position is:-1\ncurrent socket handle is(d):-1\n"), std::string::npos);
    EXPECT_EQ(pdbginfo(0), 0);
    EXPECT_EQ(g_tMn.dwFrameCbMax, 0u);
    EXPECT_EQ(pdbginfo(5), 4);

    out.Clear();
    vxvmedianethelp();
    t = out.After("4K frame numbers:");
    for (const char* l : {" vxvmedianet version: ", "printsock()", "pbinfo(BOOL32 bShowRcv, BOOL32 bShowSnd)",
                          "pdinfo(s32 nShowDebugInfo)", "255: everything but 5",
                          "25. mediasenddel(s32 nSendId, s8* pchIpStr, u16 wPort)", "4K frame numbers:0\n"})
        EXPECT_NE(t.find(l), std::string::npos) << l;

    out.Clear();
    showsmoothsnd();
    EXPECT_TRUE(out.WaitFor("[showsmoothsnd] UseFlag.1, BrdEnable.0 MinSendBitrate.2048 MaxSendBitrate.10240 \n"));
    disablesmoothsnd();
    EXPECT_TRUE(out.WaitFor("[disablesmoothsnd] UseFlag=0, BrdEnable=0 \n"));
    mediarecvframerate(1, 0);
    EXPECT_TRUE(out.WaitFor("Recv Object [1] Frame Rate: 0 [0/1]\n"));
    mediarecvframerate(3, 0);
    EXPECT_TRUE(out.WaitFor("Receive object 3 is invalid!\n"));
    rcv.RemoveNetRcvLocalParam();
}

TEST_F(ShellTest, CreationTestsAndControlMessagesLeaveNoSocket) {
    s32 rcv = MedianetRcvCount(), snd = MedianetSndCount();
    medianetrcvtest();
    medianetsndtest();
    EXPECT_EQ(MedianetRcvCount(), rcv + 1);
    EXPECT_EQ(MedianetSndCount(), snd + 1);
    TRcvStatus st{};
    ASSERT_EQ(MedianetRcvAt(rcv)->GetStatus(&st), 0);
    EXPECT_EQ(st.m_dwMaxFrameSize, 1000u);
    TSndStatus ss{};
    ASSERT_EQ(MedianetSndAt(snd)->GetStatus(&ss), 0);
    EXPECT_EQ(ss.m_byFrameRate, 30);
    EXPECT_EQ(ss.m_dwNetBand, 65536u);

    // The control-path commands reach the receive task, which cannot open the unset socket.
    sendaddsock();
    senddelsock();
    CVxvMediaRcv probe;
    ASSERT_EQ(probe.Create(1000, &Collector::Proc, 0), 0);
    ASSERT_EQ(probe.SetNetRcvLocalParam(LocalParam(FreePortPair())), 0);  // the task still answers
    EXPECT_EQ(g_tMn.nRcvSockCount, 2);
    probe.RemoveNetRcvLocalParam();
    EXPECT_EQ(g_tMn.nRcvSockCount, 0);
}

TEST_F(ShellTest, UdpTestTasksCountAndCapPackets) {
    int sink = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = Loopback();
    ASSERT_EQ(bind(sink, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    socklen_t len = sizeof a;
    getsockname(sink, reinterpret_cast<sockaddr*>(&a), &len);
    timeval tv{10, 0};
    setsockopt(sink, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    u16 sinkPort = ntohs(a.sin_port);

    std::vector<u8> buf(9000);
    auto readLen = [&] { return recv(sink, buf.data(), buf.size(), 0); };
    startsndtask(2, 10000, 0, sinkPort, 0);
    EXPECT_EQ(readLen(), 8192);
    EXPECT_EQ(readLen(), 8192);
    startsndtask(1, -1, 0, sinkPort, 0);
    EXPECT_EQ(readLen(), 4);
    u32 counter = 0;
    memcpy(&counter, buf.data(), 4);
    EXPECT_EQ(counter, 2u);  // the first word carries the number sent before it
    close(sink);

    u16 rcvPort = FreeUdpPort();
    startrcvtask(rcvPort);
    startrcvtask(rcvPort);
    EXPECT_TRUE(out.WaitFor(" [startrcvtask]  tNewRcvTask is running...  \n"));
    char expect[96];
    snprintf(expect, sizeof expect, "[showrcvresult] Current Port:%d, Recived Packet Num:3   \n", rcvPort);
    int tx = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = Loopback();
    to.sin_port = htons(rcvPort);
    // The task has its socket once the port can no longer be bound.
    bool bound = false;
    for (int i = 0; i < 500 && !bound; ++i) {
        int probe = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in p{};
        p.sin_family = AF_INET;
        p.sin_port = htons(rcvPort);
        bound = bind(probe, reinterpret_cast<sockaddr*>(&p), sizeof p) != 0;
        close(probe);
        if (!bound) usleep(20000);
    }
    ASSERT_TRUE(bound);
    for (int i = 0; i < 3; ++i) sendto(tx, "ping", 4, 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
    bool seen = false;
    for (int round = 0; round < 100 && !seen; ++round) {
        out.Clear();
        showrcvresult();
        seen = out.WaitFor(expect, 100);
    }
    close(tx);
    EXPECT_TRUE(seen) << out.Text();
    out.Clear();
    showsimresult();
    EXPECT_TRUE(out.WaitFor("Received PackNum:3, Sended PackNum:3   \n")) << out.Text();
}

}  // namespace
