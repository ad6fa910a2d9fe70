// VXS files: the test writer against bytes laid out by hand, the reader's checks of heads,
// index and packets, and timed delivery (end mark, positioning, rates, pause).
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "media/record/tests/record_test_util.h"
#include "media/record/tests/vxs_test_writer.h"
#include "media/record/vxs_lib.h"
#include "media/record/vxs_lib_file.h"

using namespace rectest;

namespace {

std::vector<u8> Hex(const char* text) {
    std::vector<u8> out;
    for (const char* p = text; *p;) {
        if (*p == ' ' || *p == '\n') {
            ++p;
            continue;
        }
        out.push_back(u8(std::stoi(std::string(p, 2), nullptr, 16)));
        p += 2;
    }
    return out;
}

std::vector<u8> Slice(const std::vector<u8>& v, size_t at, size_t n) {
    return std::vector<u8>(v.begin() + long(at), v.begin() + long(at + n));
}

TEST(VxsWriter, LaysOutTheObjectsAsTheFormatTablesSay) {
    const u8 map[kVxsStreamIds] = {7, 9};
    std::vector<vxstest::TPacket> packets(2);
    packets[0] = {1, 1, 0, 1000, {0xAA, 0xBB}, 0x1234, 0x5678};
    packets[1] = {0, 0, 1, 2100, {0xCC}, 0, 0};
    const auto f = vxstest::Build(packets, map);
    // Head object header, magic and its byte, then the stream object header.
    EXPECT_EQ(Slice(f, 0, 29), Hex("F5F32A17 CF5B 4946 902C42BEFC87C15E 1D00000000000000 20151477 01"));
    EXPECT_EQ(Slice(f, 29, 16), Hex("8A9E5E3E 546B DC4C BB1BB00869C5357A"));
    const u32 indexAt = 1052 + 21 + 20;  // 0x445
    EXPECT_EQ(Slice(f, 61, 4), Hex("45040000"));
    EXPECT_EQ(Slice(f, 71, 10), Hex("07090000000000000000"));
    // Data object header with the packet count, then the two packets.
    EXPECT_EQ(Slice(f, 1024, 28), Hex("A51C4193 922E B74B B1A73F18AE58EE4F 4500000000000000 02000000"));
    EXPECT_EQ(Slice(f, 1052, 21), Hex("00000000 02000000 E8030000 3412 7856 01 01 00 AABB"));
    EXPECT_EQ(Slice(f, 1073, 20), Hex("01000000 01000000 34080000 0000 0000 00 00 01 CC"));
    // Index: one entry per second from the first packet's time on (second 1 starts with
    // the packet at 2100 ms).
    ASSERT_EQ(f.size(), indexAt + 36u);
    EXPECT_EQ(Slice(f, indexAt, 36),
              Hex("64D44571 6DA4 F243 953249CAEA25EF2C 2400000000000000 02000000 1C040000 31040000"));
}

struct TSink {
    std::mutex lock;
    std::condition_variable cv;
    std::vector<TVxsPacket> packets;
    std::vector<std::vector<u8>> data;
    std::vector<u16> codes;
    std::vector<std::chrono::steady_clock::time_point> when;

    static void Proc(uintptr_t ctx, u16 code, TVxsPacket* p) {
        auto* s = reinterpret_cast<TSink*>(ctx);
        std::lock_guard<std::mutex> g(s->lock);
        s->packets.push_back(*p);
        s->data.emplace_back(p->pbyData, p->pbyData + p->dwDataLen);
        s->codes.push_back(code);
        s->when.push_back(std::chrono::steady_clock::now());
        s->cv.notify_all();
    }
    bool WaitCode(u16 code, int seconds = 20) {
        std::unique_lock<std::mutex> g(lock);
        return cv.wait_for(g, std::chrono::seconds(seconds), [&] { return !codes.empty() && codes.back() == code; });
    }
    bool WaitCount(size_t n, int seconds = 20) {
        std::unique_lock<std::mutex> g(lock);
        return cv.wait_for(g, std::chrono::seconds(seconds), [&] { return packets.size() >= n; });
    }
    size_t Count() {
        std::lock_guard<std::mutex> g(lock);
        return packets.size();
    }
};

class VxsReader : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        const u32 lock = 1;
        ASSERT_EQ(VxsLibStartup(&lock), 0);
    }
    std::string Write(const std::vector<u8>& bytes, const char* name = "f.vxs") {
        const std::string path = m_dir.File(name);
        WriteBytes(path, bytes);
        return path;
    }
    // Packets every `step` ms over `count` packets, alternating streams 0 and 1.
    static std::vector<vxstest::TPacket> Clock(u32 count, u32 step) {
        std::vector<vxstest::TPacket> v;
        for (u32 i = 0; i < count; ++i) v.push_back({u8(i % 2), u8(i == 0), 1, i * step, std::vector<u8>(10, u8(i))});
        return v;
    }
    CTempDir m_dir;
};

TEST_F(VxsReader, RefusesDamagedHeadsIndexesAndPackets) {
    const auto good = vxstest::Build(Clock(6, 400));
    const u32 indexAt = good[61] | (good[62] << 8) | (good[63] << 16);
    struct TCase {
        const char* name;
        size_t at;
        std::vector<u8> bytes;  // written over the good file at `at`
        size_t truncate;        // 0 = keep the length
        u16 code;
    };
    const TCase cases[] = {
        {"head guid", 0, {0x00}, 0, VXS_ERR_FORMAT},
        {"magic", 24, {0x21}, 0, VXS_ERR_FORMAT},
        {"stream guid", 29, {0x00}, 0, VXS_ERR_FORMAT},
        {"data guid", 1024, {0x00}, 0, VXS_ERR_FORMAT},
        {"index guid", indexAt, {0x00}, 0, VXS_ERR_FORMAT},
        {"index size below its head", indexAt + 16, {27, 0, 0, 0, 0, 0, 0, 0}, 0, VXS_ERR_FORMAT},
        {"index count above its size", indexAt + 24, {0xFF, 0xFF, 0xFF, 0x0F}, 0, VXS_ERR_FORMAT},
        {"index size past the end", indexAt + 16, {0xFF, 0xFF, 0xFF, 0x7F, 0, 0, 0, 0}, 0, VXS_ERR_FORMAT},
        {"index offset past the end", 61, {0xFF, 0xFF, 0xFF, 0x00}, 0, VXS_ERR_FORMAT},
        {"index cut short", 0, {}, indexAt + 30, VXS_ERR_FORMAT},
        {"file shorter than the head", 0, {}, 100, VXS_ERR_FORMAT},
    };
    for (const TCase& c : cases) {
        auto bytes = good;
        std::copy(c.bytes.begin(), c.bytes.end(), bytes.begin() + long(c.at));
        if (c.truncate) bytes.resize(c.truncate);
        CVxsLib lib;
        ASSERT_EQ(lib.Create(), 0);
        TSink sink;
        EXPECT_EQ(lib.BeginRead(Write(bytes).c_str(), &TSink::Proc, uintptr_t(&sink)), c.code) << c.name;
        EXPECT_FALSE(lib.File()->IsOpen()) << c.name;
        EXPECT_EQ(lib.StartAutoRead(), VXS_ERR_NO_FILE) << c.name;
    }
    CVxsLib lib;
    EXPECT_EQ(lib.BeginRead("x", &TSink::Proc, 0), VXS_ERR_NO_FILE);  // no file object yet
    ASSERT_EQ(lib.Create(), 0);
    EXPECT_EQ(lib.BeginRead(m_dir.File("missing.vxs").c_str(), &TSink::Proc, 0), VXS_ERR_OPEN);
}

TEST_F(VxsReader, ChecksEachPacketHeaderBeforeReadingItsData) {
    struct TCase {
        u32 length;
        u8 stream, key, border;
        u16 code;
    } const cases[] = {
        {5120, 0, 0, 0, VXS_ERR_END},   {5121, 0, 0, 0, VXS_ERR_PACKET}, {0, 0, 0, 0, VXS_ERR_PACKET},
        {10, 10, 0, 0, VXS_ERR_PACKET}, {10, 0, 3, 0, VXS_ERR_PACKET},   {10, 0, 0, 2, VXS_ERR_PACKET},
    };
    for (const TCase& c : cases) {
        std::vector<vxstest::TPacket> packets = {{c.stream, c.key, c.border, 0, std::vector<u8>(c.length, 1)}};
        CVxsLib lib;
        ASSERT_EQ(lib.Create(), 0);
        ASSERT_EQ(lib.BeginRead(Write(vxstest::Build(packets)).c_str(), &TSink::Proc, 0), 0);
        std::vector<u8> buf(kVxsMaxPacketData);
        TVxsPacket p{};
        p.pbyData = buf.data();
        p.dwDataLen = kVxsMaxPacketData;
        EXPECT_EQ(lib.File()->ReadPacket(&p), c.code) << c.length << " " << int(c.stream);
    }
    // A record too small for the packet keeps the packet unread.
    CVxsLib lib;
    ASSERT_EQ(lib.Create(), 0);
    ASSERT_EQ(lib.BeginRead(Write(vxstest::Build(Clock(2, 40))).c_str(), &TSink::Proc, 0), 0);
    u8 small[4];
    TVxsPacket p{};
    p.pbyData = small;
    p.dwDataLen = sizeof small;
    EXPECT_EQ(lib.File()->ReadPacket(&p), VXS_ERR_BUFFER_SMALL);
    p.dwDataLen = 0;
    EXPECT_EQ(lib.File()->ReadPacket(&p), VXS_ERR_PARAM);
    // A data object that promises more packets than the file holds ends with a read error.
    auto cut = vxstest::Build(Clock(3, 40));
    cut[1048] = 9;
    ASSERT_EQ(lib.BeginRead(Write(cut).c_str(), &TSink::Proc, 0), 0);
    std::vector<u8> buf(kVxsMaxPacketData);
    p.pbyData = buf.data();
    for (int i = 0; i < 3; ++i) {
        p.dwDataLen = kVxsMaxPacketData;
        EXPECT_EQ(lib.File()->ReadPacket(&p), 0);
    }
    p.dwDataLen = kVxsMaxPacketData;
    EXPECT_NE(lib.File()->ReadPacket(&p), 0);
}

TEST_F(VxsReader, DeliversEveryPacketThenTheEndAndStaysAtTheEnd) {
    const u8 map[kVxsStreamIds] = {5, 6};
    const auto packets = Clock(20, 20);
    CVxsLib lib;
    ASSERT_EQ(lib.Create(), 0);
    TSink sink;
    ASSERT_EQ(lib.BeginRead(Write(vxstest::Build(packets, map)).c_str(), &TSink::Proc, uintptr_t(&sink)), 0);
    EXPECT_EQ(lib.PauseAutoRead(), VXS_ERR_STATE);
    ASSERT_EQ(lib.StartAutoRead(), 0);
    EXPECT_EQ(lib.StartAutoRead(), VXS_ERR_STATE);
    ASSERT_TRUE(sink.WaitCode(VXS_PACKET_LAST));
    ASSERT_EQ(sink.packets.size(), packets.size());
    for (size_t i = 0; i < packets.size(); ++i) {
        EXPECT_EQ(sink.packets[i].dwTimeStamp, packets[i].ts);
        EXPECT_EQ(sink.packets[i].byStreamMap, map[packets[i].stream]);
        EXPECT_EQ(sink.data[i], packets[i].data);
        EXPECT_EQ(sink.codes[i], i + 1 == packets.size() ? VXS_PACKET_LAST : VXS_PACKET);
    }
    std::vector<u8> buf(kVxsMaxPacketData);
    TVxsPacket p{};
    p.pbyData = buf.data();
    p.dwDataLen = kVxsMaxPacketData;
    EXPECT_EQ(lib.File()->ReadPacket(&p), VXS_ERR_END);
    // A new position lifts the end: the last second plays again.
    EXPECT_EQ(lib.SetReadPos(1), VXS_ERR_BEYOND_INDEX);
    ASSERT_EQ(lib.File()->IndexEntries(), 1u);
    ASSERT_EQ(lib.StopAutoRead(), 0);
    ASSERT_EQ(lib.SetReadPos(0), 0);
    ASSERT_EQ(lib.StartAutoRead(), 0);
    ASSERT_TRUE(sink.WaitCount(2 * packets.size()));
    EXPECT_EQ(sink.codes.back(), VXS_PACKET_LAST);
    EXPECT_EQ(lib.Release(), 0);
    EXPECT_EQ(lib.StartAutoRead(), VXS_ERR_NO_FILE);
}

// Media time of the packets against the time they took to arrive.
double PacedRatio(TSink& s) {
    std::lock_guard<std::mutex> g(s.lock);
    const double media = s.packets.back().dwTimeStamp - s.packets.front().dwTimeStamp;
    const double real = std::chrono::duration<double, std::milli>(s.when.back() - s.when.front()).count();
    return media / real;
}

TEST_F(VxsReader, PacesByTheTimeStampsAndTheRate) {
    // 2 s of media at one packet per 20 ms.
    const std::string path = Write(vxstest::Build(Clock(101, 20)));
    struct TCase {
        u8 type, value;
        double ratio;
    } const cases[] = {{VXS_RATE_NORMAL, 0, 1.0}, {VXS_RATE_FAST, 4, 4.0}, {VXS_RATE_SLOW, 2, 0.5}};
    for (const TCase& c : cases) {
        CVxsLib lib;
        ASSERT_EQ(lib.Create(), 0);
        TSink sink;
        ASSERT_EQ(lib.BeginRead(path.c_str(), &TSink::Proc, uintptr_t(&sink)), 0);
        ASSERT_EQ(lib.SetPlayRate(c.type, c.value), 0);
        ASSERT_EQ(lib.StartAutoRead(), 0);
        ASSERT_TRUE(sink.WaitCode(VXS_PACKET_LAST));
        EXPECT_NEAR(PacedRatio(sink), c.ratio, c.ratio * 0.15) << int(c.type) << " " << int(c.value);
        // A rate of 0 is refused and the factor stays.
        EXPECT_EQ(lib.SetPlayRate(VXS_RATE_SLOW, 0), VXS_ERR_PARAM);
        EXPECT_EQ(lib.File()->RateFactor(), c.type == VXS_RATE_NORMAL ? 1.0 : c.type == VXS_RATE_FAST ? 4.0 : 0.5);
    }
}

TEST_F(VxsReader, PauseExcludesThePausedTimeAndResumeGoesOnFromTheNextPacket) {
    CVxsLib lib;
    ASSERT_EQ(lib.Create(), 0);
    TSink sink;
    ASSERT_EQ(lib.BeginRead(Write(vxstest::Build(Clock(60, 20))).c_str(), &TSink::Proc, uintptr_t(&sink)), 0);
    ASSERT_EQ(lib.StartAutoRead(), 0);
    ASSERT_TRUE(sink.WaitCount(10));
    ASSERT_EQ(lib.PauseAutoRead(), 0);
    EXPECT_EQ(lib.PauseAutoRead(), VXS_ERR_STATE);
    const size_t held = sink.Count();
    const auto paused = std::chrono::steady_clock::now();
    // Nothing comes while paused: wait past several ticks.
    EXPECT_FALSE(sink.WaitCount(held + 1, 1));
    ASSERT_EQ(lib.ResumeAutoRead(), 0);
    EXPECT_EQ(lib.ResumeAutoRead(), VXS_ERR_STATE);
    ASSERT_TRUE(sink.WaitCode(VXS_PACKET_LAST));
    std::lock_guard<std::mutex> g(sink.lock);
    ASSERT_EQ(sink.packets.size(), 60u);
    for (size_t i = 0; i < 60; ++i) EXPECT_EQ(sink.packets[i].dwTimeStamp, i * 20);
    // After the resume the packets come at their own pace again, not in a burst that makes
    // up for the pause.
    const double after = std::chrono::duration<double, std::milli>(sink.when.back() - sink.when[held]).count();
    const double media = (59.0 - double(held)) * 20;
    EXPECT_GT(after, media * 0.8);
    EXPECT_GT(sink.when[held] - paused, std::chrono::milliseconds(900));
}

}  // namespace
