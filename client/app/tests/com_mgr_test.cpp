// The serial keyboard: frame decoding into key events, and frames read from a pty pair
// made by socat.
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "client/app/com_mgr.h"
#include "testing/support/test_support.h"

namespace {

struct Ev {
    int action;
    uint32_t extra, monitor, code;
    bool operator==(const Ev&) const = default;
};

std::vector<uint8_t> Frame(uint8_t nvr, uint8_t key, uint8_t p1, uint8_t p2, uint8_t mon) {
    std::vector<uint8_t> f = {0xA0, nvr, 5, key, p1, p2, mon, 0};
    for (int i = 0; i < 7; ++i) f[7] ^= f[i];
    return f;
}

std::vector<Ev> Drain(CComMgr& kb) {
    std::vector<Ev> out;
    uint8_t body[MKB_REQUEST_LEN];
    uint32_t size = 0;
    while (kb.GetKeyEvent(body, &size)) {
        EXPECT_EQ(size, MKB_REQUEST_LEN);
        TKeyEvent ev;
        std::memcpy(&ev, body, sizeof ev);
        EXPECT_EQ(ev.nType, 2);
        for (uint32_t i = sizeof ev; i < MKB_REQUEST_LEN; ++i) EXPECT_EQ(body[i], 0) << i;
        out.push_back({ev.nAction, ev.dwValue >> 24, (ev.dwValue >> 16) & 0xFF, ev.dwValue & 0xFFFF});
    }
    return out;
}

class ComMgrTest : public ::testing::Test {
protected:
    void SetUp() override { CComMgr::ResetDecoder(); }
    std::vector<Ev> Decode(CComMgr& kb, std::vector<std::vector<uint8_t>> frames) {
        for (auto& f : frames) kb.ProcComMKBMsgs(f.data());
        return Drain(kb);
    }
    CComMgr m_kb{INVALID_SERIALHANDLE, 1, 7, TMkbSerialSettings{}};
};

TEST_F(ComMgrTest, DirectionKeysStartWithTheFirstSpeedAndEndOnRelease) {
    EXPECT_EQ(Decode(m_kb, {Frame(1, 42, 0x20, 0, 0), Frame(1, 50, 0, 0, 0)}),
              (std::vector<Ev>{{1, 0x40, 1, 103}, {1, 0x20, 1, 103}, {2, 0, 1, 103}}));
    // Left takes its speed from the second parameter; a repeat of the same key has no 0x40.
    EXPECT_EQ(Decode(m_kb, {Frame(1, 44, 0, 9, 3), Frame(1, 44, 0, 7, 3)}),
              (std::vector<Ev>{{1, 0x40, 4, 105}, {1, 9, 4, 105}, {1, 7, 4, 105}}));
}

TEST_F(ComMgrTest, KeysKnobMonitorsAndRefusedFrames) {
    struct Case {
        const char* name;
        std::vector<std::vector<uint8_t>> frames;
        std::vector<Ev> events;
    } cases[] = {
        {"other nvr", {Frame(9, 18, 1, 0, 0)}, {{1, 9, 0, 144}, {2, 9, 0, 144}}},
        {"knob", {Frame(1, 51, 0, 0, 0), Frame(1, 53, 0, 0, 0)}, {{1, 0, 1, 134}, {2, 0, 1, 134}}},
        {"knob other way", {Frame(1, 52, 0, 0, 0), Frame(1, 53, 0, 0, 0)}, {{1, 0, 1, 135}, {2, 0, 1, 135}}},
        {"knob release alone", {Frame(1, 53, 0, 0, 0)}, {}},
        {"monitor 255 is 0", {Frame(1, 18, 1, 0, 255)}, {{1, 0, 0, 2}}},
        {"monitor 238 is 255", {Frame(1, 18, 0, 0, 238)}, {{2, 0, 255, 2}}},
        {"key 54 and key 0", {Frame(1, 54, 1, 0, 0), Frame(1, 0, 1, 0, 0)}, {}},
        {"parameter key", {Frame(1, 30, 6, 0, 1)}, {{1, 6, 2, 129}, {2, 6, 2, 129}}},
        {"select encoder", {Frame(1, 2, 4, 0, 2)}, {{1, 4, 3, 141}, {2, 4, 3, 141}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CComMgr::ResetDecoder();
        EXPECT_EQ(Decode(m_kb, c.frames), c.events);
    }
    auto badCheck = Frame(1, 18, 1, 0, 0);
    badCheck[7] ^= 1;
    auto badStart = Frame(1, 18, 1, 0, 0);
    badStart[0] = 0xA1;
    EXPECT_TRUE(Decode(m_kb, {badCheck, badStart}).empty());
}

// A pty pair: the keyboard reads one end, the test writes frames into the other.
class SerialPtyTest : public ComMgrTest {
protected:
    void SetUp() override {
        ComMgrTest::SetUp();
        m_a = m_dir.File("kb");
        m_b = m_dir.File("pc");
        ASSERT_TRUE(
            m_socat.Start({"socat", "-v", "pty,rawer,link=" + m_a, "pty,rawer,link=" + m_b}, m_dir.File("socat.log")));
        ASSERT_TRUE(corvane_test::WaitUntil(
            [&] { return access(m_a.c_str(), F_OK) == 0 && access(m_b.c_str(), F_OK) == 0; }, 30000));
        m_port = open(m_a.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        m_peer = open(m_b.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        ASSERT_GE(m_port, 0);
        ASSERT_GE(m_peer, 0);
    }
    void TearDown() override {
        if (m_peer >= 0) close(m_peer);
        m_socat.Stop();
    }
    void Send(const std::vector<uint8_t>& bytes) {
        ASSERT_EQ(write(m_peer, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    // socat has passed on a block of `len` bytes (its -v log) and the keyboard has read
    // everything that reached its end.
    bool Consumed(size_t len) {
        const std::string mark = "length=" + std::to_string(len) + " ";
        return corvane_test::WaitUntil(
                   [&] {
                       std::ifstream in(m_dir.File("socat.log"));
                       std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
                       return log.find(mark) != std::string::npos;
                   },
                   30000) &&
               corvane_test::WaitUntil(
                   [&] {
                       int pending = -1;
                       return ioctl(m_port, FIONREAD, &pending) == 0 && pending == 0;
                   },
                   30000);
    }
    corvane_test::CTempDir m_dir{"mkb"};
    corvane_test::CPeerProcess m_socat;
    std::string m_a, m_b;
    int m_port = -1, m_peer = -1;
};

TEST_F(SerialPtyTest, FramesFromThePortAreQueuedAndShortReadsDropped) {
    CComMgr kb(m_port, 1, 3, TMkbSerialSettings{9600, 8, 0, 1});
    auto frame = Frame(1, 18, 1, 0, 0);
    Send(frame);
    std::vector<Ev> got;
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] {
            for (const Ev& e : Drain(kb)) got.push_back(e);
            return !got.empty();
        },
        30000));
    EXPECT_EQ(got, (std::vector<Ev>{{1, 0, 1, 2}}));

    // Seven bytes are one short read; the next read starts a new frame.
    Send(std::vector<uint8_t>(frame.begin(), frame.begin() + 7));
    ASSERT_TRUE(Consumed(7));
    Send(Frame(1, 18, 0, 0, 0));
    got.clear();
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] {
            for (const Ev& e : Drain(kb)) got.push_back(e);
            return !got.empty();
        },
        30000));
    EXPECT_EQ(got, (std::vector<Ev>{{2, 0, 1, 2}}));
}

TEST_F(SerialPtyTest, ReopenWithoutTheDeviceLeavesTheKeyboardIdle) {
    CComMgr kb(m_port, 1, 3, TMkbSerialSettings{});
    kb.Reopen(250);  // no such serial device here
    EXPECT_FALSE(kb.HasPort());
    Send(Frame(1, 18, 1, 0, 0));
    EXPECT_TRUE(Drain(kb).empty());
}

}  // namespace
