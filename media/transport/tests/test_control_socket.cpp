// The receive task's control socket: it listens on loopback only, and a datagram that another
// socket sends it, naming a made-up socket, is refused and logged while streams go on.
#include <gtest/gtest.h>

#include "media/transport/net_debug.h"
#include "media/transport/net_globals.h"
#include "media/transport/tests/shell_capture.h"
#include "media/transport/tests/test_util.h"

using namespace mntest;

namespace {

TEST(ControlSocket, ListensOnLoopbackAndRefusesOtherSenders) {
    ScreenCapture& out = ScreenCapture::Get();
    out.Clear();
    Library lib;
    ASSERT_TRUE(lib.ok);
    ASSERT_GE(g_tMn.hWatchSocket, 0);
    sockaddr_in bound{};
    socklen_t len = sizeof bound;
    ASSERT_EQ(getsockname(g_tMn.hWatchSocket, reinterpret_cast<sockaddr*>(&bound), &len), 0);
    EXPECT_EQ(bound.sin_addr.s_addr, Loopback());

    // Socket create and delete messages whose context is an invented address.
    int stranger = socket(AF_INET, SOCK_DGRAM, 0);
    ASSERT_GE(stranger, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(g_tMn.wWatchPort);
    to.sin_addr.s_addr = Loopback();
    for (u32 mode : {0u, 3u}) {
        u8 msg[24] = {};
        memcpy(msg, &mode, 4);
        const uint64_t madeUp = 0x0000414141414140ull;
        memcpy(msg + 16, &madeUp, 8);
        ASSERT_EQ(sendto(stranger, msg, sizeof msg, 0, reinterpret_cast<sockaddr*>(&to), sizeof to), 24);
    }
    close(stranger);
    EXPECT_TRUE(out.WaitFor("control socket refuses a datagram from 7f000001")) << out.Text();

    // The task lives on: a receiver made afterwards gets its frames.
    LoopPair pair;
    ASSERT_NO_FATAL_FAILURE(pair.Open(MEDIA_TYPE_PCMA, 4000, 4000, 64000));
    ASSERT_NO_FATAL_FAILURE(SendPcmaFrames(pair.snd, 3, 0x55));
    EXPECT_TRUE(pair.got.WaitFor(3));
}

// At debug level 25 a receive socket's creation is traced on both sides of the control socket:
// the request, the task's wake-up and the message it read; at level 29 each select pass shows
// its time. The level is changed through pdinfo while the receive task runs.
TEST(ControlSocket, SocketCreationIsTracedAtItsDebugLevel) {
    ScreenCapture& out = ScreenCapture::Get();
    Library lib;
    ASSERT_TRUE(lib.ok);
    out.Clear();
    pdinfo(25, 0);
    LoopPair pair;
    ASSERT_NO_FATAL_FAILURE(pair.Open(MEDIA_TYPE_PCMA, 4000, 4000, 64000));
    pdinfo(0, 0);
    EXPECT_TRUE(out.WaitFor("CVxvSocket::Create msg:[0], context:[")) << out.Text();
    EXPECT_TRUE(out.WaitFor("In SocketRcvTaskProc ")) << out.Text();
    EXPECT_TRUE(out.WaitFor("[createsocket] recv msg mode:[0], pmain:[")) << out.Text();
    EXPECT_EQ(out.Text().find("select time "), std::string::npos) << "select time traced at level 25";

    out.Clear();
    pdinfo(29, 0);
    EXPECT_TRUE(out.WaitFor("select time ")) << out.Text();
    pdinfo(0, 0);
}

}  // namespace
