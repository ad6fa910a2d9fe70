// Receivers opened and closed over and over on one port while packets keep arriving there:
// every open gets its sockets from the receive task, every close takes them back, and the
// frames of each receiver reach its own collector only.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

#include "media/transport/tests/test_util.h"

namespace {
using namespace mntest;

TEST(ReceiverChurn, OpenAndCloseWhilePacketsArrive) {
    Library lib;
    ASSERT_TRUE(lib.ok);
    const u16 port = FreePortPair();
    std::atomic<bool> stop{false};
    std::thread sender([&stop, port] {
        int fd = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(port);
        to.sin_addr.s_addr = Loopback();
        for (u16 seq = 0; !stop; ++seq) {
            std::vector<u8> p = RtpPacket(MEDIA_TYPE_PCMA, seq, 160u * seq, 0x51, true, std::vector<u8>(160, 0x33));
            sendto(fd, p.data(), p.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        close(fd);
    });
    for (int round = 0; round < 30; ++round) {
        SCOPED_TRACE(round);
        Collector got;
        auto r = std::make_unique<CVxvMediaRcv>();
        ASSERT_EQ(r->Create(4096, &Collector::Proc, got.Ctx(), 0), 0);
        ASSERT_EQ(r->SetNetRcvLocalParam(LocalParam(port)), 0);
        r->StartRcv();
        EXPECT_TRUE(got.WaitFor(2));
        // Half the rounds stop first; the others leave it all to the destructor.
        if (round % 2 == 0) {
            r->StopRcv();
            EXPECT_EQ(r->RemoveNetRcvLocalParam(), 0);
        }
        r.reset();
        for (const Frame& f : got.Take()) EXPECT_EQ(f.ssrc, 0x51u);
    }
    stop = true;
    sender.join();
}

}  // namespace
